/*
 * Tests other-receivable bills through TShldinBill, the TShldinSet list with its criteria and
 * delete, TShldinFinder, and the static TShldinBill::SaveCheck. The Save helper stores a bill with
 * a fixed amount and a note, and the notes identify the rows in each list result. Each slot starts
 * on a fresh fixture database.
 */
#include "DataRows.h"
#include "FinanceFixture.h"
#include "TestRegistry.h"
#include "finance/ShldinSet.h"

#include <QTest>

class ShldinTest : public QObject {
    Q_OBJECT

    TFinanceFixture f;

    // Prepares the record as the window would, then returns the new key, or 0 when SaveBill
    // reports failure, so callers can QVERIFY it.
    int Save(const QDateTime& date, int clientId, const QString& note) {
        TShldinBill bill(f.S.get(), &f.Wang);
        RShldin r = ShldinOf(date, 10, 1, clientId);
        r.Note = note;
        bill.PrepareSave(r);
        return bill.SaveBill(r) ? r.Id : 0;
    }

    // Collects the notes in list order; it moves the set's cursor to its end.
    static QStringList Notes(TShldinSet& set) {
        QStringList notes;
        for (set.First(); !set.Eof(); set.Next()) {
            notes << set.NoteFld->AsString();
        }
        return notes;
    }

private slots:
    void init() { QVERIFY2(f.Setup(), qPrintable(f.Db->Error())); }
    void cleanup() { f.Reset(); }

    // The end day counts up to its last second; the client criterion is not applied.
    void listCriteria_data() {
        AddColumns<QDateTime, QDateTime, int, QStringList>({"from", "to", "client", "notes"});
        // The end time of 08:00 on 03-31 still includes c, saved at 23:59:59 that day.
        AddRow("march", f.Day(2012, 3, 1), QDateTime(QDate(2012, 3, 31), QTime(8, 0)), 0,
               QStringList{"a", "b", "c"});
        // With client 2 requested, b, saved for client 1, is still listed.
        AddRow("client ignored", f.Day(2012, 3, 31), f.Day(2012, 3, 31), 2, QStringList{"b", "c"});
        AddRow("open end", f.Day(2012, 3, 31), QDateTime(), 1, QStringList{"b", "c", "d"});
        AddRow("everything", QDateTime(), QDateTime(), 0, QStringList{"a", "b", "c", "d"});
    }
    void listCriteria() {
        QFETCH(QDateTime, from);
        QFETCH(QDateTime, to);
        QFETCH(int, client);
        QFETCH(QStringList, notes);
        QVERIFY(Save(f.Day(2012, 3, 1), 1, "a"));
        QVERIFY(Save(f.Day(2012, 3, 31), 1, "b"));
        QVERIFY(Save(QDateTime(QDate(2012, 3, 31), QTime(23, 59, 59)), 2, "c"));
        QVERIFY(Save(f.Day(2012, 4, 1), 2, "d"));
        TShldinSet set(f.S.get());
        // An invalid date is stored as a null QVariant, which clears the bound.
        set.Where->BeginDateFld->SetValue(from.isValid() ? QVariant(from) : QVariant());
        set.Where->EndDateFld->SetValue(to.isValid() ? QVariant(to) : QVariant());
        if (client > 0) {
            set.Where->ClientIdFld->SetValue(client);
        }
        QCOMPARE(set.Search(), notes.size());
        QCOMPARE(Notes(set), notes);
    }

    void listShowsNamesAndDeletesTheCurrentBill() {
        const int a = Save(f.Day(2012, 3, 1), 1, "a");
        const int b = Save(f.Day(2012, 3, 2), 2, "b");
        TShldinSet set(f.S.get());
        set.Where->BillIdFld->SetValue(b);
        QCOMPARE(set.Search(), 1);
        QCOMPARE(set.ClientNameFld->AsString(), QStringLiteral("杭州西湖五金"));
        QCOMPARE(set.ItemNameFld->AsString(), QStringLiteral("运费"));
        QCOMPARE(set.HandmanNameFld->AsString(), QStringLiteral("张三"));
        QCOMPARE(set.DeptNameFld->AsString(), QStringLiteral("销售一部"));
        QCOMPARE(set.SignFld->AsInteger(), 1);

        // Clear keeps the bill criterion (only dates and client go)
        set.Where->BeginDateFld->SetValue(f.Day(2013, 1, 1));
        set.Where->Clear();
        // Still one row: the BillIdFld value survived Clear, and the 2013 begin date did not.
        QCOMPARE(set.Search(), 1);

        // Deletes the stored bill b, not only its row in the list; a remains loadable.
        set.DeleteCurrent();
        QVERIFY(set.IsEmpty());
        RShldin gone;
        QVERIFY(!TShldinBill(f.S.get(), &f.Wang).LoadBill(b, gone));
        QVERIFY(TShldinBill(f.S.get(), &f.Wang).LoadBill(a, gone));
    }

    void finderIsFalseBeforeASearchThenWalksItsList() {
        // The finder works on the second workstation and finds bills saved through the first.
        TShldinFinder finder(f.S2.get());
        IBillFinder& find = finder;
        int id = -3;
        QVERIFY(!find.PriorRow(id));
        QVERIFY(!find.NextRow(id));
        QVERIFY(!find.CurrentRow(id));
        QCOMPARE(id, -3);
        const int a = Save(f.Day(2012, 3, 1), 1, "a");
        const int b = Save(f.Day(2012, 3, 5), 2, "b");
        const int c = Save(f.Day(2012, 3, 9), 1, "c");
        // From 03-02 the bills b and c remain; the cursor starts on b, so NextRow moves to c.
        QCOMPARE(find.Find(QDate(2012, 3, 2), true, QDate(), false), 2);
        QVERIFY(find.NextRow(id));
        QCOMPARE(id, c);
        QVERIFY(find.PriorRow(id));
        QCOMPARE(id, b);
        // PriorRow on the first row returns true and stays on b.
        QVERIFY(find.PriorRow(id));
        QCOMPARE(id, b);
        QCOMPARE(find.Find(QDate(), false, QDate(2012, 3, 1), true), 1);
        QVERIFY(find.CurrentRow(id));
        QCOMPARE(id, a);
    }

    void checksBeforeSaving_data() {
        // item, client and handman count as not chosen when 0 or -1; sign counts as not chosen
        // when 0, and -1 is accepted.
        AddColumns<int, int, int, int, QString>({"item", "client", "sign", "handman", "expected"});
        AddRow("complete", 1, 1, -1, 1, "");
        AddRow("nothing", 0, 0, 0, 0, "\r\n必须填写以下项目: 项目, 单位, 方向, 经手人");
        AddRow("-1 means not chosen", -1, 1, 1, 1, "\r\n必须填写以下项目: 项目");
        AddRow("client and handler", 1, 0, 1, -1, "\r\n必须填写以下项目: 单位, 经手人");
    }
    void checksBeforeSaving() {
        QFETCH(int, item);
        QFETCH(int, client);
        QFETCH(int, sign);
        QFETCH(int, handman);
        QFETCH(QString, expected);
        RShldin r; // amount 0 and no department are accepted
        auto key = [](int v) { return v == 0 ? NInt() : NInt(v); };
        r.ItemId = key(item);
        r.ClientId = key(client);
        r.Sign = sign;
        r.HandmanId = key(handman);
        QCOMPARE(TShldinBill::SaveCheck(r), expected);
    }
};

QZ_REGISTER_TEST(ShldinTest)
#include "ShldinTest.moc"
