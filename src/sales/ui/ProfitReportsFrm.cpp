/*
 * Shows profit summaries grouped by one of five objects, beside a pie chart of one chosen numeric
 * field. Choosing a kind runs ChooseObject, which replaces the summary set m_sum, rebinds the grid
 * and print entry, and enables the client, department and salesman criteria only for goods and
 * category. Searching calls m_sum->Calculate with the where row, and the third lambda given to
 * AddKind calls BuildChart. FillFields and BuildChart list the same six fields in the same order,
 * so radio button ids 0..5 index that list in both.
 */
#include "sales/ui/ProfitReportsFrm.h"

#include "grid/ui/qzDBGrids.h"
#include "master/ui/LookupCtrls.h"
#include "reports/Rep.h"
#include "sales/ProfitPie.h"
#include "sales/SumBy.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <QtCharts/QPieSeries>
#include <QtCharts/QPieSlice>

namespace {
// One selectable summary object: its caption, a factory for its summary set, the grid layout
// number passed to BindGrid and the print group passed to TProjRep::PrintJob.
struct TObject {
    const char* Name;
    std::function<TSumBy*(QObject*)> Make;
    int Layout;
    int Group;
    bool Goods; // takes client, department and salesman too
};
// Adapts each TSumBy subclass to the common factory signature: nullptr is passed as the first
// constructor argument and the given parent as the second.
template <class T> TSumBy* MakeSum(QObject* parent) {
    return new T(nullptr, parent);
}
// Built once, on the first call; a position in this list is also a kind index, because the
// constructor adds the kinds in this order.
const QList<TObject>& Objects() {
    static const QList<TObject> objects = {
        {"销售员", MakeSum<TSumBySaleman>, 218, 10, false},
        {"部门", MakeSum<TSumByHouse>, 283, 61, false},
        {"客户", MakeSum<TSumByClient>, 217, 9, false},
        {"产品", MakeSum<TSumByWare>, 216, 8, true},
        {"产品类别", MakeSum<TSumByWareclass>, 238, 35, true},
    };
    return objects;
}
} // namespace

TProfitReportsFrm::TProfitReportsFrm(QWidget* parent)
    : TWhereReportsFrm(parent, QStringLiteral("ProfitReportsFrm"), QStringLiteral("销售利润汇总表"),
                       QStringLiteral("请选择汇总对象"), QStringLiteral("profit")) {
    AddPeriod();
    // only the goods and category summaries take these
    AddParties();
    // The three party controls are collected so ChooseObject can enable them per object; for the
    // client, its parent widget is taken instead of the edit alone.
    m_goodsCriteria << findChild<TEdit*>(QStringLiteral("edtClient1"))->parentWidget()
                    << findChild<QComboBox*>(QStringLiteral("cbxHouse1"))
                    << findChild<QComboBox*>(QStringLiteral("cbxSaleman1"));
    btnReset1->setVisible(false);
    chkMore1->setVisible(false);

    chkChart1 = new QCheckBox(QStringLiteral("图表式"), pnlTop1);
    chkChart1->setObjectName(QStringLiteral("chkChart1"));
    chkChart1->setChecked(true);
    layButtons1->addWidget(chkChart1);

    pnlChart1 = new QWidget(this);
    pnlChart1->setObjectName(QStringLiteral("pnlChart1"));
    auto* chartLayout = new QVBoxLayout(pnlChart1);
    chartLayout->setContentsMargins(0, 0, 0, 0);
    rgField1 = new QGroupBox(QStringLiteral("分析字段"), pnlChart1);
    rgField1->setObjectName(QStringLiteral("rgField1"));
    auto* fieldLayout = new QHBoxLayout(rgField1);
    fieldLayout->setContentsMargins(6, 2, 6, 2);
    m_fields = new QButtonGroup(this);
    chtMain1 = new QChartView(pnlChart1);
    chtMain1->setObjectName(QStringLiteral("chtMain1"));
    chtMain1->setRenderHint(QPainter::Antialiasing);
    chtMain1->setMinimumWidth(460);
    chtMain1->chart()->legend()->hide();
    chtMain1->chart()->setTitle(QString());
    // The note label is a child of the chart view, drawn over its top-left corner; BuildChart
    // shows it only when rows were left out of the pie.
    lblChartNote1 = new QLabel(chtMain1);
    lblChartNote1->setObjectName(QStringLiteral("lblChartNote1"));
    lblChartNote1->move(8, 6);
    lblChartNote1->setStyleSheet(QStringLiteral("color: #a04000;"));
    lblChartNote1->hide();
    chartLayout->addWidget(rgField1);
    chartLayout->addWidget(chtMain1, 1);
    layResult1->addWidget(pnlChart1, 1);
    // Splits the result area 3:2 between the item already in layResult1 and the chart panel.
    layResult1->setStretch(0, 3);
    layResult1->setStretch(1, 2);
    connect(chkChart1, &QCheckBox::toggled, pnlChart1, &QWidget::setVisible);
    // Clicking a field button redraws the pie for that field.
    connect(m_fields, &QButtonGroup::idClicked, this, [this] { BuildChart(); });

    // Kind i uses Objects()[i]; i is captured by value so each kind's choose action swaps in its
    // own summary set.
    for (int i = 0; i < Objects().size(); ++i) {
        AddKind(
            QString::fromUtf8(Objects()[i].Name), [this, i] { ChooseObject(i); },
            [this] { m_sum->Calculate(*Where()); }, [this] { BuildChart(); });
    }
    ChooseKind(0);
}

void TProfitReportsFrm::ChooseObject(int index) {
    const TObject& o = Objects()[index];
    // The grid is detached before the old set is deleted, so it never points at a destroyed data
    // set.
    grdMain1->SetDataSet(nullptr);
    delete m_sum;
    m_sum = o.Make(this);
    for (QWidget* w : m_goodsCriteria) {
        w->setEnabled(o.Goods);
    }
    BindGrid(m_sum, o.Layout,
             {m_sum->QtyFld, m_sum->SaleFundFld, m_sum->InnerFundFld, m_sum->CostFundFld,
              m_sum->OutlayFundFld, m_sum->ProfitFundFld});
    const int group = o.Group;
    // The group is copied out of the TObject; printing stops when CheckResult fails and otherwise
    // prints the summary set together with the where row.
    AddKindEntry(QStringLiteral("打印"), [this, group] {
        if (!CheckResult()) {
            return;
        }
        TProjRep job;
        job.SetDataSets({m_sum, Where()});
        TProjRep::PrintJob(job, group, this);
    });
    // BuildChart always removes the previous object's pie first; FillFields then relabels the
    // field buttons for the new set.
    BuildChart();
    FillFields();
}

// Keeps the checked position across objects: keep is the old checked id, or 0 when none is checked
// (checkedId gives -1). For example, the profit field (5) stays chosen when switching from 销售员 to
// 客户. The old buttons are removed and deleted, and six new ones, labelled by the fields' display
// labels, get ids 0..5.
void TProfitReportsFrm::FillFields() {
    const int keep = qMax(0, FieldIndex());
    for (QAbstractButton* b : m_fields->buttons()) {
        m_fields->removeButton(b);
        delete b;
    }
    const QList<TField*> fields{m_sum->QtyFld,      m_sum->SaleFundFld,   m_sum->InnerFundFld,
                                m_sum->CostFundFld, m_sum->OutlayFundFld, m_sum->ProfitFundFld};
    for (int i = 0; i < fields.size(); ++i) {
        auto* r = new QRadioButton(fields[i]->DisplayLabel(), rgField1);
        r->setObjectName(QStringLiteral("rbField%1").arg(i + 1));
        m_fields->addButton(r, i);
        rgField1->layout()->addWidget(r);
    }
    // Checking in code does not emit idClicked, so this does not redraw the chart.
    m_fields->button(keep)->setChecked(true);
}

int TProfitReportsFrm::FieldIndex() const {
    return m_fields->checkedId();
}

// An index with no button (outside 0..5, or before any FillFields) is ignored; otherwise it is
// checked and the chart is redrawn by hand, since setChecked does not emit idClicked.
void TProfitReportsFrm::SetFieldIndex(int index) {
    if (QAbstractButton* b = m_fields->button(index)) {
        b->setChecked(true);
        BuildChart();
    }
}

// The old series is removed and m_series reset on every call, so a stale pie never remains.
// Nothing is drawn while there is no set, the set is inactive or a query is running.
void TProfitReportsFrm::BuildChart() {
    QChart* chart = chtMain1->chart();
    chart->removeAllSeries();
    m_series = nullptr;
    lblChartNote1->hide();
    // the query's thread fills the set meanwhile
    if (!m_sum || !m_sum->Active() || QueryRunning()) {
        return;
    }
    const QList<TField*> fields{m_sum->QtyFld,      m_sum->SaleFundFld,   m_sum->InnerFundFld,
                                m_sum->CostFundFld, m_sum->OutlayFundFld, m_sum->ProfitFundFld};
    // qBound maps an unchecked group (-1) to 0, the quantity field.
    const TField* value = fields[qBound(0, FieldIndex(), 5)];
    // PieData gives the slices labelled from ItemFld, their Total, and LeftOut, the count the note
    // reports as zero or negative.
    const TPieData data = PieData(*m_sum, m_sum->ItemFld, value);
    m_series = new QPieSeries();
    for (const TPieSlice& s : data.Slices) {
        QPieSlice* slice = m_series->append(s.Label, s.Value);
        // Each label is the item and its share to one decimal; a Value of 250 of a Total of 1000
        // shows "name 25.0%".
        slice->setLabel(
            QStringLiteral("%1 %2%").arg(s.Label).arg(100.0 * s.Value / data.Total, 0, 'f', 1));
        slice->setLabelVisible(true);
    }
    // The first slice, if any, is pulled out by 0.3 of the pie's radius.
    if (!m_series->slices().isEmpty()) {
        QPieSlice* largest = m_series->slices().first();
        largest->setExploded(true);
        largest->setExplodeDistanceFactor(0.3);
    }
    m_series->setPieSize(0.5);
    chart->addSeries(m_series);
    // The note gives the count and the field's label; raise keeps it above the chart drawn in the
    // same view.
    if (data.LeftOut > 0) {
        lblChartNote1->setText(QStringLiteral("另有 %1 项%2为零或负数, 未画入饼图")
                                   .arg(data.LeftOut)
                                   .arg(value->DisplayLabel()));
        lblChartNote1->adjustSize();
        lblChartNote1->show();
        lblChartNote1->raise();
    }
}
