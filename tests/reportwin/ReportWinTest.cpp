#include "../master/MasterFixture.h"
#include "DataRows.h"
#include "TestDb.h"
#include "TestRegistry.h"
#include "data/QueryRunner.h"
#include "data/RecordSet.h"
#include "finance/ShldinBook.h"
#include "finance/ShldinFundSet.h"
#include "finance/SlInvBill.h"
#include "finance/ui/OutlayRepFrm.h"
#include "finance/ui/ShldinBookFrm.h"
#include "finance/ui/ShldinSetFrm.h"
#include "grid/GridLayoutStore.h"
#include "grid/ui/qzCtrls.h"
#include "grid/ui/qzDBGrids.h"
#include "master/ui/Factory.h"
#include "master/ui/LookupCtrls.h"
#include "sales/OrderProgress.h"
#include "sales/PlanWhere.h"
#include "sales/SaleDetails.h"
#include "sales/SaleSumView.h"
#include "sales/SumBy.h"
#include "sales/ui/BillFinderFrm.h"
#include "sales/ui/OrderReportsFrm.h"
#include "sales/ui/PlanReportsFrm.h"
#include "sales/ui/ProfitReportsFrm.h"
#include "sales/ui/QuotReportsFrm.h"
#include "sales/ui/SaleReportsFrm.h"
#include "sales/ui/SaleSumFrm.h"
#include "shell/Openers.h"
#include "widgets/ShellHooks.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTimer>
#include <QtCharts/QPieSeries>
#include <QtCharts/QPieSlice>

namespace {

// The world of the report windows, all in the current month so that the default periods
// see it:
//   deliveries 1 (client 1, salesman 1: lines 1 W001 10×2, 2 W002 5×4, line 1 on order
//   line 1), 2 (client 2, salesman 2: line 3 W001 3×100), 3 (client 1, salesman 1: line 4
//   W001 1×60, already invoiced); a receipt of 15 from client 1; order 1 (client 1: lines
//   1 W001 10, 2 W002 5, 3 W001 2); an expense of 50 booked to salesman 3, who sold nothing.
class TReportWorld : public TMasterWorld {
public:
    QDate First;

    void AddDocuments() {
        const QDate today = TFactory::ServerDate();
        First = QDate(today.year(), today.month(), 1);
        const QDateTime at = First.startOfDay();
        TDatabase& db = Db();
        db.Execute(QStringLiteral("insert into ware(Id,Code,Name,LookId,PartNo) values "
                                  "(1,'W001','螺丝','LS','M3'),(2,'W002','螺母','LM','M4')"));
        db.Execute(QStringLiteral(
            "insert into client(Id,Name,LookId,Tel) values (1,'宁波东海电子','NBDH','0574-1'),"
            "(2,'杭州西湖五金','HZXH','0571-2')"));
        db.Execute(QStringLiteral("insert into warehouse(Id,Name) values (1,'销售一部')"));
        db.Execute(QStringLiteral(
            "insert into employee(Id,Name) values (1,'张三'),(2,'李四'),(3,'王五')"));
        const QString sale = QStringLiteral(
            "insert into sale(Id,Code,BizDate,ClientId,SalemanId,HouseId,TypeId,TotalFund,"
            "Billman,BillTime) values (:Id,:Code,:D,:C,:S,1,1,:T,'sa',:D)");
        const QList<QList<QVariant>> sales = {{1, 1, 1, 40.0}, {2, 2, 2, 300.0}, {3, 1, 1, 60.0}};
        for (const auto& s : sales) {
            db.Execute(sale, {DBParam("Id", s[0]), DBParam("Code", "CG" + s[0].toString()),
                              DBParam("D", at), DBParam("C", s[1]), DBParam("S", s[2]),
                              DBParam("T", s[3])});
        }
        const QString line = QStringLiteral(
            "insert into saledl(dlId,MastId,WareId,UnitRate,Qty,Price,Discount,Fund,OrdlId) "
            "values (:dl,:m,:w,1,:q,:p,1,:f,:o)");
        const QList<QList<QVariant>> lines = {{1, 1, 1, 10.0, 2.0, 1},
                                              {2, 1, 2, 5.0, 4.0, QVariant()},
                                              {3, 2, 1, 3.0, 100.0, QVariant()},
                                              {4, 3, 1, 1.0, 60.0, QVariant()}};
        for (const auto& l : lines) {
            db.Execute(line, {DBParam("dl", l[0]), DBParam("m", l[1]), DBParam("w", l[2]),
                              DBParam("q", l[3]), DBParam("p", l[4]),
                              DBParam("f", l[3].toDouble() * l[4].toDouble()), DBParam("o", l[5])});
        }
        db.Execute(QStringLiteral("insert into slinvfrm(Id,Code,InvNo,InvDate,ClientId,TotalFund,"
                                  "Billman) values (1,'IV1','N1',:D,1,60,'sa')"),
                   {DBParam("D", at)});
        db.Execute(QStringLiteral(
            "insert into slinvfrmdl(dlId,MastId,SaledlId,dlNote) values (1,1,4,'')"));
        db.Execute(QStringLiteral("insert into receipt(Id,Code,BizDate,ClientId,Prefund,"
                                  "OtherFund,PayFund,DisFund,Sign,DeptId,Billman,BillTime) "
                                  "values (1,'FK1',:D,1,0,0,15,0,1,1,'sa',:D)"),
                   {DBParam("D", at)});
        db.Execute(QStringLiteral("insert into orderfrm(Id,Code,BizDate,ClientId,SalemanId,"
                                  "HouseId,TypeId,TotalFund,Billman,BillTime) values "
                                  "(1,'DD1',:D,1,1,1,1,0,'sa',:D)"),
                   {DBParam("D", at)});
        db.Execute(QStringLiteral(
            "insert into orderfrmdl(dlId,MastId,WareId,UnitRate,Qty,Price,Discount,Fund) values "
            "(1,1,1,1,10,2,1,20),(2,1,2,1,5,4,1,20),(3,1,1,1,2,2,1,4)"));
        db.Execute(QStringLiteral("insert into outlay(Id,Code,BizDate,Sign,Fund,SalemanId) "
                                  "values (1,'FY1',:D,1,50,3)"),
                   {DBParam("D", at)});
    }
};

QStringList Captions(const QList<QAction*>& actions) {
    QStringList out;
    for (QAction* a : actions) {
        out << (a->isSeparator() ? QStringLiteral("-") : a->text());
    }
    return out;
}

QAction* Entry(TTblFrm& w, const QString& caption) {
    for (QAction* a : w.KindEntries()) {
        if (a->text() == caption) {
            return a;
        }
    }
    return nullptr;
}

// The position of the row whose field has the value, -1 when none has.
int RowOf(const TDataSet& set, const QString& field, const QVariant& value) {
    const int c = set.FieldByName(field)->Index();
    for (int r = 0; r < set.RecordCount(); ++r) {
        if (set.ValueAt(r, c) == value) {
            return r;
        }
    }
    return -1;
}

// A report window by the name the test tables use.
TReportsFrm* NewReportWindow(const QString& name) {
    if (name == "sales") {
        return new TSaleReportsFrm;
    }
    if (name == "orders") {
        return new TOrderReportsFrm;
    }
    if (name == "ordersum") {
        return new TOrderSumReportFrm;
    }
    if (name == "quotations") {
        return new TQuotReportsFrm;
    }
    if (name == "profit") {
        return new TProfitReportsFrm;
    }
    if (name == "outlays") {
        return new TOutlayRepFrm;
    }
    if (name == "statement") {
        return new TShldinBookFrm;
    }
    return new TShldinSetFrm;
}

template <class T> T* NewestWindow() {
    T* found = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* t = qobject_cast<T*>(w)) {
            found = t;
        }
    }
    return found;
}

void CloseReportWindows() {
    QList<QPointer<QWidget>> windows;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        windows << w;
    }
    // a window goes with its owner
    for (const QPointer<QWidget>& w : windows) {
        if (w && qobject_cast<TTblFrm*>(w.data())) {
            delete w.data();
        }
    }
}

// A statement slow on purpose (a count to two thousand million on the file engine, a sleep of a
// minute on the server), or a fast one answering 42.
QString SlowSql(bool fast) {
    if (fast) {
        return QStringLiteral("select 42 as Answer");
    }
    if (TestEngine() == TEngine::Postgres) {
        return QStringLiteral("select 1 as Answer from pg_sleep(60)");
    }
    return QStringLiteral("with recursive c(x) as (select 1 union all select x + 1 from c "
                          "where x < 2000000000) select count(*) as Answer from c");
}

// A report window whose query is slow on purpose unless its criterion says "fast".
class TSlowReportFrm : public TReportsFrm {
public:
    TSlowReportFrm()
        : TReportsFrm(nullptr, QStringLiteral("SlowReportFrm"), QStringLiteral("慢查询"),
                      QStringLiteral("慢查询"), QStringLiteral("saledetail")),
          m_set(new TQuerySet(nullptr, this)) {
        m_which = AddText("edtWhich1", QStringLiteral("查询"), QString());
        AddKind(
            QStringLiteral("慢查询"), [this] { BindGrid(m_set, 0, {}); },
            [this] { m_set->Open(m_sql); });
        ChooseKind(0);
    }
    TQuerySet* Set() const { return m_set; }
    TqzEdit* m_which;

protected:
    TCustomWhere* Criteria() const override { return nullptr; }
    void FillCriteria() override { m_sql = SlowSql(m_which->text() == QLatin1String("fast")); }

private:
    TQuerySet* m_set;
    QString m_sql;
};

// A bill finder whose search is slow on purpose unless its text says "fast".
class TSlowFinderFrm : public TBillFinderFrm {
public:
    TSlowFinderFrm() : TBillFinderFrm(QStringLiteral("SlowFinderFrm"), nullptr) {
        m_which = AddText(0, 0, QStringLiteral("查询"), "edtWhich1", false);
        BindResult(m_set, 0);
    }
    void QueryClick() override {
        const QString sql = SlowSql(m_which->text() == QLatin1String("fast"));
        RunQuery([this, sql] { m_set->Open(sql); });
    }
    TDataSet* Result() const override { return m_set; }
    TqzEdit* m_which;

protected:
    bool OpenRow() override { return false; }

private:
    TQuerySet* m_set = new TQuerySet(nullptr, this);
};

// Statements the server runs for this database besides the asking one (0 on the file engine,
// where a statement lives only in its connection's thread).
int ActiveStatements(TDatabase& db) {
    if (db.Engine() != TEngine::Postgres) {
        return 0;
    }
    return db
        .ScalarValue(QStringLiteral("select count(*) from pg_stat_activity where datname = "
                                    "current_database() and state = 'active' and pid <> "
                                    "pg_backend_pid()"))
        .toInt();
}

} // namespace

class ReportWinTest : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { CloseReportWindows(); }

    // Switching kinds back and forth leaves the entries of the chosen kind once, before the
    // grid's own commands.
    void kindEntriesAreReplaced() {
        TReportWorld w;
        QZ_REQUIRE_WORLD(w);
        TSaleReportsFrm sales;
        const QStringList details{"打印", "调出单据", "-", "生成发票单", "查看发票信息"};
        QCOMPARE(Captions(sales.KindEntries()), details);
        sales.ChooseKind(2);
        sales.ChooseKind(1);
        QCOMPARE(Captions(sales.KindEntries()), QStringList({"打印", "调出单据"}));
        sales.ChooseKind(0);
        QCOMPARE(Captions(sales.KindEntries()), details);
        const QStringList menu = Captions(sales.grdMain1->PopupMenuQz()->actions());
        QCOMPARE(menu.count("打印"), 1);
        QCOMPARE(menu.mid(0, details.size()), details);
        QVERIFY(menu.size() > details.size()); // the grid's own commands stay

        TOrderReportsFrm orders;
        orders.ChooseKind(1);
        orders.ChooseKind(0);
        QCOMPARE(Captions(orders.KindEntries()),
                 QStringList({"打印", "调出单据", "查看发货记录", "-", "订单中止/取消"}));
    }

    // A kind set by code (a remembered kind, a script) is set up as one chosen by the
    // operator: 查找 then runs its own query on its own rows.
    void kindSetByCode_data() {
        AddColumns<QString, int, int>({"window", "kind", "rows"});
        AddRow("sales 单据列表", "sales", 1, 3);
        AddRow("sales 收款汇总表", "sales", 2, 3);
        AddRow("orders 订单列表", "orders", 1, 1);
        AddRow("quotations 报价列表", "quotations", 1, 0);
    }
    void kindSetByCode() {
        QFETCH(QString, window);
        QFETCH(int, kind);
        QFETCH(int, rows);
        TReportWorld w;
        QZ_REQUIRE_WORLD(w);
        w.AddDocuments();
        TPromptGuard prompt;
        std::unique_ptr<TReportsFrm> frm(NewReportWindow(window));
        TDataSet* first = frm->grdMain1->DataSet();
        frm->cbxKind1->setCurrentIndex(kind);
        QVERIFY(frm->grdMain1->DataSet() != first);
        QVERIFY(Entry(*frm, "打印"));
        frm->FindClick();
        QVERIFY2(prompt->Texts().isEmpty(), qPrintable(prompt->Texts().join('|')));
        TDataSet* set = frm->grdMain1->DataSet();
        QVERIFY(set->Active());
        QCOMPARE(set->RecordCount(), rows);
        QVERIFY(frm->CheckResult());

        // no kind at all: 查找 does nothing
        frm->cbxKind1->setCurrentIndex(-1);
        frm->FindClick();
        QVERIFY(prompt->Texts().isEmpty());
    }

    // The ready layouts put the item and its figures first; a layout the operator saved
    // wins. Home and End go to the first and last column, scrolled into sight.
    void readyLayoutsAndHomeEnd_data() {
        AddColumns<QString, QStringList>({"window", "first"});
        QTest::addColumn<QStringList>("after"); // somewhere behind the first ones
        AddRow("订单执行明细表", "orders",
               QStringList{"Code", "BizDate", "ClientName", "WareCode", "WareName", "WarePartNo",
                           "UnitName", "OrderQty", "CompleteQty", "ResidualQty", "ComFlag", "Price",
                           "Discount", "Fund"},
               QStringList{"HouseName", "TypeName", "Note"});
        AddRow("应收款汇总表", "receivables",
               QStringList{"ClientName", "PreoutFundA", "PreoutFund1", "PreoutFund", "ShldinFundA",
                           "ShldinFund1", "ShldinFund"},
               QStringList{"ClientLinkman", "ClientTel", "ClientFax", "ClientAddr", "ClientBank",
                           "ClientBankId"});
        AddRow("应收明细账", "statement",
               QStringList{"BizDate", "BillCode", "Brief", "WareCode", "WareName", "UnitName",
                           "Qty", "Price", "InFund", "OutFund", "BalanceFund"},
               QStringList{"WareBrand", "WarePackage", "HouseName"});
    }
    void readyLayoutsAndHomeEnd() {
        QFETCH(QString, window);
        QFETCH(QStringList, first);
        QFETCH(QStringList, after);
        TReportWorld w;
        QZ_REQUIRE_WORLD(w);
        w.AddDocuments();
        TPromptGuard prompt;
        const auto visibleFields = [](TqzDBGrid* g) {
            QStringList out;
            for (int c = 0; c < g->ColumnCount(); ++c) {
                if (g->ColumnVisible(c) && g->ColumnField(c)) {
                    out << g->ColumnField(c)->FieldName();
                }
            }
            return out;
        };
        std::unique_ptr<TReportsFrm> frm(NewReportWindow(window));
        TqzDBGrid* grid = frm->grdMain1;
        const QStringList shown = visibleFields(grid);
        QCOMPARE(shown.mid(0, first.size()), first);
        for (const QString& f : after) {
            QVERIFY2(shown.indexOf(f) >= first.size(), qPrintable(f));
        }
        if (window == "orders") {
            QVERIFY(!shown.contains("Id"));
        }

        // Home / End with a result in a grid narrower than its columns
        frm->showNormal();
        frm->setWindowState(Qt::WindowNoState);
        frm->resize(700, 500);
        QVERIFY(QTest::qWaitForWindowExposed(frm.get()));
        if (window == "statement") {
            RClient client;
            client.Id = 1;
            client.Name = "宁波东海电子";
            static_cast<TShldinBookFrm*>(frm.get())->edtClient1->ShowClient(client);
        }
        frm->FindClick();
        QVERIFY(!grid->DataSet()->IsEmpty());
        QScrollBar* bar = grid->horizontalScrollBar();
        QVERIFY(bar->maximum() > 0);
        grid->setFocus();
        QTest::keyClick(grid, Qt::Key_End);
        QCOMPARE(bar->value(), bar->maximum());
        QCOMPARE(grid->ColumnField(grid->SelectedColumn())->FieldName(), shown.last());
        QTest::keyClick(grid, Qt::Key_Home);
        QCOMPARE(bar->value(), bar->minimum());
        QCOMPARE(grid->ColumnField(grid->SelectedColumn())->FieldName(), shown.first());

        // a saved layout is the operator's: it stays as saved
        const int key = grid->LayoutId();
        TGridLayoutStore().Save(key, after.first() + "=True80");
        frm.reset(NewReportWindow(window));
        QCOMPARE(visibleFields(frm->grdMain1).first(), after.first());
    }

    // 订单执行明细表 scrolled sideways while the grid has the focus: the order and delivered
    // quantities of rows that are not selected paint in the colour of their line (navy when
    // delivered in full, the normal text otherwise), and the quantity columns have totals.
    void orderProgressCellsWhenScrolled() {
        TReportWorld w;
        QZ_REQUIRE_WORLD(w);
        w.AddDocuments();
        TOrderReportsFrm frm;
        frm.show();
        frm.setWindowState(Qt::WindowNoState);
        frm.resize(760, 480);
        QVERIFY(QTest::qWaitForWindowExposed(&frm));
        frm.FindClick();
        TqzDBGrid* grid = frm.grdMain1;
        TDataSet* set = grid->DataSet();
        QCOMPARE(set->RecordCount(), 3);
        const int full = RowOf(*set, "OrderdlId", 1);   // 10 ordered, 10 delivered
        const int open = RowOf(*set, "OrderdlId", 2);   // 5 ordered, none delivered
        set->SetRecNo(RowOf(*set, "OrderdlId", 3) + 1); // the third line is current
        QApplication::setActiveWindow(&frm);
        grid->setFocus();
        QVERIFY(grid->hasFocus());
        QVERIFY(!grid->RowSelected(full) && !grid->RowSelected(open));

        // sideways, a step at a time, as the scroll bar does
        const int qty = grid->FindColumn(set->FieldByName("OrderQty"));
        const int done = grid->FindColumn(set->FieldByName("CompleteQty"));
        QScrollBar* bar = grid->horizontalScrollBar();
        QVERIFY(bar->maximum() > 0);
        while (grid->columnViewportPosition(done) + grid->columnWidth(done) >
                   grid->viewport()->width() &&
               bar->value() < bar->maximum()) {
            bar->setValue(bar->value() + bar->singleStep() * 3);
            QApplication::processEvents();
        }
        const QImage shot = grid->viewport()->grab().toImage();
        const auto pixels = [&](int row, int column, auto test) {
            const QRect cell(grid->columnViewportPosition(column), grid->rowViewportPosition(row),
                             grid->columnWidth(column) - 1, grid->rowHeight(row) - 1);
            int n = 0;
            for (int y = cell.top(); y <= cell.bottom(); ++y) {
                for (int x = qMax(0, cell.left()); x <= qMin(shot.width() - 1, cell.right()); ++x) {
                    n += test(shot.pixelColor(x, y)) ? 1 : 0;
                }
            }
            return n;
        };
        const auto navy = [](QColor c) {
            return c.blue() - c.red() > 50 && c.blue() - c.green() > 50;
        };
        const auto dark = [](QColor c) {
            return c.red() < 110 && c.green() < 110 && c.blue() < 110;
        };
        for (int column : {qty, done}) {
            QVERIFY2(pixels(full, column, navy) > 3, "delivered in full: navy figures");
            QCOMPARE(pixels(open, column, navy), 0);
        }
        QVERIFY2(pixels(open, qty, dark) > 3, "open line: its order quantity in plain text");

        QCOMPARE(grid->FooterText(qty), QString("17"));
        QCOMPARE(grid->FooterText(done), QString("10"));
    }

    void printBeforeSearch_data() {
        AddColumns<QString, QString>({"window", "entry"});
        for (const char* n : {"sales", "orders", "ordersum", "quotations", "profit", "outlays",
                              "statement", "receivables"}) {
            AddRow(n, n, (QString(n) == "outlays" ? "打印..." : "打印"));
        }
    }
    void printBeforeSearch() {
        QFETCH(QString, window);
        QFETCH(QString, entry);
        TReportWorld w;
        QZ_REQUIRE_WORLD(w);
        TPromptGuard prompt;
        std::unique_ptr<TTblFrm> frm(NewReportWindow(window));
        QAction* print = Entry(*frm, entry);
        QVERIFY(print);
        print->trigger();
        QCOMPARE(prompt->Texts().size(), 1);
        QCOMPARE(prompt->LastText().trimmed(), QString("系统提示: 请先打开数据再操作!"));
    }

    // 生成发票单: the checks in their order, then an unsaved invoice of the rows left.
    void invoiceFromDetails() {
        TReportWorld w;
        QZ_REQUIRE_WORLD(w);
        w.AddDocuments();
        QList<RSlInv> opened;
        TFactory::RegisterSlInvBillForOpener(
            [&opened](QWidget*, const RSlInv& bill) { opened << bill; });
        TPromptGuard prompt;
        TSaleReportsFrm frm;
        frm.FindClick();
        TSaleDetails* d = frm.Details();
        QCOMPARE(d->RecordCount(), 4);
        const auto row = [d](int dlId) { return RowOf(*d, "dlId", dlId); };
        const auto select = [&frm](const QList<int>& rows) {
            frm.grdMain1->ClearRowSelection();
            for (int r : rows) {
                frm.grdMain1->SelectRow(r, true);
            }
        };

        select({});
        frm.MakeInvoiceClick();
        QCOMPARE(prompt->LastText(),
                 QString("\r\n发现您没有选择任何记录, 请选择相关记录再操作.\t"));

        select({row(1), row(3)}); // two clients
        frm.MakeInvoiceClick();
        QCOMPARE(prompt->LastText(), QString("\r\n发现您选择的记录不是同一个供货商, 请重新选择\t"));
        QVERIFY(opened.isEmpty());

        select({row(2)});
        prompt->Answer(false); // one row: "取消" chooses more rows
        frm.MakeInvoiceClick();
        QVERIFY(prompt->LastText().contains("发现您只选择了一条记录"));
        QVERIFY(opened.isEmpty());

        select({row(4)});
        prompt->Answer(true);
        frm.MakeInvoiceClick();
        QCOMPARE(prompt->LastText(),
                 QString("\r\n发现全部的1条记录均已生成或不需要生成发票, 请重新选择\t"));
        QVERIFY(opened.isEmpty());

        // chosen bottom up, partly invoiced: the invoiced row is dropped and said so
        prompt->Clear();
        select({row(4), row(2), row(1)});
        frm.MakeInvoiceClick();
        QCOMPARE(prompt->Texts(),
                 QStringList({"\r\n发现有 1 条记录已经或不需要生成发票, 我们已将其消除\t"}));
        QCOMPARE(opened.size(), 1);
        const RSlInv& bill = opened.first();
        QCOMPARE(bill.Id, 0); // unsaved
        QCOMPARE(bill.ClientId, 1);
        QList<int> saledl;
        for (const RSlInvdl& l : bill.Lines) {
            saledl << l.SaledlId;
        }
        QList<int> listOrder{1, 2};
        std::sort(listOrder.begin(), listOrder.end(),
                  [&row](int a, int b) { return row(a) < row(b); });
        QCOMPARE(saledl, listOrder);
        QCOMPARE(w.Db().ScalarValue("select count(*) from slinvfrm").toInt(), 1);
        TFactory::RegisterSlInvBillForOpener(nullptr);

        // without an invoice window the function says it is not there
        select({row(1), row(2)});
        prompt->Clear();
        frm.MakeInvoiceClick();
        QCOMPARE(prompt->LastText().trimmed(), QString("该功能尚未提供."));
    }

    // Month → quarter without a new 汇总: the quarter columns of the same figures, and the
    // caption follows.
    void saleSumPeriods() {
        TReportWorld w;
        QZ_REQUIRE_WORLD(w);
        w.AddDocuments();
        TSaleSumFrm frm;
        frm.ChooseKind(0); // 客户
        frm.cbxPeriod1->setCurrentIndex(0);
        frm.FindClick();
        TSaleSumView* view = frm.View();
        QVERIFY(view);
        QCOMPARE(frm.windowTitle(), QString("客户月度汇总表"));
        const int month = w.First.month();
        const TField* monthFld = view->MonthFld(month);
        const TField* quarterFld = view->QuarterFld((month - 1) / 3 + 1);
        QVERIFY(frm.grdMain1->FindColumn(monthFld) >= 0);
        QVERIFY(frm.grdMain1->FindColumn(quarterFld) < 0);
        const int r = RowOf(*view, "ClientId", 1);
        QCOMPARE(view->ValueAt(r, monthFld->Index()).toDouble(), 100.0);

        frm.cbxPeriod1->setCurrentIndex(1);
        emit frm.cbxPeriod1->activated(1);
        QCOMPARE(frm.View(), view); // no new calculation
        QCOMPARE(frm.windowTitle(), QString("客户季度汇总表"));
        QVERIFY(frm.grdMain1->FindColumn(quarterFld) >= 0);
        QVERIFY(frm.grdMain1->FindColumn(monthFld) < 0);
        QVERIFY(frm.grdMain1->FindColumn(view->TotFundFld) >= 0);
        QCOMPARE(view->ValueAt(r, quarterFld->Index()).toDouble(), 100.0);
        QCOMPARE(view->ValueAt(RowOf(*view, "ClientId", 2), quarterFld->Index()).toDouble(), 300.0);
    }

    // The window starts with this year so far; a period of more than twelve months (the same
    // month twice) or without dates is refused, the last summary stays.
    void saleSumWithinOneYear() {
        TReportWorld w;
        QZ_REQUIRE_WORLD(w);
        w.AddDocuments();
        // the same month a year earlier: outside the window's first period
        const QDateTime before = w.First.addYears(-1).startOfDay();
        w.Db().Execute("insert into sale(Id,Code,BizDate,ClientId,SalemanId,HouseId,TypeId,"
                       "TotalFund,Billman,BillTime) values (9,'CG9',:D,1,1,1,1,1000,'sa',:D)",
                       {DBParam("D", before)});
        w.Db().Execute("insert into saledl(dlId,MastId,WareId,UnitRate,Qty,Price,Discount,Fund) "
                       "values (9,9,1,1,1,1000,1,1000)");
        TPromptGuard prompt;
        TSaleSumFrm frm;
        auto* begin = frm.findChild<TqzDateTimePicker*>("dtpBegin1");
        auto* end = frm.findChild<TqzDateTimePicker*>("dtpEnd1");
        const QDate today = TFactory::ServerDate();
        QCOMPARE(begin->AsDate().toDate(), QDate(today.year(), 1, 1));
        QCOMPARE(end->AsDate().toDate(), today);
        frm.ChooseKind(0); // 客户
        frm.FindClick();
        TSaleSumView* view = frm.View();
        QVERIFY(view);
        QVERIFY(prompt->Texts().isEmpty());
        const TField* month = view->MonthFld(w.First.month());
        QCOMPARE(view->ValueAt(RowOf(*view, "ClientId", 1), month->Index()).toDouble(), 100.0);

        const QString refused = "\r\n汇总按月份和季度相加, 请选择起始日期和截止日期, "
                                "时间段不能超过十二个月.\t";
        struct TCase {
            QVariant Begin, End;
            bool Refused;
        };
        const QList<TCase> cases = {
            {before, w.First.startOfDay(), true},                            // 13 months
            {QVariant(), w.First.startOfDay(), true},                        // no begin
            {before.addMonths(1), w.First.startOfDay(), false},              // 12 months
            {w.First.startOfDay(), w.First.addYears(1).startOfDay(), true}}; // 13 months ahead
        for (const TCase& c : cases) {
            prompt->Clear();
            begin->SetAsDate(c.Begin);
            end->SetAsDate(c.End);
            frm.FindClick();
            if (c.Refused) {
                QCOMPARE(prompt->Texts(), QStringList{refused});
                QCOMPARE(frm.View(), view); // the last summary stays
            } else {
                QVERIFY(prompt->Texts().isEmpty());
                QVERIFY(frm.View());
                view = frm.View();
            }
        }
    }

    // 订单中止/取消 without a selection acts on the current row only; the refused right ends
    // it silently.
    void terminateCurrentRow() {
        TReportWorld w;
        QZ_REQUIRE_WORLD(w);
        w.AddDocuments();
        TPromptGuard prompt;
        TOrderReportsFrm frm;
        frm.FindClick();
        TOrderProgress* p = frm.Progress();
        QCOMPARE(p->RecordCount(), 3);
        const int r = RowOf(*p, "OrderdlId", 2);
        p->SetRecNo(r + 1);
        frm.grdMain1->ClearRowSelection();
        QAction* terminate = Entry(frm, "订单中止/取消");
        w.LogInWith({53});
        terminate->trigger();
        QCOMPARE(w.Db().ScalarValue("select count(*) from ordercom").toInt(), 0);
        QCOMPARE(prompt->Texts().size(), 1); // the refusal
        prompt->Clear();
        w.LogInAsSa();
        frm.grdMain1->ClearRowSelection();
        terminate->trigger();
        QCOMPARE(w.Db().ScalarValue("select OrdlId from ordercom").toInt(), 2);
        QCOMPARE(p->ValueAt(r, p->ComFlagFld->Index()).toString(), QString("中止"));
        QCOMPARE(p->ValueAt(RowOf(*p, "OrderdlId", 3), p->ComFlagFld->Index()).toString(),
                 QString());
        QVERIFY(prompt->Texts().isEmpty());

        // 查看发货记录: the delivery lines of the current order line
        p->SetRecNo(RowOf(*p, "OrderdlId", 1) + 1);
        TFactory::RegisterOrderLineDeliveriesOpener(
            [](QWidget* o, int id) { TSaleReportsFrm::OpenForOrderLine(o, id); });
        Entry(frm, "查看发货记录")->trigger();
        TSaleReportsFrm* sales = NewestWindow<TSaleReportsFrm>();
        QVERIFY(sales);
        QCOMPARE(sales->Details()->RecordCount(), 1);
        QCOMPARE(sales->Details()->dlIdFld->AsInteger(), 1);
    }

    // The receivable summary on its default period, and its statement for a row's client:
    // the same period, and the statement ends on the summary's balance.
    void receivablesAndStatement() {
        TReportWorld w;
        QZ_REQUIRE_WORLD(w);
        w.AddDocuments();
        TShldinSetFrm frm;
        const QDate today = TFactory::ServerDate();
        auto* begin = frm.findChild<TqzDateTimePicker*>("dtpBegin1");
        auto* end = frm.findChild<TqzDateTimePicker*>("dtpEnd1");
        QCOMPARE(begin->date(), QDate(today.year(), today.month(), 1));
        QCOMPARE(end->date(), today);
        frm.FindClick();
        TShldinFundSet* f = frm.Funds();
        QVERIFY(f->Locate("ClientId", 1));
        QCOMPARE(f->BalanceFundFld->AsFloat(), 85.0); // 40 + 60 − 15
        // seconds to two places, as the other windows of the program show a time
        const QRegularExpression seconds("^用时 \\d+\\.\\d\\d 秒$");
        QVERIFY2(seconds.match(frm.lblTime1->text()).hasMatch(), qPrintable(frm.lblTime1->text()));
        Entry(frm, "查阅明细")->trigger();
        TShldinBookFrm* book = NewestWindow<TShldinBookFrm>();
        QVERIFY(book);
        QCOMPARE(book->edtClient1->text(), QString("宁波东海电子"));
        QCOMPARE(book->dtpBegin1->date(), begin->date());
        QCOMPARE(book->dtpEnd1->date(), end->date());
        TQzClientDataSet* s = book->Current();
        QVERIFY(s && s->RecordCount() > 1);
        s->Last();
        QCOMPARE(s->FieldByName("BalanceFund")->AsFloat(), f->BalanceFundFld->AsFloat());
        QVERIFY2(seconds.match(book->lblTime1->text()).hasMatch(),
                 qPrintable(book->lblTime1->text()));
    }

    // The pie: positive values only, largest first and pulled out, percentages in the labels;
    // rows left out are said in the corner.
    void profitPie() {
        TReportWorld w;
        QZ_REQUIRE_WORLD(w);
        w.AddDocuments();
        TProfitReportsFrm frm;
        frm.ChooseKind(0); // 销售员
        frm.FindClick();
        frm.SetFieldIndex(1); // 销售金额
        QPieSeries* s = frm.Series();
        QVERIFY(s);
        QStringList labels;
        QList<double> values;
        for (QPieSlice* slice : s->slices()) {
            labels << slice->label();
            values << slice->value();
        }
        QCOMPARE(labels, QStringList({"李四 75.0%", "张三 25.0%"}));
        QCOMPARE(values, QList<double>({300.0, 100.0}));
        QVERIFY(s->slices()[0]->isExploded());
        QCOMPARE(s->slices()[0]->explodeDistanceFactor(), 0.3);
        QVERIFY(!s->slices()[1]->isExploded());
        QVERIFY(!frm.lblChartNote1->isHidden());
        QVERIFY(frm.lblChartNote1->text().contains("另有 1 项"));

        // 利润: no commission rates, so nothing is positive (王五's expense is a loss)
        frm.SetFieldIndex(5);
        QVERIFY(frm.Series()->slices().isEmpty());
        QVERIFY(frm.lblChartNote1->text().contains("3"));
        frm.ChooseKind(2); // 客户
        QCOMPARE(frm.FieldIndex(), 5);
        frm.FindClick();
        QCOMPARE(frm.Series()->slices().first()->label().section(' ', 0, 0),
                 QString("杭州西湖五金"));
    }

    // A query made slow on purpose runs on the window's query runner while the window's event
    // loop goes on: 取消, Esc, a second 查找 (which shows its own result) and closing the window
    // each end it within a fraction of a second, and nothing is left running.
    void slowQueryIsCancelled_data() {
        QTest::addColumn<QString>("how");
        for (const char* how : {"button", "escape", "find again", "close"}) {
            AddRow(how, how);
        }
    }
    void slowQueryIsCancelled() {
        QFETCH(QString, how);
        TReportWorld w;
        QZ_REQUIRE_WORLD(w);
        TPromptGuard prompt;
        QPointer<TSlowReportFrm> frm = new TSlowReportFrm;
        frm->show();
        bool sawRunning = false;
        int ticks = 0;
        QElapsedTimer sinceCancel;
        QTimer tick;
        connect(&tick, &QTimer::timeout, &tick, [&] { ++ticks; });
        tick.start(20);
        QTimer::singleShot(600, frm, [&] {
            sawRunning = frm->QueryRunning() && !frm->btnCancel1->isHidden() &&
                         !frm->grdMain1->isEnabled() &&
                         frm->lblHint1->text().contains(QStringLiteral("已读"));
            sinceCancel.start();
            if (how == "button") {
                frm->btnCancel1->click();
            } else if (how == "escape") {
                QTest::keyClick(frm, Qt::Key_Escape);
            } else if (how == "find again") {
                frm->m_which->setText(QStringLiteral("fast"));
                frm->btnFind1->click();
            } else {
                frm->close();
            }
        });
        QElapsedTimer all;
        all.start();
        frm->FindClick();
        const qint64 cancelMs = sinceCancel.elapsed();
        QVERIFY2(sawRunning, qPrintable(how));
        // the window's loop went on (a tick every 20 ms) while the query ran 600 ms
        QVERIFY2(ticks >= 10, qPrintable(QString::number(ticks)));
        QVERIFY2(all.elapsed() < 10000, qPrintable(QString::number(all.elapsed())));
        // a loaded machine gets some room; the benchmark holds the 200 ms
        QVERIFY2(cancelMs < 1500, qPrintable(QString::number(cancelMs)));
        QCOMPARE(prompt->Texts(), QStringList());
        // the window does not wait for the server to answer the cancel: the statement (a
        // minute's sleep) ends moments later
        QTRY_COMPARE_WITH_TIMEOUT(ActiveStatements(w.Db()), 0, 2000);
        if (how == "close") {
            QTRY_VERIFY(frm.isNull());
            return;
        }
        QVERIFY(!frm->QueryRunning());
        QVERIFY(frm->btnCancel1->isHidden());
        QVERIFY(frm->grdMain1->isEnabled());
        QCOMPARE(frm->grdMain1->DataSet(), static_cast<TDataSet*>(frm->Set()));
        if (how == "find again") {
            QCOMPARE(frm->Set()->RecordCount(), 1);
            QCOMPARE(frm->Set()->FieldByName(QStringLiteral("Answer"))->AsInteger(), 42);
            QVERIFY(frm->lblHint1->text().contains(QStringLiteral("已读 1 行")));
        } else {
            QVERIFY(!frm->Set()->Active() || frm->Set()->IsEmpty());
            QCOMPARE(frm->lblHint1->text(), QStringLiteral("已取消"));
            // the runner takes the next query at once
            frm->m_which->setText(QStringLiteral("fast"));
            frm->FindClick();
            QCOMPARE(frm->Set()->FieldByName(QStringLiteral("Answer"))->AsInteger(), 42);
        }
        delete frm;
    }

    // The bill finders search on their query runner too: 取消 and Esc stop a search without
    // closing the finder, a second 查询 shows its own result.
    void slowFinderIsCancelled_data() {
        QTest::addColumn<QString>("how");
        for (const char* how : {"button", "escape", "find again"}) {
            AddRow(how, how);
        }
    }
    void slowFinderIsCancelled() {
        QFETCH(QString, how);
        TReportWorld w;
        QZ_REQUIRE_WORLD(w);
        TPromptGuard prompt;
        TSlowFinderFrm finder;
        finder.show();
        bool sawRunning = false;
        QElapsedTimer sinceCancel;
        QTimer::singleShot(600, &finder, [&] {
            sawRunning = finder.QueryRunning() && !finder.grdBill1->isEnabled() &&
                         finder.lblStatus1->text().contains(QStringLiteral("已读"));
            sinceCancel.start();
            if (how == "button") {
                finder.btnCancel1->click();
            } else if (how == "escape") {
                QTest::keyClick(&finder, Qt::Key_Escape);
            } else {
                finder.m_which->setText(QStringLiteral("fast"));
                finder.btnQuery1->click();
            }
        });
        finder.QueryAgain();
        QVERIFY2(sawRunning, qPrintable(how));
        QVERIFY2(sinceCancel.elapsed() < 1500, qPrintable(QString::number(sinceCancel.elapsed())));
        QVERIFY(!finder.QueryRunning());
        QVERIFY(finder.isVisible());
        QVERIFY(finder.grdBill1->isEnabled());
        QCOMPARE(prompt->Texts(), QStringList());
        // the window does not wait for the server to answer the cancel: the statement (a
        // minute's sleep) ends moments later
        QTRY_COMPARE_WITH_TIMEOUT(ActiveStatements(w.Db()), 0, 2000);
        QCOMPARE(finder.grdBill1->DataSet(), finder.Result());
        if (how == "find again") {
            QCOMPARE(finder.Result()->FieldByName(QStringLiteral("Answer"))->AsInteger(), 42);
            QVERIFY(finder.lblStatus1->text().startsWith(QStringLiteral("已读 1 行")));
        } else {
            QVERIFY(finder.lblStatus1->text().startsWith(QStringLiteral("已取消")));
            QVERIFY(!finder.Result()->Active() || finder.Result()->IsEmpty());
        }
    }

    // The report menu items open their windows; 销售计划 does nothing, 计划进度表 opens the plan
    // window whose 查找 only takes the criteria.
    void menuOpeners() {
        TReportWorld w;
        QZ_REQUIRE_WORLD(w);
        RegisterProgramOpeners();
        const QList<QPair<QString, QString>> cases = {
            {"QuotDetailAction1", "QuotReportsFrm"},  {"OrderDetailAction1", "OrderReportsFrm"},
            {"OrderSumAction1", "OrderSumReportFrm"}, {"SaleDetailAction1", "SaleReportsFrm"},
            {"SaleSumAction1", "SaleSumFrm"},         {"ShldinListAction1", "ShldinSetFrm"},
            {"ShldinBookAction1", "ShldinBookFrm"},   {"OutlayFindAction1", "OutlayRepFrm"},
            {"PlanDetailAction1", "PlanReportsFrm"},  {"miProfit1", "ProfitReportsFrm"}};
        for (const auto& c : cases) {
            RunOpener(c.first, nullptr);
            TTblFrm* frm = NewestWindow<TTblFrm>();
            QVERIFY2(frm && frm->objectName() == c.second, qPrintable(c.first));
            delete frm;
        }
        QVERIFY(!HasOpener("SalePlanAction1"));

        TPlanReportsFrm plan;
        plan.findChild<TqzEdit*>("edtBatchNo1")->setText("B7");
        plan.FindClick();
        QCOMPARE(plan.Where()->BatchNoFld->AsString(), QString("B7"));
        QVERIFY(!plan.grdMain1->DataSet());
        plan.ResetClick();
        QVERIFY(plan.findChild<TqzEdit*>("edtBatchNo1")->text().isEmpty());
    }
};

QZ_REGISTER_TEST(ReportWinTest)
#include "ReportWinTest.moc"
