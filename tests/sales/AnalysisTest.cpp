/*
 * Tests the sales analysis sets against the fixture database. Each test saves bills through the
 * bill classes, adds receipt or invoice rows by plain SQL, then searches or calculates and checks
 * the rows found. init sets the fixture up before each test and cleanup resets it after. Criteria
 * are set on a TSaleWhere field by field before Search or Calculate. The line sets are checked by
 * sending records through SetAsDatas and reading them back with AsDatas.
 */
#include "DataRows.h"
#include "SalesFixture.h"
#include "TestRegistry.h"
#include "sales/QuotDetails.h"
#include "sales/SaleDetails.h"
#include "sales/SaleGathering.h"
#include "sales/SalePriceSet.h"
#include "sales/SaledlSet.h"

#include <QTest>

// Delivery details and gathering, price history, quotation details and the line sets.
class AnalysisTest : public QObject {
    Q_OBJECT

    TSalesFixture f;

    // Takes the bill by value and returns it after the save, so callers can read the keys the save
    // filled in, such as Lines[0].dlId and Code. The immediately called lambda gives the save
    // macro a function returning void, so a failed check inside it can return without a value.
    RSale Save(RSale s) {
        [&] { QZ_SAVE(TSaleBill(f.S.get(), &f.Wang), s); }();
        return s;
    }
    // A receipt for the client settling bills by number: (bill number, paid, discount).
    void Receipt(int id, int sign, const QList<std::tuple<QString, double, double>>& lines) {
        // The receipt always belongs to client 1, and its code is FK followed by the id; Sign 1 is
        // a payment and −1 a refund.
        f.S->Execute(
            "insert into receipt(Id,Code,ClientId,Sign) values(:Id,:Code,1,:Sign)",
            {DBParam("Id", id), DBParam("Code", QString("FK%1").arg(id)), DBParam("Sign", sign)});
        for (const auto& [code, paid, discount] : lines) {
            // Each detail key is the current maximum plus one; on an empty table max gives null,
            // toInt makes it 0, and the first key is 1.
            const int dl = f.S->ScalarValue("select max(dlId) from receiptdl").toInt() + 1;
            f.S->Execute("insert into receiptdl(dlId,MastId,SaleCode,dlPayFund,dlDisFund) "
                         "values(:dlId,:MastId,:SaleCode,:Pay,:Dis)",
                         {DBParam("dlId", dl), DBParam("MastId", id), DBParam("SaleCode", code),
                          DBParam("Pay", paid), DBParam("Dis", discount)});
        }
    }
    // The invoice header is written only once per id, so a second call with the same id adds
    // another line to the same invoice, numbered NO and the id and dated 2012-06-30.
    void Invoice(int id, int saledlId) {
        if (f.S->ScalarValue("select count(*) from slinvfrm where Id=:Id", {DBParam("Id", id)})
                .toInt() == 0) {
            f.S->Execute("insert into slinvfrm(Id,Code,InvNo,InvDate,ClientId) "
                         "values(:Id,'IV1',:No,'2012-06-30 00:00:00',1)",
                         {DBParam("Id", id), DBParam("No", QString("NO%1").arg(id))});
        }
        const int dl = f.S->ScalarValue("select max(dlId) from slinvfrmdl").toInt() + 1;
        f.S->Execute("insert into slinvfrmdl(dlId,MastId,SaledlId) values(:d,:m,:s)",
                     {DBParam("d", dl), DBParam("m", id), DBParam("s", saledlId)});
    }

private slots:
    void init() { QVERIFY2(f.Setup(), qPrintable(f.Db->Error())); }
    void cleanup() { f.Reset(); }

    void detailsCarryTheSignAndTheInvoice() {
        RSaledl l = SaleLine(1, 4, 2.5);
        l.InnerPrice = 2.0;
        const RSale sale = Save(SaleOf(1, f.Day(2012, 6, 1), {l, SaleLine(3, 2, 10)}));
        const RSale ret = Save(SaleOf(1, f.Day(2012, 6, 2), {l}, 2));
        const RSale other = Save(SaleOf(2, f.Day(2012, 6, 3), {SaleLine(2, 1, 1)}));
        // the first line is on two invoice lines, the return's line on one
        Invoice(1, sale.Lines[0].dlId);
        Invoice(2, sale.Lines[0].dlId);
        Invoice(2, ret.Lines[0].dlId);

        TSaleWhere where;
        TSaleDetails d(f.S.get());
        QCOMPARE(d.Search(where), 5);
        QVERIFY(d.Locate("dlId", ret.Lines[0].dlId));
        // The return bill (type 2) shows its line negated: −4 pieces, −4 × 2.5 = −10 in fund and
        // −4 × 2.0 = −8 in inner fund.
        QCOMPARE(d.QtyFld->AsFloat(), -4.0);
        QCOMPARE(d.FundFld->AsFloat(), -10.0);
        QCOMPARE(d.FieldByName("InnerFund")->AsFloat(), -8.0);
        QCOMPARE(d.TypeNameFld->AsString(), QString("退货"));
        // The return's line is only on invoice 2, so its invoice number is NO2 with that invoice's
        // date.
        QCOMPARE(d.InvNoFld->AsString(), QString("NO2"));
        QCOMPARE(d.InvDateFld->AsDateTime(), f.Day(2012, 6, 30));
        const RSaleDetail r = d.AsData();
        QCOMPARE(r.Qty, -4.0);
        QCOMPARE(r.WareCode, QString("W001"));
        QCOMPARE(r.ClientName, QString("宁波东海电子"));
        QCOMPARE(r.Code, ret.Code);

        // not invoiced, for one client: exactly that client's lines without an invoice line
        where.InvIfFld->SetValue(false);
        where.ClientIdFld->SetValue(1);
        QCOMPARE(d.Search(where), 1);
        QCOMPARE(d.dlIdFld->AsInteger(), sale.Lines[1].dlId);
        where.ClientIdFld->SetValue(2);
        QCOMPARE(d.Search(where), 1);
        QCOMPARE(d.dlIdFld->AsInteger(), other.Lines[0].dlId);
        where.InvIfFld->SetValue(true);
        where.ClientIdFld->SetValue(1);
        QCOMPARE(d.Search(where), 3);
    }

    // The setup below writes three sale lines: wares 1 and 2 on 2012-06-01 and ware 3 on
    // 2012-06-02, linked to the only order line. Each row checks how many of them one criterion
    // keeps.
    void detailCriteria_data() {
        AddColumns<QString, QVariant, int>({"field", "value", "lines"});
        AddRow("category and children", "WarecataCode", QVariant("1."), 2);
        AddRow("goods code", "WareCodeX", QVariant("x0"), 1);
        AddRow("order number", "OrdCode", QVariant("CD"), 1);
        AddRow("order line", "OrdlId", QVariant(1), 1);
        AddRow("end day inclusive", "EndDate", QVariant(QDate(2012, 6, 1)), 2);
        AddRow("district is not used", "DistCode", QVariant("9."), 3);
    }
    void detailCriteria() {
        QFETCH(QString, field);
        QFETCH(QVariant, value);
        QFETCH(int, lines);
        ROrder o = OrderOf(1, f.Day(2012, 5, 1), {OrderLine(3, 5, 1)});
        QZ_SAVE(TOrderBill(f.S.get(), &f.Wang), o);
        RSaledl l = SaleLine(3, 5, 1);
        l.OrdlId = o.Lines[0].dlId;
        Save(SaleOf(1, f.Day(2012, 6, 1), {SaleLine(1, 1, 1), SaleLine(2, 1, 1)}));
        Save(SaleOf(1, f.Day(2012, 6, 2), {l}));
        TSaleWhere where;
        where.FieldByName(field)->SetValue(value);
        TSaleDetails d(f.S.get());
        QCOMPARE(d.Search(where), lines);
    }

    // Worked balances: paid is 100 × 10 = 1000, paid 900 + 50 with discount 50, leaving 0. The
    // return is −200 with no receipt. Part is 0.3, paid 0.1 + 0.2 less the 0.1 refund, leaving
    // 0.1.
    void gatheringBalancesAfterReceipts() {
        const RSale paid = Save(SaleOf(1, f.Day(2012, 6, 1), {SaleLine(1, 100, 10)}));
        const RSale ret = Save(SaleOf(1, f.Day(2012, 6, 2), {SaleLine(2, 20, 10)}, 2));
        const RSale part = Save(SaleOf(1, f.Day(2012, 6, 3), {SaleLine(3, 1, 0.3)}));
        RSale empty = Save(SaleOf(1, f.Day(2012, 6, 4), {}));
        Receipt(1, 1, {{paid.Code, 900, 50}, {part.Code, 0.1, 0}});
        Receipt(2, 1, {{paid.Code, 50, 0}, {part.Code, 0.2, 0}});
        // a refund (sign −1) on the part-paid bill
        Receipt(3, -1, {{part.Code, 0.1, 0}});

        TSaleWhere where;
        TSaleGathering g(f.S.get());
        g.Calculate(where);
        QCOMPARE(g.RecordCount(), 3); // the bill without lines is not listed
        QVERIFY(!g.Locate("Id", empty.Id));
        QVERIFY(g.Locate("Id", paid.Id));
        QCOMPARE(g.TotalFundFld->AsFloat(), 1000.0);
        QCOMPARE(g.PaymentFundFld->AsFloat(), 950.0);
        QCOMPARE(g.DiscountFundFld->AsFloat(), 50.0);
        QCOMPARE(g.BalanceFundFld->AsFloat(), 0.0);
        QVERIFY(g.Locate("Id", ret.Id));
        QCOMPARE(g.TotalFundFld->AsFloat(), -200.0);
        // A bill no receipt names has no payment at all, not zero, and its balance is its whole
        // total.
        QVERIFY(g.PaymentFundFld->IsNull());
        QCOMPARE(g.BalanceFundFld->AsFloat(), -200.0);
        QVERIFY(g.Locate("Id", part.Id));
        QCOMPARE(g.PaymentFundFld->AsFloat(), 0.2);
        QCOMPARE(g.BalanceFundFld->AsFloat(), 0.1);
        QCOMPARE(g.ClientNameFld->AsString(), QString("宁波东海电子"));

        // Keeps only the bills whose balance is not zero, here the return and the part-paid bill.
        g.OnlyOpen();
        QCOMPARE(g.RecordCount(), 2);
        QVERIFY(!g.Locate("Id", paid.Id));
        // 0.3 − 0.1 − 0.2 is exactly nothing in money
        Receipt(4, 1, {{part.Code, 0.1, 0}});
        // Calculating again keeps the open-only filter, so the part bill, now settled by the
        // fourth receipt, drops out and only the return is left.
        g.Calculate(where);
        QCOMPARE(g.RecordCount(), 1);
        QCOMPARE(g.BillIdFld->AsInteger(), ret.Id);

        // criteria: goods and client
        TSaleWhere byGoods;
        // The goods name criterion matches only the part bill's line, so one bill is gathered.
        byGoods.WareNameXFld->SetValue("电线");
        TSaleGathering g2(f.S.get());
        g2.Calculate(byGoods);
        QCOMPARE(g2.RecordCount(), 1);
        QCOMPARE(g2.BillIdFld->AsInteger(), part.Id);
    }

    // Ware 1 appears on five bills. The newest day, 2012-07-02, comes first. The three bills of
    // 2012-07-01 follow by kind: order, then delivery, then quotation, though the quotation's time
    // is the latest. The bill of 2012-06-02 is last.
    void priceHistoryNewestFirstOrdersBeforeDeliveriesBeforeQuotations() {
        RQuot q = QuotOf(2, QDateTime(QDate(2012, 7, 1), QTime(16, 0)), {QuotLine(1, 1, 3.3)});
        QZ_SAVE(TQuotBill(f.S.get(), &f.Wang), q);
        Save(SaleOf(1, f.Day(2012, 7, 1), {SaleLine(1, 2, 3.1)}));
        ROrder o = OrderOf(1, QDateTime(QDate(2012, 7, 1), QTime(9, 0)), {OrderLine(1, 3, 3.2)});
        QZ_SAVE(TOrderBill(f.S.get(), &f.Wang), o);
        Save(SaleOf(2, f.Day(2012, 7, 2), {SaleLine(1, 4, 3.4), SaleLine(2, 1, 9)}));
        Save(SaleOf(1, f.Day(2012, 6, 2), {SaleLine(1, 5, 3.0)}));

        TSalePriceSet p(f.S.get());
        // The second line of the 2012-07-02 delivery is for ware 2, so it is not counted.
        QCOMPARE(p.OpenForWare(1), 5);
        QStringList seen;
        for (p.First(); !p.Eof(); p.Next()) {
            seen << QString("%1 %2 %3")
                        .arg(p.BizTypeFld->AsString())
                        .arg(p.PriceFld->AsFloat())
                        .arg(p.BillKindFld->AsInteger());
        }
        QCOMPARE(seen,
                 (QStringList{"发货 3.4 1", "订单 3.2 0", "发货 3.1 1", "报价 3.3 5", "发货 3 1"}));
        p.First();
        const RSalePrice r = p.AsRecord();
        QCOMPARE(r.Price, 3.4);
        QCOMPARE(r.Qty, 4.0);
        QCOMPARE(r.ClientName, QString("杭州西湖五金"));
        QCOMPARE(r.BillKind, 1);
        QCOMPARE(r.BizDate, f.Day(2012, 7, 2));
        // Ware 3 is on no bill here, so the set opens with no rows.
        QCOMPARE(p.OpenForWare(3), 0);
    }

    // As the calls bear out, the first argument picks the client and the second the goods.
    void lastQuotedPrice() {
        TQuotBill bill(f.S.get(), &f.Wang);
        RQuot older = QuotOf(1, f.Day(2012, 1, 5), {QuotLine(1, 1, 9.0)});
        RQuot a = QuotOf(1, f.Day(2012, 2, 1), {QuotLine(1, 1, 7.0), QuotLine(1, 1, 7.5)});
        RQuot b = QuotOf(1, f.Day(2012, 2, 1), {QuotLine(2, 1, 1.0)});
        RQuot otherClient = QuotOf(2, f.Day(2012, 3, 1), {QuotLine(1, 1, 8.0)});
        QZ_SAVE(bill, a);
        QZ_SAVE(bill, older); // saved later, dated earlier
        QZ_SAVE(bill, b);
        QZ_SAVE(bill, otherClient);
        // Bill a has two lines for ware 1 on the newest date for client 1, and the later line,
        // 7.5, wins. The older bill, saved after it, does not count because it is dated earlier.
        QCOMPARE(TQuotDetails::LastQuotedPrice(1, 1, f.S.get()), NFloat(7.5));
        QCOMPARE(TQuotDetails::LastQuotedPrice(2, 1, f.S.get()), NFloat(8.0));
        // Client 2 was never quoted ware 2, so the result is an empty NFloat.
        QCOMPARE(TQuotDetails::LastQuotedPrice(2, 2, f.S.get()), NFloat());
    }

    void quotationDetailsByCategory() {
        TQuotBill bill(f.S.get(), &f.Wang);
        RQuot q1 = QuotOf(1, f.Day(2012, 2, 1), {QuotLine(1, 1, 1), QuotLine(3, 1, 1)});
        RQuot q2 = QuotOf(2, f.Day(2012, 2, 2), {QuotLine(2, 2, 2)});
        QZ_SAVE(bill, q1);
        QZ_SAVE(bill, q2);
        TQuotDetails d(f.S.get());
        // Without criteria the search finds nothing and leaves the set closed.
        QCOMPARE(d.Search(nullptr), 0);
        QVERIFY(!d.Active());
        TQuotWhere where;
        where.WareClassIdFld->SetValue("1.");
        // Category 1. takes in its children; only the narrower 1.2. leaves the single ware 2 line,
        // whose fund is 2 × 2 = 4.
        QCOMPARE(d.Search(&where), 2);
        where.WareClassIdFld->SetValue("1.2.");
        QCOMPARE(d.Search(&where), 1);
        QCOMPARE(d.ClientNameFld->AsString(), QString("杭州西湖五金"));
        QCOMPARE(d.QuotmanNameFld->AsString(), QString("张三"));
        QCOMPARE(d.WareCodeFld->AsString(), QString("W002"));
        QCOMPARE(d.FundFld->AsFloat(), 4.0);
    }

    // What the grid shows is what the bill saves: every member, Nulls included, and a value
    // still being typed.
    void lineSetsRoundTrip() {
        RSaledl a = SaleLine(1, 4, 30, 2.5, "袋");
        a.dlId = 7;
        a.MastId = 3;
        a.WareCode = "W001";
        a.WareSize = "大";
        a.OrdlId = 11;
        a.OrdCode = "CD12010001";
        a.CostPrice = 1.25;
        a.ProfitRate = 3;
        a.dlNote = "备注";
        RSaledl b = SaleLine(2, 1, 1);
        b.Price.reset();
        b.Discount.reset();
        TSaledlSet set;
        set.SetAsDatas({a, b});
        QCOMPARE(set.RecNo(), 1);
        // The quantity is changed in edit mode and not posted; AsDatas must still read the value
        // being typed.
        set.Last();
        set.Edit();
        set.QtyFld->SetValue(6);
        const RSaledls out = set.AsDatas();
        QCOMPARE(out.size(), 2);
        QCOMPARE(out[0].dlId, 7);
        QCOMPARE(out[0].MastId, 3);
        QCOMPARE(out[0].UnitRate, 2.5);
        QCOMPARE(out[0].UnitName, QString("袋"));
        QCOMPARE(out[0].WareSize, QString("大"));
        QCOMPARE(out[0].OrdlId, NInt(11));
        QCOMPARE(out[0].OrdCode, QString("CD12010001"));
        QCOMPARE(out[0].CostPrice, NFloat(1.25));
        // InnerPrice was never set on a, so it must come back empty, not as zero.
        QVERIFY(!out[0].InnerPrice.has_value());
        QCOMPARE(out[0].ProfitRate, NInt(3));
        QCOMPARE(out[0].dlNote, QString("备注"));
        QCOMPARE(out[1].Qty, NFloat(6));
        QVERIFY(!out[1].Price.has_value());
        QVERIFY(!out[1].OrdlId.has_value());

        ROrderdl o = OrderLine(3, 2, 5, 12, "箱");
        o.Discount = 0.9;
        TOrderdlSet os;
        os.SetAsDatas({o});
        QCOMPARE(os.AsDatas()[0].Discount, NFloat(0.9));
        QCOMPARE(os.AsDatas()[0].UnitRate, 12.0);
        RQuotdl q = QuotLine(3, 2, 5);
        q.dlNote = "报价";
        TQuotdlSet qs;
        // The same record passed twice gives two rows; its fund is 2 × 5 = 10.
        qs.SetAsDatas({q, q});
        QCOMPARE(qs.AsDatas().size(), 2);
        QCOMPARE(qs.AsDatas()[1].dlNote, QString("报价"));
        QCOMPARE(qs.AsDatas()[1].Fund, NFloat(10));
        // An empty list clears the set, leaving no rows.
        qs.SetAsDatas({});
        QCOMPARE(qs.AsDatas().size(), 0);
    }
};

QZ_REGISTER_TEST(AnalysisTest)
#include "AnalysisTest.moc"
