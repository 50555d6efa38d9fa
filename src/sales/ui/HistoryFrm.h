#pragma once
#include "widgets/BaseFrm.h"

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class THistoryModel;

// 修改记录 of one bill: who saved, deleted, checked or unchecked it when and where, and what
// a save changed, newest first. Read-only.
class TBillHistoryFrm : public TWinFrm {
    Q_OBJECT
public:
    TBillHistoryFrm(int kind, int billId, const QString& code, QWidget* parent = nullptr);
    static TBillHistoryFrm* Open(QWidget* owner, int kind, int billId, const QString& code);

    void Refresh();

    QTableView* Grid1;
    QLabel* lblCount1;
    QPushButton* btnClose1;

protected:
    // over the bill it tells of, not at the mouse
    void PlaceWindow(bool firstShow) override;

private:
    int m_kind;
    int m_billId;
    THistoryModel* m_model;
};

// 单据修改记录: the history of all bills for a period, an operator, a bill number or a bill
// kind, newest first; a double click opens a bill that still exists. With deleted, 已删除单据:
// the deleted bills that can be restored, and 恢复 to store the chosen one again.
class THistoryListFrm : public TWinFrm {
    Q_OBJECT
public:
    explicit THistoryListFrm(QWidget* parent = nullptr, bool deleted = false);
    static THistoryListFrm* Open(QWidget* owner);
    // 已删除单据, showing the bills of kind first (-1: every kind).
    static THistoryListFrm* OpenDeleted(QWidget* owner, int kind);

    void Query();
    // Restores the deleted bill of the row and tells how (or why not).
    void RestoreRow(int row);

    QDateEdit* dtpBegin1;
    QDateEdit* dtpEnd1;
    QLineEdit* edtLogin1;
    QLineEdit* edtCode1;
    QComboBox* cmbKind1;
    QPushButton* btnQuery1;
    QTableView* Grid1;
    QLabel* lblCount1;
    QPushButton* btnRestore1; // 已删除单据 only

protected:
    // over the window it was asked from
    void PlaceWindow(bool firstShow) override;

private:
    void OpenRowBill(int row);
    THistoryModel* m_model;
    bool m_deleted;
};
