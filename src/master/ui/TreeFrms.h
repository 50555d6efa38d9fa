#pragma once
#include "master/MasterRecs.h"
#include "widgets/BaseFrm.h"

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class TCataTreeBase;
class TDistTree;
class TWarecataTree;
class TqzEdit;
class TqzMemo;

// The whole category or district tree edited at once and saved on "确定": names and notes,
// new and deleted nodes, and the shape by dragging.
class TTreeEditFrm : public TaFrm {
    Q_OBJECT
public:
    TCataTreeBase* Tree() const { return m_tree; }
    QLineEdit* edtPath1;
    TqzEdit* edtName1;
    TqzMemo* edtNote1;
    QPushButton* btnAdd1;
    QPushButton* btnDelete1;
    QPushButton* btnOk1;
    QPushButton* btnCancel1;
    QLabel* lblHint1;

    bool Modified() const { return m_modified; }
    void AddBtn1Click();
    void DeleteBtn1Click();
    void OkBtn1Click();

    void done(int result) override;

protected:
    TTreeEditFrm(TCataTreeBase* tree, const QString& caption, const QString& nameLabel,
                 int settingKey, QWidget* parent);
    void NodeSelected();

private:
    TCataTreeBase* m_tree;
    int m_settingKey;
    bool m_modified = false;
    bool m_loading = false;
};

// "分类" (right 14, setting 21).
class TWarecataEditFrm : public TTreeEditFrm {
    Q_OBJECT
public:
    explicit TWarecataEditFrm(QWidget* parent = nullptr);
    // Checks right 14, shows the editor modally; true when it closed with OK.
    static bool Edit(QWidget* owner = nullptr);
};

// "区域" (right 10, setting 24).
class TDistrictEditFrm : public TTreeEditFrm {
    Q_OBJECT
public:
    explicit TDistrictEditFrm(QWidget* parent = nullptr);
    static bool Edit(QWidget* owner = nullptr);
};

// "选择": a node of the tree for a handler; a double click on a leaf acts as "确定".
class TTreePickerFrm : public TaFrm {
    Q_OBJECT
public:
    TCataTreeBase* Tree() const { return m_tree; }
    QPushButton* btnOk1;
    QPushButton* btnCancel1;
    QPushButton* btnSetup1;
    void OkBtn1Click();
    virtual void SetupBtn1Click() = 0;

protected:
    TTreePickerFrm(TCataTreeBase* tree, const QString& setupCaption, QWidget* parent);
    std::function<bool(const RTreeRec&)> m_handler;

private:
    TCataTreeBase* m_tree;
};

class TWarecataPickerFrm : public TTreePickerFrm {
    Q_OBJECT
public:
    // plain: the stored categories only; otherwise the filter tree with its special nodes.
    TWarecataPickerFrm(const QString& code, bool plain,
                       std::function<bool(const RWareCata&)> handler, QWidget* parent = nullptr);
    void SetupBtn1Click() override;
    static bool Pick(const QString& code, bool plain, std::function<bool(const RWareCata&)> handler,
                     QWidget* owner = nullptr);
};

class TDistPickerFrm : public TTreePickerFrm {
    Q_OBJECT
public:
    TDistPickerFrm(const QString& code, std::function<bool(const RDistrict&)> handler,
                   QWidget* parent = nullptr);
    void SetupBtn1Click() override;
    static bool Pick(const QString& code, std::function<bool(const RDistrict&)> handler,
                     QWidget* owner = nullptr);
};
