/*
 * Checks RoundDecimal and the five TSumBy summaries against hand-computed figures. Before each
 * test function and each data row, init builds a fresh fixture database with fixed master data,
 * and cleanup drops it, so no bill carries over between cases. A case writes bills and expenses
 * through f.Sale and f.Outlay, fills a TSaleWhere, calls Calculate, then reads rows with
 * QZ_LOCATE, First/Last or Rows. Figures are compared as text from Figure, so an empty figure and
 * a zero stay apart.
 */
#include "sales/SumBy.h"
#include "DataRows.h"
#include "SummariesFixture.h"
#include "TestRegistry.h"

#include "core/Common.h"

#include <QTest>

namespace {
// One delivery of a case: the sale type and its one line.
struct TCaseSale {
    // In the fixture's data 1 is the sale type 销售 and 2 the return type 退货, so the default makes a
    // plain sale.
    int TypeId = 1;
    TSummariesFixture::TLine Line;
};
// (sign, amount) of an expense
using TCaseOutlay = QPair<int, double>;

// An empty optional is written as Null, so a case can leave the cost, settlement price or rate
// unknown rather than zero.
TSummariesFixture::TLine Priced(int wareId, double qty, double price, std::optional<double> cost,
                                std::optional<double> inner = {}, std::optional<int> rate = {}) {
    TSummariesFixture::TLine l = Line(wareId, qty, price);
    l.CostPrice = cost;
    l.InnerPrice = inner;
    l.ProfitRate = rate;
    return l;
}

// Null or the number, for comparing figures that may be empty.
QString Figure(const QVariant& v) {
    // A Null figure becomes "null" instead of 0, and four decimals turn 33.33 into "33.3300", so
    // expected rows can be written as fixed text.
    return v.isNull() ? QStringLiteral("null") : QString::number(v.toDouble(), 'f', 4);
}

// Every row as "item: figure" in row order.
QStringList Rows(TSumBy& s, TField* figure) {
    QStringList out;
    // Walks from First to Eof, so the cursor ends past the last row, and callers must locate a row
    // or call First again before reading single fields.
    for (s.First(); !s.Eof(); s.Next()) {
        out << s.ItemFld->AsString() + QStringLiteral(": ") + Figure(figure->Value());
    }
    return out;
}
} // namespace

// QFETCH can only read column types known to the meta-type system, which is why the case structs
// and their lists are declared here.
Q_DECLARE_METATYPE(TCaseSale)
Q_DECLARE_METATYPE(QList<TCaseSale>)
Q_DECLARE_METATYPE(QList<TCaseOutlay>)

// Profit summaries by salesman, department, client, category and goods.
class SumByTest : public QObject {
    Q_OBJECT

    TSummariesFixture f;

    // The end date is the start of the last day, which still covers the bills the cases place in
    // that year, because the fixture stores every bill date at the start of its day. The returned
    // pointer lets a call read Calculate(*Year2012(where)).
    static TSaleWhere* Year2012(TSaleWhere& w) {
        w.BeginDateFld->SetValue(QDate(2012, 1, 1).startOfDay());
        w.EndDateFld->SetValue(QDate(2012, 12, 31).startOfDay());
        return &w;
    }

private slots:
    // Qt runs init before each test function and each of its data rows, so every row starts with
    // no bills. A failed setup stops the case and shows the database's error.
    void init() { QVERIFY2(f.Setup(), qPrintable(f.Db->Error())); }
    void cleanup() { f.Reset(); }

    void roundAmount_data() {
        AddColumns<double, int, double>({"value", "decimals", "expected"});
        // the binary values lie just below the decimal half
        AddRow("2.675", 2.675, 2, 2.68);
        AddRow("1.005", 1.005, 2, 1.01);
        AddRow("0.285", 0.285, 2, 0.29);
        // Halves round away from zero on both signs, so -2.675 goes to -2.68, not -2.67.
        AddRow("negative half away from zero", -2.675, 2, -2.68);
        AddRow("below the half", 1.00499, 2, 1.0);
        // 0.1 + 0.2 is 0.30000000000000004 as a double and must come back as the plain 0.3.
        AddRow("sum noise", 0.1 + 0.2, 2, 0.3);
        // 12345678.125 is exact in binary, so this is a true half, and it still rounds up with
        // eight integer digits in play.
        AddRow("large amount", 12345678.125, 2, 12345678.13);
        AddRow("four decimals", 1.00005, 4, 1.0001);
        // The == check below treats -0.0 and 0.0 as equal, so the sign of a zero result is not
        // tested.
        AddRow("tiny negative to zero", -0.004, 2, 0.0);
    }
    void roundAmount() {
        QFETCH(double, value);
        QFETCH(int, decimals);
        QFETCH(double, expected);
        // The message prints 17 significant digits, enough to show a result one unit in the last
        // place away from the expected double.
        const double got = RoundDecimal(value, decimals);
        // exactly the double nearest the decimal result
        QVERIFY2(got == expected, qPrintable(QString::number(got, 'g', 17)));
    }

    void salesmanProfit_data() {
        AddColumns<QList<TCaseSale>, QList<TCaseOutlay>, QString, QString, QString>(
            {"sales", "outlays", "saleFund", "outlayFund", "profit"});
        // The commissions fit (price − inner price) × qty × rate %: (100 − 80) × 10 × 10% = 20,
        // and the five returned give 10, taken back because of type 2.
        const TCaseSale sale{1, Priced(1, 10, 100, 50, 80, 10)};    // commission 20
        const TCaseSale giveBack{2, Priced(1, 5, 100, 50, 80, 10)}; // commission -10
        const TCaseSale noRate{1, Priced(1, 1, 100, 50, 80)};
        // With no sales the sale figure stays Null, while the profit is minus the expenses.
        AddRow("expenses only", QList<TCaseSale>{}, QList<TCaseOutlay>{{1, 300}}, "null",
               "300.0000", "-300.0000");
        AddRow("a minus expense lowers the expenses", QList<TCaseSale>{},
               QList<TCaseOutlay>{{1, 300}, {-1, 50}}, "null", "250.0000", "-250.0000");
        AddRow("commission less expenses", QList<TCaseSale>{sale}, QList<TCaseOutlay>{{1, 5}},
               "1000.0000", "5.0000", "15.0000");
        // Sale fund 1000 − 500 = 500 and commission 20 − 10 = 10. With no expenses the outlay
        // figure is Null, yet the profit is still 10, not Null.
        AddRow("a return takes its commission back", QList<TCaseSale>{sale, giveBack},
               QList<TCaseOutlay>{}, "500.0000", "null", "10.0000");
        // Without a rate the line brings no commission, though its 100 still counts as sale fund.
        AddRow("no commission rate: the expenses alone", QList<TCaseSale>{noRate},
               QList<TCaseOutlay>{{1, 40}}, "100.0000", "40.0000", "-40.0000");
        // No bills at all leave the profit Null rather than 0.
        AddRow("nothing at all", QList<TCaseSale>{}, QList<TCaseOutlay>{}, "null", "null", "null");
    }
    void salesmanProfit() {
        QFETCH(QList<TCaseSale>, sales);
        QFETCH(QList<TCaseOutlay>, outlays);
        QFETCH(QString, saleFund);
        QFETCH(QString, outlayFund);
        QFETCH(QString, profit);
        for (const TCaseSale& s : sales) {
            // Every case bill goes to client 1, department 1 and salesman 2, the row read below.
            f.Sale(QDate(2012, 5, 1), 1, {s.Line}, s.TypeId, 1, 2);
        }
        for (const TCaseOutlay& o : outlays) {
            f.Outlay(QDate(2012, 5, 2), o.first, o.second, 2);
        }
        // outside the dates: counts nowhere
        f.Sale(QDate(2013, 1, 1), 1, {Priced(1, 1, 999, 1, 1, 50)}, 1, 1, 2);
        // Both out-of-range bills use amounts that no expected figure contains, so counting either
        // one would show.
        f.Outlay(QDate(2011, 12, 31), 1, 999, 2);
        // another salesman's figures stay on his row
        f.Sale(QDate(2012, 5, 1), 1, {Priced(1, 1, 7, 1, 1, 100)}, 1, 1, 1);

        TSaleWhere where;
        TSumBySaleman s(f.S.get());
        s.Calculate(*Year2012(where));
        QZ_LOCATE(s, "SalemanId", 2);
        // Employee 2 is 李四 in the fixture, so the row's item is the employee name.
        QCOMPARE(s.ItemFld->AsString(), QString("李四"));
        QCOMPARE(Figure(s.SaleFundFld->Value()), saleFund);
        QCOMPARE(Figure(s.OutlayFundFld->Value()), outlayFund);
        QCOMPARE(Figure(s.ProfitFundFld->Value()), profit);
        // every employee, in the order of the list (by name); the others untouched
        QCOMPARE(Rows(s, s.ProfitFundFld),
                 QStringList({"张三: 6.0000", "李四: " + profit, "王五: null"}));
    }

    void departmentsAndClients() {
        // department 1 / client 1: a sale of 250 and a return of 100, cost 1.5 a piece
        f.Sale(QDate(2012, 3, 1), 1, {Priced(1, 10, 25, 1.5)}, 1, 1);
        f.Sale(QDate(2012, 3, 2), 1, {Priced(1, 4, 25, 1.5)}, 2, 1);
        f.Outlay(QDate(2012, 3, 3), 1, 20, 1, 1, 1);
        // Salesman and department 0 leave those keys Null, so this expense reaches client 3's row
        // and no department.
        f.Outlay(QDate(2012, 3, 3), 1, 30, 0, 0, 3); // client 3: expenses only
        TSaleWhere where;
        Year2012(where);

        TSumByHouse h(f.S.get());
        h.Calculate(where);
        // Both departments are listed, though department 2 has no bills.
        QCOMPARE(h.RecordCount(), 2);
        QZ_LOCATE(h, "HouseId", 1);
        QCOMPARE(h.HouseNameFld->AsString(), QString("销售一部"));
        QCOMPARE(h.QtyFld->AsFloat(), 6.0);
        QCOMPARE(h.SaleFundFld->AsFloat(), 150.0);
        QCOMPARE(h.CostFundFld->AsFloat(), 9.0);
        QCOMPARE(h.OutlayFundFld->AsFloat(), 20.0);
        // 121 = 150 sale fund − 9 cost (1.5 × 6 net pieces) − 20 expenses.
        QCOMPARE(h.ProfitFundFld->AsFloat(), 121.0);
        // Department 1 holds every sale, so its share is the whole 100.
        QCOMPARE(h.SalePercentFld->AsFloat(), 100.0);
        QVERIFY(h.InnerFundFld->IsNull()); // no settlement prices: the database sums only Nulls
        // a department with nothing is listed with every figure empty
        QZ_LOCATE(h, "HouseId", 2);
        for (TField* fld : {h.QtyFld, h.SaleFundFld, h.SalePercentFld, h.InnerFundFld,
                            h.CostFundFld, h.OutlayFundFld, h.ProfitFundFld}) {
            QVERIFY2(fld->IsNull(), qPrintable(fld->FieldName()));
        }

        TSumByClient c(f.S.get());
        c.Calculate(where);
        QCOMPARE(Rows(c, c.SaleFundFld),
                 QStringList({"宁波东海: 150.0000", "上海南京路: null", "广州天河: null"}));
        // 广州天河 has no sales, but its expense of 30 makes the profit −30. 上海南京路 has neither, so
        // both its figures are Null.
        QCOMPARE(Rows(c, c.ProfitFundFld),
                 QStringList({"宁波东海: 121.0000", "上海南京路: null", "广州天河: -30.0000"}));
        QZ_LOCATE(c, "ClientId", 1);
        QCOMPARE(c.ClientLinkmanFld->AsString(), QString("陈东"));
        QCOMPARE(c.ClientTelFld->AsString(), QString("0574-1"));
        QCOMPARE(c.ClientFaxFld->AsString(), QString("0574-9"));
        QCOMPARE(c.ClientAddrFld->AsString(), QString("宁波"));

        // the dates limit the expenses as well
        where.BeginDateFld->SetValue(QDate(2012, 3, 2).startOfDay());
        where.EndDateFld->SetValue(QDate(2012, 3, 2).startOfDay());
        // Only the return is left in the one-day range: sale fund −100, cost −4 × 1.5 = −6, profit
        // −100 + 6 = −94. The expense falls on the next day and is left out.
        h.Calculate(where);
        QZ_LOCATE(h, "HouseId", 1);
        QCOMPARE(h.SaleFundFld->AsFloat(), -100.0);
        QVERIFY(h.OutlayFundFld->IsNull());
        QCOMPARE(h.ProfitFundFld->AsFloat(), -94.0);
    }

    void salePercent_data() {
        QTest::addColumn<QList<double>>("amounts"); // clients 1..3; negative: a return
        QTest::addColumn<QStringList>("shares");
        // Shares of a total of 400: 300 / 400 = 75 and 100 / 400 = 25. A client with no sales gets
        // Null rather than 0.
        AddRow("shares", QList<double>{300, 100, 0},
               QStringList{"宁波东海: 75.0000", "上海南京路: 25.0000", "广州天河: null"});
        // 100 / 300 = 33.333… is kept as 33.33, so the three shares add up to 99.99.
        AddRow("thirds rounded to two decimals", QList<double>{100, 100, 100},
               QStringList{"宁波东海: 33.3300", "上海南京路: 33.3300", "广州天河: 33.3300"});
        // The total is 300 − 100 = 200, so the shares are 300 / 200 = 150 and −100 / 200 = −50.
        AddRow("returns count against the total", QList<double>{300, -100, 0},
               QStringList{"宁波东海: 150.0000", "上海南京路: -50.0000", "广州天河: null"});
        // the total of the query is 0: the share stays empty instead of dividing by 0
        AddRow("zero total", QList<double>{250, -250, 0},
               QStringList{"宁波东海: null", "上海南京路: null", "广州天河: null"});
    }
    void salePercent() {
        QFETCH(QList<double>, amounts);
        QFETCH(QStringList, shares);
        for (int i = 0; i < amounts.size(); ++i) {
            // A zero amount writes no bill at all, which is what keeps that client's share Null.
            if (amounts[i] != 0) {
                // Quantity 1 at the absolute amount, with type 2 for a negative, so the sign
                // reaches the summary only through the sale type.
                f.Sale(QDate(2012, 4, 1), i + 1, {Line(1, 1, qAbs(amounts[i]))},
                       amounts[i] < 0 ? 2 : 1);
            }
        }
        TSaleWhere where;
        TSumByClient c(f.S.get());
        c.Calculate(where);
        QCOMPARE(Rows(c, c.SalePercentFld), shares);
    }

    // Bills: 螺丝 20 (1.1., client 1), 铁丝 20 (1., client 2, salesman 2), 杂项 30 (no category) and 电线
    // 70 (2., client 3, the only bill after mid-year). 五金 shows 20, from its own goods only, not
    // from its child's.
    void categories_data() {
        AddColumns<QVariantMap, QStringList>({"criteria", "rows"});
        // the goods without a category get a row of their own, named by the (empty) class value
        AddRow("everything", QVariantMap{},
               QStringList{"五金: 20.0000", "螺丝类: 20.0000", "电工: 70.0000", ": 30.0000"});
        // Every category row stays listed, and is Null when filtered out. The no-category row
        // appears only when goods without a category are counted.
        AddRow("category and its children", QVariantMap{{"WarecataCode", "1."}},
               QStringList{"五金: 20.0000", "螺丝类: 20.0000", "电工: null"});
        AddRow("client", QVariantMap{{"ClientId", 3}},
               QStringList{"五金: null", "螺丝类: null", "电工: 70.0000"});
        // 丝 matches both 螺丝 and 铁丝 as a substring.
        AddRow("goods name substring", QVariantMap{{"WareNameX", "丝"}},
               QStringList{"五金: 20.0000", "螺丝类: 20.0000", "电工: null"});
        // Lower-case zx still finds the help code ZX of 杂项.
        AddRow("help code substring", QVariantMap{{"WareLookIdX", "zx"}},
               QStringList{"五金: null", "螺丝类: null", "电工: null", ": 30.0000"});
        AddRow("from a date", QVariantMap{{"BeginDate", QDate(2012, 7, 1)}},
               QStringList{"五金: null", "螺丝类: null", "电工: 70.0000"});
        // Only the second bill has salesman 2, and it is a type 1 sale of 铁丝 under 五金.
        AddRow("salesman and type", QVariantMap{{"SalemanId", 2}, {"TypeId", 1}},
               QStringList{"五金: 20.0000", "螺丝类: null", "电工: null"});
    }
    void categories() {
        QFETCH(QVariantMap, criteria);
        QFETCH(QStringList, rows);
        f.Sale(QDate(2012, 6, 1), 1, {Priced(1, 10, 2, 1)});    // 1.1.
        f.Sale(QDate(2012, 6, 2), 2, {Line(2, 5, 4)}, 1, 1, 2); // 1.
        f.Sale(QDate(2012, 6, 3), 2, {Line(4, 3, 10)});         // no category
        f.Sale(QDate(2012, 8, 1), 3, {Priced(3, 7, 10, 6)});    // 2.
        TSaleWhere where;
        // Each key must be a TSaleWhere field name, because the result of FieldByName is used
        // without a check.
        for (auto it = criteria.cbegin(); it != criteria.cend(); ++it) {
            where.FieldByName(it.key())->SetValue(it.value());
        }
        TSumByWareclass s(f.S.get());
        s.Calculate(where);
        QCOMPARE(Rows(s, s.SaleFundFld), rows);
    }

    void categoryFigures() {
        f.Sale(QDate(2012, 6, 1), 1, {Priced(1, 10, 2, 1)});
        f.Sale(QDate(2012, 6, 3), 2, {Line(4, 3, 10)});
        TSaleWhere where;
        TSumByWareclass s(f.S.get());
        s.Calculate(where);
        QZ_LOCATE(s, "CataName", "螺丝类");
        QCOMPARE(s.FieldByName("CataCode")->AsString(), QString("1.1."));
        // Profit 20 − 10 × 1 cost = 10. The share is 20 of the 50 total, which gives 40.
        QCOMPARE(s.ProfitFundFld->AsFloat(), 10.0);
        QCOMPARE(s.SalePercentFld->AsFloat(), 40.0);
        // no cost price: the profit is the sale amount
        s.Last();
        // Here the no-category row comes last, after the three categories.
        QVERIFY(s.CostFundFld->IsNull());
        QCOMPARE(s.ProfitFundFld->AsFloat(), 30.0);
        QVERIFY(s.OutlayFundFld->IsNull());
        QZ_LOCATE(s, "CataName", "电工");
        // 电工 has no bills, so even its profit is Null, not 0.
        QVERIFY(s.ProfitFundFld->IsNull());
    }

    void goods() {
        // Qty 2 at UnitRate 12 counts as 24 base units. Fund 2 × 30 = 60, cost 24 × 2 = 48, inner
        // 24 × 2.5 = 60.
        TSummariesFixture::TLine dozens = Priced(1, 2, 30, 2, 2.5);
        dozens.UnitRate = 12; // two dozen at 30 a dozen
        f.Sale(QDate(2012, 6, 1), 1, {dozens, Priced(1, 5, 3, {})});
        f.Sale(QDate(2012, 6, 2), 2, {Priced(1, 1, 3, 2, 2.5)}, 2); // returned: one piece
        f.Sale(QDate(2012, 6, 3), 3, {Priced(3, 1, 10, 6)});
        TSaleWhere where;
        TSumByWare s(f.S.get());
        s.Calculate(where);
        // only the goods that were sold, by Id
        QCOMPARE(Rows(s, s.SaleFundFld), QStringList({"螺丝: 72.0000", "电线: 10.0000"}));
        // Rows leaves the cursor at the end, so First is needed before the field checks.
        s.First();
        QCOMPARE(s.WareIdFld->AsInteger(), 1);
        QCOMPARE(s.WareCodeFld->AsString(), QString("W001"));
        QCOMPARE(s.WareLookIdFld->AsString(), QString("LS"));
        QCOMPARE(s.WarePartNoFld->AsString(), QString("M3"));
        QCOMPARE(s.WareBrandFld->AsString(), QString("华星"));
        QCOMPARE(s.WarePackageFld->AsString(), QString("袋"));
        QCOMPARE(s.WareUnitFld->AsString(), QString("个"));
        // 24 + 5 sold − 1 returned, all in base units.
        QCOMPARE(s.QtyFld->AsFloat(), 24.0 + 5 - 1);
        // the line without a cost price is left out of the cost
        QCOMPARE(s.CostFundFld->AsFloat(), 48.0 - 2);
        QCOMPARE(s.InnerFundFld->AsFloat(), 60.0 - 2.5);
        // 72 − 46 = 26. The line without a cost price adds its 15 to the sale fund but nothing to
        // the cost.
        QCOMPARE(s.ProfitFundFld->AsFloat(), 72.0 - 46);
        // 72 / 82 × 100 = 87.80…, rounded to two decimals.
        QCOMPARE(s.SalePercentFld->AsFloat(), 87.8); // 72 / 82

        where.WareIdFld->SetValue(3);
        s.Calculate(where);
        QCOMPARE(Rows(s, s.ProfitFundFld), QStringList({"电线: 4.0000"}));
    }
};

QZ_REGISTER_TEST(SumByTest)
#include "SumByTest.moc"
