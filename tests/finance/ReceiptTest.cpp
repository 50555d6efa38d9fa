/*
 * Tests the receipt bill: TReceiptBill saves a receipt head with its lines, loads it with the
 * joined names, drops it, and refuses changes made from a stale copy or by an operator who is not
 * the maker. TReceiptSet and TReceiptFinder search and walk the stored receipts. TReceiptdlSet,
 * ReceiptSaveCheck, SumReceiptLines and ReceiptLineForSale cover the values the window works with.
 * Each slot starts on a database that the fixture sets up in init and resets in cleanup, and f.S
 * and f.S2 act as two workstations. Failure cases take Dump of the record and snapshots of the
 * rows before the call and compare them afterwards, which shows that nothing changed.
 */
#include "DataRows.h"
#include "FinanceFixture.h"
#include "ScriptedPrompt.h"
#include "TestRegistry.h"
#include "core/Common.h"
#include "core/Errors.h"
#include "finance/ReceiptSet.h"

#include <QTest>

namespace {

// Reads one receipt's line keys straight from receiptdl in key order, so the database can be
// compared with the in-memory record without going through LoadBill; mastId is formatted into the
// SQL text.
QList<int> StoredLineIds(TDatabase& db, int mastId) {
    QList<int> ids;
    QSqlQuery q = db.Query(
        QStringLiteral("select dlId from receiptdl where MastId=%1 order by dlId").arg(mastId));
    while (q.next()) {
        ids << q.value(0).toInt();
    }
    return ids;
}

// Gives the record's line keys in list order, after a save the keys the bill assigned, for
// comparison with StoredLineIds or with another record.
QList<int> LineIds(const RReceipt& r) {
    QList<int> ids;
    for (const RReceiptdl& l : r.Lines) {
        ids << l.dlId;
    }
    return ids;
}

} // namespace

class ReceiptTest : public QObject {
    Q_OBJECT

    TFinanceFixture f;

    // A receipt of wang with two lines, saved on workstation 1.
    RReceipt SavedReceipt() {
        TReceiptBill bill(f.S.get(), &f.Wang);
        RReceipt r = ReceiptOf(f.Day(2012, 1, 9), {ReceiptLine(1, 200, 10), ReceiptLine(2, 50)});
        // The maker is set explicitly, so the guard cases compare the acting operator against this
        // login.
        r.Billman = f.Wang.LoginId;
        QString message;
        // A failed save only logs a warning; callers that depend on it check that r.Id is
        // positive.
        if (!bill.SaveBill(r, message)) {
            qWarning("%s", qPrintable(message));
        }
        return r;
    }

private slots:
    // Every slot starts from a freshly set up fixture; when setup fails, the database error is the
    // failure text.
    void init() { QVERIFY2(f.Setup(), qPrintable(f.Db->Error())); }
    void cleanup() { f.Reset(); }

    void savedReceiptLoadsWithItsLinesAndNames() {
        TReceiptBill bill(f.S.get(), &f.Wang);
        RReceipt r = ReceiptOf(f.Day(2012, 1, 9), {ReceiptLine(1, 200, 10), ReceiptLine(2, 50)});
        r.OtherFund = 0.5;
        r.Note = QStringLiteral("一月货款");
        // Fills PayFund and DisFund from the lines before saving.
        SumReceiptLines(r);
        QZ_SAVE(bill, r);
        QCOMPARE(r.Id, 1);
        // The number is the prefix, the server's year and month, then a four-digit sequence; the
        // first receipt of the month gets 0001.
        QCOMPARE(r.Code, "FK" + f.S->ServerNow().toString("yyMM") + "0001");
        QCOMPARE(r.Billman, QStringLiteral("wang")); // the maker defaults to the operator
        QVERIFY(r.BillTime.isValid());
        QCOMPARE(LineIds(r).size(), 2);
        // Line keys are assigned on save and rise in line order.
        QVERIFY(r.Lines[0].dlId >= 1 && r.Lines[1].dlId > r.Lines[0].dlId);
        QCOMPARE(r.Lines[1].MastId, r.Id);

        RReceipt loaded;
        // Reloads through the second connection as another operator, so the names are joined from
        // stored rows and do not come from the saved record.
        QVERIFY(TReceiptBill(f.S2.get(), &f.Li).LoadBill(r.Id, loaded));
        QCOMPARE(loaded.ClientName, QStringLiteral("宁波东海电子"));
        QCOMPARE(loaded.BankName, QStringLiteral("现金"));
        QCOMPARE(loaded.HandmanName, QStringLiteral("张三"));
        QCOMPARE(loaded.DeptName, QStringLiteral("销售一部"));
        // Worked numbers: line payments 200 + 50 give PayFund 250, and the one discount gives 10;
        // TotalFund 350.5 is 250 plus the advance payment 100 plus OtherFund 0.5, so the discount
        // is not part of the total.
        QCOMPARE(loaded.PayFund, 250.0);
        QCOMPARE(loaded.DisFund, 10.0);
        QCOMPARE(loaded.TotalFund, 350.5);
        QCOMPARE(loaded.Note, r.Note);
        QCOMPARE(loaded.BillTime, r.BillTime);
        // Saving leaves the bill unchecked.
        QVERIFY(!loaded.CheckTime.isValid());
        QCOMPARE(loaded.Lines.size(), 2);
        // the delivery's date, salesman and stored total come with each line
        QCOMPARE(loaded.Lines[1].SaleCode, QStringLiteral("CG12010002"));
        QCOMPARE(loaded.Lines[1].SaleDate, f.Day(2012, 1, 6));
        QCOMPARE(loaded.Lines[1].Saleman, QStringLiteral("李四"));
        // ShldFund is optional; value_or(-1) makes a missing value fail the comparison instead of
        // passing silently.
        QCOMPARE(loaded.Lines[1].ShldFund.value_or(-1), 150.5);
        QCOMPARE(loaded.Lines[0].dlDisFund, 10.0);
        QCOMPARE(LineIds(loaded), LineIds(r));

        RReceipt missing;
        // Loading a key that has no row returns false and leaves the record's Id at 0.
        QVERIFY(!bill.LoadBill(r.Id + 1, missing));
        QCOMPARE(missing.Id, 0);
    }

    void aReceiptWithoutLinesDeletesItsStoredLines() {
        TReceiptBill bill(f.S.get(), &f.Wang);
        RReceipt r = SavedReceipt();
        QCOMPARE(StoredLineIds(*f.S, r.Id).size(), 2);
        // With no lines, SumReceiptLines makes PayFund 0, and the save must delete every stored
        // line of this head.
        r.Lines.clear();
        SumReceiptLines(r);
        QZ_SAVE(bill, r);
        QVERIFY(StoredLineIds(*f.S, r.Id).isEmpty());
        RReceipt loaded;
        QVERIFY(bill.LoadBill(r.Id, loaded));
        QCOMPARE(loaded.PayFund, 0.0);
        QCOMPARE(loaded.TotalFund, 100.0); // the advance payment alone
    }

    void removingALineDeletesOnlyThatLine() {
        TReceiptBill bill(f.S.get(), &f.Wang);
        RReceipt r = ReceiptOf(f.Day(2012, 1, 9),
                               {ReceiptLine(1, 10), ReceiptLine(2, 20), ReceiptLine(1, 30)});
        QZ_SAVE(bill, r);
        const QList<int> before = LineIds(r);
        // another receipt's line must survive the removal
        RReceipt other = ReceiptOf(f.Day(2012, 1, 9), {ReceiptLine(2, 5)});
        QZ_SAVE(bill, other);

        // Removes the middle line, so the old third line moves to index 1 and its amount changes
        // to 35, and appends a new line that has no key yet.
        r.Lines.removeAt(1);
        r.Lines[1].dlPayFund = 35;
        r.Lines << ReceiptLine(2, 40);
        QZ_SAVE(bill, r);
        const QList<int> after = StoredLineIds(*f.S, r.Id);
        QCOMPARE(after.size(), 3);
        // The lines that were kept keep their keys, before[0] and before[2], rather than being
        // deleted and inserted again.
        QCOMPARE(after[0], before[0]);
        QCOMPARE(after[1], before[2]);
        QVERIFY(after[2] > other.Lines[0].dlId); // the new line got a new key
        QCOMPARE(LineIds(r), after);
        QCOMPARE(StoredLineIds(*f.S, other.Id), LineIds(other));
        // The changed amount was written in place to the row that kept key before[2].
        QCOMPARE(
            f.S->ScalarValue(
                   QStringLiteral("select dlPayFund from receiptdl where dlId=%1").arg(before[2]))
                .toDouble(),
            35.0);
    }

    // Another workstation changed the receipt meanwhile, or the operator is not its maker:
    // the guarded statements change nothing, neither in the database nor in the record, and
    // the message says why.
    void guardsAgainstOtherWorkstations_data() {
        // action is save or drop; meanwhile is what workstation 2 does first: check, delete, claim
        // or nothing; actor is the operator who then tries.
        AddColumns<QString, QString, QString, QString>(
            {"action", "meanwhile", "actor", "expected"});
        // %1 is replaced with the check time, which is only known once the check has run.
        AddRow("save checked", "save", "check", "wang", "单据已经被用户li在%1时审核.");
        AddRow("save deleted", "save", "delete", "wang", "单据已经被删除.");
        AddRow("save other maker", "save", "", "zhao",
               "操作员zhao不是单据的编制人wang,不允许修改.");
        // For a save, a check made meanwhile is reported before the maker mismatch.
        AddRow("save other maker, checked", "save", "check", "zhao", "单据已经被用户li在%1时审核.");
        AddRow("drop checked", "drop", "check", "wang", "单据已经被其他用户li审核,不允许删除.");
        AddRow("drop deleted", "drop", "delete", "wang", "记录已经被其他用户删除.");
        // For a drop, the maker mismatch is reported before the check made meanwhile.
        AddRow("drop checked, other operator", "drop", "check", "zhao",
               "操作员zhao不是单据的编制人wang,不允许删除.");
        // the guard is the acting operator, never the maker the record claims
        AddRow("drop other maker", "drop", "", "zhao",
               "操作员zhao不是单据的编制人wang,不允许删除.");
        // The record claims zhao as maker, yet the message still names wang, so the maker compared
        // is the stored one.
        AddRow("drop other maker, record claims him", "drop", "claim", "zhao",
               "操作员zhao不是单据的编制人wang,"
               "不允许删除.");
    }
    void guardsAgainstOtherWorkstations() {
        QFETCH(QString, action);
        QFETCH(QString, meanwhile);
        QFETCH(QString, actor);
        QFETCH(QString, expected);
        RReceipt r = SavedReceipt();
        QVERIFY(r.Id > 0);
        // li on the second workstation performs the meanwhile step.
        TReceiptBill other(f.S2.get(), &f.Li);
        if (meanwhile == "check") {
            RReceipt copy = r;
            // Checks a copy so that r keeps the unchecked state the first workstation last loaded.
            QVERIFY(other.CheckBill(copy));
            if (expected.contains("%1")) {
                expected = expected.arg(LongDateText(copy.CheckTime));
            }
        } else if (meanwhile == "delete") {
            // Removes every receipt and line behind the first workstation's back.
            f.S2->Execute(QStringLiteral("delete from receiptdl"));
            f.S2->Execute(QStringLiteral("delete from receipt"));
        } else if (meanwhile == "claim") {
            r.Billman = QStringLiteral("zhao");
        }
        // Snapshots of both tables taken after the meanwhile step; any write by the refused call
        // would show up in the comparisons at the end.
        const QStringList heads = f.Rows(*f.S, "receipt");
        const QStringList lines = f.Rows(*f.S, "receiptdl");

        // the other operator works at the second workstation
        TReceiptBill bill(actor == "wang" ? f.S.get() : f.S2.get(),
                          actor == "wang" ? &f.Wang : &f.Zhao);
        // The change touches the head, removes a stored line and adds a new one, so a partial
        // write to either table would be detected.
        RReceipt changed = r;
        changed.Prefund = 999;
        changed.Lines.removeFirst();
        changed.Lines << ReceiptLine(1, 1);
        SumReceiptLines(changed);
        // Taken before the call to prove that the refused call leaves the record as it was, with
        // no new keys or numbers.
        const QString before = Dump(changed);
        QString message;
        if (action == "save") {
            QVERIFY(!bill.SaveBill(changed, message));
        } else {
            QVERIFY(!bill.DropBill(changed, message));
        }
        QCOMPARE(message, expected);
        QCOMPARE(Dump(changed), before);
        QCOMPARE(f.Rows(*f.S, "receipt"), heads);
        QCOMPARE(f.Rows(*f.S, "receiptdl"), lines);
    }

    void theMakerDropsHeadAndLines() {
        RReceipt r = SavedReceipt();
        // A second receipt whose head and lines must survive the drop.
        RReceipt kept = SavedReceipt();
        QString message;
        // The maker may drop from the other workstation; the message is shown if the drop is
        // refused.
        QVERIFY2(TReceiptBill(f.S2.get(), &f.Wang).DropBill(r, message), qPrintable(message));
        RReceipt gone;
        QVERIFY(!TReceiptBill(f.S.get(), &f.Wang).LoadBill(r.Id, gone));
        QVERIFY(StoredLineIds(*f.S, r.Id).isEmpty());
        QCOMPARE(StoredLineIds(*f.S, kept.Id), LineIds(kept));
    }

    // A statement error rolls the whole save back and reaches the caller; the record stays.
    void aFailingStatementRollsBackAndRaises() {
        // Without the line table, the line statements of the save fail inside its transaction.
        f.S->Execute(QStringLiteral("drop table receiptdl"));
        TReceiptBill bill(f.S.get(), &f.Wang);
        RReceipt r = ReceiptOf(f.Day(2012, 1, 9), {ReceiptLine(1, 10)});
        const QString before = Dump(r);
        QString message;
        // The database error is thrown to the caller instead of being returned as false with a
        // message.
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, bill.SaveBill(r, message));
        QCOMPARE(Dump(r), before);
        // The head insert was rolled back as well, and the closed transaction shows nothing is
        // left pending.
        QCOMPARE(f.S->ScalarValue(QStringLiteral("select count(*) from receipt")).toInt(), 0);
        QVERIFY(!f.S->InTransaction());
    }

    void checkingNeedsRight26AndOnlyTheCheckerUnchecks() {
        RReceipt r = SavedReceipt();
        // Shared check/uncheck scenario run on table receipt with right 26.
        CheckOnlyByTheChecker<TReceiptBill, RReceipt>(f, r, "receipt", 26);
        // Failures inside the helper only end the helper, so this slot stops here itself.
        if (QTest::currentTestFailed()) {
            return;
        }
        // unchecked, the maker may change it again
        RReceipt stored;
        r.Prefund = 1;
        // After the uncheck, the maker's save succeeds again and stores the new advance payment.
        QZ_SAVE(TReceiptBill(f.S.get(), &f.Wang), r);
        QVERIFY(TReceiptBill(f.S.get(), &f.Wang).LoadBill(r.Id, stored));
        QCOMPARE(stored.Prefund, 1.0);
    }

    void neighboursAreZeroAtTheEnds() {
        TReceiptBill bill(f.S.get(), &f.Wang);
        // The lambda saves a fresh receipt each time the helper needs another neighbour.
        CheckNeighbours<TReceiptBill, RReceipt>(bill, [this] { return SavedReceipt(); });
    }

    // Dates with a time of day: the begin day from midnight, the end day up to its last
    // second, whatever time the criteria carry.
    void searchByDateIncludesTheWholeEndDay_data() {
        // The rows are saved at 02-29 23:59:59, 03-01, 03-31 midnight, 03-31 23:59:59 and 04-01,
        // and each row's note is its time down to the minute.
        AddColumns<QDateTime, QDateTime, QStringList>({"from", "to", "notes"});
        const QDateTime noon1 = QDateTime(QDate(2012, 3, 1), QTime(12, 0));
        const QDateTime noon31 = QDateTime(QDate(2012, 3, 31), QTime(12, 0));
        // Both bounds are at noon, yet 03-01 00:00 and 03-31 23:59:59 are found: the begin time
        // drops back to midnight and the end time moves up to the day's last second.
        AddRow("march", noon1, noon31, QStringList{"03-01 00:00", "03-31 00:00", "03-31 23:59"});
        AddRow("from only", noon31, QDateTime(),
               QStringList{"03-31 00:00", "03-31 23:59", "04-01 00:00"});
        // The end bound at midnight of 02-29 still takes in the row saved at 23:59:59 that day.
        AddRow("to only", QDateTime(), QDateTime(QDate(2012, 2, 29), QTime(0, 0)),
               QStringList{"02-29 23:59"});
        AddRow(
            "none", QDateTime(), QDateTime(),
            QStringList{"02-29 23:59", "03-01 00:00", "03-31 00:00", "03-31 23:59", "04-01 00:00"});
    }
    void searchByDateIncludesTheWholeEndDay() {
        QFETCH(QDateTime, from);
        QFETCH(QDateTime, to);
        QFETCH(QStringList, notes);
        TReceiptBill bill(f.S.get(), &f.Wang);
        const QList<QDateTime> dates{
            QDateTime(QDate(2012, 2, 29), QTime(23, 59, 59)), f.Day(2012, 3, 1), f.Day(2012, 3, 31),
            QDateTime(QDate(2012, 3, 31), QTime(23, 59, 59)), f.Day(2012, 4, 1)};
        for (const QDateTime& d : dates) {
            RReceipt r = ReceiptOf(d, {});
            // The note records the saved time, so the rows found can be identified from the list
            // by their notes.
            r.Note = d.toString("MM-dd HH:mm");
            QZ_SAVE(bill, r);
        }
        TReceiptSet set(f.S.get());
        // An invalid QDateTime leaves the criterion unset.
        if (from.isValid()) {
            set.Where->BizDate1Fld->SetValue(from);
        }
        if (to.isValid()) {
            set.Where->BizDate2Fld->SetValue(to);
        }
        // Search returns the number of rows found, and they are expected in date order.
        QCOMPARE(set.Search(), notes.size());
        QStringList found;
        for (set.First(); !set.Eof(); set.Next()) {
            found << set.NoteFld->AsString();
        }
        QCOMPARE(found, notes);
    }

    // The list carries the names and the total received with its amount in words, summed in
    // fixed-point arithmetic (0.1 + 0.2 is 0.3, not 0.30000000000000004).
    void listShowsNamesAndCalculatedTotals() {
        TReceiptBill bill(f.S.get(), &f.Wang);
        // The line pays 0.1 with a discount of 5; with Prefund 0.2 and OtherFund 1000 the
        // calculated total must be exactly 1000.3.
        RReceipt r = ReceiptOf(f.Day(2012, 1, 9), {ReceiptLine(1, 0.1, 5)});
        r.Prefund = 0.2;
        r.OtherFund = 1000;
        SumReceiptLines(r);
        QZ_SAVE(bill, r);
        // A second receipt that the BillIdFld criterion must leave out.
        RReceipt other = ReceiptOf(f.Day(2012, 1, 9), {});
        QZ_SAVE(bill, other);

        TReceiptSet set(f.S.get());
        set.Where->BillIdFld->SetValue(r.Id);
        QCOMPARE(set.Search(), 1);
        QCOMPARE(set.IdFld->AsInteger(), r.Id);
        QCOMPARE(set.ClientNameFld->AsString(), QStringLiteral("宁波东海电子"));
        QCOMPARE(set.BankNameFld->AsString(), QStringLiteral("现金"));
        QCOMPARE(set.HandmanNameFld->AsString(), QStringLiteral("张三"));
        QCOMPARE(set.DeptNameFld->AsString(), QStringLiteral("销售一部"));
        // Compared with == because QCOMPARE on doubles tolerates small differences and would hide
        // a floating-point sum.
        QVERIFY(set.TotalFundCalcFld->AsFloat() == 1000.3);
        QCOMPARE(set.TotalFundCnCalcFld->AsString(), QStringLiteral("壹仟元叁角"));
        QCOMPARE(set.DisFundFld->AsFloat(), 5.0);
    }

    void finderWalksItsListAndIsFalseBeforeASearch() {
        TReceiptFinder finder(f.S.get());
        IBillFinder& find = finder;
        // The -7 sentinel shows that each call that returns false leaves id untouched.
        int id = -7;
        QVERIFY(!find.PriorRow(id));
        QVERIFY(!find.NextRow(id));
        QVERIFY(!find.CurrentRow(id));
        QCOMPARE(id, -7);

        TReceiptBill bill(f.S.get(), &f.Wang);
        QList<int> ids;
        for (int day : {3, 10, 20, 28}) {
            RReceipt r = ReceiptOf(f.Day(2012, 2, day), {});
            QZ_SAVE(bill, r);
            ids << r.Id;
        }
        // criteria left from before are cleared by Find
        finder.Where->BillIdFld->SetValue(ids[0]);
        // Days 10 and 20 are both inclusive, giving ids[1] and ids[2]; the BillIdFld of ids[0]
        // left over from before would have excluded both.
        QCOMPARE(find.Find(QDate(2012, 2, 10), true, QDate(2012, 2, 20), true), 2);
        QVERIFY(find.CurrentRow(id));
        QCOMPARE(id, ids[1]);
        QVERIFY(find.PriorRow(id)); // stays on the first row
        QCOMPARE(id, ids[1]);
        QVERIFY(find.NextRow(id));
        QCOMPARE(id, ids[2]);
        QVERIFY(find.NextRow(id)); // stays on the last row
        QCOMPARE(id, ids[2]);

        // From day 21 with no end, only the bill of day 28 remains.
        QCOMPARE(find.Find(QDate(2012, 2, 21), true, QDate(), false), 1);
        QVERIFY(find.CurrentRow(id));
        QCOMPARE(id, ids[3]);
        // Up to day 10 with no beginning, the bills of days 3 and 10 remain.
        QCOMPARE(find.Find(QDate(), false, QDate(2012, 2, 10), true), 2);
        QCOMPARE(find.Find(QDate(), false, QDate(), false), 4);
        // No rows: the walk methods return false again and leave id untouched.
        QCOMPARE(find.Find(QDate(2013, 1, 1), true, QDate(), false), 0);
        id = -7;
        QVERIFY(!find.NextRow(id));
        QVERIFY(!find.PriorRow(id));
        QCOMPARE(id, -7);
    }

    void lineSetGivesBackWhatItWasGivenWithPendingInput() {
        RReceiptdls lines{ReceiptLine(1, 200, 10), ReceiptLine(2, 50)};
        // The first line carries every loaded field, so the round trip covers each one.
        lines[0].dlId = 4;
        lines[0].MastId = 2;
        lines[0].Saleman = QStringLiteral("张三");
        lines[0].SaleDate = f.Day(2012, 1, 5);
        lines[0].ShldFund = 300.0;
        lines[0].dlNote = QStringLiteral("尾款");
        // An optional set to 0 must come back set, distinct from the missing value on the first
        // line.
        lines[1].RecpFund = 0.0;
        TReceiptdlSet set;
        set.SetAsDatas(lines);
        // After SetAsDatas the cursor is on the first row; RecNo counts from 1.
        QCOMPARE(set.RecNo(), 1);
        set.Last();
        set.Edit();
        set.dlRecFundFld->SetValue(45.5); // typed, not yet posted
        RReceiptdls expected = lines;
        // The value typed into dlRecFundFld comes back as dlPayFund.
        expected[1].dlPayFund = 45.5;
        const RReceiptdls back = set.AsDatas();
        QCOMPARE(back.size(), 2);
        // Each line is wrapped in a receipt so that Dump can compare all of its fields.
        for (int i = 0; i < 2; ++i) {
            RReceipt a;
            RReceipt b;
            a.Lines = {back[i]};
            b.Lines = {expected[i]};
            QCOMPARE(Dump(a), Dump(b));
        }
        QCOMPARE(set.RecNo(), 2); // the current row stays
        // AsDatas has included the pending edit and left the set in Browse.
        QCOMPARE(set.State(), TDataSetState::Browse);
    }

    // The checks the window runs before saving, first the required entries, then the lines.
    void checksBeforeSaving_data() {
        // sign 0 and keys 0 or -1 count as not chosen; the expected text lists the missing items
        // in a fixed order, each message starting with CR LF.
        AddColumns<int, int, int, int, QList<int>, QString>(
            {"sign", "client", "bank", "handman", "sales", "expected"});
        const QList<int> none;
        AddRow("complete, no lines", 1, 1, 1, 1, none, "");
        // Direction -1, a refund, counts as chosen.
        AddRow("refund, two deliveries", -1, 1, 2, 2, QList<int>{1, 2}, "");
        AddRow("nothing chosen", 0, 0, 0, 0, none,
               "\r\n必须填写以下项目: 方向, 单位, 帐户, 经手人");
        AddRow("-1 means not chosen", 1, -1, 1, -1, none, "\r\n必须填写以下项目: 单位, 经手人");
        AddRow("account only", 1, 1, 0, 1, none, "\r\n必须填写以下项目: 帐户");
        // Duplicate lines are not reported while required entries are missing.
        AddRow("missing entries before duplicates", 0, 1, 1, 1, QList<int>{1, 1},
               "\r\n必须填写以下项目: 方向");
        // A duplicate is reported once for each ordered pair: sales 1, 2, 1 yield the pairs 1–3
        // and 3–1.
        AddRow("a duplicated pair twice", 1, 1, 1, 1, QList<int>{1, 2, 1},
               "\r\n明细第 1 行与第 3 行的记录重复\r\n明细第 3 行与第 1 行的记录重复");
        // Three equal lines give all six ordered pairs, grouped by the first row.
        AddRow("three times the same", 1, 1, 1, 1, QList<int>{2, 2, 2},
               "\r\n明细第 1 行与第 2 行的记录重复\r\n明细第 1 行与第 3 行的记录重复"
               "\r\n明细第 2 行与第 1 行的记录重复\r\n明细第 2 行与第 3 行的记录重复"
               "\r\n明细第 3 行与第 1 行的记录重复\r\n明细第 3 行与第 2 行的记录重复");
    }
    void checksBeforeSaving() {
        QFETCH(int, sign);
        QFETCH(int, client);
        QFETCH(int, bank);
        QFETCH(int, handman);
        QFETCH(QList<int>, sales);
        QFETCH(QString, expected);
        RReceipt r;
        r.Sign = sign;
        // 0 becomes an empty key; -1 stays a value, yet the check treats it as not chosen.
        auto key = [](int v) { return v == 0 ? NInt() : NInt(v); };
        r.ClientId = key(client);
        r.BankId = key(bank);
        r.HandmanId = key(handman);
        for (int s : sales) {
            // Only the delivery key differs between lines, and that key is what the duplicate
            // check compares.
            r.Lines << ReceiptLine(s, 1);
        }
        QCOMPARE(ReceiptSaveCheck(r), expected);
    }

    // The window's values: line totals in fixed point, and a picked delivery settled in full.
    void totalsAndPickedLines() {
        RReceipt r;
        r.Prefund = 0.2;
        r.OtherFund = 3;
        // Worked numbers: PayFund 0.1 + 0.2 = 0.3, DisFund 0.7 + 0.1 = 0.8, TotalFund 0.3 + 0.2 +
        // 3 = 3.5, all compared exactly with ==.
        r.Lines = {ReceiptLine(1, 0.1, 0.7), ReceiptLine(2, 0.2, 0.1)};
        SumReceiptLines(r);
        QVERIFY(r.PayFund == 0.3);
        QVERIFY(r.DisFund == 0.8);
        QVERIFY(r.TotalFund == 3.5);

        // A delivery whose stored total is -150.5 and whose open amount is -120.25 becomes a line
        // paying 120.25 with no discount, no RecpFund and key 0, ready to be inserted.
        const RReceiptdl l = ReceiptLineForSale(2, "CG12010002", f.Day(2012, 1, 6),
                                                QStringLiteral("李四"), -150.5, -120.25);
        QCOMPARE(l.SaleId, 2);
        QCOMPARE(l.ShldFund.value_or(0), -150.5);
        QCOMPARE(l.dlPayFund, 120.25);
        QCOMPARE(l.dlDisFund, 0.0);
        QVERIFY(!l.RecpFund.has_value());
        QCOMPARE(l.dlId, 0);
    }
};

QZ_REGISTER_TEST(ReceiptTest)
#include "ReceiptTest.moc"
