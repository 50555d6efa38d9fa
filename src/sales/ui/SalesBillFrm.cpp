/*
 * Provides the header controls and line handling that the sales bill windows build on. The
 * constructor creates the date, client, house and salesman look-ups with their pick buttons, plus
 * reference, note, total and a code box above the line grid. ShowHeadValues and ReadHeadValues
 * move header values between records and controls, treating ids that are not positive as none.
 * SetupLines prepares the grid so that its ellipsis and double clicks reach the unit picker and
 * the price history. Lines come from AppendWareLine, the goods picker or ScanCode, which both use
 * the subclass's AddWareLine. CheckBeforeSave checks quantities before a save. Subclasses finish
 * their constructors with FinishWindow.
 */
#include "sales/ui/SalesBillFrm.h"

#include "admin/Settings.h"
#include "core/Common.h"
#include "core/Prompt.h"
#include "data/DataSet.h"
#include "grid/GridLayoutStore.h"
#include "grid/ui/qzCtrls.h"
#include "grid/ui/qzDBGrids.h"
#include "master/WareSet.h"
#include "master/ui/LookupCtrls.h"
#include "master/ui/MasterLists.h"
#include "master/ui/PickerFrm.h"
#include "master/ui/WarePickerFrm.h"
#include "reports/Rep.h"
#include "sales/SalePriceSet.h"
#include "sales/SalesOptions.h"
#include "sales/ui/SlPricePickFrm.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QVBoxLayout>

namespace {

QPushButton* PickButton(QWidget* parent, const char* name) {
    auto* b = new QPushButton(QStringLiteral("..."), parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

template <class C> C* Named(QWidget* parent, const char* name) {
    auto* c = new C(parent);
    c->setObjectName(QString::fromLatin1(name));
    return c;
}

// Look-ups report -1 when nothing is chosen, so -1 and 0 become a null NInt, and 5 stays 5.
NInt IdOrNone(int id) {
    return id > 0 ? NInt(id) : NInt();
}

} // namespace

TSalesBillFrm::TSalesBillFrm(TBillFrmDef def, QWidget* parent) : TBillFrm(std::move(def), parent) {
    edtBizDate1 = Named<TqzDateTimePicker>(pnlTop1, "edtBizDate1");
    edtBizDate1->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    edtBizDate1->setCalendarPopup(true);
    lkpClient1 = Named<TComboBox>(pnlTop1, "lkpClient1");
    btnClient1 = PickButton(pnlTop1, "btnClient1");
    lkpHouse1 = Named<TComboBox>(pnlTop1, "lkpHouse1");
    btnDept1 = PickButton(pnlTop1, "btnDept1");
    lkpSaleman1 = Named<TComboBox>(pnlTop1, "lkpSaleman1");
    btnSaleman1 = PickButton(pnlTop1, "btnSaleman1");
    edtOldCode1 = Named<TqzEdit>(pnlTop1, "edtOldCode1");
    edtNote1 = Named<TqzEdit>(pnlBottom1, "edtNote1");
    edtTotalFund1 = TotalEdit(pnlBottom1, "edtTotalFund1");
    lkpClient1->setMinimumWidth(220);
    // the width comes from the layout, never from measuring thousands of items
    for (TComboBox* c : {lkpClient1, lkpHouse1, lkpSaleman1}) {
        c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        c->setMinimumContentsLength(8);
    }
    lkpClient1->LoadClients();
    lkpHouse1->LoadHouses();
    lkpSaleman1->LoadEmployees();
    AddPickButton(btnClient1, [this] { lkpClient1->PickClientItem(); });
    AddPickButton(btnDept1, [this] { lkpHouse1->PickHouse(); });
    AddPickButton(btnSaleman1, [this] { lkpSaleman1->PickEmployee(); });
    // The casts give the initializer list one element type.
    for (QWidget* c : {static_cast<QWidget*>(edtBizDate1), static_cast<QWidget*>(lkpClient1),
                       static_cast<QWidget*>(lkpHouse1), static_cast<QWidget*>(lkpSaleman1),
                       static_cast<QWidget*>(edtOldCode1), static_cast<QWidget*>(edtNote1)}) {
        AddEditCtrl(c);
    }
    // Runs last, once DBGrid1 already sits in the body layout it rearranges.
    BuildScanBox();
}

void TSalesBillFrm::BuildScanBox() {
    edtScan1 = Named<TqzEdit>(pnlBody1, "edtScan1");
    // Enter is left to returnPressed, which runs ScanCode as a bill command.
    edtScan1->TabOnEnter = false;
    edtScan1->setMaxLength(200);
    edtScan1->setPlaceholderText(QStringLiteral("输入或扫描后回车"));
    edtScan1->setMaximumWidth(240);
    connect(edtScan1, &QLineEdit::returnPressed, this,
            [this] { RunBillCommand([this] { ScanCode(); }); });
    // the box goes in a row above the grid, in the grid's place of the body
    auto* body = static_cast<QBoxLayout*>(pnlBody1->layout());
    const int at = body->indexOf(DBGrid1);
    body->removeWidget(DBGrid1);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("货号/条码"), pnlBody1));
    row->addWidget(edtScan1);
    row->addStretch(1);
    auto* column = new QVBoxLayout;
    column->setSpacing(4);
    column->addLayout(row);
    column->addWidget(DBGrid1, 1);
    body->insertLayout(at, column, 1);
}

TSalesBillFrm::~TSalesBillFrm() {
    // m_warePicker is a QPointer, so it is null once the picker is gone and nothing is deleted
    // twice.
    if (m_warePicker) {
        delete m_warePicker;
    }
}

RClient TSalesBillFrm::CurrentClient() const {
    RClient c;
    lkpClient1->GetClientItem(c);
    return c;
}

void TSalesBillFrm::ShowHeadValues(const QDateTime& date, const NInt& client, const NInt& house,
                                   const NInt& saleman, const QString& oldCode,
                                   const QString& note) {
    ShowDate(edtBizDate1, date);
    // A null id is passed as -1, the same value the look-ups report for no choice.
    lkpClient1->SelectClient(client.value_or(-1));
    lkpHouse1->SelectHouse(house.value_or(-1));
    lkpSaleman1->SelectEmployee(saleman.value_or(-1));
    edtOldCode1->setText(oldCode);
    edtNote1->setText(note);
}

void TSalesBillFrm::ReadHeadValues(QDateTime& date, NInt& client, QString& clientName, NInt& house,
                                   QString& houseName, NInt& saleman, QString& salemanName,
                                   QString& oldCode, QString& note) const {
    date = DateOf(edtBizDate1);
    RClient c;
    lkpClient1->GetClientItem(c);
    client = IdOrNone(c.Id);
    // A name is returned only with a positive id, so a record never gets a name without its id.
    clientName = c.Id > 0 ? c.Name : QString();
    RHouse h;
    lkpHouse1->GetHouse(h);
    house = IdOrNone(h.Id);
    houseName = h.Id > 0 ? h.Name : QString();
    REmployee e;
    lkpSaleman1->GetEmployee(e);
    saleman = IdOrNone(e.Id);
    salemanName = e.Id > 0 ? e.Name : QString();
    oldCode = edtOldCode1->text();
    note = edtNote1->text();
}

QPushButton* TSalesBillFrm::AddCommandButton(const QString& text, const char* name,
                                             std::function<void()> command) {
    // Made without a parent; AddRightButton places it. The command is moved into the slot and runs
    // through RunBillCommand.
    auto* b = new QPushButton(text);
    b->setObjectName(QString::fromLatin1(name));
    AddRightButton(b, true);
    connect(b, &QPushButton::clicked, this,
            [command = std::move(command)] { RunBillCommand(command); });
    return b;
}

QStringList TSalesBillFrm::GoodsColumns() {
    return {QStringLiteral("WareId"),    QStringLiteral("WareCode"),
            QStringLiteral("WareName"),  QStringLiteral("WarePartNo"),
            QStringLiteral("WareBrand"), QStringLiteral("WarePackage"),
            QStringLiteral("WareUnit")};
}

void TSalesBillFrm::FinishWindow() {
    for (QGridLayout* g : {TopLayout(), BottomLayout()}) {
        // Stretch factor 1 on columns 1, 4 and 7 of both grids gives them the spare width.
        for (int c : {1, 4, 7}) {
            g->setColumnStretch(c, 1);
        }
    }
    // The bill is cleared and the show hook set up before the window is put in the closed state.
    ClearCurrent();
    Showing([this] { ShowCurrent(); });
    SetEditState(esClosed);
}

void TSalesBillFrm::RequireClientHouseSaleman(QLabel* client, QLabel* house, QLabel* saleman) {
    client->setObjectName(QStringLiteral("lblClient1"));
    house->setObjectName(QStringLiteral("lblHouse1"));
    saleman->setObjectName(QStringLiteral("lblSaleman1"));
    // Each requirement is met only by a positive id in its look-up.
    AddRequired(client, [this] { return CurrentClient().Id > 0; });
    AddRequired(house, [this] {
        RHouse h;
        lkpHouse1->GetHouse(h);
        return h.Id > 0;
    });
    AddRequired(saleman, [this] {
        REmployee e;
        lkpSaleman1->GetEmployee(e);
        return e.Id > 0;
    });
}

TqzDateTimePicker* TSalesBillFrm::MakeTimeLimit() {
    auto* d = Named<TqzDateTimePicker>(pnlTop1, "edtTimeLimit1");
    d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    d->setCalendarPopup(true);
    d->SetShowCheckbox(true);
    // Starts unchecked, meaning no date until the user ticks it.
    d->SetChecked(false);
    AddEditCtrl(d);
    return d;
}

void TSalesBillFrm::ShowDate(TqzDateTimePicker* picker, const QDateTime& value) {
    // Only the date is shown; an invalid value clears the picker.
    picker->SetAsDate(value.isValid() ? QVariant(value.date()) : QVariant());
}

QDateTime TSalesBillFrm::DateOf(const TqzDateTimePicker* picker) {
    const QVariant d = picker->AsDate();
    // A null picker gives an invalid QDateTime; otherwise the date at the start of its day.
    return d.isNull() ? QDateTime() : d.toDate().startOfDay();
}

void TSalesBillFrm::PrintSets(TDataSet* head, int groupId) {
    // The head set goes first and the lines second.
    TProjRep::PrintDataSets({head, LineSet()}, groupId, this);
}

void TSalesBillFrm::UpdateTotal() {
    // Two decimals: a sum of 1234.5 shows as "1234.50".
    edtTotalFund1->setText(QString::number(LinesFund(), 'f', 2));
}

// ---------------------------------------------------------------- lines

void TSalesBillFrm::SetupLines(TDataSet* lines, std::function<void(TDataSet&)>* postHook,
                               int layoutId, const QStringList& readOnly, bool priceEditable) {
    // The quantity and price formats apply only when set; Fund always shows two decimals.
    if (!QtyFormat.isEmpty()) {
        lines->FieldByName(QStringLiteral("Qty"))->SetDisplayFormat(QtyFormat);
    }
    if (!PriceFormat.isEmpty()) {
        lines->FieldByName(QStringLiteral("Price"))->SetDisplayFormat(PriceFormat);
    }
    lines->FieldByName(QStringLiteral("Fund"))->SetDisplayFormat(QStringLiteral("0.00"));
    // Columns looked up in the grid below come from this set.
    SetLineSet(lines, postHook);
    DBGrid1->SetLayoutId(layoutId);
    // Default widths apply only when no layout is stored for this id, so a saved layout is left as
    // it is. Fields missing from the set or the grid give -1 and are skipped.
    if (TGridLayoutStore().Load(layoutId).isEmpty()) {
        // widths by content, so that quantity, price and amount are in view without scrolling
        static const QList<QPair<const char*, int>> widths{
            {"WareCode", 90},    {"WareName", 130}, {"WarePartNo", 100}, {"WareBrand", 70},
            {"WarePackage", 60}, {"WareUnit", 60},  {"WareColor", 50},   {"WareSize", 50},
            {"WareProp", 50},    {"UnitName", 56},  {"Qty", 70},         {"Price", 70},
            {"Discount", 50},    {"Fund", 90},      {"dlNote", 120},     {"OrdCode", 100}};
        for (const auto& [name, width] : widths) {
            const int column = DBGrid1->FindColumn(lines->FindField(QString::fromLatin1(name)));
            if (column >= 0) {
                DBGrid1->SetColumnWidth(column, width);
            }
        }
    }
    // Each name must be a field of the set.
    for (const QString& name : readOnly) {
        DBGrid1->SetColumnReadOnly(lines->FieldByName(name), true);
    }
    TField* price = lines->FieldByName(QStringLiteral("Price"));
    DBGrid1->SetColumnReadOnly(price, !priceEditable);
    DBGrid1->SetColumnEllipsis(lines->FieldByName(QStringLiteral("UnitName")));
    DBGrid1->SetColumnEllipsis(price);
    DBGrid1->SetFooterSum(lines->FieldByName(QStringLiteral("Fund")));
    DBGrid1->SetFooterSum(lines->FieldByName(QStringLiteral("Qty")));
    // The ellipsis and a double click both go to EditButton. A double click on any other column,
    // or where no field is found, does nothing.
    DBGrid1->OnEditButtonClick = [this](TField* field) {
        RunBillCommand([this, field] { EditButton(field); });
    };
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
        RunBillCommand([this, index] { EditButton(DBGrid1->ColumnField(index.column())); });
    });
}

void TSalesBillFrm::EditButton(TField* field) {
    if (!field) {
        return;
    }
    if (field->FieldName() == QLatin1String("UnitName")) {
        PickUnit();
    } else if (field->FieldName() == QLatin1String("Price")) {
        PickPrice();
    }
}

void TSalesBillFrm::FocusQty() {
    TDataSet* lines = LineSet();
    const int column = DBGrid1->FindColumn(lines->FieldByName(QStringLiteral("Qty")));
    // Does nothing without a Qty column or with no current record.
    if (column < 0 || lines->CurrentRow() < 0) {
        return;
    }
    // While scanning, the code box keeps the focus but the current cell still moves to Qty.
    if (!m_scanning) {
        DBGrid1->setFocus(); // the code box keeps it for the next code
    }
    DBGrid1->setCurrentIndex(DBGrid1->model()->index(lines->CurrentRow(), column));
}

void TSalesBillFrm::FocusCell(int row, const QString& field) {
    TDataSet* lines = LineSet();
    const int column = DBGrid1->FindColumn(lines->FieldByName(field));
    // row counts from 0 and the record number from 1, so row 2 selects record 3.
    if (column < 0 || row < 0 || row >= lines->RecordCount()) {
        return;
    }
    lines->SetRecNo(row + 1);
    DBGrid1->setFocus();
    DBGrid1->setCurrentIndex(DBGrid1->model()->index(row, column));
}

bool TSalesBillFrm::CheckBeforeSave() {
    TDataSet* lines = LineSet();
    // A window without a line set is never blocked here.
    if (!lines) {
        return true;
    }
    const TField* qty = lines->FieldByName(QStringLiteral("Qty"));
    QStringList zero;
    int firstZero = -1;
    const int count = lines->RecordCount();
    const int keep = lines->RecNo();
    for (int row = 0; row < count; ++row) {
        lines->SetRecNo(row + 1);
        // The first line without a quantity stops the check at once, leaving the cursor on that
        // line.
        if (qty->IsNull()) {
            FocusCell(row, QStringLiteral("Qty"));
            Prompt().Message(TPromptKind::Information,
                             QStringLiteral("第 %1 行没有数量.").arg(row + 1));
            return false;
        }
        // Exact comparison. If rows 2 and 5 are zero, one question lists "2, 5"; answering no puts
        // the cursor on row 2.
        if (qty->AsFloat() == 0.0) {
            zero << QString::number(row + 1);
            if (firstZero < 0) {
                firstZero = row;
            }
        }
    }
    // The earlier record is restored only when every line has been checked.
    if (keep > 0) {
        lines->SetRecNo(keep);
    }
    if (!zero.isEmpty() &&
        !Prompt().YesNo(
            TPromptKind::Confirmation,
            QStringLiteral("第 %1 行的数量为 0, 是否保存?").arg(zero.join(QStringLiteral(", "))))) {
        FocusCell(firstZero, QStringLiteral("Qty"));
        return false;
    }
    return true;
}

void TSalesBillFrm::AppendWareLine(const RWare& ware, const NFloat& price) {
    TDataSet* lines = LineSet();
    // An open cell edit is committed and posted first, so the value typed in it is not lost by
    // Append.
    DBGrid1->CommitEditor();
    if (lines->State() != TDataSetState::Browse) {
        lines->Post();
    }
    auto set = [lines](const char* name, const QVariant& value) {
        lines->FieldByName(QString::fromLatin1(name))->SetValue(value);
    };
    lines->Append();
    set("WareId", ware.Id);
    set("WareCode", ware.Code);
    set("WareName", ware.Name);
    set("WarePartNo", ware.PartNo);
    set("WareBrand", ware.Brand);
    set("WarePackage", ware.Package);
    set("WareUnit", ware.Unit);
    set("UnitRate", 1.0);
    set("UnitName", QString());
    set("dlNote", QString());
    set("Price", price ? QVariant(*price) : QVariant());
    // Discount and the cost columns are set only where the set has them; missing cost values stay
    // null.
    if (lines->FindField(QStringLiteral("Discount"))) {
        set("Discount", 1.0);
    }
    if (lines->FindField(QStringLiteral("CostPrice"))) {
        auto opt = [](const auto& v) { return v ? QVariant(*v) : QVariant(); };
        set("CostPrice", opt(ware.CostPrice));
        set("InnerPrice", opt(ware.InnerPrice));
        set("ProfitRate", opt(ware.ProfitRate));
    }
    lines->Post();
    FocusQty();
}

bool TSalesBillFrm::ScanCode() {
    const QString code = edtScan1->text().trimmed();
    // Enter in an empty box moves to the grid if it has lines and adds nothing.
    if (code.isEmpty()) {
        TDataSet* lines = LineSet();
        if (lines && lines->Active() && !lines->IsEmpty()) {
            DBGrid1->setFocus(Qt::TabFocusReason);
        }
        return false;
    }
    edtScan1->setFocus();
    // The beep and notice report the refusal. The code stays selected so the next scan replaces
    // it.
    const auto refuse = [this](const QString& notice) {
        QApplication::beep();
        ShowNotice(notice);
        edtScan1->selectAll();
        return false;
    };
    const QString notEditable = QStringLiteral("单据不能修改, 不能添加货号 %1").arg(code);
    TDataSet* lines = LineSet();
    if (!Writable() || DBGrid1->ReadOnly() || !lines) {
        return refuse(notEditable);
    }
    RWare ware;
    if (!TWareSet::FindByCode(code, ware)) {
        return refuse(QStringLiteral("找不到货号 %1").arg(code));
    }
    DBGrid1->CommitEditor();
    if (lines->State() != TDataSetState::Browse) {
        lines->Post();
    }
    TField* qty = lines->FieldByName(QStringLiteral("Qty"));
    bool counted = false;
    if (!lines->IsEmpty()) {
        lines->Last();
        const QString unit = lines->FieldByName(QStringLiteral("UnitName"))->AsString();
        const TField* rate = lines->FieldByName(QStringLiteral("UnitRate"));
        // Counting up happens only when the last line is the same goods item in its base unit,
        // meaning a rate that is null or 1 and a unit that is empty or the goods unit. For
        // example, a last line of that item with quantity 3 becomes 4.
        counted = lines->FieldByName(QStringLiteral("WareId"))->AsInteger() == ware.Id &&
                  (rate->IsNull() || rate->AsFloat() == 1.0) &&
                  (unit.isEmpty() || unit == ware.Unit);
    }
    if (counted) {
        lines->Edit();
        qty->SetValue(qty->AsFloat() + 1);
    } else {
        // exactly as the goods picker adds it (price proposal, discount, costs)
        const QScopedValueRollback<bool> scanning(m_scanning, true);
        if (!AddWareLine(ware)) {
            // A false answer from the subclass counts as a bill that cannot take lines.
            return refuse(notEditable);
        }
        // The new line is taken to be the last one; its quantity is set to 1.
        lines->Last();
        lines->Edit();
        qty->SetValue(1.0);
    }
    lines->Post();
    ShowNotice(QString());
    edtScan1->clear();
    edtScan1->setFocus();
    return true;
}

double TSalesBillFrm::LinesFund() const {
    TDataSet* lines = LineSet();
    // The Fund sum goes through RoundMoney; with no line set it is 0.
    return lines ? RoundMoney(lines->Sum(lines->FieldByName(QStringLiteral("Fund")))) : 0.0;
}

void TSalesBillFrm::RoundQtyPrice(TDataSet& lines) {
    TField* qty = lines.FieldByName(QStringLiteral("Qty"));
    TField* price = lines.FieldByName(QStringLiteral("Price"));
    // Null values are left null; only set values are rounded.
    if (!qty->IsNull()) {
        qty->SetValue(RoundQty(qty->AsFloat()));
    }
    if (!price->IsNull()) {
        price->SetValue(RoundPrice(price->AsFloat()));
    }
}

void TSalesBillFrm::ShowWarePicker() {
    // Created once with this window as parent. Each picked item is added through RunBillCommand,
    // and later calls bring the same picker to the front.
    if (!m_warePicker) {
        m_warePicker = new TWarePickerFrm(this);
        m_warePicker->OnPick = [this](const RWare& ware) {
            RunBillCommand([this, &ware] { AddWareLine(ware); });
        };
    }
    m_warePicker->show();
    m_warePicker->raise();
    m_warePicker->activateWindow();
}

// ---------------------------------------------------------------- pickers on the grid

void TSalesBillFrm::PickUnit() {
    TDataSet* lines = LineSet();
    // Units can change only on a writable bill with at least one line.
    if (!Writable() || DBGrid1->ReadOnly() || !lines || lines->IsEmpty()) {
        return;
    }
    // The unit list is made and opened on first use, then positioned on the current line's unit.
    if (!m_units) {
        m_units = std::make_unique<TUnitList>();
        m_units->SetOwnerWidget(this);
        m_units->OpenAll();
    }
    m_units->Locate(QStringLiteral("Name"),
                    QVariant(lines->FieldByName(QStringLiteral("UnitName"))->AsString()));
    // Replaced on every call so it writes to the current line set; it stores rate and name
    // together and moves to Qty.
    m_units->OnPickItem = [this, lines](const RUnit& unit) {
        lines->Edit();
        lines->FieldByName(QStringLiteral("UnitRate"))->SetValue(unit.Rate);
        lines->FieldByName(QStringLiteral("UnitName"))->SetValue(unit.Name);
        lines->Post();
        FocusQty();
        return true;
    };
    TPickerFrm::ShowPicker(m_units.get(), m_units.get(), 0, this);
}

void TSalesBillFrm::PickPrice() {
    TDataSet* lines = LineSet();
    // No writable check here; PricePicked refuses a read-only bill.
    if (!lines || lines->IsEmpty()) {
        return;
    }
    // Committed first so the history is looked up for the goods on the line as it stands.
    DBGrid1->CommitEditor();
    auto text = [lines](const char* name) {
        return lines->FieldByName(QString::fromLatin1(name))->AsString();
    };
    RWare ware;
    ware.Id = lines->FieldByName(QStringLiteral("WareId"))->AsInteger();
    ware.Code = text("WareCode");
    ware.Name = text("WareName");
    ware.PartNo = text("WarePartNo");
    ware.Brand = text("WareBrand");
    ware.Package = text("WarePackage");
    TSlPricePickFrm::PickHistoryPrice(
        ware, CurrentClient(), [this](const RSalePrice& price) { return PricePicked(price); },
        this);
}

bool TSalesBillFrm::PricePicked(const RSalePrice& price) {
    TDataSet* lines = LineSet();
    // Answering false refuses the chosen price; the line keeps its old price.
    if (!Writable() || DBGrid1->ReadOnly() || !lines || lines->IsEmpty()) {
        Prompt().Message(TPromptKind::Information,
                         QStringLiteral("\r\n不能选择价格来更改,请返回.\t"));
        return false;
    }
    lines->Edit();
    lines->FieldByName(QStringLiteral("Price"))->SetValue(price.Price);
    lines->Post();
    return true;
}
