/*
 * Exercises the sale, order and quotation bill classes against a test database held by a
 * TSalesFixture, which is set up before each case and reset after it. Most cases are written once
 * as member templates over the bill class B and its record type R. The slots pick the
 * instantiation through QZ_BY_KIND over a kind column, or by hand in
 * guardsAgainstOtherWorkstations. Info and NewBill are overloaded on a null pointer of the record
 * type, so a template can reach each kind's table names, number prefix, check right and a sample
 * bill. The two sessions S and S2 play two workstations acting on the same rows.
 */
#include "DataRows.h"
#include "SalesFixture.h"
#include "ScriptedPrompt.h"
#include "TestRegistry.h"
#include "core/Errors.h"

#include <QTest>

// The three goods documents share their saving, dropping, checking and browsing rules; every
// case runs on each kind through these overloads.
namespace {

// Holds what a template needs per kind: the header and line table names used in raw count queries,
// the prefix that begins each bill number, and the right number that checking demands, as it
// appears in the refusal prompt and in BuildRights.
struct TKindInfo {
    QString Master;
    QString Detail;
    QString Prefix;
    int CheckRight;
};

// The pointer argument only selects the overload and is never read, so callers pass a null pointer
// cast to the record type.
TKindInfo Info(const RSale*) {
    return {"sale", "saledl", "CG", 17};
}
TKindInfo Info(const ROrder*) {
    return {"orderfrm", "orderfrmdl", "CD", 55};
}
TKindInfo Info(const RQuot*) {
    return {"quotationfrm", "quotationfrmdl", "CD", 58};
}

// Builds an unsaved bill for client 1 dated 2012-01-09; goods cycle 1, 2, 3, quantities count up
// from 10, and every price is 2.5. With 5 lines the goods are 1,2,3,1,2 and the quantities 10 to
// 14.
RSale NewBill(const RSale*, int lines) {
    RSaledls l;
    for (int i = 0; i < lines; ++i) {
        l << SaleLine(1 + i % 3, 10 + i, 2.5);
    }
    return SaleOf(1, TSalesFixture::Day(2012, 1, 9), l);
}
// Same sample bill for orders and, below, for quotations; the three bodies differ only in the line
// and record types.
ROrder NewBill(const ROrder*, int lines) {
    ROrderdls l;
    for (int i = 0; i < lines; ++i) {
        l << OrderLine(1 + i % 3, 10 + i, 2.5);
    }
    return OrderOf(1, TSalesFixture::Day(2012, 1, 9), l);
}
RQuot NewBill(const RQuot*, int lines) {
    RQuotdls l;
    for (int i = 0; i < lines; ++i) {
        l << QuotLine(1 + i % 3, 10 + i, 2.5);
    }
    return QuotOf(1, TSalesFixture::Day(2012, 1, 9), l);
}

// Collects line keys in list order, so comparisons also check that saving keeps the lines' order.
template <class R> QList<int> LineIds(const R& bill) {
    QList<int> ids;
    for (const auto& l : bill.Lines) {
        ids << l.dlId;
    }
    return ids;
}

// Reads the keys actually stored for one header, sorted, independent of what the bill object
// reports back; the table name and id are formatted into the statement text.
QList<int> StoredLineIds(TDatabase& db, const QString& detail, int mastId) {
    QList<int> ids;
    QSqlQuery q = db.Query(QStringLiteral("select dlId from %1 where MastId=%2 order by dlId")
                               .arg(detail)
                               .arg(mastId));
    while (q.next()) {
        ids << q.value(0).toInt();
    }
    return ids;
}

} // namespace

class BillTest : public QObject {
    Q_OBJECT

    TSalesFixture f;

    template <class B, class R> void SaveTwice();
    template <class B, class R> void RemoveLines();
    template <class B, class R> void FailedSave();
    template <class B, class R>
    void Guard(const QString& action, const QString& meanwhile, const QString& actor,
               QString expected);
    template <class B, class R> void CheckAndUncheck();
    template <class B, class R> void Navigation();

private slots:
    // On a failed setup the database's error text becomes the failure message.
    void init() { QVERIFY2(f.Setup(), qPrintable(f.Db->Error())); }
    void cleanup() { f.Reset(); }

    // Each _data slot fills the kind column that QZ_BY_KIND reads to choose the template
    // instantiation.
    void savingANewBillTwiceInsertsThenUpdates_data() { SalesKindColumn(); }
    void savingANewBillTwiceInsertsThenUpdates() { QZ_BY_KIND(SaveTwice); }

    void removedLinesGoOthersKeepTheirIds_data() { SalesKindColumn(); }
    void removedLinesGoOthersKeepTheirIds() { QZ_BY_KIND(RemoveLines); }

    void aFailedSaveChangesNothing_data() { SalesKindColumn(); }
    void aFailedSaveChangesNothing() { QZ_BY_KIND(FailedSave); }

    // Another workstation checked, deleted or does not own the bill: the guarded statements
    // change nothing and the message says why.
    void guardsAgainstOtherWorkstations_data() {
        // Five text columns; Guard needs more than the kind, so its slot fetches them and
        // dispatches by hand.
        AddColumns<QString, QString, QString, QString, QString>(
            {"kind", "action", "meanwhile", "actor", "expected"});
        // Each of the six scenarios is added once per kind, with row names such as "sale: save
        // checked".
        for (const char* kind : {"sale", "order", "quot"}) {
            auto row = [&](const char* name, const char* action, const char* meanwhile,
                           const char* actor, const char* expected) {
                AddRow(qPrintable(QStringLiteral("%1: %2").arg(kind, name)), kind, action,
                       meanwhile, actor, expected);
            };
            // The %1 in the expected text is filled by Guard with the check time of the record the
            // second session checked.
            row("save checked", "save", "check", "maker", "单据已经被用户li在%1时审核.");
            row("save deleted", "save", "delete", "maker", "单据已经被删除.");
            // An empty meanwhile means the second session does nothing first; the refusal then
            // comes only from the actor not being the bill's maker.
            row("save other maker", "save", "", "other",
                "操作员zhao不是单据的编制人wang,不允许修改.");
            row("drop checked", "drop", "check", "maker", "单据已经被其他用户li审核,不允许删除.");
            row("drop deleted", "drop", "delete", "maker", "记录已经被其他用户删除.");
            row("drop other maker", "drop", "", "other",
                "操作员zhao不是单据的编制人wang,不允许删除.");
        }
    }
    void guardsAgainstOtherWorkstations() {
        QFETCH(QString, kind);
        QFETCH(QString, action);
        QFETCH(QString, meanwhile);
        QFETCH(QString, actor);
        QFETCH(QString, expected);
        // Any kind other than sale and order falls through to quotations.
        if (kind == "sale") {
            Guard<TSaleBill, RSale>(action, meanwhile, actor, expected);
        } else if (kind == "order") {
            Guard<TOrderBill, ROrder>(action, meanwhile, actor, expected);
        } else {
            Guard<TQuotBill, RQuot>(action, meanwhile, actor, expected);
        }
    }

    void checkNeedsTheRightAndOnlyTheCheckerUnchecks_data() { SalesKindColumn(); }
    void checkNeedsTheRightAndOnlyTheCheckerUnchecks() { QZ_BY_KIND(CheckAndUncheck); }

    void navigationAnswersZeroAtTheEnds_data() { SalesKindColumn(); }
    void navigationAnswersZeroAtTheEnds() { QZ_BY_KIND(Navigation); }

    // A unit rate and unit name, an absent price, fund and order link, and a fractional cost price
    // must read back unchanged, and a second save of the loaded copy must keep them in the table.
    void unitRateAndNullsSurviveLoadAndSave() {
        TSaleBill bill(f.S.get(), &f.Wang);
        RSale s = SaleOf(1, f.Day(2012, 3, 1), {SaleLine(1, 4, 30, 2.5, "袋"), SaleLine(2, 1, 1)});
        s.Lines[1].Price.reset();
        s.Lines[1].Fund.reset();
        s.Lines[1].CostPrice = 0.125;
        QZ_SAVE(bill, s);
        RSale loaded;
        QVERIFY(bill.LoadBill(s.Id, loaded));
        QCOMPARE(loaded.Lines[0].UnitRate, 2.5);
        QCOMPARE(loaded.Lines[0].UnitName, QString("袋"));
        QVERIFY(!loaded.Lines[1].Price.has_value());
        QVERIFY(!loaded.Lines[1].Fund.has_value());
        QVERIFY(!loaded.Lines[1].OrdlId.has_value());
        // 0.125 is exact in binary, so an exact comparison holds if nothing was lost.
        QCOMPARE(*loaded.Lines[1].CostPrice, 0.125);
        QCOMPARE(loaded.BizDate, f.Day(2012, 3, 1));
        // Saving the loaded copy takes the update path, which must write the same nulls and rates
        // back.
        QZ_SAVE(bill, loaded);
        QCOMPARE(f.S->ScalarValue("select UnitRate from saledl where WareId=1").toDouble(), 2.5);
        QVERIFY(f.S->ScalarValue("select Price from saledl where WareId=2").isNull());
    }

    // A new bill's lines go to the server in one statement with their values written in:
    // texts that look like quoting, parameters or brackets, empty and missing texts and numbers
    // that need every digit come back exactly as they were saved.
    void lineTextsAndNumbersComeBackExactly_data() {
        QTest::addColumn<QString>("note");
        QTest::newRow("quotes") << QString("O'Neil \"双引号\" ''");
        QTest::newRow("backslash") << QString("C:\\temp\\ \\' end");
        QTest::newRow("parameter-like") << QString(":Note :dlId $1 ? ::text");
        QTest::newRow("brackets and comment") << QString("[Unit] -- /* x */ ;");
        QTest::newRow("empty") << QString("");
        QTest::newRow("missing") << QString();
    }
    // 0.1 + 0.2 and 1e-7 have no short decimal form and 1234567.891 needs many digits; exact
    // comparisons on the loaded doubles show that nothing was lost when the values were written
    // into the statement.
    void lineTextsAndNumbersComeBackExactly() {
        QFETCH(QString, note);
        TSaleBill bill(f.S.get(), &f.Wang);
        RSale s = SaleOf(
            1, f.Day(2012, 3, 1),
            {SaleLine(1, 3, 0.1 + 0.2), SaleLine(2, -1.5, 1234567.891), SaleLine(3, 1e-7, 2.5)});
        for (RSaledl& l : s.Lines) {
            l.dlNote = note;
        }
        // The third line's cost price is left absent so that a null goes in among the literal
        // values.
        s.Lines[2].CostPrice.reset();
        QZ_SAVE(bill, s);
        RSale loaded;
        QVERIFY(bill.LoadBill(s.Id, loaded));
        QCOMPARE(loaded.Lines.size(), 3);
        for (int i = 0; i < 3; ++i) {
            // On load an empty and a null note look alike, so only a non-empty note is compared
            // exactly.
            QCOMPARE(loaded.Lines[i].dlNote.isEmpty(), note.isEmpty());
            if (!note.isEmpty()) {
                QCOMPARE(loaded.Lines[i].dlNote, note);
            }
            QCOMPARE(*loaded.Lines[i].Qty, *s.Lines[i].Qty);
            QCOMPARE(*loaded.Lines[i].Price, *s.Lines[i].Price);
            QCOMPARE(loaded.Lines[i].dlId, s.Lines[i].dlId);
        }
        QVERIFY(!loaded.Lines[2].CostPrice.has_value());
        // In the table a null note must be stored as SQL null; otherwise all three rows must equal
        // the bound note.
        const QString stored = note.isNull() ? "is null" : "=:N";
        QCOMPARE(
            f.S->ScalarValue("select count(*) from saledl where MastId=:Id and dlNote " + stored,
                             {DBParam("Id", s.Id), DBParam("N", note)})
                .toInt(),
            3);
    }

    // A missing id returns false and leaves the passed record alone, which the marker note shows.
    void loadingAMissingBillAnswersFalse() {
        RSale s;
        s.Note = "untouched";
        QVERIFY(!TSaleBill(f.S.get(), &f.Wang).LoadBill(42, s));
        QCOMPARE(s.Note, QString("untouched"));
        ROrder o;
        QVERIFY(!TOrderBill(f.S.get(), &f.Wang).LoadBill(42, o));
        RQuot q;
        QVERIFY(!TQuotBill(f.S.get(), &f.Wang).LoadBill(42, q));
    }

    // Quotations and orders share the CD prefix, yet each gets serial 0001 in the same month. The
    // year and month come from the server clock, not from the bill's date.
    void aQuotationAndAnOrderOfOneMonthBothStartAt0001() {
        RQuot q = QuotOf(1, f.Day(2012, 1, 2), {QuotLine(1, 1, 1)});
        ROrder o = OrderOf(1, f.Day(2012, 1, 2), {OrderLine(1, 1, 1)});
        QZ_SAVE(TQuotBill(f.S.get(), &f.Wang), q);
        QZ_SAVE(TOrderBill(f.S.get(), &f.Wang), o);
        const QString number = "CD" + f.S->ServerNow().toString("yyMM") + "0001";
        QCOMPARE(q.Code, number);
        QCOMPARE(o.Code, number);
    }

    // A delivery made from a half-delivered order still proposes the full ordered quantities,
    // linked to the order lines, with the goods' current cost prices.
    void deliveryFromAHalfDeliveredOrder() {
        TOrderBill orders(f.S.get(), &f.Wang);
        ROrder o =
            OrderOf(2, f.Day(2012, 2, 1), {OrderLine(1, 10, 24, 12, "箱"), OrderLine(3, 4, 5)});
        o.OldCode = "PO-7";
        QZ_SAVE(orders, o);
        TSaleBill sales(f.S.get(), &f.Wang);
        // The first delivery takes 5 of the 10 ordered of goods 1, linked to the order's first
        // line; the proposal below still shows all 10.
        RSaledl half = SaleLine(1, 5, 24, 12, "箱");
        half.OrdlId = o.Lines[0].dlId;
        RSale first = SaleOf(2, f.Day(2012, 2, 3), {half});
        QZ_SAVE(sales, first);

        ROrder loaded;
        QVERIFY(orders.LoadBill(o.Id, loaded));
        RSale s;
        // A nonzero key on the target shows that NewFromOrder resets it to 0, so the result saves
        // as a new bill.
        s.Id = 99;
        sales.NewFromOrder(loaded, s);
        QCOMPARE(s.Id, 0);
        QVERIFY(s.Code.isEmpty());
        // The header comes from the order, the current operator becomes the maker, and no check
        // stamp is carried over.
        QCOMPARE(s.ClientId, NInt(2));
        QCOMPARE(s.TypeId, NInt(1));
        QCOMPARE(s.Billman, QString("wang"));
        QVERIFY(!s.CheckTime.isValid());
        QCOMPARE(s.TotalFund, o.TotalFund);
        QCOMPARE(s.Lines.size(), 2);
        QCOMPARE(*s.Lines[0].Qty, 10.0);
        QCOMPARE(s.Lines[0].UnitRate, 12.0);
        QCOMPARE(s.Lines[0].UnitName, QString("箱"));
        QCOMPARE(*s.Lines[1].Qty, 4.0);
        QCOMPARE(s.Lines[0].dlId, 0);
        QCOMPARE(s.Lines[0].OrdlId, NInt(o.Lines[0].dlId));
        QCOMPARE(s.Lines[1].OrdlId, NInt(o.Lines[1].dlId));
        QCOMPARE(s.Lines[1].OrdCode, o.Code);
        QCOMPARE(s.Lines[1].WareCode, QString("X003"));
        // Cost price, inner price and profit rate come from the goods as the fixture stores them,
        // not from the order.
        QCOMPARE(*s.Lines[0].CostPrice, 1.5);
        QCOMPARE(*s.Lines[1].InnerPrice, 3.2);
        QCOMPARE(*s.Lines[1].ProfitRate, 5);
        // nothing was written
        QCOMPARE(f.S->ScalarValue("select count(*) from sale").toInt(), 1);

        // After saving and reloading the proposal, the linked line's order code is filled from the
        // order.
        QZ_SAVE(sales, s);
        RSale again;
        QVERIFY(sales.LoadBill(s.Id, again));
        QCOMPARE(again.Lines[0].OrdCode, o.Code);
    }

    // An order proposed from a saved quotation takes the client, type and lines, with a new key of
    // 0, no time limit, the proposing operator as maker and a discount of 1 on each line, and
    // nothing is written.
    void orderFromAQuotation() {
        RQuot q = QuotOf(2, f.Day(2012, 2, 1), {QuotLine(1, 3, 2.5), QuotLine(2, 7, 1.25)});
        q.TimeLimit = f.Day(2012, 3, 1);
        QZ_SAVE(TQuotBill(f.S.get(), &f.Wang), q);
        const ROrder o = TOrderBill(f.S.get(), &f.Li).NewFromQuotation(q);
        QCOMPARE(o.Id, 0);
        QCOMPARE(o.ClientId, NInt(2));
        QCOMPARE(o.TypeId, NInt(1));
        QVERIFY(!o.TimeLimit.isValid());
        QCOMPARE(o.Billman, QString("li"));
        QCOMPARE(o.TotalFund, q.TotalFund);
        QCOMPARE(o.Lines.size(), 2);
        for (int i = 0; i < 2; ++i) {
            QCOMPARE(o.Lines[i].dlId, 0);
            QCOMPARE(*o.Lines[i].Discount, 1.0);
            QCOMPARE(o.Lines[i].Fund, q.Lines[i].Fund);
            QCOMPARE(o.Lines[i].Qty, q.Lines[i].Qty);
            QCOMPARE(o.Lines[i].WareId, q.Lines[i].WareId);
        }
        QCOMPARE(f.S->ScalarValue("select count(*) from orderfrm").toInt(), 0);
    }

    // Two workstations check the same bill from records loaded before either check: the
    // second leaves the first one's stamp alone.
    void aStaleCheckDoesNotOverwriteAnother() {
        // An operator made by hand with only the sale check right, acting from the second session.
        TOperator chen;
        chen.LoginId = "chen";
        chen.Rights = TOperator::BuildRights({17});
        RSale s = NewBill(static_cast<RSale*>(nullptr), 1);
        QZ_SAVE(TSaleBill(f.S.get(), &f.Wang), s);
        RSale a = s;
        RSale b = s;
        // a and b are both copied before either check; the first check succeeds, and the second,
        // on its stale copy, is refused and leaves its record's Checkman empty.
        QVERIFY(TSaleBill(f.S.get(), &f.Li).CheckBill(a));
        QVERIFY(!TSaleBill(f.S2.get(), &chen).CheckBill(b));
        QCOMPARE(b.Checkman, QString());
        QCOMPARE(f.S->ScalarValue("select Checkman from sale").toString(), QString("li"));
    }
};

// The first save inserts: key 1, a number made of prefix, server year-month and 0001, the current
// maker, a bill time inside the save's window, line keys 1 and 2, and the header key set on each
// line. The second save of the same record updates in place, keeping key, number and line keys
// with one header row. Loading then joins in the client and goods names from the fixture.
template <class B, class R> void BillTest::SaveTwice() {
    const TKindInfo k = Info(static_cast<R*>(nullptr));
    B bill(f.S.get(), &f.Wang);
    R r = NewBill(static_cast<R*>(nullptr), 2);
    // The window opens one second before the save and closes after it.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    QZ_SAVE(bill, r);
    QCOMPARE(r.Id, 1);
    QCOMPARE(r.Code, k.Prefix + f.S->ServerNow().toString("yyMM") + "0001");
    QCOMPARE(r.Billman, QString("wang"));
    QVERIFY(r.BillTime >= before && r.BillTime <= QDateTime::currentDateTime());
    QCOMPARE(LineIds(r), (QList<int>{1, 2}));
    QCOMPARE(r.Lines[1].MastId, 1);

    const QString code = r.Code;
    r.Note = "第二次";
    r.Lines[1].Qty = 99.0;
    QZ_SAVE(bill, r);
    QCOMPARE(r.Id, 1);
    QCOMPARE(r.Code, code);
    QCOMPARE(LineIds(r), (QList<int>{1, 2}));
    QCOMPARE(f.S->ScalarValue("select count(*) from " + k.Master).toInt(), 1);
    QCOMPARE(StoredLineIds(*f.S, k.Detail, 1), (QList<int>{1, 2}));

    R loaded;
    QVERIFY(bill.LoadBill(1, loaded));
    QCOMPARE(loaded.Code, code);
    QCOMPARE(loaded.Note, QString("第二次"));
    QCOMPARE(loaded.ClientName, QString("宁波东海电子"));
    QCOMPARE(loaded.BizDate, f.Day(2012, 1, 9));
    QCOMPARE(loaded.BillTime, r.BillTime);
    QCOMPARE(*loaded.Lines[1].Qty, 99.0);
    QCOMPARE(loaded.Lines[1].WareCode, QString("W002"));
    QCOMPARE(loaded.Lines[0].WareName, QString("螺丝"));
    QCOMPARE(loaded.Lines[0].WareUnit, QString("个"));
}

// The other bill takes line keys 1 and 2, so this one starts at 3. Removing index 3 and then index
// 1 drops keys 6 and 4, since the first removal does not shift index 1. The appended line gets the
// next key, 8, while the kept lines keep 3, 5 and 7.
template <class B, class R> void BillTest::RemoveLines() {
    const TKindInfo k = Info(static_cast<R*>(nullptr));
    B bill(f.S.get(), &f.Wang);
    R other = NewBill(static_cast<R*>(nullptr), 2); // lines of another bill stay untouched
    QZ_SAVE(bill, other);
    R r = NewBill(static_cast<R*>(nullptr), 5);
    QZ_SAVE(bill, r);
    QCOMPARE(LineIds(r), (QList<int>{3, 4, 5, 6, 7}));
    r.Lines.removeAt(3);
    r.Lines.removeAt(1);
    r.Lines << NewBill(static_cast<R*>(nullptr), 1).Lines[0];
    QZ_SAVE(bill, r);
    QCOMPARE(LineIds(r), (QList<int>{3, 5, 7, 8}));
    QCOMPARE(StoredLineIds(*f.S, k.Detail, r.Id), (QList<int>{3, 5, 7, 8}));
    QCOMPARE(StoredLineIds(*f.S, k.Detail, other.Id), (QList<int>{1, 2}));

    // a bill saved without lines keeps none
    r.Lines.clear();
    QZ_SAVE(bill, r);
    QCOMPARE(StoredLineIds(*f.S, k.Detail, r.Id), QList<int>());
    QCOMPARE(StoredLineIds(*f.S, k.Detail, other.Id), (QList<int>{1, 2}));
}

// The third SaveBill argument is a callback that the save runs on the record. Here it answers
// false for any record with a non-negative key, so the save fails and must roll back, returning
// the caller's record exactly as passed.
template <class B, class R> void BillTest::FailedSave() {
    const TKindInfo k = Info(static_cast<R*>(nullptr));
    B bill(f.S.get(), &f.Wang);
    R r = NewBill(static_cast<R*>(nullptr), 2);
    QString message;
    QVERIFY(!bill.SaveBill(r, message, [](R& saved) { return saved.Id < 0; }));
    // the record is as it was passed: saving it again makes a new bill, with the first number
    QCOMPARE(r.Id, 0);
    QVERIFY(r.Code.isEmpty());
    QCOMPARE(LineIds(r), (QList<int>{0, 0}));
    QCOMPARE(f.S->ScalarValue("select count(*) from " + k.Master).toInt(), 0);
    QCOMPARE(f.S->ScalarValue("select count(*) from " + k.Detail).toInt(), 0);
    QZ_SAVE(bill, r);
    QVERIFY(r.Code.endsWith("0001"));

    // a line that is no longer stored fails the save, and the new header is rolled back
    R changed = r;
    changed.Note = "改过";
    // Key 77 names no stored line of this bill; the save fails with the message below, and the
    // header's note change is undone.
    changed.Lines[1].dlId = 77;
    QVERIFY(!bill.SaveBill(changed, message));
    QCOMPARE(message, QString("主表insert未返回正确标识,原因未知."));
    QVERIFY(f.S->ScalarValue("select [Note] from " + k.Master).toString().isEmpty());
    QCOMPARE(StoredLineIds(*f.S, k.Detail, r.Id), (QList<int>{1, 2}));

    // a statement error rolls back and reaches the caller
    changed = r;
    changed.Note = "改过";
    // The callback runs a statement on a missing table during the save; the EQzError must reach
    // the caller with the transaction already ended and the header unchanged.
    QVERIFY_THROWS_EXCEPTION(EQzError, bill.SaveBill(changed, message, [&](R&) -> bool {
        f.S->Execute("insert into no_such_table values (1)");
        return true;
    }));
    QVERIFY(!f.S->InTransaction());
    QVERIFY(f.S->ScalarValue("select [Note] from " + k.Master).toString().isEmpty());
}

// The maker saves a three-line bill with a known note, and the second session loads its own copy
// and then checks it, drops it or does nothing. Then the maker, or another operator from the
// second session, saves or drops a changed copy with one line fewer. The call must fail with the
// expected message and leave the passed record as given. The line count must stay the same, and so
// must the header note unless the bill was dropped.
template <class B, class R>
void BillTest::Guard(const QString& action, const QString& meanwhile, const QString& actor,
                     QString expected) {
    const TKindInfo k = Info(static_cast<R*>(nullptr));
    R r = NewBill(static_cast<R*>(nullptr), 3);
    r.Note = "原样";
    QZ_SAVE(B(f.S.get(), &f.Wang), r);

    // the second workstation acts on its own copy of the bill
    R theirs;
    QVERIFY(B(f.S2.get(), &f.Li).LoadBill(r.Id, theirs));
    if (meanwhile == "check") {
        QVERIFY(B(f.S2.get(), &f.Li).CheckBill(theirs));
        if (expected.contains("%1")) {
            // The time is formatted to the second, as the message shows it.
            expected = expected.arg(theirs.CheckTime.toString("yyyy-MM-dd HH:mm:ss"));
        }
    } else if (meanwhile == "delete") {
        QString m;
        // The drop is made as the maker, since another operator would be refused.
        QVERIFY2(B(f.S2.get(), &f.Wang).DropBill(theirs, m), qPrintable(m));
    }
    const int linesBefore = f.S->ScalarValue("select count(*) from " + k.Detail).toInt();

    const bool other = actor == "other";
    // The other operator acts from the second session, the maker from the first.
    B bill(other ? f.S2.get() : f.S.get(), other ? &f.Zhao : &f.Wang);
    R mine = r;
    mine.Note = "改过";
    mine.Lines.removeLast();
    // A copy to compare against: a refused call must not assign keys or change the record.
    const R passed = mine;
    QString message;
    const bool ok = action == "save" ? bill.SaveBill(mine, message) : bill.DropBill(mine, message);
    QVERIFY(!ok);
    QCOMPARE(message, expected);
    QCOMPARE(LineIds(mine), LineIds(passed));
    QCOMPARE(mine.Note, passed.Note);
    // nothing was written
    QCOMPARE(f.S->ScalarValue("select count(*) from " + k.Detail).toInt(), linesBefore);
    if (meanwhile != "delete") {
        QCOMPARE(f.S->ScalarValue("select [Note] from " + k.Master).toString(), QString("原样"));
    }
}

// CheckBill toggles: on an unchecked bill it checks, on a checked one it unchecks, and only the
// operator who checked may undo it. TPromptGuard captures the prompts so that their text can be
// compared.
template <class B, class R> void BillTest::CheckAndUncheck() {
    const TKindInfo k = Info(static_cast<R*>(nullptr));
    TPromptGuard prompt;
    R r = NewBill(static_cast<R*>(nullptr), 1);
    QZ_SAVE(B(f.S.get(), &f.Wang), r);

    // the maker has no checking right: the rights message and a silent end
    QVERIFY_THROWS_EXCEPTION(EAbort, B(f.S.get(), &f.Wang).CheckBill(r));
    QCOMPARE(prompt->LastText(),
             QString("\r\n对不起,您没有该功能的操作权限,请与管理员联系(%1).\t").arg(k.CheckRight));
    QVERIFY(r.Checkman.isEmpty());

    QVERIFY(B(f.S.get(), &f.Li).CheckBill(r));
    QCOMPARE(r.Checkman, QString("li"));
    // The check time comes from the server clock, so it is compared with ServerNow within five
    // seconds, and the stored time must equal the record's.
    QVERIFY(qAbs(r.CheckTime.secsTo(f.S->ServerNow())) < 5);
    QCOMPARE(DateTimeOf(f.S->ScalarValue("select CheckTime from " + k.Master)), r.CheckTime);

    // another operator with the right may check but not uncheck
    TOperator chen;
    chen.LoginId = "chen";
    chen.Rights = TOperator::BuildRights({k.CheckRight});
    prompt->Clear();
    // On a checked bill another operator's CheckBill is an uncheck attempt, refused with a prompt
    // and leaving both record and table as they were.
    QVERIFY(!B(f.S2.get(), &chen).CheckBill(r));
    QCOMPARE(prompt->LastText(), QString("\r\n不能反审核该单据,因为您不是该单据的审核人.\t"));
    QCOMPARE(r.Checkman, QString("li"));
    QCOMPARE(f.S->ScalarValue("select Checkman from " + k.Master).toString(), QString("li"));

    // When the checker calls again, the bill is unchecked: name and time are cleared in the
    // record, and the stored time is null.
    QVERIFY(B(f.S.get(), &f.Li).CheckBill(r));
    QVERIFY(r.Checkman.isEmpty());
    QVERIFY(!r.CheckTime.isValid());
    QVERIFY(f.S->ScalarValue("select CheckTime from " + k.Master).isNull());
    // unchecked, the maker may change it again
    QZ_SAVE(B(f.S.get(), &f.Wang), r);
}

// With no bills, GetLastId returns false and sets 0. After three saves, the first has no prior and
// the last no next, both answered as 0, and the others answer their neighbours' keys.
template <class B, class R> void BillTest::Navigation() {
    B bill(f.S.get(), &f.Wang);
    int last = -1;
    QVERIFY(!bill.GetLastId(last));
    QCOMPARE(last, 0);
    QList<int> ids;
    for (int i = 0; i < 3; ++i) {
        R r = NewBill(static_cast<R*>(nullptr), 1);
        QZ_SAVE(bill, r);
        ids << r.Id;
    }
    R r;
    r.Id = ids[0];
    QCOMPARE(bill.GetPriorId(r), 0);
    QCOMPARE(bill.GetNextId(r), ids[1]);
    r.Id = ids[2];
    QCOMPARE(bill.GetNextId(r), 0);
    QCOMPARE(bill.GetPriorId(r), ids[1]);
    QVERIFY(bill.GetLastId(last));
    QCOMPARE(last, ids[2]);
    // from a new bill (Id 0) the next is the first
    r.Id = 0;
    QCOMPARE(bill.GetNextId(r), ids[0]);
}

// Registers the class with the test runner; the moc include compiles its Q_OBJECT code into this
// file.
QZ_REGISTER_TEST(BillTest)
#include "BillTest.moc"
