/*
 * Ware editor. The constructor lays out labelled fields in a grid, fills the unit list from pick
 * list 0 and sets the tab order explicitly. Load spreads an RWare over the widgets, Record gathers
 * them back with m_id, and ApplyInput saves after the name check. edtCata1 holds a whole RWareCata
 * while showing only its name, and CataBtn1Click replaces that category through a picker. Several
 * labels come from caption settings, falling back to DefaultWareCaption when a setting is empty.
 */
#include "master/ui/WareEditorFrm.h"

#include "admin/PickListSet.h"
#include "admin/Settings.h"
#include "master/ui/LookupCtrls.h"
#include "master/ui/MasterLists.h"
#include "master/ui/MasterUi.h"
#include "widgets/ModalRunner.h"
#include "widgets/Named.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <cmath>

namespace {

// An empty setting falls back to the default for index, e.g. an empty WareNameCaption gives
// DefaultWareCaption(0); any other text is used as is.
QString Caption(const QString& setting, int index) {
    return setting.isEmpty() ? DefaultWareCaption(index) : setting;
}

} // namespace

TWareEditorFrm::TWareEditorFrm(QWidget* parent) : TRecEditorFrm(parent) {
    setObjectName(QStringLiteral("WareEditorFrm"));
    setWindowTitle(QStringLiteral("添加"));
    QWidget* a = FormArea();
    edtCata1 = NewNamed<TEdit>("edtCata1", a);
    edtCata1->setReadOnly(true);
    btnCata1 = NewNamed<QPushButton>("btnCata1", QStringLiteral("..."), a);
    btnCata1->setAutoDefault(false);
    btnCata1->setFixedWidth(28);
    edtCode1 = NewEdit(a, "edtCode1", 30);
    edtName1 = NewEdit(a, "edtName1", 30);
    edtPartNo1 = NewEdit(a, "edtPartNo1", 200);
    edtBrand1 = NewEdit(a, "edtBrand1", 30);
    edtPackage1 = NewEdit(a, "edtPackage1", 30);
    cbxUnit1 = NewNamed<TqzComboBox>("cbxUnit1", a);
    cbxUnit1->setEditable(true);
    if (PickLists) {
        // One unit per line, with runs of CR and LF treated as one break, so "a\r\n\r\nb" gives
        // two items and blank lines add none.
        const QStringList units =
            PickLists->GetList(0).split(QRegularExpression("[\r\n]+"), Qt::SkipEmptyParts);
        cbxUnit1->addItems(units);
    }
    // No unit is preselected, so a new ware starts with an empty unit rather than the first list
    // entry.
    cbxUnit1->setCurrentIndex(-1);
    edtBarcode1 = NewEdit(a, "edtBarcode1", 30);
    edtLookId1 = NewEdit(a, "edtLookId1", 30);
    edtSalePrice11 = NewEdit(a, "edtSalePrice11", 0, etNumber);
    edtProfitRate1 = NewEdit(a, "edtProfitRate1", 0, etNumber);
    edtCostPrice1 = NewEdit(a, "edtCostPrice1", 0, etNumber);
    edtInnerPrice1 = NewEdit(a, "edtInnerPrice1", 0, etNumber);
    edtNote1 = NewEdit(a, "edtNote1", 50);
    edtSalePrice31 = NewEdit(a, "edtSalePrice31", 0, etNumber);
    edtSalePrice21 = NewEdit(a, "edtSalePrice21", 0, etNumber);

    // two columns of label + field; the category spans the width
    auto* grid = new QGridLayout;
    grid->addWidget(GridLabel(QStringLiteral("类别")), 0, 0);
    grid->addLayout(PickBox(edtCata1, btnCata1, [this] { CataBtn1Click(); }), 0, 1, 1, 3);
    // The code label has its own literal fallback instead of a DefaultWareCaption index; the name
    // label gets the required marker.
    AddGridRow(grid, 1, WareCodeCaption.isEmpty() ? QStringLiteral("货号") : WareCodeCaption,
               edtCode1, Caption(WareNameCaption, 0) + QStringLiteral("*"), edtName1);
    AddGridRow(grid, 2, Caption(WarePartNoCaption, 1), edtPartNo1);
    AddGridRow(grid, 3, Caption(WareBrandCaption, 2), edtBrand1, Caption(WarePackageCaption, 3),
               edtPackage1);
    AddGridRow(grid, 4, Caption(WareUnitCaption, 8), cbxUnit1, Caption(WareBarcodeCaption, 7),
               edtBarcode1);
    AddGridRow(grid, 5, QStringLiteral("助查码"), edtLookId1, QStringLiteral("销售提成率(1-100%)"),
               edtProfitRate1);
    AddGridRow(grid, 6, QStringLiteral("建议销售价1"), edtSalePrice11,
               QStringLiteral("建议销售价2"), edtSalePrice21);
    grid->addWidget(GridLabel(QStringLiteral("建议销售价3")), 7, 0);
    grid->addWidget(edtSalePrice31, 7, 1);
    AddGridRow(grid, 8, QStringLiteral("入库成本价"), edtCostPrice1, QStringLiteral("内部结算价"),
               edtInnerPrice1);
    AddGridRow(grid, 9, QStringLiteral("备注"), edtNote1);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    Form()->addRow(grid);

    // the tab order of the original window
    SetTabChain({edtCata1, edtCode1, edtName1, edtPartNo1, edtBrand1, edtPackage1, cbxUnit1,
                 edtBarcode1, edtLookId1, edtSalePrice11, edtProfitRate1, edtCostPrice1,
                 edtInnerPrice1, edtNote1, btnCata1, edtSalePrice31, edtSalePrice21, btnOk1,
                 btnCancel1});
    resize(520, 360);
}

void TWareEditorFrm::Load(const RWare& r) {
    m_id = r.Id;
    setWindowTitle(r.Id > 0 ? QStringLiteral("修改") : QStringLiteral("添加"));
    RWareCata cata;
    // The category record is rebuilt from the ware's own fields. A missing ClassId becomes 0, and
    // Path is just the name.
    cata.Id = r.ClassId.value_or(0);
    cata.Code = r.CataCode;
    cata.Name = r.CataName;
    cata.Path = r.CataName;
    edtCata1->SetWareCata(cata);
    edtCata1->setText(r.CataName);
    edtCode1->setText(r.Code);
    edtName1->setText(r.Name);
    edtPartNo1->setText(r.PartNo);
    edtBrand1->setText(r.Brand);
    edtPackage1->setText(r.Package);
    cbxUnit1->setCurrentText(r.Unit);
    edtBarcode1->setText(r.Barcode);
    edtLookId1->setText(r.LookId);
    // Missing prices and a missing rate show as 0.
    edtSalePrice11->SetAsDouble(r.SalePrice1.value_or(0));
    edtSalePrice21->SetAsDouble(r.SalePrice2.value_or(0));
    edtSalePrice31->SetAsDouble(r.SalePrice3.value_or(0));
    edtCostPrice1->SetAsDouble(r.CostPrice.value_or(0));
    edtInnerPrice1->SetAsDouble(r.InnerPrice.value_or(0));
    edtProfitRate1->SetAsDouble(r.ProfitRate.value_or(0));
    edtNote1->setText(r.Note);
    edtCode1->setFocus();
}

RWare TWareEditorFrm::Record() const {
    RWare r;
    r.Id = m_id;
    RWareCata cata;
    edtCata1->GetWareCata(cata);
    // Every field is written back as a value, so an optional price or rate that was missing on
    // Load comes back as 0, and a category Id of 0 is stored as 0 rather than as no value.
    r.ClassId = cata.Id;
    r.CataCode = cata.Code;
    r.CataName = cata.Name;
    r.Code = edtCode1->text();
    r.Name = edtName1->text();
    r.PartNo = edtPartNo1->text();
    r.Brand = edtBrand1->text();
    r.Package = edtPackage1->text();
    r.Unit = cbxUnit1->currentText();
    r.Barcode = edtBarcode1->text();
    r.LookId = edtLookId1->text();
    r.SalePrice1 = edtSalePrice11->AsDouble();
    r.SalePrice2 = edtSalePrice21->AsDouble();
    r.SalePrice3 = edtSalePrice31->AsDouble();
    r.CostPrice = edtCostPrice1->AsDouble();
    r.InnerPrice = edtInnerPrice1->AsDouble();
    // The rate is rounded to the nearest whole percent, e.g. 12.5 becomes 13 and 12.4 becomes 12.
    r.ProfitRate = int(std::lround(edtProfitRate1->AsDouble()));
    r.Note = edtNote1->text();
    return r;
}

bool TWareEditorFrm::ApplyInput() {
    if (edtName1->text().trimmed().isEmpty()) {
        // Whitespace-only names are rejected, and the message uses the same caption as the name
        // label.
        ShowMustFill(edtName1, Caption(WareNameCaption, 0));
        return false;
    }
    return Save(Record());
}

void TWareEditorFrm::CataBtn1Click() {
    // After the picker returns, the held category is read back and its name shown, so the text
    // matches whatever edtCata1 now holds, changed or not.
    edtCata1->PickWareCata(true);
    RWareCata cata;
    edtCata1->GetWareCata(cata);
    edtCata1->setText(cata.Name);
}

bool TWareEditorFrm::Execute(const RWare& r, TSave save, QWidget* owner) {
    // Adding and changing wares needs the same right as the category editor.
    RequireRight(14);
    return Run<TWareEditorFrm>(owner, std::move(save), r);
}
