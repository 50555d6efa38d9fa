/*
 * Tests the sales period summaries. TSummariesFixture seeds sales, a TSaleSum* view runs
 * Calculate, and its rows are read back as "item: total" strings or as lists of filled period
 * fields. Each row holds one sum per month, quarter and weekday plus a total, and the fields are
 * null where there were no sales. Filters are set on Where() before Calculate. TSaleCords, the
 * source of the lines, is also checked on its own. init fails with the database's error text if
 * setup fails, and cleanup resets the fixture between tests.
 */
#include "DataRows.h"
#include "SummariesFixture.h"
#include "TestRegistry.h"
#include "sales/SaleSumView.h"

#include <QTest>
#include <memory>

namespace {
// Null is shown as "null" so that a row without sales differs from one summing to zero; other
// values get two decimals, for example 35 becomes "35.00".
QString Figure(const QVariant& v) {
    return v.isNull() ? QStringLiteral("null") : QString::number(v.toDouble(), 'f', 2);
}

// Every row as "item: total" in row order.
QStringList Totals(TSaleSumView& v) {
    QStringList out;
    // Moves the view's cursor through every row and leaves it at the end.
    for (v.First(); !v.Eof(); v.Next()) {
        out << v.ItemFld->AsString() + QStringLiteral(": ") + Figure(v.TotFundFld->Value());
    }
    return out;
}

// The period fields that hold a value in the current row, by name.
QStringList FilledPeriods(TSaleSumView& v) {
    QStringList out;
    // The order is months, quarters, weekdays and then the total, which is the order the expected
    // lists use.
    for (int m = 1; m <= 12; ++m) {
        if (!v.MonthFld(m)->IsNull()) {
            out << v.MonthFld(m)->FieldName();
        }
    }
    for (int q = 1; q <= 4; ++q) {
        if (!v.QuarterFld(q)->IsNull()) {
            out << v.QuarterFld(q)->FieldName();
        }
    }
    for (int d = 1; d <= 7; ++d) {
        if (!v.WeekdayFld(d)->IsNull()) {
            out << v.WeekdayFld(d)->FieldName();
        }
    }
    if (!v.TotFundFld->IsNull()) {
        out << v.TotFundFld->FieldName();
    }
    return out;
}

// Any other kind, "district" included, gives the district view.
std::unique_ptr<TSaleSumView> MakeView(const QString& kind, TDatabase* db) {
    if (kind == "client") {
        return std::make_unique<TSaleSumClient>(db);
    }
    if (kind == "house") {
        return std::make_unique<TSaleSumHouse>(db);
    }
    if (kind == "saleman") {
        return std::make_unique<TSaleSumSaleman>(db);
    }
    if (kind == "ware") {
        return std::make_unique<TSaleSumWare>(db);
    }
    if (kind == "warecata") {
        return std::make_unique<TSaleSumWarecata>(db);
    }
    return std::make_unique<TSaleSumDistrict>(db);
}
} // namespace

// Period summaries by client, department, salesman, goods, category and district.
class SaleSumTest : public QObject {
    Q_OBJECT

    TSummariesFixture f;

    // Four deliveries: the last to a client, department and salesman that are not listed
    // (client 9 has no district either).
    void FourDeliveries() {
        // After the lines come the type, the department and the salesman. Type 2 is a return, so
        // the third delivery counts as -8 and the totals are 20, 35, -8 and 100.
        f.Sale(QDate(2012, 3, 4), 1, {Line(1, 2, 10)}, 1, 1, 1);
        f.Sale(QDate(2012, 5, 10), 2, {Line(2, 1, 30), Line(4, 1, 5)}, 1, 2, 2);
        f.Sale(QDate(2012, 6, 1), 3, {Line(3, 1, 8)}, 2, 1, 1);
        f.Sale(QDate(2012, 7, 1), 9, {Line(3, 1, 100)}, 1, 7, 8);
    }

private slots:
    void init() { QVERIFY2(f.Setup(), qPrintable(f.Db->Error())); }
    void cleanup() { f.Reset(); }

    void periodFields_data() {
        AddColumns<QDate, QStringList>({"date", "filled"});
        // 2012-03-04 is a Sunday. Quarters are named by season: SprFund for the first, SumFund for
        // the second, AutFund for the third and WinFund for the fourth.
        AddRow("a Sunday in March", QDate(2012, 3, 4),
               QStringList{"MarFund", "SprFund", "SunFund", "TotFund"});
        AddRow("a Monday in April", QDate(2012, 4, 2),
               QStringList{"AprFund", "SumFund", "MonFund", "TotFund"});
        AddRow("a Saturday in September", QDate(2012, 9, 29),
               QStringList{"SepFund", "AutFund", "SatFund", "TotFund"});
        AddRow("a Wednesday in November", QDate(2012, 11, 14),
               QStringList{"NovFund", "WinFund", "WedFund", "TotFund"});
    }
    void periodFields() {
        QFETCH(QDate, date);
        QFETCH(QStringList, filled);
        // One line of 5 × 2.5, so every filled field holds 12.5.
        f.Sale(date, 1, {Line(1, 5, 2.5)});
        TSaleSumClient v(f.S.get());
        v.Calculate();
        QZ_LOCATE(v, "ClientId", 1);
        QCOMPARE(FilledPeriods(v), filled);
        for (const QString& name : filled) {
            QCOMPARE(v.FieldByName(name)->AsFloat(), 12.5);
        }
        // a client without deliveries has no figure at all
        QZ_LOCATE(v, "ClientId", 2);
        QCOMPARE(FilledPeriods(v), QStringList());
    }

    void everyAdditionRounded() {
        // 1.005 and 2.675 lie just below the half in binary; each line is rounded on its own,
        // half away from zero, and so is every sum; the discount is not applied here
        TSummariesFixture::TLine half = Line(1, 1, 1.005);
        half.Discount = 0.5;
        // Each 1.005 rounds to 1.01 and 2.675 to 2.68, so the Monday sum is 1.01 + 1.01 + 2.68 =
        // 4.70. The Tuesday return adds -0.50, which makes the month total 4.20.
        f.Sale(QDate(2012, 3, 5), 1, {half, half, Line(2, 1, 2.675)});
        f.Sale(QDate(2012, 3, 6), 1, {Line(1, 1, 0.5)}, 2); // a return
        TSaleSumClient v(f.S.get());
        v.Calculate();
        QZ_LOCATE(v, "ClientId", 1);
        QCOMPARE(Figure(v.MonthFld(3)->Value()), QString("4.20"));
        QCOMPARE(Figure(v.WeekdayFld(1)->Value()), QString("4.70")); // 2012-03-05 Monday
        QCOMPARE(Figure(v.WeekdayFld(2)->Value()), QString("-0.50"));
        QCOMPARE(Figure(v.TotFundFld->Value()), QString("4.20"));
        QCOMPARE(v.MonthFld(3)->AsFloat(), 4.2); // held as the two-decimal number itself
    }

    void views_data() {
        AddColumns<QString, QVariantMap, QStringList>({"kind", "criteria", "rows"});
        AddRow("clients", "client", QVariantMap{},
               QStringList{"宁波东海: 20.00", "上海南京路: 35.00", "广州天河: -8.00",
                           "其他Id=9: 100.00"});
        AddRow("one client", "client", QVariantMap{{"ClientId", 1}},
               QStringList{"宁波东海: 20.00"});
        AddRow("departments", "house", QVariantMap{},
               QStringList{"销售一部: 12.00", "销售二部: 35.00", "其他Id=7: 100.00"});
        AddRow("salesmen", "saleman", QVariantMap{},
               QStringList{"张三: 12.00", "李四: 35.00", "王五: null", "其他Id=8: 100.00"});
        AddRow("one salesman", "saleman", QVariantMap{{"SalemanId", 2}},
               QStringList{"李四: 35.00"});
        AddRow("goods by code", "ware", QVariantMap{},
               QStringList{"螺丝: 20.00", "铁丝: 30.00", "电线: 92.00", "杂项: 5.00"});
        AddRow("goods of a category and its children", "ware", QVariantMap{{"WarecataCode", "1."}},
               QStringList{"螺丝: 20.00", "铁丝: 30.00"});
        AddRow("goods by help code", "ware", QVariantMap{{"WareLookIdX", "dx"}},
               QStringList{"螺丝: null", "铁丝: null", "电线: 92.00", "杂项: null"});
        // the exact code: the sub-category's sales are not on its parent's row
        AddRow("categories", "warecata", QVariantMap{},
               QStringList{"五金: 30.00", "螺丝类: 20.00", "电工: 92.00", "其他Id=: 5.00"});
        AddRow("a category and its children", "warecata", QVariantMap{{"WarecataCode", "1."}},
               QStringList{"五金: 30.00", "螺丝类: 20.00"});
        AddRow("districts", "district", QVariantMap{},
               QStringList{"华东: 35.00", "浙江: 20.00", "华南: -8.00", "其他Id=: 100.00"});
        AddRow("a district and its children", "district", QVariantMap{{"DistCode", "1."}},
               QStringList{"华东: 35.00", "浙江: 20.00"});
        AddRow("dates", "client",
               QVariantMap{{"BeginDate", QDate(2012, 5, 10)}, {"EndDate", QDate(2012, 6, 1)}},
               QStringList{"宁波东海: null", "上海南京路: 35.00", "广州天河: -8.00"});
        AddRow("type", "house", QVariantMap{{"TypeId", 2}},
               QStringList{"销售一部: -8.00", "销售二部: null"});
    }
    void views() {
        QFETCH(QString, kind);
        QFETCH(QVariantMap, criteria);
        QFETCH(QStringList, rows);
        FourDeliveries();
        const auto v = MakeView(kind, f.S.get());
        for (auto it = criteria.cbegin(); it != criteria.cend(); ++it) {
            // Each criterion is set on the Where record's field of the same name.
            v->Where()->FieldByName(it.key())->SetValue(it.value());
        }
        v->Calculate();
        QCOMPARE(Totals(*v), rows);
        QVERIFY(!v->Cords()->Active()); // the source is closed again
    }

    void unlistedRowsCarryTheirKey() {
        FourDeliveries();
        TSaleSumClient c(f.S.get());
        c.Calculate();
        QZ_LOCATE(c, "ClientName", "其他Id=9");
        // The unlisted row keeps the client id 9 from the sales.
        QCOMPARE(c.ClientIdFld->AsInteger(), 9);
        // 2012-07-01 was a Sunday in the third quarter.
        QCOMPARE(FilledPeriods(c), QStringList({"JulFund", "AutFund", "SunFund", "TotFund"}));

        TSaleSumWarecata w(f.S.get());
        w.Calculate();
        QZ_LOCATE(w, "WarecataName", "其他Id=");
        // A row for goods without a category holds id 0 and a null code.
        QCOMPARE(w.WarecataIdFld->Value(), QVariant(0));
        QVERIFY(w.WarecataCodeFld->IsNull());
        QZ_LOCATE(w, "WarecataName", "螺丝类");
        QCOMPARE(w.WarecataCodeFld->AsString(), QString("1.1."));
        QCOMPARE(w.WarecataIdFld->AsInteger(), 2);

        TSaleSumWare g(f.S.get());
        g.Calculate();
        QZ_LOCATE(g, "WareId", 3);
        QCOMPARE(g.WareCodeFld->AsString(), QString("X003"));
        QCOMPARE(g.WarePartNoFld->AsString(), QString("2.5平方"));
        QCOMPARE(g.WareUnitFld->AsString(), QString("米"));
        // The same item's return and delivery fall in different months and quarters, so they are
        // summed apart.
        QCOMPARE(g.MonthFld(6)->AsFloat(), -8.0);
        QCOMPARE(g.MonthFld(7)->AsFloat(), 100.0);
        QCOMPARE(g.QuarterFld(2)->AsFloat(), -8.0);
        QCOMPARE(g.QuarterFld(3)->AsFloat(), 100.0);
    }

    void showColumns_data() {
        AddColumns<bool, bool, bool>({"months", "quarters", "weekdays"});
        AddRow("all", true, true, true);
        AddRow("none", false, false, false);
        AddRow("months only", true, false, false);
        AddRow("quarters only", false, true, false);
        AddRow("weekdays only", false, false, true);
    }
    void showColumns() {
        QFETCH(bool, months);
        QFETCH(bool, quarters);
        QFETCH(bool, weekdays);
        TSaleSumHouse v(f.S.get());
        v.ShowColumns(!months, !quarters, !weekdays); // from the opposite state
        v.ShowColumns(months, quarters, weekdays);
        for (int m = 1; m <= 12; ++m) {
            QCOMPARE(v.MonthFld(m)->Visible(), months);
        }
        for (int q = 1; q <= 4; ++q) {
            QCOMPARE(v.QuarterFld(q)->Visible(), quarters);
        }
        for (int d = 1; d <= 7; ++d) {
            QCOMPARE(v.WeekdayFld(d)->Visible(), weekdays);
        }
        QVERIFY(v.TotFundFld->Visible());
        QVERIFY(v.HouseNameFld->Visible());
        // The id field stays hidden while the name is shown, whatever columns are switched on.
        QVERIFY(!v.HouseIdFld->Visible());
        QCOMPARE(v.TotFundFld->DisplayLabel(), QString("合计|销售额"));
        QCOMPARE(v.QuarterFld(1)->DisplayLabel(), QString("一季度"));
    }

    void progressAndReset() {
        FourDeliveries();
        TSaleSumSaleman v(f.S.get());
        QList<QPair<int, int>> calls;
        // Records the total count and the position of each progress call.
        v.OnProgress = [&](int count, int position) { calls << qMakePair(count, position); };
        v.Calculate();
        QVERIFY(!calls.isEmpty());
        // one step per row of the grouped lines (salesman, month, weekday): at most the five
        // delivery lines
        const int count = calls.first().first;
        QVERIFY(count > 0 && count <= 5);
        for (int i = 0; i < calls.size(); ++i) {
            QCOMPARE(calls[i].first, count);
            // Positions strictly increase and the last one equals the count.
            QVERIFY(i == 0 || calls[i].second > calls[i - 1].second);
        }
        QCOMPARE(calls.last().second, count);
        // After Calculate the cursor is back on the first row.
        QCOMPARE(v.RecNo(), 1);

        // Reset empties the rows but keeps the view active, so it can calculate again.
        v.Reset();
        QVERIFY(v.Active());
        QCOMPARE(v.RecordCount(), 0);
        // a second calculation starts from scratch
        v.Calculate();
        QCOMPARE(Totals(v),
                 QStringList({"张三: 12.00", "李四: 35.00", "王五: null", "其他Id=8: 100.00"}));
    }

    void sourceLines() {
        // Quantity 4 at 2.5 with a discount of 0.5, sold as type 2.
        TSummariesFixture::TLine l = Line(1, 4, 2.5);
        l.Discount = 0.5;
        f.Sale(QDate(2012, 10, 9), 1, {l}, 2);
        TSaleWhere where;
        TSaleCords c(f.S.get());
        c.SetWhere(&where);
        // Search returns the number of lines found.
        QCOMPARE(c.Search(), 1);
        // Type 2 makes the line negative: -4 in quantity and -10 in amount.
        QCOMPARE(c.QtyFld->AsFloat(), -4.0);
        QCOMPARE(c.FundFld->AsFloat(), -10.0); // quantity × price, without the discount
        QCOMPARE(c.MonthxFld->AsInteger(), 10);
        QCOMPARE(c.BizDateFld->AsDateTime(), QDate(2012, 10, 9).startOfDay());
        QCOMPARE(c.WarecataCodeFld->AsString(), QString("1.1."));
        QCOMPARE(c.DistCodeFld->AsString(), QString("1.1."));
        QCOMPARE(c.ClientIdFld->AsInteger(), 1);
        QCOMPARE(c.HouseIdFld->AsInteger(), 1);
        QCOMPARE(c.SalemanIdFld->AsInteger(), 1);
        QCOMPARE(c.WareIdFld->AsInteger(), 1);
        where.WareCodeXFld->SetValue("x0");
        // A code filter that matches no line gives 0, and the same cords can be searched again.
        QCOMPARE(c.Search(), 0);
    }
};

QZ_REGISTER_TEST(SaleSumTest)
#include "SaleSumTest.moc"
