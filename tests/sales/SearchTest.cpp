/*
 * Checks the lists of deliveries, orders and quotations searched with criteria records. Each data
 * row maps criteria field names to values, Apply copies them onto a new criteria record, Search
 * returns how many bills it found, and Column reads the OldCode of every found bill in list order,
 * so the expected reference list also fixes the order. Other cases check SearchById, the names
 * shown beside the keys, and what Clear leaves in a criteria record.
 */
#include "DataRows.h"
#include "SalesFixture.h"
#include "TestRegistry.h"
#include "sales/OrderSet.h"
#include "sales/QuotSet.h"
#include "sales/SaleSet.h"

#include <QTest>

// Lets QVariantMap serve as the type of a test data column.
Q_DECLARE_METATYPE(QVariantMap)

namespace {

// Sets the criteria named in the map (field name → value) on a criteria record.
void Apply(TCustomWhere& where, const QVariantMap& criteria) {
    // Each key must name a field of the criteria record.
    for (auto it = criteria.constBegin(); it != criteria.constEnd(); ++it) {
        where.FieldByName(it.key())->SetValue(it.value());
    }
}

QStringList Column(TDataSet& set, const QString& field) {
    QStringList out;
    // The field's index is looked up once, then each row's value is read by position.
    const int c = set.FieldByName(field)->Index();
    for (int r = 0; r < set.RecordCount(); ++r) {
        out << set.ValueAt(r, c).toString();
    }
    return out;
}

} // namespace

// Bill lists and their criteria records.
class SearchTest : public QObject {
    Q_OBJECT

    TSalesFixture f;

    // Deliveries, by OldCode:
    //   A client 1, 2012-03-01: two lines of 螺丝 (W001, cat 1.1.) and one 螺母 (W002, 1.2.)
    //   B client 2, 2012-03-15 10:00: 电线 (X003, cat 2.)
    //   C client 2, 2012-03-31: 螺母, a return (type 2)
    //   D client 1, 2012-04-01: 杂项 (Y004, cat 10.)
    void MakeSales() {
        // One bill object saves all four deliveries, in the order A to D.
        TSaleBill bill(f.S.get(), &f.Wang);
        struct TBill {
            const char* Old;
            int Client;
            QDateTime Date;
            QList<int> Wares;
            int Type;
        };
        // Every line is 1 at 1; bill A holds ware 1 twice, which lets goods criteria show that a
        // bill is listed only once.
        const QList<TBill> bills{{"A", 1, f.Day(2012, 3, 1), {1, 1, 2}, 1},
                                 {"B", 2, QDateTime(QDate(2012, 3, 15), QTime(10, 0)), {3}, 1},
                                 {"C", 2, f.Day(2012, 3, 31), {2}, 2},
                                 {"D", 1, f.Day(2012, 4, 1), {4}, 1}};
        for (const TBill& b : bills) {
            RSaledls lines;
            for (int w : b.Wares) {
                lines << SaleLine(w, 1, 1);
            }
            // Type 2 makes C a return.
            RSale s = SaleOf(b.Client, b.Date, lines, b.Type);
            s.OldCode = b.Old;
            QZ_SAVE(bill, s);
        }
    }

private slots:
    void init() { QVERIFY2(f.Setup(), qPrintable(f.Db->Error())); }
    void cleanup() { f.Reset(); }

    void saleSearch_data() {
        AddColumns<QVariantMap, QStringList>({"criteria", "bills"});
        AddRow("everything", QVariantMap{}, QStringList{"A", "B", "C", "D"});
        AddRow("goods name, each bill once", QVariantMap{{"WareNameX", "螺"}},
               QStringList{"A", "C"});
        // w00 finds W001 and W002, ignoring case.
        AddRow("goods code ignores case", QVariantMap{{"WareCodeX", "w00"}}, QStringList{"A", "C"});
        AddRow("help code", QVariantMap{{"WareLookIdX", "DX"}}, QStringList{"B"});
        AddRow("one goods item", QVariantMap{{"WareId", 2}}, QStringList{"A", "C"});
        // 1. takes 1.1. and 1.2., and the 10. row shows it is not a bare text prefix.
        AddRow("category with its children", QVariantMap{{"WarecataCode", "1."}},
               QStringList{"A", "C"});
        AddRow("sub-category", QVariantMap{{"WarecataCode", "1.1."}}, QStringList{"A"});
        AddRow("category 1. is not 10.", QVariantMap{{"WarecataCode", "10."}}, QStringList{"D"});
        // The end date is compared with 00:00 of its day, so C at 00:00 on 3-31 is inside 3-31,
        // while B at 10:00 on 3-15 falls after an end date of 3-15.
        AddRow("dates inclusive, end day at 00:00",
               QVariantMap{{"BeginDate", QDate(2012, 3, 1)}, {"EndDate", QDate(2012, 3, 31)}},
               QStringList{"A", "B", "C"});
        AddRow("end day: a bill at 10:00 is after it", QVariantMap{{"EndDate", QDate(2012, 3, 15)}},
               QStringList{"A"});
        AddRow("client and type", QVariantMap{{"ClientId", 2}, {"TypeId", 2}}, QStringList{"C"});
        // Keys of 0 and −1 leave the search unfiltered.
        AddRow("keys of 0 do not count", QVariantMap{{"ClientId", 0}, {"TypeId", -1}},
               QStringList{"A", "B", "C", "D"});
        AddRow("goods and master together", QVariantMap{{"WareNameX", "螺"}, {"ClientId", 1}},
               QStringList{"A"});
        // A quote in the value finds nothing and does not make the search fail.
        AddRow("a quote in the text", QVariantMap{{"WareNameX", "螺'"}}, QStringList{});
        AddRow("criteria of the analyses are not used here",
               QVariantMap{{"UserCode", "X"}, {"OrdCode", "X"}, {"InvIf", true}},
               QStringList{"A", "B", "C", "D"});
    }
    void saleSearch() {
        QFETCH(QVariantMap, criteria);
        QFETCH(QStringList, bills);
        MakeSales();
        TSaleWhere where;
        Apply(where, criteria);
        TSaleSet set(f.S.get());
        QCOMPARE(set.Search(where), int(bills.size()));
        QCOMPARE(Column(set, "OldCode"), bills);
    }

    void saleListShowsNamesAndSearchById() {
        MakeSales();
        TSaleSet set(f.S.get());
        QVERIFY(set.SearchById(3));
        // The code is built from the server's current year and month plus the sequence 0003, not
        // from the bill date 2012-03-31.
        QCOMPARE(set.CodeFld->AsString(), "CG" + f.S->ServerNow().toString("yyMM") + "0003");
        QCOMPARE(set.ClientNameFld->AsString(), QString("杭州西湖五金"));
        // Type 2 is shown by its name.
        QCOMPARE(set.TypeNameFld->AsString(), QString("退货"));
        QCOMPARE(set.HouseNameFld->AsString(), QString("销售一部"));
        QCOMPARE(set.SalemanNameFld->AsString(), QString("张三"));
        QCOMPARE(set.BillmanFld->AsString(), QString("wang"));
        QVERIFY(!set.SearchById(99));

        // a cleared criteria record searches everything again
        TSaleWhere where;
        // Client 1 from 3-2 onwards leaves only D.
        Apply(where, {{"ClientId", 1}, {"BeginDate", QDate(2012, 3, 2)}});
        QCOMPARE(set.Search(where), 1);
        where.Clear();
        QVERIFY(where.ClientIdFld->IsNull());
        QVERIFY(where.BeginDateFld->IsNull());
        QCOMPARE(set.Search(where), 4);
    }

    void orderSearch_data() {
        AddColumns<QVariantMap, QStringList>({"criteria", "orders"});
        AddRow("everything", QVariantMap{}, QStringList{"O1", "O2", "O3"});
        // An order with no TimeLimit, such as O2, is left out by any deadline criterion.
        AddRow("due by 3-10: no deadline is never due",
               QVariantMap{{"TimeLimit", QDate(2012, 3, 10)}}, QStringList{"O1"});
        AddRow("due by 3-20", QVariantMap{{"TimeLimit", QDate(2012, 3, 20)}},
               QStringList{"O1", "O3"});
        AddRow("one order", QVariantMap{{"BillId", 2}}, QStringList{"O2"});
        AddRow("goods", QVariantMap{{"WareNameX", "电线"}}, QStringList{"O2", "O3"});
        AddRow("category", QVariantMap{{"WarecataCode", "1."}}, QStringList{"O1"});
        AddRow("type", QVariantMap{{"TypeId", 2}}, QStringList{"O3"});
        AddRow("progress criteria are not used here",
               QVariantMap{{"UnFinished", true}, {"BillCode", "nothing"}, {"UserCode", "zz"}},
               QStringList{"O1", "O2", "O3"});
    }
    void orderSearch() {
        QFETCH(QVariantMap, criteria);
        QFETCH(QStringList, orders);
        TOrderBill bill(f.S.get(), &f.Wang);
        ROrder o1 = OrderOf(1, f.Day(2012, 3, 1), {OrderLine(1, 1, 1), OrderLine(2, 1, 1)});
        o1.OldCode = "O1";
        o1.TimeLimit = f.Day(2012, 3, 10);
        ROrder o2 = OrderOf(2, f.Day(2012, 3, 2), {OrderLine(3, 1, 1)});
        o2.OldCode = "O2";
        ROrder o3 = OrderOf(2, f.Day(2012, 3, 3), {OrderLine(3, 2, 1)});
        o3.OldCode = "O3";
        o3.TypeId = 2;
        o3.TimeLimit = f.Day(2012, 3, 20);
        QZ_SAVE(bill, o1);
        QZ_SAVE(bill, o2);
        QZ_SAVE(bill, o3);
        // O2 was saved without a deadline, and the column holds null.
        QVERIFY(f.S->ScalarValue("select TimeLimit from orderfrm where Id=2").isNull());
        TOrderWhere where;
        Apply(where, criteria);
        TOrderSet set(f.S.get());
        QCOMPARE(set.Search(where), int(orders.size()));
        QCOMPARE(Column(set, "OldCode"), orders);
        if (!orders.isEmpty()) {
            set.First();
            // AsData reflects the current row after First.
            QCOMPARE(set.AsData().Id, set.IdFld->AsInteger());
            QCOMPARE(set.AsData().Code, set.CodeFld->AsString());
        }
    }

    void orderCriteriaResetKeepsTheBillCode() {
        TOrderWhere where;
        // UnFinished starts as false, not null.
        QCOMPARE(where.UnFinishedFld->AsBoolean(), false);
        QVERIFY(!where.UnFinishedFld->IsNull());
        Apply(where, {{"UnFinished", true},
                      {"ClientId", 3},
                      {"BillCode", "CD1203"},
                      {"BeginDate", QDate(2012, 1, 1)}});
        where.Clear();
        // Clear keeps BillCode and sets UnFinished back to false.
        QCOMPARE(where.BillCodeFld->AsString(), QString("CD1203"));
        QVERIFY(where.ClientIdFld->IsNull());
        QVERIFY(where.BeginDateFld->IsNull());
        QCOMPARE(where.UnFinishedFld->AsBoolean(), false);
    }

    void quotationSearch_data() {
        AddColumns<QVariantMap, QStringList>({"criteria", "quotations"});
        AddRow("everything", QVariantMap{}, QStringList{"Q1", "Q2"});
        AddRow("number", QVariantMap{{"Code", "0002"}}, QStringList{"Q2"});
        // BillCode matches the reference OldCode, ignoring case.
        AddRow("reference", QVariantMap{{"BillCode", "q1"}}, QStringList{"Q1"});
        AddRow("note", QVariantMap{{"Note", "加急"}}, QStringList{"Q2"});
        AddRow("category and children", QVariantMap{{"WarecataCode", "1."}}, QStringList{"Q1"});
        AddRow("department", QVariantMap{{"HouseId", 2}}, QStringList{"Q2"});
        // Only Q1 keeps salesman 1, because Q2's was reset.
        AddRow("salesman", QVariantMap{{"SalemanId", 1}}, QStringList{"Q1"});
    }
    void quotationSearch() {
        QFETCH(QVariantMap, criteria);
        QFETCH(QStringList, quotations);
        // Department 2 is needed for q2's HouseId.
        f.S->Execute("insert into warehouse(Id,Name) values (2,'二部')");
        TQuotBill bill(f.S.get(), &f.Wang);
        RQuot q1 = QuotOf(1, f.Day(2012, 3, 1), {QuotLine(2, 1, 1)});
        q1.OldCode = "Q1";
        RQuot q2 = QuotOf(2, f.Day(2012, 3, 2), {QuotLine(3, 1, 1)});
        q2.OldCode = "Q2";
        q2.Note = "加急报价";
        q2.HouseId = 2;
        q2.SalemanId.reset();
        QZ_SAVE(bill, q1);
        QZ_SAVE(bill, q2);
        TQuotWhere where;
        Apply(where, criteria);
        TQuotSet set(f.S.get());
        QCOMPARE(set.Search(where), int(quotations.size()));
        QCOMPARE(Column(set, "OldCode"), quotations);
        QVERIFY(set.SearchById(1));
        // SearchById(1) finds Q1, whose client 1 has linkman 陈东.
        QCOMPARE(set.ClientLinkmanFld->AsString(), QString("陈东"));
        // the reset clears the criteria
        where.Clear();
        QCOMPARE(set.Search(where), 2);
    }
};

QZ_REGISTER_TEST(SearchTest)
#include "SearchTest.moc"
