/*
 * Checks the client statements: the summary book TShldinBook, the detailed book TShldinBookdl and
 * the two-decimal rounding they rely on. RowsOf walks a book from First to Eof and copies each
 * row's type, brief, in, out and balance into a TRow. Show prints such rows for failure messages.
 * BookTest builds its documents once in initTestCase and reads them in every slot. BookDetailTest
 * inserts its own documents inside its one test. Both reset the fixture at the end.
 */
#include "BalancesFixture.h"
#include "DataRows.h"
#include "TestRegistry.h"
#include "core/Common.h"
#include "finance/ShldinBook.h"

#include <QTest>

namespace {

// One statement row as the tests compare it. A missing in or out amount is kept as a null QVariant
// rather than 0.
struct TRow {
    int TypeId;
    QString Brief;
    QVariant In; // invalid: empty
    QVariant Out;
    double Balance;
};

// Works for any book type that has these field members and First, Eof and Next. It leaves the
// cursor at Eof, so callers go back with First or SetRecNo before reading fields.
template <class S> QList<TRow> RowsOf(S& s) {
    QList<TRow> rows;
    for (s.First(); !s.Eof(); s.Next()) {
        rows << TRow{s.TypeIdFld->AsInteger(), s.BriefFld->AsString(), s.InFundFld->Value(),
                     s.OutFundFld->Value(), s.BalanceFld->AsFloat()};
    }
    return rows;
}

// Null amounts print as "-". The balance prints with six decimals so that rounding shows, for
// example 1.34 as "1.340000".
QString Show(const QList<TRow>& rows) {
    QStringList l;
    for (const TRow& r : rows) {
        l << QStringLiteral("%1 %2 in=%3 out=%4 bal=%5")
                 .arg(r.TypeId)
                 .arg(r.Brief, r.In.isNull() ? QStringLiteral("-") : r.In.toString(),
                      r.Out.isNull() ? QStringLiteral("-") : r.Out.toString())
                 .arg(r.Balance, 0, 'f', 6);
    }
    return l.join(QLatin1Char('\n'));
}

} // namespace

// Statements of one client. Each client of the fixture serves one case:
//   1: ordering at one date and bill time, and a refund
//   2: rounding of the running balance
//   3: no documents in the period (only an earlier one)
class BookTest : public QObject {
    Q_OBJECT

    TBalancesFixture f;

private slots:
    // Ids are reused across tables and clients: receipt 1 and shouldin 1 are different documents.
    void initTestCase() {
        QVERIFY(f.Setup());
        // client 1, all on 3-05: a receipt made at 09:00, then a delivery and a receipt with
        // the same bill time 10:00 (the receipt has the lower key: the order is not by key)
        f.Receipt(1, 1, D(3, 5), QTime(10, 0), 1, 0, 100, 0, 30);
        // Bill time 09:00 puts this receipt before receipt 1 although its key is higher.
        f.Receipt(2, 1, D(3, 5), QTime(9, 0), 1, 50, 0);
        // Same date and bill time as receipt 1. The expected order lists the delivery before that
        // receipt.
        f.Sale(3, 1, D(3, 5), QTime(10, 0), 400);
        f.Line(31, 3, 1, 40, 10);
        // The refund pays back an advance of 100, so the client's balance rises.
        f.Receipt(4, 1, D(3, 6), QTime(8, 0), -1, 100, 0); // refund of an advance
        // client 2: opening 0.333, then 1.005, 1.005, −0.333
        f.Shouldin(1, 2, D(2, 1), QTime(8, 0), 1, 0.333);
        f.Shouldin(2, 2, D(3, 1), QTime(8, 0), 1, 1.005);
        f.Shouldin(3, 2, D(3, 2), QTime(8, 0), 1, 1.005);
        f.Shouldin(4, 2, D(3, 3), QTime(8, 0), -1, 0.333);
        // client 3: one delivery in February only
        f.Sale(5, 3, D(2, 15), QTime(8, 0), 250);
        f.Line(51, 5, 1, 25, 10);
    }
    void cleanupTestCase() { f.Reset(); }

    void roundDecimal_data() {
        // The expected values round half away from zero on the decimal value. For example, 2.675,
        // stored in binary just below the half, still gives 2.68, and −2.675 gives −2.68.
        AddColumns<double, double>({"value", "expected"});
        AddRow("binary below the half", 2.675, 2.68);
        AddRow("negative half away from zero", -2.675, -2.68);
        AddRow("1.005", 1.005, 1.01);
        AddRow("sum of tenths", (0.1 + 0.2), 0.3);
        AddRow("below the half", 1.0049, 1.0);
        AddRow("large", 123456789.125, 123456789.13);
        AddRow("tiny", 1e-9, 0.0);
        AddRow("whole", 42.0, 42.0);
    }
    void roundDecimal() {
        QFETCH(double, value);
        QFETCH(double, expected);
        QCOMPARE(RoundDecimal(value, 2), expected);
    }

    // Rows: the opening, the 09:00 receipt, then at 10:00 the delivery ahead of the receipt with
    // the same bill time. That receipt splits into a payment row and a discount row, and the
    // refund comes on 3-06.
    void sameMomentDeliveryFirstAndRefundIncreases() {
        TShldinBook book(f.S.get());
        book.OpenBook(1, D(3, 1), D(3, 31));
        const QList<TRow> rows = RowsOf(book);
        // 1 opening + 1 advance receipt + 1 delivery + 2 rows for receipt 1 (pay 100, discount 30)
        // + 1 refund = 6.
        QCOMPARE(rows.size(), 6);
        QStringList got;
        for (const TRow& r : rows) {
            got << QStringLiteral("%1 %2").arg(r.TypeId).arg(r.Brief);
        }
        QCOMPARE(got,
                 (QStringList{"-1 结存", "2 收款 ", "1 销售", "2 收款 ", "2 折扣 ", "2 收款 "}));
        // LostTime is only checked to be non-negative.
        QCOMPARE(book.LostTime() >= 0, true);
        // opening 0; −50; +400; −100; −30; refund +100
        const QList<double> balances{0, -50, 350, 250, 220, 320};
        for (int i = 0; i < rows.size(); ++i) {
            QCOMPARE(rows[i].Balance, balances[i]);
        }
        // The opening row has neither an in nor an out amount, only a balance.
        QVERIFY(rows[0].In.isNull() && rows[0].Out.isNull());
        QCOMPARE(rows[1].Out.toDouble(), 50.0);
        QVERIFY(rows[1].In.isNull());
        QCOMPARE(rows[2].In.toDouble(), 400.0);
        // The refund is booked on the in side and adds 100, taking the balance from 220 to 320.
        QCOMPARE(rows[5].In.toDouble(), 100.0);
        QVERIFY(rows[5].Out.isNull());
        // the delivery row names its bill, department and kind for opening the document
        book.SetRecNo(3);
        QCOMPARE(book.BillIdFld->AsInteger(), 3);
        QCOMPARE(book.BillCodeFld->AsString(), QStringLiteral("CG3"));
        QCOMPARE(book.BillNoteFld->AsString(), QStringLiteral("发货3"));
        QCOMPARE(book.HouseNameFld->AsString(), QStringLiteral("销售一部"));
        // BizDate is the day at midnight, not the 10:00 bill time.
        QCOMPARE(book.BizDateFld->AsDateTime(), TBalancesFixture::At(D(3, 5)));
    }

    void runningBalanceRoundedAtEveryRow_data() {
        QTest::addColumn<bool>("detailed");
        AddRow("summary", false);
        AddRow("detailed", true);
    }
    // Both book kinds must round the running balance after each row. The trace is 0.333, then
    // 0.333 + 1.005 = 1.338 → 1.34, then 1.34 + 1.005 = 2.345 → 2.35, then 2.35 − 0.333 = 2.017 →
    // 2.02.
    void runningBalanceRoundedAtEveryRow() {
        QFETCH(bool, detailed);
        QList<TRow> rows;
        if (detailed) {
            TShldinBookdl book(f.S.get());
            book.OpenBook(2, D(3, 1), D(3, 31));
            rows = RowsOf(book);
        } else {
            TShldinBook book(f.S.get());
            book.OpenBook(2, D(3, 1), D(3, 31));
            rows = RowsOf(book);
        }
        // unrounded the balances would be 1.338, 2.343, 2.01
        const QList<double> balances{0.333, 1.34, 2.35, 2.02};
        QCOMPARE(rows.size(), balances.size());
        for (int i = 0; i < rows.size(); ++i) {
            // The 1 + offset keeps qFuzzyCompare usable near zero, where it fails on a zero
            // operand.
            QVERIFY2(qFuzzyCompare(1 + rows[i].Balance, 1 + balances[i]), qPrintable(Show(rows)));
        }
        // An other-receivable row's brief is "应收 " followed by the item name.
        QCOMPARE(rows[1].Brief, QStringLiteral("应收 运输"));
        QCOMPARE(rows[3].Out.toDouble(), 0.333);
    }

    void emptyPeriodHasOnlyTheOpeningRow_data() {
        QTest::addColumn<bool>("detailed");
        AddRow("summary", false);
        AddRow("detailed", true);
    }
    // Client 3's only delivery (250 on 2-15) lies before March, so both book kinds give one
    // opening row with balance 250. It is dated 2-29, the day before the period.
    void emptyPeriodHasOnlyTheOpeningRow() {
        QFETCH(bool, detailed);
        QList<TRow> rows;
        QDateTime date;
        if (detailed) {
            TShldinBookdl book(f.S.get());
            book.OpenBook(3, D(3, 1), D(3, 31));
            rows = RowsOf(book);
            // RowsOf left the cursor at Eof, so the book is moved back to its first row before
            // BizDate is read.
            book.First();
            date = book.BizDateFld->AsDateTime();
        } else {
            TShldinBook book(f.S.get());
            book.OpenBook(3, D(3, 1), D(3, 31));
            rows = RowsOf(book);
            book.First();
            date = book.BizDateFld->AsDateTime();
        }
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0].TypeId, -1);
        QCOMPARE(rows[0].Brief, QStringLiteral("结存"));
        QCOMPARE(rows[0].Balance, 250.0);
        QCOMPARE(date, TBalancesFixture::At(D(2, 29)));
    }
};

QZ_REGISTER_TEST(BookTest)

// The detailed statement of one delivery: its lines (goods, quantity, price, the invoice beside
// an invoiced line), then its freight and its allowance, then a receipt.
class BookDetailTest : public QObject {
    Q_OBJECT

    TBalancesFixture f;

private slots:
    void initTestCase() { QVERIFY(f.Setup()); }
    void cleanupTestCase() { f.Reset(); }

    void linesFreightAllowanceAndInvoice() {
        f.Sale(1, 1, D(3, 5), QTime(10, 0), 315, 1, 2, 20, 5);
        f.Line(11, 1, 1, 10, 20, QStringLiteral("甲"));
        f.Line(12, 1, 2, 5, 20);
        f.Receipt(1, 1, D(3, 5), QTime(11, 0), 1, 0, 100);
        f.Invoice(1, 1, D(3, 20), QStringLiteral("NO-7"), {12});

        TShldinBookdl book(f.S.get());
        book.OpenBook(1, D(3, 1), D(3, 31));
        const QList<TRow> rows = RowsOf(book);
        QStringList briefs;
        for (const TRow& r : rows) {
            briefs << r.Brief;
        }
        QCOMPARE(briefs, (QStringList{"结存", "销售", "销售", "销售 运费", "销售 折让", "收款 "}));
        const QList<double> balances{0, 200, 300, 320, 315, 215};
        for (int i = 0; i < rows.size(); ++i) {
            QCOMPARE(rows[i].Balance, balances[i]);
        }
        QCOMPARE(rows[3].In.toDouble(), 20.0);
        QCOMPARE(rows[4].Out.toDouble(), 5.0);

        // Record 1 is the opening row, so record 2 is the first delivery line.
        book.SetRecNo(2); // first line, not invoiced
        QCOMPARE(book.WareIdFld->AsInteger(), 1);
        QCOMPARE(book.WareCodeFld->AsString(), QStringLiteral("W001"));
        QCOMPARE(book.WareNameFld->AsString(), QStringLiteral("螺丝"));
        QCOMPARE(book.WareLookIdFld->AsString(), QStringLiteral("LS"));
        QCOMPARE(book.WarePartNoFld->AsString(), QStringLiteral("M3"));
        QCOMPARE(book.WareUnitFld->AsString(), QStringLiteral("个"));
        QCOMPARE(book.WareColorFld->AsString(), QStringLiteral("红"));
        QCOMPARE(book.UnitNameFld->AsString(), QStringLiteral("箱"));
        QCOMPARE(book.QtyFld->AsFloat(), 10.0);
        QCOMPARE(book.PriceFld->AsFloat(), 20.0);
        QCOMPARE(book.dlNoteFld->AsString(), QStringLiteral("甲"));
        QCOMPARE(book.HouseNameFld->AsString(), QStringLiteral("销售二部"));
        // A line on no invoice has a null invoice date and an empty invoice number.
        QVERIFY(book.InvDateFld->IsNull());
        QVERIFY(book.InvNoFld->AsString().isEmpty());

        book.SetRecNo(3); // second line, invoiced
        QCOMPARE(book.WareCodeFld->AsString(), QStringLiteral("W002"));
        QCOMPARE(book.InvNoFld->AsString(), QStringLiteral("NO-7"));
        QCOMPARE(book.InvDateFld->AsDateTime(), TBalancesFixture::At(D(3, 20)));

        // Freight and allowance rows have no goods, but they keep the delivery's type and bill id.
        book.SetRecNo(4); // freight: no goods, no quantity
        QVERIFY(book.WareIdFld->IsNull());
        QVERIFY(book.QtyFld->IsNull());
        QVERIFY(book.PriceFld->IsNull());
        QCOMPARE(book.TypeIdFld->AsInteger(), 1);
        QCOMPARE(book.BillIdFld->AsInteger(), 1);
    }
};

QZ_REGISTER_TEST(BookDetailTest)

#include "BookTest.moc"
