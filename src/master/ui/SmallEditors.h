#pragma once
#include "master/ui/EditorBase.h"
#include "master/MasterRecs.h"

#include <functional>

class QComboBox;
class QDoubleSpinBox;
class TqzEdit;
class TqzMemo;

// "职员": checks right 11 again before opening.
class TEmpEditorFrm : public TEditorFrm {
    Q_OBJECT
public:
    explicit TEmpEditorFrm(QWidget* parent = nullptr);
    void Load(const REmployee& r);
    REmployee Record() const;
    static bool Execute(const REmployee& r, std::function<bool(REmployee&)> save,
                        QWidget* owner = nullptr);

    TqzEdit* edtName1;
    QComboBox* cbxSex1;
    TqzEdit* edtTel1;
    TqzEdit* edtAddr1;
    TqzMemo* edtNote1;

protected:
    bool ApplyInput() override;

private:
    int m_id = 0;
    std::function<bool(REmployee&)> m_save;
};

// "部门": right 12.
class THouseEditorFrm : public TEditorFrm {
    Q_OBJECT
public:
    explicit THouseEditorFrm(QWidget* parent = nullptr);
    void Load(const RHouse& r);
    RHouse Record() const;
    static bool Execute(const RHouse& r, std::function<bool(RHouse&)> save,
                        QWidget* owner = nullptr);

    TqzEdit* edtName1;
    TqzEdit* edtMgr1;
    TqzEdit* edtTel1;
    TqzEdit* edtAddr1;
    TqzEdit* edtNote1;

protected:
    bool ApplyInput() override;

private:
    int m_id = 0;
    std::function<bool(RHouse&)> m_save;
};

// "账户": right 52.
class TBankEditorFrm : public TEditorFrm {
    Q_OBJECT
public:
    explicit TBankEditorFrm(QWidget* parent = nullptr);
    void Load(const RBank& r);
    static bool Execute(const RBank& r, std::function<bool(RBank&)> save, QWidget* owner = nullptr);

    TqzEdit* edtName1;
    TqzEdit* edtNote1;

protected:
    bool ApplyInput() override;

private:
    int m_id = 0;
    std::function<bool(RBank&)> m_save;
};

// Other-receivable and expense items: "添加" for a new item, "修改" otherwise.
class TFnItemEditorFrm : public TEditorFrm {
    Q_OBJECT
public:
    using TSave = std::function<bool(int& id, const QString& name, const QString& note)>;
    explicit TFnItemEditorFrm(QWidget* parent = nullptr);
    void Load(int id, const QString& name, const QString& note);
    static bool Execute(int id, const QString& name, const QString& note, TSave save,
                        QWidget* owner = nullptr);

    TqzEdit* edtName1;
    TqzEdit* edtNote1;

protected:
    bool ApplyInput() override;

private:
    int m_id = 0;
    TSave m_save;
};

// "包装单位".
class TUnitEditorFrm : public TEditorFrm {
    Q_OBJECT
public:
    explicit TUnitEditorFrm(QWidget* parent = nullptr);
    void Load(const RUnit& r);
    static bool Execute(const RUnit& r, std::function<bool(RUnit&)> save, QWidget* owner = nullptr);

    TqzEdit* edtName1;
    TqzEdit* edtRate1;
    TqzEdit* edtNote1;

protected:
    bool ApplyInput() override;

private:
    int m_id = 0;
    std::function<bool(RUnit&)> m_save;
};
