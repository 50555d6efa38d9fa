// The report windows on a demo database (qzsale-cli demo --bills 100000), offscreen: the query
// as the window runs it (criteria, query object, binding the grid, footer sums, progress) beside
// the business object alone. The longest stretch without a repaint of the window is printed on
// stderr with the time to the first progress call. For a year of details also the longest time
// the window's thread stays away from its event loop (reportwin_ui_block_year) and the time from
// 取消 to the window ready again (reportwin_cancel_year).
#include "BenchDb.h"
#include "BenchUtil.h"
#include "data/Database.h"
#include "data/RecordSet.h"
#include "finance/ShldinFundSet.h"
#include "finance/ui/ShldinSetFrm.h"
#include "grid/ui/qzCtrls.h"
#include "grid/ui/qzDBGrids.h"
#include "sales/OrderProgress.h"
#include "sales/SaleDetails.h"
#include "sales/SaleSumView.h"
#include "sales/ui/OrderReportsFrm.h"
#include "sales/ui/SaleReportsFrm.h"
#include "sales/ui/SaleSumFrm.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTimer>
#include <cstdio>
#include <memory>

namespace {

// The longest time between two marks.
class TGaps {
public:
    void Start() {
        m_t.start();
        m_last = 0;
        m_longest = 0;
    }
    void Mark() {
        const double now = double(m_t.nsecsElapsed()) / 1e6;
        m_longest = std::max(m_longest, now - m_last);
        m_last = now;
    }
    double Longest() {
        Mark();
        return m_longest;
    }

private:
    QElapsedTimer m_t;
    double m_last = 0;
    double m_longest = 0;
};

// Times between the window's repaints while work runs (paint events of its grid).
class TPauseWatch : public QObject {
public:
    explicit TPauseWatch(QWidget* w) : m_w(w) { qApp->installEventFilter(this); }
    ~TPauseWatch() override { qApp->removeEventFilter(this); }
    void Start() { m_gaps.Start(); }
    double Longest() { return m_gaps.Longest(); }

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Paint && o->isWidgetType() &&
            static_cast<QWidget*>(o)->window() == m_w) {
            m_gaps.Mark();
        }
        return false;
    }

private:
    QWidget* m_w;
    TGaps m_gaps;
};

// The longest time the thread stays away from its event loop: a timer of 1 ms marks its turns.
class TLoopWatch {
public:
    TLoopWatch() {
        m_tick.setTimerType(Qt::PreciseTimer);
        m_tick.setInterval(1);
        QObject::connect(&m_tick, &QTimer::timeout, [this] { m_gaps.Mark(); });
    }
    void Start() {
        m_gaps.Start();
        m_tick.start();
    }
    double Stop() {
        m_tick.stop();
        return m_gaps.Longest();
    }

private:
    QTimer m_tick;
    TGaps m_gaps;
};

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void SetDates(QWidget& w, const QDate& begin, const QDate& end) {
    w.findChild<TqzDateTimePicker*>("dtpBegin1")->SetAsDate(begin.startOfDay());
    w.findChild<TqzDateTimePicker*>("dtpEnd1")->SetAsDate(end.startOfDay());
}

void Run(const char* name, const QString& engine, TReportsFrm& w,
         const std::function<void()>& reference) {
    TPauseWatch watch(&w);
    const auto [ms, ref] = Paired([&] { w.FindClick(); }, reference);
    watch.Start();
    w.FindClick();
    std::fprintf(stderr, "bench %s: longest stretch without a repaint %.1f ms\n", name,
                 watch.Longest());
    PrintBench(name, engine, ms, ref);
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString engine = BenchEngine();
    TDatabase db;
    if (!OpenBenchDatabase(db)) {
        return 1;
    }
    Database = &db;
    TRecordSet shared(&db);
    RecordSet = &shared;
    const QDate end =
        TDatabase::ParseDateTime(db.ScalarValue(QStringLiteral("select max(BizDate) from sale")))
            .date();
    const QDate begin = end.addYears(-1).addDays(1);

    {
        TSaleReportsFrm w;
        w.show();
        w.ChooseKind(0);
        SetDates(w, begin, end);
        TSaleDetails d(&db);
        TSaleWhere where;
        where.BeginDateFld->SetValue(begin.startOfDay());
        where.EndDateFld->SetValue(end.startOfDay());
        Run("reportwin_sale_details_year", engine, w, [&] { d.Search(where); });
        std::vector<double> blocks;
        std::vector<double> cancels;
        for (int i = 0; i < 3; ++i) {
            TLoopWatch loop;
            loop.Start();
            w.FindClick();
            blocks.push_back(loop.Stop());
            QElapsedTimer sinceCancel;
            QTimer::singleShot(300, &w, [&] {
                sinceCancel.start();
                w.btnCancel1->click();
            });
            w.FindClick();
            cancels.push_back(double(sinceCancel.nsecsElapsed()) / 1e6);
        }
        PrintBench("reportwin_ui_block_year", engine, Median(blocks), -1);
        PrintBench("reportwin_cancel_year", engine, Median(cancels), -1);
    }
    {
        TOrderReportsFrm w;
        w.show();
        w.ChooseKind(0);
        TOrderProgress p(&db);
        TOrderWhere where;
        Run("reportwin_order_progress", engine, w, [&] { p.Calculate(where); });
    }
    {
        TShldinSetFrm w;
        w.show();
        SetDates(w, begin, end);
        TShldinFundSet f(&db);
        f.Where()->BeginDateFld->SetValue(begin.startOfDay());
        f.Where()->EndDateFld->SetValue(end.startOfDay());
        Run("reportwin_receivables_year", engine, w, [&] { f.Calc(); });
    }
    {
        TSaleSumFrm w;
        w.show();
        w.ChooseKind(0);
        w.cbxPeriod1->setCurrentIndex(0);
        // the summary takes twelve months at most: the last twelve calendar months
        const QDate first = QDate(end.year(), end.month(), 1).addMonths(-11);
        SetDates(w, first, end);
        TSaleSumClient v(&db);
        v.Where()->BeginDateFld->SetValue(first.startOfDay());
        v.Where()->EndDateFld->SetValue(end.startOfDay());
        Run("reportwin_salesum_client_month", engine, w, [&] { v.Calculate(); });
    }
    RecordSet = nullptr;
    Database = nullptr;
    return 0;
}
