#include "master/ui/WareEditorFrm.h"

#include "admin/PickListSet.h"
#include "admin/Settings.h"
#include "master/ui/LookupCtrls.h"
#include "master/ui/MasterLists.h"
#include "master/ui/MasterUi.h"
#include "widgets/ModalRunner.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <cmath>

namespace {

TqzEdit* NewEdit(QWidget* parent, const char* name, int maxLength, TEditType type = etFree) {
    auto* e = new TqzEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    if (maxLength > 0) {
        e->setMaxLength(maxLength);
    }
    e->SetEditType(type);
    if (type != etFree) {
        e->setAlignment(Qt::AlignRight);
    }
    return e;
}

QString Caption(const QString& setting, int index) {
    return setting.isEmpty() ? DefaultWareCaption(index) : setting;
}

} // namespace

TWareEditorFrm::TWareEditorFrm(QWidget* parent) : TEditorFrm(parent) {
    setObjectName(QStringLiteral("WareEditorFrm"));
    setWindowTitle(QStringLiteral("添加"));
    QWidget* a = FormArea();
    edtCata1 = new TEdit(a);
    edtCata1->setObjectName(QStringLiteral("edtCata1"));
    edtCata1->setReadOnly(true);
    btnCata1 = new QPushButton(QStringLiteral("..."), a);
    btnCata1->setObjectName(QStringLiteral("btnCata1"));
    btnCata1->setAutoDefault(false);
    btnCata1->setFixedWidth(28);
    edtCode1 = NewEdit(a, "edtCode1", 30);
    edtName1 = NewEdit(a, "edtName1", 30);
    edtPartNo1 = NewEdit(a, "edtPartNo1", 200);
    edtBrand1 = NewEdit(a, "edtBrand1", 30);
    edtPackage1 = NewEdit(a, "edtPackage1", 30);
    cbxUnit1 = new TqzComboBox(a);
    cbxUnit1->setObjectName(QStringLiteral("cbxUnit1"));
    cbxUnit1->setEditable(true);
    if (PickLists) {
        const QStringList units =
            PickLists->GetList(0).split(QRegularExpression("[\r\n]+"), Qt::SkipEmptyParts);
        cbxUnit1->addItems(units);
    }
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
    auto label = [a](const QString& text) {
        auto* l = new QLabel(text, a);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return l;
    };
    auto* cata = new QHBoxLayout;
    cata->setSpacing(2);
    cata->addWidget(edtCata1, 1);
    cata->addWidget(btnCata1);
    grid->addWidget(label(QStringLiteral("类别")), 0, 0);
    grid->addLayout(cata, 0, 1, 1, 3);
    grid->addWidget(label(WareCodeCaption.isEmpty() ? QStringLiteral("货号") : WareCodeCaption), 1,
                    0);
    grid->addWidget(edtCode1, 1, 1);
    grid->addWidget(label(Caption(WareNameCaption, 0) + QStringLiteral("*")), 1, 2);
    grid->addWidget(edtName1, 1, 3);
    grid->addWidget(label(Caption(WarePartNoCaption, 1)), 2, 0);
    grid->addWidget(edtPartNo1, 2, 1, 1, 3);
    grid->addWidget(label(Caption(WareBrandCaption, 2)), 3, 0);
    grid->addWidget(edtBrand1, 3, 1);
    grid->addWidget(label(Caption(WarePackageCaption, 3)), 3, 2);
    grid->addWidget(edtPackage1, 3, 3);
    grid->addWidget(label(Caption(WareUnitCaption, 8)), 4, 0);
    grid->addWidget(cbxUnit1, 4, 1);
    grid->addWidget(label(Caption(WareBarcodeCaption, 7)), 4, 2);
    grid->addWidget(edtBarcode1, 4, 3);
    grid->addWidget(label(QStringLiteral("助查码")), 5, 0);
    grid->addWidget(edtLookId1, 5, 1);
    grid->addWidget(label(QStringLiteral("销售提成率(1-100%)")), 5, 2);
    grid->addWidget(edtProfitRate1, 5, 3);
    grid->addWidget(label(QStringLiteral("建议销售价1")), 6, 0);
    grid->addWidget(edtSalePrice11, 6, 1);
    grid->addWidget(label(QStringLiteral("建议销售价2")), 6, 2);
    grid->addWidget(edtSalePrice21, 6, 3);
    grid->addWidget(label(QStringLiteral("建议销售价3")), 7, 0);
    grid->addWidget(edtSalePrice31, 7, 1);
    grid->addWidget(label(QStringLiteral("入库成本价")), 8, 0);
    grid->addWidget(edtCostPrice1, 8, 1);
    grid->addWidget(label(QStringLiteral("内部结算价")), 8, 2);
    grid->addWidget(edtInnerPrice1, 8, 3);
    grid->addWidget(label(QStringLiteral("备注")), 9, 0);
    grid->addWidget(edtNote1, 9, 1, 1, 3);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    Form()->addRow(grid);

    // the tab order of the original window
    const QList<QWidget*> order{edtCata1,       edtCode1,       edtName1,       edtPartNo1,
                                edtBrand1,      edtPackage1,    cbxUnit1,       edtBarcode1,
                                edtLookId1,     edtSalePrice11, edtProfitRate1, edtCostPrice1,
                                edtInnerPrice1, edtNote1,       btnCata1,       edtSalePrice31,
                                edtSalePrice21, btnOk1,         btnCancel1};
    for (int i = 1; i < order.size(); ++i) {
        setTabOrder(order[i - 1], order[i]);
    }
    connect(btnCata1, &QPushButton::clicked, this,
            [this] { RunGuarded([this] { CataBtn1Click(); }); });
    resize(520, 360);
}

void TWareEditorFrm::Load(const RWare& r) {
    m_id = r.Id;
    setWindowTitle(r.Id > 0 ? QStringLiteral("修改") : QStringLiteral("添加"));
    RWareCata cata;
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
    r.ProfitRate = int(std::lround(edtProfitRate1->AsDouble()));
    r.Note = edtNote1->text();
    return r;
}

bool TWareEditorFrm::ApplyInput() {
    if (edtName1->text().trimmed().isEmpty()) {
        ShowMustFill(edtName1, Caption(WareNameCaption, 0));
        return false;
    }
    RWare r = Record();
    return m_save && m_save(r);
}

void TWareEditorFrm::CataBtn1Click() {
    edtCata1->PickWareCata(true);
    RWareCata cata;
    edtCata1->GetWareCata(cata);
    edtCata1->setText(cata.Name);
}

bool TWareEditorFrm::Execute(const RWare& r, std::function<bool(RWare&)> save, QWidget* owner) {
    RequireRight(14);
    TWareEditorFrm frm(owner);
    frm.Load(r);
    frm.m_save = std::move(save);
    return ExecModal(frm) == QDialog::Accepted;
}
