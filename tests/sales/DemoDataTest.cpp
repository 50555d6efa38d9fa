/*
 * Checks GenerateDemoData and the command-line demo action on empty test databases. It covers
 * repeatable output for a seed, numbers that follow business dates, amounts that match the
 * program's rounding, consistent receipts and invoices, and date spreading that keeps a month
 * within four-digit serials. It also covers refusal of a database that has data, and agreement of
 * TOrderProgress and TSaleSet with plain SQL. init opens only a database and a session, without
 * the fixture's Setup, so each case starts from nothing. Small gives the common size and last day,
 * and each case varies the seed or the bill count.
 */
#include "sales/DemoData.h"
#include "CliRun.h"
#include "DataRows.h"
#include "SalesFixture.h"
#include "TestRegistry.h"
#include "admin/Company.h"
#include "core/Errors.h"
#include "sales/OrderProgress.h"
#include "sales/SaleSet.h"
#include "sales/SalesOptions.h"

#include <QCryptographicHash>
#include <QDir>
#include <QProcess>
#include <QSqlRecord>
#include <QTest>

namespace {

// 25 clients, 40 goods and 400 bills ending on 2012-06-30; only the seed differs between callers.
TDemoOptions Small(quint64 seed) {
    TDemoOptions o;
    o.Clients = 25;
    o.Goods = 40;
    o.Bills = 400;
    o.Seed = seed;
    o.Today = QDate(2012, 6, 30);
    return o;
}

// A fingerprint of the generated rows.
QByteArray Digest(TDatabase& db) {
    QCryptographicHash h(QCryptographicHash::Sha1);
    for (const char* sql :
         {"select * from ware order by Id", "select * from client order by Id",
          "select * from wareclass order by Id", "select * from quotationfrm order by Id",
          "select * from quotationfrmdl order by dlId", "select * from orderfrm order by Id",
          "select * from orderfrmdl order by dlId", "select * from sale order by Id",
          "select * from saledl order by dlId", "select * from ordercom order by OrdlId",
          "select * from receipt order by Id", "select * from receiptdl order by dlId",
          "select * from shouldin order by Id", "select * from outlay order by Id",
          "select * from slinvfrm order by Id", "select * from slinvfrmdl order by dlId"}) {
        QSqlQuery q = db.Query(QString::fromLatin1(sql));
        while (q.next()) {
            for (int i = 0; i < q.record().count(); ++i) {
                // Values pass through toString, so a null and an empty text hash alike.
                h.addData(q.value(i).toString().toUtf8());
                h.addData("|");
            }
        }
    }
    return h.result();
}

} // namespace

// The demonstration data: the same for the same options, numbered as on its business dates,
// and consistent for the analyses that read it.
class DemoDataTest : public QObject {
    Q_OBJECT

    TSalesFixture f;

private slots:
    void init() {
        f.Db = std::make_unique<TTestDatabase>();
        QZ_REQUIRE_DB(*f.Db);
        f.S = f.Db->OpenSession();
    }
    void cleanup() { f.Reset(); }

    // Every line amount is what the bill window computes (RoundMoney of quantity, price and
    // discount), and the company is set, so that the demonstration database asks for no
    // company and prints a company line.
    void amountsFollowTheProgramsRoundingAndTheCompanyIsSet() {
        TDemoOptions o = Small(11);
        // 2000 bills give each line table more than a thousand lines to test.
        o.Bills = 2000;
        GenerateDemoData(*f.S, o);
        for (const char* table : {"saledl", "orderfrmdl", "quotationfrmdl"}) {
            // Quotation lines have no discount column, so a literal 1 takes its place in the
            // select.
            const bool discounted = QString(table) != "quotationfrmdl";
            QSqlQuery q = f.S->Query(QStringLiteral("select Qty, Price, %1, Fund from %2")
                                         .arg(discounted ? "Discount" : "1", table));
            int lines = 0;
            QStringList wrong;
            while (q.next()) {
                ++lines;
                // Compared exactly: the stored fund must be the very double that RoundMoney gives
                // for the product.
                const double expected = RoundMoney(q.value(0).toDouble() * q.value(1).toDouble() *
                                                   q.value(2).toDouble());
                // Only the first five mismatches are kept for the message, while lines still
                // counts every row.
                if (q.value(3).toDouble() != expected && wrong.size() < 5) {
                    wrong << QStringLiteral("%1 x %2 x %3 = %4, stored %5")
                                 .arg(q.value(0).toString(), q.value(1).toString(),
                                      q.value(2).toString(), QString::number(expected, 'f', 3),
                                      q.value(3).toString());
                }
            }
            QVERIFY(lines > 1000);
            QVERIFY2(wrong.isEmpty(), qPrintable(QString(table) + ": " + wrong.join("; ")));
        }
        TCompany company(f.S.get());
        company.LoadCompany();
        QVERIFY(company.IsCompanySet());
        QVERIFY(!company.Address.isEmpty() && !company.Tel.isEmpty());
    }

    void sameOptionsSameData() {
        // Two fresh databases with seed 7 must hash the same, and seed 8 must differ. The summary
        // counts must match both the options and the tables.
        const TDemoSummary s = GenerateDemoData(*f.S, Small(7));
        TTestDatabase other;
        QZ_REQUIRE_DB(other);
        {
            auto db = other.OpenSession();
            GenerateDemoData(*db, Small(7));
            QCOMPARE(Digest(*db), Digest(*f.S));
        }
        TTestDatabase third;
        QZ_REQUIRE_DB(third);
        {
            auto db = third.OpenSession();
            GenerateDemoData(*db, Small(8));
            QVERIFY(Digest(*db) != Digest(*f.S));
        }
        QCOMPARE(s.Bills, 400);
        QCOMPARE(s.Orders, 100);
        QCOMPARE(s.Quotations, 80);
        QCOMPARE(s.Goods, 40);
        QCOMPARE(s.Clients, 25);
        QVERIFY2(s.BillLines >= 4 * s.Bills && s.BillLines <= 6 * s.Bills,
                 qPrintable(QString::number(s.BillLines)));
        QCOMPARE(f.S->ScalarValue("select count(*) from saledl").toInt(), s.BillLines);
        QVERIFY(s.Returns > 0);
        QVERIFY(s.Terminated > 0);
        // Returns are the bills of type 2, and some of them must be linked to order lines.
        QCOMPARE(f.S->ScalarValue("select count(*) from sale where TypeId=2").toInt(), s.Returns);
        QVERIFY(f.S->ScalarValue("select count(*) from saledl d inner join sale m on "
                                 "m.Id=d.MastId where d.OrdlId is not null and m.TypeId=2")
                    .toInt() > 0);
        QVERIFY(f.S->ScalarValue("select count(distinct MastId) from saledl where OrdlId is not "
                                 "null")
                    .toInt() > s.Bills / 5);
        // three years up to the given day
        const QDate last = DateTimeOf(f.S->ScalarValue("select max(BizDate) from sale")).date();
        // The dates reach up to the given day, at most five days short of it, and stay after the
        // day three years before.
        QVERIFY(last <= QDate(2012, 6, 30) && last >= QDate(2012, 6, 25));
        QVERIFY(DateTimeOf(f.S->ScalarValue("select min(BizDate) from sale")).date() >
                QDate(2009, 6, 30));
        // every delivery's total is its lines less the allowance plus the freight
        QCOMPARE(f.S->ScalarValue("select count(*) from sale m where abs(m.TotalFund - "
                                  "(select sum(Fund) from saledl d where d.MastId=m.Id) + "
                                  "m.DiscountFund - m.Transcosts) > 0.005")
                     .toInt(),
                 0);
    }

    // Each bill carries the number it would have had if saved on its business date.
    void numbersFollowTheBusinessDates() {
        // For each document kind in key order, dates must not decrease. Each code must be the
        // prefix, the yyMM of its own date and a serial counted per month from 0001; the third
        // sale dated June 2012, for example, must be CG12060003. Invoices are dated by InvDate.
        GenerateDemoData(*f.S, Small(3));
        for (const auto& [table, prefix] : QList<QPair<QString, QString>>{{"sale", "CG"},
                                                                          {"orderfrm", "CD"},
                                                                          {"quotationfrm", "CD"},
                                                                          {"receipt", "FK"},
                                                                          {"shouldin", "YS"},
                                                                          {"outlay", "FY"},
                                                                          {"slinvfrm", "IV"}}) {
            const QString date = table == "slinvfrm" ? "InvDate" : "BizDate";
            QSqlQuery q =
                f.S->Query("select Id, Code, " + date + " from " + table + " order by Id");
            // Serials are counted per year-month; ++ on a missing key starts from 0, so the first
            // serial is 1.
            QHash<QString, int> serial;
            QDateTime previous;
            int rows = 0;
            while (q.next()) {
                ++rows;
                const QDateTime date = DateTimeOf(q.value(2));
                QVERIFY(!previous.isValid() || previous <= date);
                previous = date;
                const QString yymm = date.toString("yyMM");
                const QString expected =
                    prefix + yymm + QString::number(++serial[yymm]).rightJustified(4, '0');
                QCOMPARE(q.value(1).toString(), expected);
            }
            QVERIFY(rows > 0);
        }
    }

    // The money side settles real deliveries of the right client, never beyond what they
    // owe, and invoices each delivery line at most once.
    void moneySideIsConsistent() {
        const TDemoSummary s = GenerateDemoData(*f.S, Small(5));
        QVERIFY(s.Money.Receipts > 0 && s.Money.ReceiptLines > 0);
        QVERIFY(s.Money.Advances > 0);
        QVERIFY(s.Money.Refunds > 0);
        QVERIFY(s.Money.OtherReceivables > 0 && s.Money.Outlays > 0);
        QVERIFY(s.Money.Invoices > 0 && s.Money.InvoiceLines > 0);
        auto count = [&](const char* sql) {
            return f.S->ScalarValue(QString::fromUtf8(sql)).toInt();
        };
        QCOMPARE(count("select count(*) from receipt"), s.Money.Receipts);
        QCOMPARE(count("select count(*) from slinvfrmdl"), s.Money.InvoiceLines);
        // header totals are the sums of their lines
        QCOMPARE(count("select count(*) from receipt m where abs(m.PayFund - coalesce((select "
                       "sum(dlPayFund) from receiptdl d where d.MastId=m.Id),0)) > 0.005 or "
                       "abs(m.DisFund - coalesce((select sum(dlDisFund) from receiptdl d where "
                       "d.MastId=m.Id),0)) > 0.005"),
                 0);
        // lines settle deliveries of the receipt's client, by Id and code, and never more
        // than the delivery's total
        QCOMPARE(count("select count(*) from receiptdl d inner join receipt m on m.Id=d.MastId "
                       "left join sale s on s.Id=d.SaleId where s.Id is null or "
                       "s.ClientId<>m.ClientId or s.Code<>d.SaleCode"),
                 0);
        // The payments and discounts made against one delivery may exceed its total by at most
        // half a cent.
        QCOMPARE(count("select count(*) from (select d.SaleId, sum(d.dlPayFund+d.dlDisFund) as "
                       "paid from receiptdl d group by d.SaleId) p inner join sale s on "
                       "s.Id=p.SaleId where p.paid > s.TotalFund + 0.005"),
                 0);
        // returns are paid back with the money going out
        QVERIFY(count("select count(*) from receiptdl d inner join receipt m on m.Id=d.MastId "
                      "inner join sale s on s.Id=d.SaleId where s.TypeId=2 and m.Sign=-1") > 0);
        // Money goes out (Sign -1) only against returns, which are of type 2.
        QCOMPARE(count("select count(*) from receiptdl d inner join receipt m on m.Id=d.MastId "
                       "inner join sale s on s.Id=d.SaleId where s.TypeId<>2 and m.Sign=-1"),
                 0);
        // no document after the last day
        QCOMPARE(count("select count(*) from receipt where BizDate > '2012-06-30 23:59:59'"), 0);
        // every delivery line at most once on an invoice of the delivery's client, and the
        // invoice's amount is its lines' signed amounts
        QCOMPARE(count("select count(*) from (select SaledlId from slinvfrmdl group by SaledlId "
                       "having count(*) > 1) x"),
                 0);
        QCOMPARE(count("select count(*) from slinvfrmdl i inner join slinvfrm v on v.Id=i.MastId "
                       "inner join saledl d on d.dlId=i.SaledlId inner join sale s on "
                       "s.Id=d.MastId where s.ClientId<>v.ClientId or v.InvDate < s.BizDate"),
                 0);
        // Each line's fund is multiplied by its sale type's Sign, so return lines reduce the
        // invoice total.
        QCOMPARE(count("select count(*) from slinvfrm v where abs(v.TotalFund - (select "
                       "sum(t.Sign*d.Fund) from slinvfrmdl i inner join saledl d on "
                       "d.dlId=i.SaledlId inner join sale s on s.Id=d.MastId inner join saletype "
                       "t on t.Id=s.TypeId where i.MastId=v.Id)) > 0.005"),
                 0);
        // both directions of other receivables and outlays, with their items and accounts
        QVERIFY(count("select count(*) from shouldin where Sign=-1") > 0);
        // Every outlay must refer to an existing item and an existing bank account.
        QCOMPARE(count("select count(*) from outlay o left join outlay_item i on i.Id=o.ItemId "
                       "left join fn_bank b on b.Id=o.BankId where i.Id is null or b.Id is null"),
                 0);
    }

    void aMonthNeverPasses9999_data() {
        // Each row gives a bill count and the fewest days that DemoFirstDay must reach back from
        // the last day.
        AddColumns<int, int>({"bills", "minDays"});
        AddRow("100,000 over three years", 100000, 1090);
        AddRow("500,000 need more than three years", 500000, 1700);
    }
    void aMonthNeverPasses9999() {
        QFETCH(int, bills);
        QFETCH(int, minDays);
        const QDate today(2012, 6, 30);
        // The first day must lie far enough back that spreading the bills keeps every month within
        // a four-digit serial.
        const QDate first = DemoFirstDay(bills, today);
        QVERIFY(first.daysTo(today) >= minDays);
        const QVector<QDate> dates = SpreadDemoDates(bills, first, today, 9);
        QHash<int, int> perMonth;
        for (int i = 0; i < dates.size(); ++i) {
            QVERIFY(i == 0 || dates[i - 1] <= dates[i]);
            // year*100 + month keys a month; June 2012 is 201206.
            ++perMonth[dates[i].year() * 100 + dates[i].month()];
        }
        QVERIFY(dates.first() >= first);
        QVERIFY(dates.last() <= today);
        int most = 0;
        for (int n : perMonth) {
            most = qMax(most, n);
        }
        QVERIFY2(most <= 9999, qPrintable(QString::number(most)));
    }

    void refusesADatabaseWithData() {
        // One client row makes the database non-empty; the error must name the client table, and
        // no goods may be written.
        TSchema::Create(*f.S);
        f.S->Execute("insert into client(Id,Name) values (1,'真实客户')");
        try {
            GenerateDemoData(*f.S, Small(1));
            QFAIL("no error");
        } catch (const EQzError& e) {
            QVERIFY(e.Message().contains("client"));
        }
        QCOMPARE(f.S->ScalarValue("select count(*) from ware").toInt(), 0);
    }

    // The set-based progress agrees with a plain per-line formulation on realistic data, and
    // a goods search lists each bill with such a line exactly once.
    void analysesAgreeWithPlainQueriesOnDemoData() {
        // For each order line, the progress must agree with the plain query. The completed
        // quantity is the signed sum of linked deliveries in base units (Qty*UnitRate*Sign), null
        // when none, and the last send date is the latest linked delivery date. A completion
        // record exists exactly when ordercom has a row, and the residual is the ordered base
        // quantity less the completed one, rounded by RoundQty.
        GenerateDemoData(*f.S, Small(11));
        TOrderWhere where;
        TOrderProgress p(f.S.get());
        p.Calculate(where);
        QCOMPARE(p.RecordCount(), f.S->ScalarValue("select count(*) from orderfrmdl").toInt());
        QSqlQuery q = f.S->Query(
            "select d.dlId, (select sum(sd.Qty*sd.UnitRate*st.Sign) from saledl sd inner join "
            "sale sm on sm.Id=sd.MastId left join saletype st on st.Id=sm.TypeId where "
            "sd.OrdlId=d.dlId), (select max(sm.BizDate) from saledl sd inner join sale sm on "
            "sm.Id=sd.MastId where sd.OrdlId=d.dlId), (select count(*) from ordercom r where "
            "r.OrdlId=d.dlId), d.Qty*d.UnitRate from orderfrmdl d");
        int checked = 0;
        int done = 0;
        int terminated = 0;
        while (q.next()) {
            QVERIFY(p.Locate("OrderdlId", q.value(0)));
            QCOMPARE(p.CompleteQtyFld->IsNull(), q.value(1).isNull());
            QCOMPARE(p.CompleteQtyFld->AsFloat(), q.value(1).toDouble());
            QCOMPARE(p.LastSendDateFld->AsDateTime(), DateTimeOf(q.value(2)));
            QCOMPARE(!p.ComIdFld->IsNull(), q.value(3).toInt() > 0);
            // A null completed sum reads as 0, so an untouched line's residual is its full ordered
            // base quantity.
            QCOMPARE(p.ResidualQtyFld->AsFloat(),
                     RoundQty(q.value(4).toDouble() - q.value(1).toDouble()));
            // Lines are counted by their displayed flag text, and the data must hold both finished
            // and terminated lines.
            done += p.ComFlagFld->AsString() == QStringLiteral("√");
            terminated += p.ComFlagFld->AsString() == QStringLiteral("中止");
            ++checked;
        }
        QCOMPARE(checked, p.RecordCount());
        QVERIFY(done > 0 && terminated > 0);

        TSaleWhere byName;
        // Searching by a name fragment must count each bill with a matching line once, as
        // count(distinct MastId) does with a like pattern.
        byName.WareNameXFld->SetValue("电阻");
        TSaleSet set(f.S.get());
        const int found = set.Search(byName);
        QVERIFY(found > 0);
        QCOMPARE(found, f.S->ScalarValue("select count(distinct d.MastId) from saledl d inner "
                                         "join ware w on w.Id=d.WareId where w.Name like "
                                         "'%电阻%'")
                            .toInt());
    }

    void commandLine() {
        QProcess p;
        // Runs the demo action of the command-line program with explicit sizes, seed and last day,
        // and asks for csv output.
        p.start(CliPath(), f.Db->CliOptions() << "demo"
                                              << "--bills"
                                              << "60"
                                              << "--clients"
                                              << "6"
                                              << "--goods"
                                              << "9"
                                              << "--seed"
                                              << "4"
                                              << "--today"
                                              << "2012-06-30"
                                              << "--csv");
        // QProcess waits at most two minutes; the failure text names the program and the process
        // error.
        QVERIFY2(p.waitForFinished(120000), qPrintable(p.program() + ": " + p.errorString()));
        QVERIFY2(p.exitCode() == 0, p.readAllStandardError().constData());
        const QString out = QString::fromUtf8(p.readAllStandardOutput());
        // The csv summary must carry the 60 delivery bills, and the database must hold the
        // requested bills and clients.
        QVERIFY2(out.contains("delivery bills,60"), qPrintable(out));
        QCOMPARE(f.S->ScalarValue("select count(*) from sale").toInt(), 60);
        QCOMPARE(f.S->ScalarValue("select count(*) from client").toInt(), 6);
        // a second run refuses the filled database
        p.start(p.program(), f.Db->CliOptions() << "demo"
                                                << "--bills"
                                                << "5");
        QVERIFY(p.waitForFinished(120000));
        QCOMPARE(p.exitCode(), 1);
        QCOMPARE(f.S->ScalarValue("select count(*) from sale").toInt(), 60);
        // A bill count that is not a number must give exit code 2.
        p.start(p.program(), f.Db->CliOptions() << "demo"
                                                << "--bills"
                                                << "many");
        QVERIFY(p.waitForFinished(120000));
        QCOMPARE(p.exitCode(), 2);
    }
};

QZ_REGISTER_TEST(DemoDataTest)
#include "DemoDataTest.moc"
