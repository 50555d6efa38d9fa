/*
 * Runs the sales summary window: criteria controls, one summary kind per entry of Items(), a
 * period box for month, quarter or week, and printing. A search goes through FillCriteria, which
 * checks the date span, replaces m_view with a new view of the chosen item and fills its criteria.
 * ApplyPeriod then shows that view's period columns, binds its grid layout and sets the caption.
 * m_view, m_viewItem and m_boundLayout carry state between these steps, and ApplyPeriod and
 * PrintClick have nothing to act on until a summary has been made.
 */
#include "sales/ui/SaleSumFrm.h"

#include "core/Errors.h"
#include "core/Prompt.h"
#include "grid/ui/qzCtrls.h"
#include "grid/ui/qzDBGrids.h"
#include "master/ui/Factory.h"
#include "master/ui/LookupCtrls.h"
#include "master/ui/MasterUi.h"
#include "reports/Rep.h"
#include "sales/SaleSumView.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>

namespace {
const char* const kPeriods[3] = {"月度汇总", "季度汇总", "周汇总"};

// Each item's Make is one of these: it builds a view of type T with a null first argument and the
// given parent.
template <class T> TSaleSumView* MakeView(QObject* parent) {
    return new T(nullptr, parent);
}
} // namespace

const QList<TSaleSumFrm::TRepItem>& TSaleSumFrm::Items() {
    // Built once, on the first call. The first triple of an item is its grid layout and the second
    // its report group, indexed by the period box: month, quarter, week.
    static const QList<TRepItem> items = {
        {QStringLiteral("客户"), MakeView<TSaleSumClient>, {301, 302, 303}, {71, 72, 73}},
        {QStringLiteral("业务员"), MakeView<TSaleSumSaleman>, {304, 305, 306}, {74, 75, 76}},
        {QStringLiteral("货物"), MakeView<TSaleSumWare>, {298, 299, 300}, {68, 69, 70}},
        {QStringLiteral("货物类别"), MakeView<TSaleSumWarecata>, {307, 308, 309}, {77, 78, 79}},
        {QStringLiteral("销售区域"), MakeView<TSaleSumDistrict>, {310, 311, 312}, {80, 81, 82}},
        {QStringLiteral("仓库"), MakeView<TSaleSumHouse>, {313, 314, 315}, {83, 84, 85}},
    };
    return items;
}

TSaleSumFrm::TSaleSumFrm(QWidget* parent)
    : TReportsFrmOf(parent, QStringLiteral("SaleSumFrm"), QStringLiteral("销售汇总"),
                    QStringLiteral("请选择一个汇总对象"), QStringLiteral("salesum")) {
    m_begin = AddDate("dtpBegin1", QStringLiteral("起始日期"), QStringLiteral("BeginDate"));
    m_end = AddDate("dtpEnd1", QStringLiteral("截止日期"), QStringLiteral("EndDate"));
    AddCombo("cbxSaleman1", QStringLiteral("业务员"), TList::Employees,
             QStringLiteral("SalemanId"));
    AddCombo("cbxHouse1", QStringLiteral("仓库"), TList::Houses, QStringLiteral("HouseId"));
    AddPicked("edtClient1", QStringLiteral("客户"), TPick::Client, QStringLiteral("ClientId"));
    AddPicked("edtWarecata1", QStringLiteral("货物类别"), TPick::WareCata,
              QStringLiteral("WarecataCode"));
    AddCombo("cbxType1", QStringLiteral("方向"), TList::SaleTypes, QStringLiteral("TypeId"));
    TEdit* ware =
        AddPicked("edtWare1", QStringLiteral("货物"), TPick::Ware, QStringLiteral("WareId"));
    ware->OnWareSelected = [ware](const RWare& r) {
        ware->setText(QStringList{r.Code, r.Name, r.PartNo}.join(QLatin1Char(',')));
    };
    chkMore1->setVisible(false);
    btnFind1->setText(QStringLiteral("汇总"));
    cbxPeriod1 = new QComboBox(pnlTop1);
    cbxPeriod1->setObjectName(QStringLiteral("cbxPeriod1"));
    for (const char* p : kPeriods) {
        cbxPeriod1->addItem(QString::fromUtf8(p));
    }
    layKind1->addWidget(cbxPeriod1);
    // The period is applied to the open summary without running the query again.
    connect(cbxPeriod1, &QComboBox::activated, this,
            [this] { RunGuarded([this] { ApplyPeriod(); }); });

    // One kind per item, in Items() order, so KindIndex() indexes Items() directly; the last
    // callback clears the progress display and applies the chosen period.
    for (const TRepItem& item : Items()) {
        AddKind(
            item.Name, [this] { AddKindEntry(QStringLiteral("打印"), [this] { PrintClick(); }); },
            [this] { m_view->Calculate(); },
            [this] {
                Progress(0, 0);
                ApplyPeriod();
            });
    }
    ChooseKind(0);
    ResetClick();
    // this year so far: the month columns add the months of one year only
    const QDate today = TFactory::ServerDate();
    // Beginning in January of the server's year, this span always passes PeriodFits.
    m_begin->SetAsDate(QDate(today.year(), 1, 1).startOfDay());
    m_end->SetAsDate(today.startOfDay());
}

bool TSaleSumFrm::PeriodFits() const {
    const QDate begin = m_begin->AsDate().toDate();
    const QDate end = m_end->AsDate().toDate();
    if (!begin.isValid() || !end.isValid()) {
        return false;
    }
    // a month of one year and the same month of the next would fall into one column
    return (end.year() * 12 + end.month()) - (begin.year() * 12 + begin.month()) < 12;
}

void TSaleSumFrm::FillCriteria() {
    if (!PeriodFits()) {
        // refused before anything changes: the last summary stays
        Prompt().Message(TPromptKind::Information,
                         QStringLiteral("\r\n汇总按月份和季度相加, 请选择起始日期和截止日期, "
                                        "时间段不能超过十二个月.\t"));
        throw EAbort();
    }
    const int item = KindIndex();
    // The grid lets go of the old view before it is deleted.
    grdMain1->SetDataSet(nullptr);
    delete m_view;
    m_view = Items()[item].Make(this);
    m_viewItem = item;
    // Every layout in Items() is nonzero, so 0 makes the next ApplyPeriod bind the grid to the new
    // view.
    m_boundLayout = 0;
    m_view->OnProgress = [this](int count, int position) {
        // The position is capped at the count: 120 of 100 is shown as 100 of 100.
        TTblFrm::Progress(count, position < count ? position : count);
    };
    m_view->Where()->Clear();
    FillInto(*m_view->Where());
}

void TSaleSumFrm::ApplyPeriod() {
    // the query's thread fills the summary meanwhile
    if (!m_view || QueryRunning()) {
        return;
    }
    // currentIndex is -1 on an empty box, which falls back to month.
    const int period = qMax(0, cbxPeriod1->currentIndex());
    m_view->ShowColumns(period == 0, period == 1, period == 2);
    const TRepItem& item = Items()[m_viewItem];
    const int layout = item.Layouts[period];
    // Rebinds only on a new layout. Float fields get thousands separators and two decimals, and
    // become the footer sums.
    if (layout != m_boundLayout) {
        QList<TField*> sums;
        for (TField* f : m_view->VisibleFields()) {
            if (f->Kind() == TFieldKind::Float) {
                f->SetDisplayFormat(QStringLiteral(",0.00"));
                sums << f;
            }
        }
        BindGrid(m_view, layout, sums);
        m_boundLayout = layout;
    }
    const QString caption =
        QStringLiteral("%1%2表").arg(item.Name, QString::fromUtf8(kPeriods[period]));
    setWindowTitle(caption);
    lblTitle1->setText(caption);
}

void TSaleSumFrm::PrintClick() {
    if (!m_view) {
        Prompt().Message(TPromptKind::Information,
                         QStringLiteral("\r\n请先点击汇总按纽打开数据再操作.\t"));
        return;
    }
    const int period = qMax(0, cbxPeriod1->currentIndex());
    // Uses m_viewItem, the item of the last summary, so the print group matches the data shown
    // even if another kind is chosen now.
    TProjRep::PrintDataSets({m_view, m_view->Where()}, Items()[m_viewItem].Groups[period], this);
}
