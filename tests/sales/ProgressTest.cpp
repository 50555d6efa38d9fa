/*
 * Checks the order progress list and the per-goods order sums, both computed from a saved order,
 * deliveries linked to its lines and termination marks. Each case starts from a fresh database
 * holding the one order made in init, saves deliveries or returns through Deliver, runs Calculate
 * with a criteria record, and then positions on a line's row with Row before reading fields.
 * ToggleTerminate writes or removes a row in the ordercom table, and the cases recalculate to show
 * that this mark is what lasts. A second session shows that a mark written from one workstation
 * stops the other from writing another.
 */
#include "DataRows.h"
#include "SalesFixture.h"
#include "TestRegistry.h"
#include "sales/OrderProgress.h"
#include "sales/OrderWareSums.h"

#include <QTest>

// Order progress is derived from the deliveries against the order lines and the termination
// marks; nothing of it is stored.
class ProgressTest : public QObject {
    Q_OBJECT

    TSalesFixture f;
    ROrder m_order; // line 0: 10 boxes of 12 螺丝; line 1: 5 螺母; line 2: 4 电线

    void MakeOrder() {
        m_order = OrderOf(1, f.Day(2012, 5, 2),
                          {OrderLine(1, 10, 24, 12, "箱"), OrderLine(2, 5, 3), OrderLine(3, 4, 5)});
        m_order.TimeLimit = f.Day(2012, 5, 31);
        QZ_SAVE(TOrderBill(f.S.get(), &f.Wang), m_order);
    }
    // A delivery (or a return) against order lines: (line index, quantity, unit rate) each.
    RSale Deliver(const QDateTime& date, const QList<std::tuple<int, double, double>>& lines,
                  int type = 1) {
        RSaledls out;
        for (const auto& [index, qty, rate] : lines) {
            const ROrderdl& o = m_order.Lines[index];
            // Every delivered line is priced at 2; the tuple's rate turns its quantity into base
            // units, so 5 at rate 12 counts as 60.
            RSaledl l = SaleLine(o.WareId, qty, 2, rate);
            // OrdlId ties the sale line to the order line, and only such linked lines count
            // towards progress.
            l.OrdlId = o.dlId;
            out << l;
        }
        RSale s = SaleOf(1, date, out, type);
        // QZ_SAVE runs inside a lambda returning void, the kind of function MakeOrder uses it in,
        // because this helper returns the saved sale.
        [&] { QZ_SAVE(TSaleBill(f.S.get(), &f.Wang), s); }();
        return s;
    }
    // The progress row of an order line index.
    bool Row(TOrderProgress& p, int index) {
        // Locate makes the line's row current; false means the calculation gave no row for that
        // line.
        return p.Locate("OrderdlId", m_order.Lines[index].dlId);
    }

private slots:
    void init() {
        // Each case gets a new database; on failure the message shows the database error.
        QVERIFY2(f.Setup(), qPrintable(f.Db->Error()));
        MakeOrder();
    }
    void cleanup() { f.Reset(); }

    void quantitiesAreCountedInBaseUnits() {
        Deliver(f.Day(2012, 5, 3), {{0, 30, 1}});
        Deliver(f.Day(2012, 5, 9), {{0, 30, 1}});
        TOrderWhere where;
        TOrderProgress p(f.S.get());
        p.Calculate(where);
        QCOMPARE(p.RecordCount(), 3);
        QVERIFY(Row(p, 0));
        // 10 boxes × 12 = 120 ordered; two deliveries of 30 at rate 1 give 60 done and 60 left.
        QCOMPARE(p.OrderQtyFld->AsFloat(), 120.0);
        QCOMPARE(p.CompleteQtyFld->AsFloat(), 60.0);
        QCOMPARE(p.ResidualQtyFld->AsFloat(), 60.0);
        // Empty flag: the line is neither done nor terminated.
        QCOMPARE(p.ComFlagFld->AsString(), QString());
        QCOMPARE(p.LastSendDateFld->AsDateTime(), f.Day(2012, 5, 9));
        // Qty and Fund stay in the order's own unit: 10 boxes, 240.
        QCOMPARE(p.QtyFld->AsFloat(), 10.0);
        QCOMPARE(p.FundFld->AsFloat(), 240.0);
        QCOMPARE(p.ClientNameFld->AsString(), QString("宁波东海电子"));
        QCOMPARE(p.WareCodeFld->AsString(), QString("W001"));
        QCOMPARE(p.WarecataCodeFld->AsString(), QString("1.1."));
        QCOMPARE(p.TimeLimitFld->AsDateTime(), f.Day(2012, 5, 31));
        const ROrderProgress r = p.AsData();
        QCOMPARE(r.OrderdlId, m_order.Lines[0].dlId);
        QCOMPARE(r.ResidualQty, 60.0);
        // The cost price comes from ware 1, which the fixture gives a cost of 1.5.
        QCOMPARE(r.WareCostPrice, 1.5);
        QCOMPARE(r.Code, m_order.Code);
        // nothing delivered: no delivered quantity and no date
        QVERIFY(Row(p, 2));
        QVERIFY(p.CompleteQtyFld->IsNull());
        QVERIFY(p.LastSendDateFld->IsNull());
        QCOMPARE(p.ResidualQtyFld->AsFloat(), 4.0);
    }

    void aReturnLowersTheDeliveredQuantity() {
        Deliver(f.Day(2012, 5, 3), {{0, 5, 12}});
        Deliver(f.Day(2012, 5, 7), {{0, 1, 12}}, 2);
        TOrderWhere where;
        TOrderProgress p(f.S.get());
        p.Calculate(where);
        QVERIFY(Row(p, 0));
        // 5 boxes delivered give 60; the return (type 2) of 1 box subtracts 12, so 48 done and 120
        // − 48 = 72 left.
        QCOMPARE(p.CompleteQtyFld->AsFloat(), 48.0);
        QCOMPARE(p.ResidualQtyFld->AsFloat(), 72.0);
        // deleting a delivery changes the progress at once
        RSale first;
        // Bill 1 is the first delivery; dropping it leaves only the return.
        QVERIFY(TSaleBill(f.S.get(), &f.Wang).LoadBill(1, first));
        QString message;
        QVERIFY(TSaleBill(f.S.get(), &f.Wang).DropBill(first, message));
        p.Calculate(where);
        QVERIFY(Row(p, 0));
        // With only the return left: −12 done and 120 + 12 = 132 left.
        QCOMPARE(p.CompleteQtyFld->AsFloat(), -12.0);
        QCOMPARE(p.ResidualQtyFld->AsFloat(), 132.0);
    }

    void overDeliveryIsDoneWithANegativeResidual() {
        Deliver(f.Day(2012, 5, 3), {{1, 7, 1}});
        TOrderWhere where;
        TOrderProgress p(f.S.get());
        p.Calculate(where);
        QVERIFY(Row(p, 1));
        // 5 ordered and 7 delivered give −2, and the line is still flagged done with √.
        QCOMPARE(p.ResidualQtyFld->AsFloat(), -2.0);
        QCOMPARE(p.ComFlagFld->AsString(), QString("√"));
        TOrderWareSums sums(f.S.get());
        sums.Calculate(where);
        QVERIFY(sums.Locate("WareId", 2));
        // In the goods sums the excess shows as OverQty −2 while ResidualQty stays 0; with no
        // mark, TerminateQty is null.
        QCOMPARE(sums.OverQtyFld->AsFloat(), -2.0);
        QCOMPARE(sums.SaleQtyFld->AsFloat(), 7.0);
        QCOMPARE(sums.ResidualQtyFld->AsFloat(), 0.0);
        QVERIFY(sums.TerminateQtyFld->IsNull());
    }

    void terminateAndRevive() {
        Deliver(f.Day(2012, 5, 3), {{0, 60, 1}});
        TOrderWhere where;
        TOrderProgress p(f.S.get());
        p.Calculate(where);
        QVERIFY(Row(p, 0));
        // Terminating writes one ordercom row whose key is the order line id, shown in ComId.
        QVERIFY(p.ToggleTerminate());
        QCOMPARE(p.ComFlagFld->AsString(), QString("中止"));
        QCOMPARE(p.ComIdFld->AsInteger(), m_order.Lines[0].dlId);
        QCOMPARE(f.S->ScalarValue("select count(*) from ordercom").toInt(), 1);
        p.Calculate(where);
        QVERIFY(Row(p, 0));
        QCOMPARE(p.ComFlagFld->AsString(), QString("中止"));
        // also when criteria pick the lines, whose marks alone are read then
        TOrderWhere ofClient;
        ofClient.ClientIdFld->SetValue(1);
        p.Calculate(ofClient);
        QVERIFY(Row(p, 0));
        QCOMPARE(p.ComFlagFld->AsString(), QString("中止"));
        QVERIFY(Row(p, 1));
        QVERIFY(p.ComIdFld->IsNull());

        TOrderWareSums sums(f.S.get());
        sums.Calculate(where);
        QVERIFY(sums.Locate("WareId", 1));
        // The 60 still open at termination is counted as terminated, which leaves a residual of 0;
        // the order quantity and fund are not changed.
        QCOMPARE(sums.TerminateQtyFld->AsFloat(), 60.0);
        QCOMPARE(sums.ResidualQtyFld->AsFloat(), 0.0);
        QCOMPARE(sums.OrderQtyFld->AsFloat(), 120.0);
        QCOMPARE(sums.OrderFundFld->AsFloat(), 240.0);

        QVERIFY(Row(p, 0));
        // A second toggle revives the line and deletes its ordercom row.
        QVERIFY(p.ToggleTerminate());
        QCOMPARE(p.ComFlagFld->AsString(), QString());
        QVERIFY(p.ComIdFld->IsNull());
        QCOMPARE(f.S->ScalarValue("select count(*) from ordercom").toInt(), 0);

        TOrderProgress empty(f.S.get());
        // No calculation means no current row, so nothing is toggled.
        QVERIFY(!empty.ToggleTerminate());
    }

    // Two workstations terminate the same line from lists computed before either did: one mark.
    void terminatingTwiceFromTwoWorkstationsLeavesOneMark() {
        TOrderWhere where;
        TOrderProgress a(f.S.get());
        TOrderProgress b(f.S2.get());
        // Both lists are computed before either workstation toggles.
        a.Calculate(where);
        b.Calculate(where);
        QVERIFY(Row(a, 2) && Row(b, 2));
        QVERIFY(a.ToggleTerminate());
        // b's stale row shows no mark, yet its toggle fails and writes nothing, so the line keeps
        // the single mark from a.
        QVERIFY(!b.ToggleTerminate());
        QVERIFY(b.ComIdFld->IsNull());
        QCOMPARE(f.S->ScalarValue("select count(*) from ordercom").toInt(), 1);
        b.Calculate(where);
        QVERIFY(Row(b, 2));
        QCOMPARE(b.ComFlagFld->AsString(), QString("中止"));
    }

    void unfinishedLeavesOutDoneAndTerminatedLines() {
        Deliver(f.Day(2012, 5, 3), {{1, 5, 1}});
        TOrderWhere where;
        TOrderProgress p(f.S.get());
        p.Calculate(where);
        QVERIFY(Row(p, 0));
        QVERIFY(p.ToggleTerminate());
        where.UnFinishedFld->SetValue(true);
        int reported = 0;
        p.OnProgress = [&](int count, int position) {
            // The count is 3, all the order's lines, even though only one row is kept.
            QCOMPARE(count, 3);
            reported = position;
        };
        p.Calculate(where);
        QCOMPARE(reported, 3);
        QCOMPARE(p.RecordCount(), 1);
        QCOMPARE(p.OrderdlIdFld->AsInteger(), m_order.Lines[2].dlId);

        TOrderWareSums sums(f.S.get());
        QStringList hints;
        // Keeps each hint once for each run of equal hints; the empty hint marks the end.
        sums.OnProgress2 = [&](int, int, const QString& hint) {
            if (hints.isEmpty() || hints.last() != hint) {
                hints << hint;
            }
        };
        sums.Calculate(where);
        QCOMPARE(sums.RecordCount(), 1);
        QCOMPARE(sums.WareIdFld->AsInteger(), 3);
        QCOMPARE(sums.ResidualQtyFld->AsFloat(), 4.0);
        QCOMPARE(hints, (QStringList{"正在查询订单...", "正在汇总发货...", "正在提取数据...", ""}));
    }

    void criteriaSelectLines_data() {
        AddColumns<QString, QVariant, int>({"field", "value", "rows"});
        // TimeLimit keeps lines due on or before the date; this order is due on 5-31.
        AddRow("due by the deadline", "TimeLimit", QVariant(QDate(2012, 5, 31)), 3);
        AddRow("due before it", "TimeLimit", QVariant(QDate(2012, 5, 30)), 0);
        // 螺 matches 螺丝 and 螺母, but not 电线.
        AddRow("goods name", "WareNameX", QVariant("螺"), 2);
        AddRow("category", "WarecataCode", QVariant("2."), 1);
        AddRow("order number", "BillCode", QVariant(QString("0001")), 3);
        // UserCode is compared with the OldCode set below, ignoring case, so po- finds PO-1.
        AddRow("client reference", "UserCode", QVariant("po-"), 3);
        AddRow("other client", "ClientId", QVariant(2), 0);
    }
    void criteriaSelectLines() {
        QFETCH(QString, field);
        QFETCH(QVariant, value);
        QFETCH(int, rows);
        f.S->Execute("update orderfrm set OldCode='PO-1'");
        // a delivery of another order line must not count for these
        Deliver(f.Day(2012, 5, 3), {{0, 12, 1}});
        TOrderWhere where;
        where.FieldByName(field)->SetValue(value);
        TOrderProgress p(f.S.get());
        p.Calculate(where);
        QCOMPARE(p.RecordCount(), rows);
        if (p.Locate("OrderdlId", m_order.Lines[0].dlId)) {
            QCOMPARE(p.CompleteQtyFld->AsFloat(), 12.0);
        }
    }
};

QZ_REGISTER_TEST(ProgressTest)
#include "ProgressTest.moc"
