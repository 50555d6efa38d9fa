#pragma once
#include "master/MasterRecs.h"
#include "master/ui/EditorBase.h"

#include <functional>

class QComboBox;
class QPushButton;
class TEdit;
class TqzEdit;

// "添加" / "修改" one goods item. Checks right 14 again before opening.
class TWareEditorFrm : public TRecEditorFrm<RWare> {
    Q_OBJECT
public:
    explicit TWareEditorFrm(QWidget* parent = nullptr);
    void Load(const RWare& r);
    // The record from the fields; raises the edit's message for a price that is no number.
    RWare Record() const;
    static bool Execute(const RWare& r, TSave save, QWidget* owner = nullptr);

    TEdit* edtCata1;
    QPushButton* btnCata1;
    TqzEdit* edtCode1;
    TqzEdit* edtName1;
    TqzEdit* edtPartNo1;
    TqzEdit* edtBrand1;
    TqzEdit* edtPackage1;
    QComboBox* cbxUnit1;
    TqzEdit* edtBarcode1;
    TqzEdit* edtLookId1;
    TqzEdit* edtSalePrice11;
    TqzEdit* edtProfitRate1;
    TqzEdit* edtCostPrice1;
    TqzEdit* edtInnerPrice1;
    TqzEdit* edtNote1;
    TqzEdit* edtSalePrice31;
    TqzEdit* edtSalePrice21;

    void CataBtn1Click();

protected:
    bool ApplyInput() override;

private:
};
