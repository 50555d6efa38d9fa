#pragma once
#include "widgets/BaseFrm.h"

#include <QList>
#include <QPointer>
#include <functional>

class QGridLayout;
class QLabel;
class QPushButton;
class TQueryRun;
class TComboBox;
class TDataSet;
class TEdit;
class TqzDBGrid;
class TqzDateTimePicker;
class TqzEdit;
class TRefreshLine;

// "打开": criteria, a result grid and "查询", "打开", "取消", "重置". The bill window creates
// its finder once and keeps it, so that Prior and Next walk the last result.
class TBillFinderFrm : public TaFrm {
    Q_OBJECT
public:
    ~TBillFinderFrm() override;

    QWidget* pnlWhere1;
    TqzDBGrid* grdBill1;
    QPushButton* btnQuery1;
    QPushButton* btnOpen1;
    QPushButton* btnCancel1;
    QPushButton* btnReset1;
    QLabel* lblStatus1; // rows read and time of the search

    // "查询" as the button runs it: while a search runs, it cancels that one and searches again
    // when it has ended.
    void QueryAgain();
    bool QueryRunning() const;
    // "取消" and closing stop a running search first; the window stays.
    void reject() override;
    // "数据已更新 — 刷新" when bills changed elsewhere after the last 查询; the link queries again.
    TRefreshLine* lblRefresh1;

    // "查询": the criteria into the criteria record and the search.
    virtual void QueryClick() = 0;
    // "打开" / double click: the current row to OnOpen (nothing on an empty result or without
    // a handler); closes with OK when the handler answered true.
    void OpenClick();
    // "重置": dates unchecked, every registered box and combo cleared.
    virtual void ResetClick();

    // False on an empty result; otherwise one row back / forward (staying on the first / last
    // row) and that row's Id.
    bool PriorRow(int& id);
    bool NextRow(int& id);
    virtual TDataSet* Result() const = 0;

protected:
    TBillFinderFrm(const QString& objectName, QWidget* parent);
    // Calls the handler with the current row; false without a handler.
    virtual bool OpenRow() = 0;
    // Binds the result set to the grid with its layout and runs "重置".
    void BindResult(TDataSet* result, int layoutId);
    // Runs the search of the business object on the query runner's thread (see TQueryRun);
    // "取消" and Esc stop it. False when it was cancelled.
    bool RunQuery(const std::function<void()>& work);
    bool PreviewKey(QKeyEvent* event) override;

    // Criteria controls at a row and column pair of the criteria panel; each is cleared by
    // "重置".
    TqzDateTimePicker* AddDate(int row, int column, const QString& caption, const char* name);
    TComboBox* AddCombo(int row, int column, const QString& caption, const char* name);
    TqzEdit* AddText(int row, int column, const QString& caption, const char* name,
                     bool reset = true);
    // A lookup edit with its "..." button: client, goods item or category.
    enum class TLookup { Client, Ware, Cata };
    TEdit* AddLookup(int row, int column, const QString& caption, const char* name,
                     const char* buttonName, TLookup kind);

    // Values for the criteria fields.
    static QVariant DateOf(const TqzDateTimePicker* picker);
    static QVariant KeyOf(int id);
    static QVariant TextOf(const TqzEdit* edit);
    static int ClientIdOf(const TEdit* edit);
    static int WareIdOf(const TEdit* edit);
    static QString CataCodeOf(const TEdit* edit);

private:
    QGridLayout* m_where;
    TQueryRun* m_run;
    bool m_queryAgain = false;
    QList<QPointer<QWidget>> m_resettable;
};
