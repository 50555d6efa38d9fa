/*
 * Tests sales invoices end to end. TSlInvBill saves, loads, checks and drops invoices for one
 * operator and session. TInvFundCalc splits delivered amounts into invoiced and not invoiced,
 * TSlInvSet lists invoices by criteria, and FromSaleDetails turns picked delivery lines into a new
 * invoice. init and cleanup run around every test, so each one starts from a new database holding
 * the three deliveries below. InvoiceCheckTest covers the window's pure checks, totals and line
 * set without a database.
 */
#include "BalancesFixture.h"
#include "DataRows.h"
#include "ScriptedPrompt.h"
#include "TestBills.h"
#include "TestRegistry.h"
#include "finance/InvFundCalc.h"
#include "finance/SlInvBill.h"
#include "finance/SlInvSet.h"
#include "sales/SaleDetails.h"

#include <QTest>
#include <algorithm>

namespace {

// Fund is always assigned, even at 0, so the line's amount is never left empty here.
// lineSetRoundTrip resets it to get an empty one.
RSlInvdl InvLine(int saledlId, double fund = 0, const QString& note = QString()) {
    RSlInvdl l;
    l.SaledlId = saledlId;
    l.Fund = fund;
    l.dlNote = note;
    return l;
}

// The handler is employee 1 (张三) and the date 3-20. The lines carry only the delivery line ids.
RSlInv NewInvoice(int client, const QString& invNo, const QList<int>& saledlIds) {
    RSlInv b;
    b.ClientId = client;
    b.HandmanId = 1;
    b.InvNo = invNo;
    b.InvCode = QStringLiteral("3300");
    b.InvDate = TBalancesFixture::At(D(3, 20));
    b.Note = QStringLiteral("首张");
    for (int id : saledlIds) {
        b.Lines << InvLine(id);
    }
    return b;
}

// Reads the saved delivery line references straight from the table, in line key order, so the
// checks do not depend on LoadBill.
QList<int> StoredLines(TDatabase& db, int mastId) {
    QList<int> ids;
    QSqlQuery q =
        db.Query(QStringLiteral("select SaledlId from slinvfrmdl where MastId=%1 order by dlId")
                     .arg(mastId));
    while (q.next()) {
        ids << q.value(0).toInt();
    }
    return ids;
}

} // namespace

// Sales invoices: saving, the guarded changes, what counts as invoiced, the list, the checks.
//   delivery 1 (client 1): lines 11 (螺丝 10 × 20) and 12 (螺母 5 × 20)
//   delivery 2 (client 1, return): line 21 (螺丝 10 × 10)
//   delivery 3 (client 2): line 31 (螺丝 1 × 7)
class InvoiceTest : public QObject {
    Q_OBJECT

    TBalancesFixture f;

private slots:
    void init() {
        QVERIFY(f.Setup());
        f.Sale(1, 1, D(3, 5), QTime(10, 0), 300);
        f.Line(11, 1, 1, 10, 20, QStringLiteral("甲"));
        f.Line(12, 1, 2, 5, 20);
        f.Sale(2, 1, D(3, 6), QTime(10, 0), 100, 2);
        f.Line(21, 2, 1, 10, 10);
        f.Sale(3, 2, D(3, 7), QTime(10, 0), 7);
        f.Line(31, 3, 1, 1, 7);
    }
    void cleanup() { f.Reset(); }

    // In a new database the first saved invoice gets Id 1. The code, billman, bill time and
    // ascending line keys are filled in by the save.
    void saveLoadAndUpdate() {
        const TSlInvBill bill(f.S.get(), &f.Wang);
        RSlInv inv = NewInvoice(1, QStringLiteral("NO1"), {11, 12});
        inv.TotalFund = 300.0;
        QZ_SAVE(bill, inv);
        QCOMPARE(inv.Id, 1);
        QVERIFY2(inv.Code.startsWith(QStringLiteral("IV")), qPrintable(inv.Code));
        QCOMPARE(inv.Billman, QStringLiteral("wang"));
        QVERIFY(inv.BillTime.isValid());
        QVERIFY(inv.Lines[0].dlId > 0 && inv.Lines[1].dlId > inv.Lines[0].dlId);

        RSlInv loaded;
        loaded.Id = inv.Id;
        QVERIFY(bill.LoadBill(loaded));
        QCOMPARE(loaded.Code, inv.Code);
        QCOMPARE(loaded.InvNo, QStringLiteral("NO1"));
        QCOMPARE(loaded.InvCode, QStringLiteral("3300"));
        QCOMPARE(loaded.InvDate, TBalancesFixture::At(D(3, 20)));
        QCOMPARE(loaded.ClientName, QStringLiteral("宁波东海电子"));
        QCOMPARE(loaded.HandmanName, QStringLiteral("张三"));
        QCOMPARE(loaded.Note, QStringLiteral("首张"));
        QCOMPARE(loaded.TotalFund.value_or(-1), 300.0);
        QCOMPARE(loaded.Lines.size(), 2);
        const RSlInvdl& l = loaded.Lines[0];
        QCOMPARE(l.SaledlId, 11);
        QCOMPARE(l.WareId, 1);
        QCOMPARE(l.WareName, QStringLiteral("螺丝"));
        QCOMPARE(l.WareCode, QStringLiteral("W001"));
        QCOMPARE(l.WareBarcode, QStringLiteral("6901"));
        QCOMPARE(l.WareColor, QStringLiteral("红"));
        QCOMPARE(l.Qty.value_or(-1), 10.0);
        QCOMPARE(l.Price.value_or(-1), 20.0);
        // The 200 is 10 × 20 taken from the delivery line, not the 0 that InvLine put in.
        QCOMPARE(l.Fund.value_or(-1), 200.0);
        QVERIFY(!l.Tax && !l.PurePrice && l.UnitName.isEmpty());

        // the maker changes the number and drops a line; the kept line keeps its key
        loaded.InvNo = QStringLiteral("NO1-B");
        const int kept = loaded.Lines[0].dlId;
        // Dropping the last line must also delete its stored row, while the remaining line keeps
        // its key.
        loaded.Lines.removeLast();
        QZ_SAVE(bill, loaded);
        QCOMPARE(StoredLines(*f.S, 1), QList<int>{11});
        RSlInv again;
        QVERIFY(bill.LoadBill(1, again));
        QCOMPARE(again.InvNo, QStringLiteral("NO1-B"));
        QCOMPARE(again.Lines.size(), 1);
        QCOMPARE(again.Lines[0].dlId, kept);

        int last = 0;
        QVERIFY(bill.GetLastId(last));
        QCOMPARE(last, 1);
        // 0 means there is no earlier invoice than the only one.
        QCOMPARE(bill.GetPriorId(again), 0);
        RSlInv missing;
        missing.Id = 99;
        // Loading an id that does not exist returns false.
        QVERIFY(!bill.LoadBill(missing));
    }

    void guardedChanges_data() {
        QTest::addColumn<int>("situation"); // 0 checked, 1 another maker, 2 deleted
        AddColumns<bool, QString, QString>({"drop", "prefix", "suffix"});
        // The checked message has the check time between prefix and suffix, so only its ends are
        // compared.
        AddRow("save checked", 0, false, "单据已经被用户li在", "时审核.");
        AddRow("save other maker", 1, false, "操作员zhao不是单据的编制人wang,不允许修改.", "");
        AddRow("save deleted", 2, false, "单据已经被删除.", "");
        AddRow("drop checked", 0, true, "单据已经被其他用户li审核,不允许删除.", "");
        AddRow("drop other maker", 1, true, "操作员zhao不是单据的编制人wang,不允许删除.", "");
        AddRow("drop deleted", 2, true, "记录已经被其他用户删除.", "");
    }
    void guardedChanges() {
        QFETCH(int, situation);
        QFETCH(bool, drop);
        QFETCH(QString, prefix);
        QFETCH(QString, suffix);
        const TSlInvBill wang(f.S.get(), &f.Wang);
        RSlInv inv = NewInvoice(1, QStringLiteral("NO1"), {11, 12});
        QZ_SAVE(wang, inv);

        // meanwhile, on the second workstation
        RSlInv other = inv;
        // Case 0 has li check the invoice on the second session, and case 2 has wang drop it
        // there. Case 1 changes nothing first and lets zhao try.
        if (situation == 0) {
            QVERIFY(TSlInvBill(f.S2.get(), &f.Li).CheckBill(other));
            QCOMPARE(other.Checkman, QStringLiteral("li"));
        } else if (situation == 2) {
            QString m;
            QVERIFY2(TSlInvBill(f.S2.get(), &f.Wang).DropBill(other, m), qPrintable(m));
        }
        const TSlInvBill actor(situation == 1 ? f.S2.get() : f.S.get(),
                               situation == 1 ? &f.Zhao : &f.Wang);
        RSlInv attempt = inv;
        attempt.InvNo = QStringLiteral("CHANGED");
        attempt.Lines.removeLast();
        QString message;
        // Every case must refuse the save or drop and explain why in the message.
        const bool ok = drop ? actor.DropBill(attempt, message) : actor.SaveBill(attempt, message);
        QVERIFY(!ok);
        QVERIFY2(message.startsWith(prefix) && message.endsWith(suffix), qPrintable(message));
        QCOMPARE(attempt.InvNo, QStringLiteral("CHANGED")); // the record stays as passed
        // In the deleted case the rows are already gone, so only the other cases compare the
        // stored number and lines.
        if (situation != 2) {
            // nothing changed in the database
            QCOMPARE(f.S->ScalarValue(QStringLiteral("select InvNo from slinvfrm where Id=1"))
                         .toString(),
                     QStringLiteral("NO1"));
            QCOMPARE(StoredLines(*f.S, 1), (QList<int>{11, 12}));
        }
    }

    // A delivery line on an invoice counts as invoiced whatever the invoice's date; deleting
    // the invoice frees it again.
    void invoicedUntilTheInvoiceGoes() {
        // The totals show that these arguments take in all of a client's deliveries: 300 delivered
        // − 100 returned = 200.
        auto funds = [this](int client) {
            TInvFundCalc calc(f.S.get());
            calc.Calc(-1, -1, QDate(), QDate());
            double inv = 0, uinv = 0;
            calc.GetFunds(client, inv, uinv);
            return qMakePair(inv, uinv);
        };
        QCOMPARE(funds(1), qMakePair(0.0, 200.0)); // 300 delivered, 100 returned
        const TSlInvBill bill(f.S.get(), &f.Wang);
        RSlInv inv = NewInvoice(1, QStringLiteral("NO1"), {11});
        QZ_SAVE(bill, inv);
        QCOMPARE(funds(1), qMakePair(200.0, 0.0));
        QCOMPARE(funds(2), qMakePair(0.0, 7.0));
        QString m;
        QVERIFY2(bill.DropBill(inv, m), qPrintable(m));
        QCOMPARE(StoredLines(*f.S, inv.Id), QList<int>{});
        // Dropping removes the invoice lines, so the 200 is not invoiced again.
        QCOMPARE(funds(1), qMakePair(0.0, 200.0));
    }

    void returnLineCountsNegative_data() {
        AddColumns<bool, double, double>({"onInvoice", "invoiced", "notInvoiced"});
        AddRow("invoiced", true, -100.0, 0.0);
        AddRow("not invoiced", false, 0.0, -100.0);
    }
    void returnLineCountsNegative() {
        QFETCH(bool, onInvoice);
        QFETCH(double, invoiced);
        QFETCH(double, notInvoiced);
        if (onInvoice) {
            f.Invoice(1, 1, D(3, 10), QStringLiteral("R1"), {21});
        }
        // only the return's period (delivery date 3-06, invoice date 3-10)
        TInvFundCalc calc(f.S.get());
        // Client 1, with the period from the return's delivery date to the invoice date.
        calc.Calc(1, -1, D(3, 6), D(3, 10));
        // Both outputs start at 1, so a 0 in the expectations proves GetFunds wrote it.
        double inv = 1, uinv = 1;
        calc.GetFunds(1, inv, uinv);
        QCOMPARE(inv, invoiced);
        QCOMPARE(uinv, notInvoiced);
    }

    void deletedDeliveryLineLoadsEmpty() {
        f.Invoice(1, 1, D(3, 10), QStringLiteral("N"), {11, 12});
        f.S->Execute(QStringLiteral("delete from saledl where dlId=12"));
        RSlInv inv;
        QVERIFY(TSlInvBill(f.S.get(), &f.Wang).LoadBill(1, inv));
        QCOMPARE(inv.Lines.size(), 2);
        const RSlInvdl& gone = inv.Lines[1];
        QCOMPARE(gone.SaledlId, 12);
        QVERIFY(gone.WareName.isEmpty() && gone.WareCode.isEmpty() && gone.WareUnit.isEmpty());
        QCOMPARE(gone.WareId, 0);
        // With no delivery line to read, the goods fields are empty, WareId is 0 and the amounts
        // are unset.
        QVERIFY(!gone.Qty && !gone.Price && !gone.Fund);
        QCOMPARE(inv.Lines[0].WareName, QStringLiteral("螺丝"));
    }

    void list_data() {
        AddColumns<QString, QVariant, QList<int>>({"criterion", "value", "ids"});
        // An empty criterion leaves the search unfiltered.
        AddRow("all", "", QVariant(), QList<int>{1, 2, 3});
        AddRow("unchecked only", "Checks", QVariant(false), QList<int>{1, 3});
        AddRow("checked only", "Checks", QVariant(true), QList<int>{2});
        AddRow("one bill", "BillId", QVariant(2), QList<int>{2});
        AddRow("client", "ClientId", QVariant(2), QList<int>{3});
        AddRow("handler", "HandmanId", QVariant(2), QList<int>{2});
        // "b-0" finds B-02 and B-03, so the match ignores case.
        AddRow("number contains", "InvNo", QVariant("b-0"), QList<int>{2, 3});
        AddRow("code contains", "InvCode", QVariant("44"), QList<int>{3});
        AddRow("from date", "BeginDate", QVariant(TBalancesFixture::At(D(3, 20))),
               QList<int>{2, 3});
        // Invoice b, dated 3-20 at midnight, is still inside an end date of 3-20.
        AddRow("to date, whole day at midnight", "EndDate",
               QVariant(TBalancesFixture::At(D(3, 20))), QList<int>{1, 2});
    }
    void list() {
        QFETCH(QString, criterion);
        QFETCH(QVariant, value);
        QFETCH(QList<int>, ids);
        // Employee 2 exists only for invoice b's handler.
        f.S->Execute(QStringLiteral("insert into employee(Id,Name) values (2,'李四')"));
        const TSlInvBill bill(f.S.get(), &f.Wang);
        RSlInv a = NewInvoice(1, QStringLiteral("A-01"), {11});
        a.InvDate = TBalancesFixture::At(D(3, 10));
        RSlInv b = NewInvoice(1, QStringLiteral("B-02"), {12});
        b.HandmanId = 2;
        RSlInv c = NewInvoice(2, QStringLiteral("B-03"), {31});
        c.InvCode = QStringLiteral("4400");
        c.InvDate = TBalancesFixture::At(D(3, 25));
        QZ_SAVE(bill, a);
        QZ_SAVE(bill, b);
        QZ_SAVE(bill, c);
        // Only b is checked, which splits the Checks rows.
        QVERIFY(TSlInvBill(f.S.get(), &f.Li).CheckBill(b));

        TSlInvWhere where;
        if (!criterion.isEmpty()) {
            where.FieldByName(criterion)->SetValue(value);
        }
        TSlInvSet set(f.S.get());
        set.Search(where);
        QList<int> got;
        for (set.First(); !set.Eof(); set.Next()) {
            got << set.IdFld->AsInteger();
        }
        QCOMPARE(got, ids);
        if (ids.contains(2)) {
            QVERIFY(set.Locate(QStringLiteral("Id"), 2));
            QCOMPARE(set.HandmanNameFld->AsString(), QStringLiteral("李四"));
            QCOMPARE(set.ClientNameFld->AsString(), QStringLiteral("宁波东海电子"));
            QCOMPARE(set.CheckmanFld->AsString(), QStringLiteral("li"));
            QCOMPARE(set.NoteFld->AsString(), QStringLiteral("首张"));
        }
    }

    // From the sales details: a line already on an invoice stays out; the new invoice is for
    // the lines' client and salesman, dated today, with the signed amounts of the details.
    void fromSaleDetails() {
        f.Invoice(5, 1, D(3, 10), QStringLiteral("OLD"), {12});
        TSaleWhere where;
        where.ClientIdFld->SetValue(1);
        TSaleDetails details(f.S.get());
        details.Search(where);
        QVector<RSaleDetail> picked;
        for (details.First(); !details.Eof(); details.Next()) {
            picked << details.AsData();
        }
        std::sort(picked.begin(), picked.end(),
                  [](const RSaleDetail& a, const RSaleDetail& b) { return a.dlId < b.dlId; });
        QCOMPARE(picked.size(), 3);
        const TSlInvBill bill(f.S.get(), &f.Wang);
        RSlInv inv;
        QVERIFY(bill.FromSaleDetails(picked, inv));
        QCOMPARE(inv.Id, 0);
        QCOMPARE(inv.ClientId, 1);
        QCOMPARE(inv.HandmanId, 1);
        QCOMPARE(inv.Billman, QStringLiteral("wang"));
        QVERIFY(inv.Note.isEmpty());
        // Dated today on the server clock, at midnight.
        QCOMPARE(inv.InvDate.date(), f.S->ServerNow().date());
        QCOMPARE(inv.InvDate.time(), QTime(0, 0));
        QVERIFY(!inv.CheckTime.isValid());
        QList<int> lines;
        double total = 0;
        for (const RSlInvdl& l : inv.Lines) {
            lines << l.SaledlId;
            total += l.Fund.value_or(0);
        }
        QCOMPARE(lines, (QList<int>{11, 21}));
        QCOMPARE(inv.Lines[0].dlNote, QStringLiteral("甲"));
        QCOMPARE(inv.Lines[0].WareName, QStringLiteral("螺丝"));
        QCOMPARE(inv.Lines[1].Qty.value_or(0), -10.0); // the return, signed
        // 200 + (−10 × 10) = 100.
        QCOMPARE(SlInvTotalFund(inv.Lines), 100.0);
        QCOMPARE(inv.Lines[0].Tax.value_or(-1), 0.0);

        RSlInv none;
        // Both an empty pick and a pick of only invoiced lines produce no invoice.
        QVERIFY(!bill.FromSaleDetails({}, none));
        QVERIFY(!bill.FromSaleDetails({picked[1]}, none)); // only the invoiced one
    }
};

QZ_REGISTER_TEST(InvoiceTest)

// The checks the invoice window makes before saving, and its line set; no database needed.
class InvoiceCheckTest : public QObject {
    Q_OBJECT

private slots:
    void requiredItems_data() {
        AddColumns<int, QString, int, QString>({"client", "invNo", "handman", "text"});
        AddRow("complete", 1, "N1", 1, "");
        // Client 0 or −1 and handler −1 count as missing. The text starts with "\r\n" and lists
        // the missing items joined by ", ".
        AddRow("nothing", -1, "", -1, "\r\n必须填写以下项目: 客户名称, 发票号码, 经手");
        // An invoice number of only spaces counts as missing.
        AddRow("number only", 1, "  ", 1, "\r\n必须填写以下项目: 发票号码");
        AddRow("client and handler", 0, "N1", -1, "\r\n必须填写以下项目: 客户名称, 经手");
    }
    void requiredItems() {
        QFETCH(int, client);
        QFETCH(QString, invNo);
        QFETCH(int, handman);
        QFETCH(QString, text);
        RSlInv inv;
        inv.ClientId = client;
        inv.InvNo = invNo;
        inv.HandmanId = handman;
        QStringList missing;
        QCOMPARE(SlInvRequiredText(inv, &missing), text);
        QCOMPARE(missing.isEmpty(), text.isEmpty());
    }

    void lineChecks_data() {
        AddColumns<QList<int>, QString>({"saledlIds", "text"});
        AddRow("no lines", QList<int>{}, "\r\n明细不能为空,至少需要添加一条记录");
        AddRow("distinct", QList<int>{5, 7}, "");
        // Each ordered pair of equal lines is reported, so one pair gives two messages and three
        // equal lines give 3 × 2 = 6.
        AddRow("pair named twice", QList<int>{5, 7, 5},
               "\r\n明细第 1 行与第 3 行的记录重复.\r\n明细第 3 行与第 1 行的记录重复.");
        AddRow("three of a kind", QList<int>{4, 4, 4},
               "\r\n明细第 1 行与第 2 行的记录重复.\r\n明细第 1 行与第 3 行的记录重复."
               "\r\n明细第 2 行与第 1 行的记录重复.\r\n明细第 2 行与第 3 行的记录重复."
               "\r\n明细第 3 行与第 1 行的记录重复.\r\n明细第 3 行与第 2 行的记录重复.");
    }
    void lineChecks() {
        QFETCH(QList<int>, saledlIds);
        QFETCH(QString, text);
        RSlInvdls lines;
        for (int id : saledlIds) {
            lines << InvLine(id);
        }
        QCOMPARE(SlInvLinesText(lines), text);
    }

    void totalFund_data() {
        AddColumns<QList<double>, double>({"funds", "total"});
        // The total is rounded to two decimals: 30.123 → 30.12, 2.675 → 2.68, and 100 − 30.005 =
        // 69.995 → 70.00.
        AddRow("10.123 + 20", QList<double>{10.123, 20}, 30.12);
        AddRow("half up from binary", QList<double>{1.675, 1}, 2.68);
        AddRow("return line, half away from zero", QList<double>{100, -30.005}, 70.0);
    }
    void totalFund() {
        QFETCH(QList<double>, funds);
        QFETCH(double, total);
        RSlInvdls lines;
        for (double v : funds) {
            lines << InvLine(1, v);
        }
        QCOMPARE(SlInvTotalFund(lines), total);
    }

    // The window's lines: every row, in order, Null amounts kept, a pending edit included.
    void lineSetRoundTrip() {
        RSlInvdls lines;
        RSlInvdl a = InvLine(11, 200, QStringLiteral("甲"));
        a.dlId = 3;
        a.WareName = QStringLiteral("螺丝");
        a.Qty = 10.0;
        lines << a << InvLine(12);
        // Empties the amount so that the round trip must keep it empty rather than 0.
        lines[1].Fund.reset();
        TSlInvdlSet set;
        set.SetAsDatas(lines);
        // Loading the lines puts the cursor on the first row.
        QCOMPARE(set.RecNo(), 1);
        QCOMPARE(set.FundFld->DisplayFormat(), QStringLiteral("0.00"));
        set.Last();
        set.Edit();
        set.dlNoteFld->SetValue(QStringLiteral("改"));
        // The last row's edit is not posted, yet AsDatas must include the new note.
        const RSlInvdls back = set.AsDatas();
        QCOMPARE(back.size(), 2);
        QCOMPARE(back[0].dlId, 3);
        QCOMPARE(back[0].SaledlId, 11);
        QCOMPARE(back[0].WareName, QStringLiteral("螺丝"));
        QCOMPARE(back[0].Qty.value_or(0), 10.0);
        QCOMPARE(back[0].Fund.value_or(0), 200.0);
        QVERIFY(!back[0].Tax);
        QCOMPARE(back[1].SaledlId, 12);
        QVERIFY(!back[1].Fund);
        QCOMPARE(back[1].dlNote, QStringLiteral("改"));
        // Reading the lines back leaves the cursor on the row it was on.
        QCOMPARE(set.RecNo(), 2);
    }
};

QZ_REGISTER_TEST(InvoiceCheckTest)

#include "InvoiceTest.moc"
