/*
 * Checks the history rows that money bills write when saved, checked or deleted: receipts (kind
 * 2), other receivables (3), sales invoices (6) and outlays (7). Each case saves a bill, changes
 * it and saves it again. It then reads the bill's rows back through THistoryQuery by kind and id.
 * One comparison covers both the order of the actions and which fields moved from which old value
 * to which new one.
 */
#include "FinanceFixture.h"
#include "TestRegistry.h"
#include "finance/SlInvBill.h"
#include "sales/BillHistory.h"
#include "sales/HistoryQuery.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

// The money bills write the same history as the goods documents: receipts, other
// receivables, outlays and sales invoices.
namespace {

// Returns an empty object when the text is not a JSON object, so a malformed Changes text fails
// the comparison instead of stopping the test.
QJsonObject Json(const QString& text) {
    return QJsonDocument::fromJson(text.toUtf8()).object();
}

} // namespace

class MoneyHistoryTest : public QObject {
    Q_OBJECT

    TFinanceFixture f;

    // The actions of a bill's rows, newest first, and the newest row's changes.
    QStringList Actions(int kind, int id, QJsonObject* latest = nullptr) {
        QStringList out;
        const QList<RHistoryRow> rows = THistoryQuery(f.S.get()).OfBill(kind, id);
        for (const RHistoryRow& r : rows) {
            out << r.Action + QLatin1Char('/') + r.LoginId;
        }
        // With no rows the latest changes are an empty object, so rows[0] of an empty list is
        // never read.
        if (latest) {
            *latest = rows.isEmpty() ? QJsonObject() : Json(rows[0].Changes);
        }
        return out;
    }

private slots:
    void init() { QVERIFY(f.Setup()); }
    void cleanup() { f.Reset(); }

    void receiptSaveCheckAndRefusal() {
        const TReceiptBill wang(f.S.get(), &f.Wang);
        RReceipt r = ReceiptOf(f.Day(2012, 1, 9), {ReceiptLine(1, 200, 10), ReceiptLine(2, 50)});
        QZ_SAVE(wang, r);
        r.Note = QStringLiteral("补");
        r.Lines[1].dlPayFund = 60;
        QZ_SAVE(wang, r);
        QJsonObject c;
        QCOMPARE(Actions(2, r.Id, &c), (QStringList{"save/wang", "new/wang"}));
        // Head fields map to [old, new], and a Note that was empty shows as null. A changed line
        // is named by its delivery code, not by its line key: here CG12010002, from ReceiptLine(2,
        // 50).
        QCOMPARE(c, Json(R"({"head":{"Note":[null,"补"]},)"
                         R"("changed":[{"l":"CG12010002","v":{"dlPayFund":[50,60]}}]})"));

        // another maker is refused and leaves nothing
        RReceipt other = r;
        other.Note = QStringLiteral("改");
        QString message;
        // Refused saves and deletes return false and write no history row, so the count stays at
        // wang's two rows.
        QVERIFY(!TReceiptBill(f.S2.get(), &f.Zhao).SaveBill(other, message));
        QVERIFY(!TReceiptBill(f.S2.get(), &f.Zhao).DropBill(other, message));
        QCOMPARE(Actions(2, r.Id).size(), 2);

        // Checking adds a row of its own, newest, under the checker's login.
        QVERIFY(TReceiptBill(f.S2.get(), &f.Li).CheckBill(r));
        QCOMPARE(Actions(2, r.Id).constFirst(), QStringLiteral("check/li"));
    }

    void otherReceivableAndOutlaySavesAndDeletes() {
        const TShldinBill shldin(f.S.get(), &f.Wang);
        RShldin s = ShldinOf(f.Day(2012, 2, 1), 80);
        QVERIFY(shldin.SaveBill(s));
        s.Fund = 95.5;
        QVERIFY(shldin.SaveBill(s));
        QJsonObject c;
        QCOMPARE(Actions(3, s.Id, &c), (QStringList{"save/wang", "new/wang"}));
        QCOMPARE(c, Json(R"({"head":{"Fund":[80,95.5]}})"));

        const TOutlayBill outlay(f.S.get(), &f.Wang);
        ROutlay o = OutlayOf(f.Day(2012, 5, 10), 150);
        QVERIFY(outlay.SaveBill(o));
        o.Fund = 180;
        o.BizDate = f.Day(2012, 5, 11);
        QVERIFY(outlay.SaveBill(o));
        QCOMPARE(Actions(7, o.Id, &c), (QStringList{"save/wang", "new/wang"}));
        // Dates are compared by day alone, and both changed head fields sit in one object.
        QCOMPARE(c, Json(R"({"head":{"BizDate":["2012-05-10","2012-05-11"],"Fund":[150,180]}})"));
        QVERIFY(outlay.DropBill(o));
        QCOMPARE(Actions(7, o.Id), (QStringList{"delete/wang", "save/wang", "new/wang"}));
        // a delete that finds nothing leaves nothing
        QVERIFY(!outlay.DropBill(o));
        QCOMPARE(Actions(7, o.Id).size(), 3);
    }

    void invoiceLinesAreNamedByTheirGoods() {
        f.S->Execute("insert into ware(Id,Code,Name) values (1,'W001','螺丝'),(2,'W002','螺母')");
        f.S->Execute("insert into saledl(dlId,MastId,WareId,Qty,Price,Fund,UnitRate) values "
                     "(11,1,1,10,20,200,1),(12,1,2,5,20,100,1)");
        const TSlInvBill wang(f.S.get(), &f.Wang);
        RSlInv inv;
        inv.ClientId = 1;
        inv.HandmanId = 1;
        inv.InvNo = QStringLiteral("NO1");
        inv.InvDate = f.Day(2012, 3, 20);
        inv.TotalFund = 300.0;
        for (int id : {11, 12}) {
            RSlInvdl l;
            l.SaledlId = id;
            inv.Lines << l;
        }
        QZ_SAVE(wang, inv);
        inv.InvNo = QStringLiteral("NO2");
        inv.Lines.removeLast();
        QZ_SAVE(wang, inv);
        QJsonObject c;
        QCOMPARE(Actions(6, inv.Id, &c), (QStringList{"save/wang", "new/wang"}));
        QCOMPARE(c, Json(R"({"head":{"InvNo":["NO1","NO2"]},"removed":[{"l":"W002"}]})"));
    }
};

QZ_REGISTER_TEST(MoneyHistoryTest)
#include "MoneyHistoryTest.moc"
