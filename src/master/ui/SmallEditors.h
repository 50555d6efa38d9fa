/*
 * Declares the editors for employees, departments, bank accounts, named finance items and packing
 * units. Each derives from TRecEditorFrm over its record type, overrides ApplyInput and exposes
 * its edits as public members. TFnItemEditorFrm alone swaps in its own save callback type, which
 * receives the id by reference and the name and note as plain strings.
 */
#pragma once
#include "master/MasterRecs.h"
#include "master/ui/EditorBase.h"

#include <functional>

class QComboBox;
class QDoubleSpinBox;
class TqzEdit;
class TqzMemo;

// "职员": checks right 11 again before opening.
class TEmpEditorFrm : public TRecEditorFrm<REmployee> {
    Q_OBJECT
public:
    explicit TEmpEditorFrm(QWidget* parent = nullptr);
    void Load(const REmployee& r);
    // Returns the form's current contents, not the record given to Load.
    REmployee Record() const;
    static bool Execute(const REmployee& r, TSave save, QWidget* owner = nullptr);

    TqzEdit* edtName1;
    // Declared as QComboBox while the constructor creates a TqzComboBox.
    QComboBox* cbxSex1;
    TqzEdit* edtTel1;
    TqzEdit* edtAddr1;
    TqzMemo* edtNote1;

protected:
    bool ApplyInput() override;
};

// "部门": right 12.
class THouseEditorFrm : public TRecEditorFrm<RHouse> {
    Q_OBJECT
public:
    explicit THouseEditorFrm(QWidget* parent = nullptr);
    void Load(const RHouse& r);
    RHouse Record() const;
    static bool Execute(const RHouse& r, TSave save, QWidget* owner = nullptr);

    TqzEdit* edtName1;
    TqzEdit* edtMgr1;
    TqzEdit* edtTel1;
    TqzEdit* edtAddr1;
    TqzEdit* edtNote1;

protected:
    bool ApplyInput() override;
};

// "账户": right 52.
class TBankEditorFrm : public TRecEditorFrm<RBank> {
    Q_OBJECT
public:
    explicit TBankEditorFrm(QWidget* parent = nullptr);
    void Load(const RBank& r);
    static bool Execute(const RBank& r, TSave save, QWidget* owner = nullptr);

    TqzEdit* edtName1;
    TqzEdit* edtNote1;

protected:
    bool ApplyInput() override;
};

// Other-receivable and expense items: "添加" for a new item, "修改" otherwise.
class TFnItemEditorFrm
    : public TRecEditorFrm<RNamedItem,
                           std::function<bool(int& id, const QString& name, const QString& note)>> {
    Q_OBJECT
public:
    explicit TFnItemEditorFrm(QWidget* parent = nullptr);
    void Load(int id, const QString& name, const QString& note);
    // save may change id to report the stored item's id; a false return means nothing was saved.
    static bool Execute(int id, const QString& name, const QString& note, TSave save,
                        QWidget* owner = nullptr);

    TqzEdit* edtName1;
    TqzEdit* edtNote1;

protected:
    bool ApplyInput() override;
};

// "包装单位".
class TUnitEditorFrm : public TRecEditorFrm<RUnit> {
    Q_OBJECT
public:
    explicit TUnitEditorFrm(QWidget* parent = nullptr);
    void Load(const RUnit& r);
    static bool Execute(const RUnit& r, TSave save, QWidget* owner = nullptr);

    TqzEdit* edtName1;
    TqzEdit* edtRate1;
    TqzEdit* edtNote1;

protected:
    bool ApplyInput() override;
};
