#include "sales/BillHistory.h"
#include "SalesFixture.h"
#include "ScriptedPrompt.h"
#include "TestRegistry.h"
#include "admin/ClearData.h"
#include "sales/HistoryQuery.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSysInfo>
#include <QTest>

// Every save, delete, check and uncheck of the goods documents leaves one history row written
// with the change itself; each case runs on deliveries, orders and quotations.
namespace {

int KindNo(const RSale*) {
    return 1;
}
int KindNo(const ROrder*) {
    return 0;
}
int KindNo(const RQuot*) {
    return 5;
}

template <class L> L LineOf(int wareId, double qty, double price) {
    L l;
    l.WareId = wareId;
    l.Qty = qty;
    l.Price = price;
    l.Fund = qty * price;
    l.UnitRate = 1;
    if constexpr (requires { l.Discount; }) {
        l.Discount = 1.0;
    }
    return l;
}

template <class R> R NewBill() {
    using L = typename decltype(R::Lines)::value_type;
    R b;
    SetHead(b, 1, TSalesFixture::Day(2012, 1, 9));
    if constexpr (requires { b.TypeId; }) {
        b.TypeId = 1;
    }
    b.Lines << LineOf<L>(1, 10, 2.5) << LineOf<L>(2, 4, 2.5) << LineOf<L>(3, 1, 5);
    b.TotalFund = 40;
    // the goods codes, as the windows fill them
    const QStringList codes{"W001", "W002", "X003"};
    for (int i = 0; i < b.Lines.size(); ++i) {
        b.Lines[i].WareCode = codes[i];
    }
    return b;
}

int HistoryCount(TDatabase& db) {
    return db.ScalarValue(QStringLiteral("select count(*) from billhist")).toInt();
}

QJsonObject Json(const QString& text) {
    return QJsonDocument::fromJson(text.toUtf8()).object();
}

} // namespace

class BillHistoryTest : public QObject {
    Q_OBJECT

    TSalesFixture f;

    // Two header fields and one line changed: one row with exactly those changes.
    template <class B, class R> void ExactChanges() {
        const B wang(f.S.get(), &f.Wang);
        R b = NewBill<R>();
        QZ_SAVE(wang, b);
        const int kind = KindNo(static_cast<const R*>(nullptr));
        QList<RHistoryRow> rows = THistoryQuery(f.S.get()).OfBill(kind, b.Id);
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0].Action, HistoryAction::New);
        QCOMPARE(Json(rows[0].Changes), Json(R"({"lines":3})"));

        b.ClientId = 2;
        b.Note = QStringLiteral("加急");
        b.Lines[1].Price = 3.0;
        QZ_SAVE(wang, b);
        rows = THistoryQuery(f.S.get()).OfBill(kind, b.Id);
        QCOMPARE(rows.size(), 2);
        const RHistoryRow& r = rows[0];
        QCOMPARE(r.Action, HistoryAction::Save);
        QCOMPARE(r.Kind, kind);
        QCOMPARE(r.BillId, b.Id);
        QCOMPARE(r.BillCode, b.Code);
        QCOMPARE(r.LoginId, QStringLiteral("wang"));
        QCOMPARE(r.Workstation, QSysInfo::machineHostName());
        QVERIFY(qAbs(r.At.secsTo(f.S->ServerNow())) < 60);
        QCOMPARE(Json(r.Changes), Json(R"({"head":{"ClientId":[1,2],"Note":[null,"加急"]},)"
                                       R"("changed":[{"l":"W002","v":{"Price":[2.5,3]}}]})"));
        QCOMPARE(THistoryQuery::ChangesText(r.Changes),
                 QStringLiteral("客户: 1 → 2; 备注: 空 → 加急; W002 单价: 2.5 → 3"));
        // with names, as the windows show it: the clients by name
        const auto client = [&](int id) {
            return f.S->ScalarValue(QStringLiteral("select Name from client where Id=%1").arg(id))
                .toString();
        };
        QVERIFY(!client(1).isEmpty() && client(1) != client(2));
        THistoryNames names(f.S.get());
        QCOMPARE(THistoryQuery::ChangesText(r.Changes, kind, &names),
                 QStringLiteral("客户: %1 → %2; 备注: 空 → 加急; W002 单价: 2.5 → 3")
                     .arg(client(1), client(2)));

        // a line removed and one added; a save without changes still says who saved
        b.Lines.removeFirst();
        b.Lines << LineOf<typename decltype(R::Lines)::value_type>(1, 2, 7.5);
        b.Lines.last().WareCode = QStringLiteral("W001");
        QZ_SAVE(wang, b);
        rows = THistoryQuery(f.S.get()).OfBill(kind, b.Id);
        const QJsonObject c = Json(rows[0].Changes);
        QCOMPARE(c.value("removed"), Json(R"({"r":[{"l":"W001"}]})").value("r"));
        const QJsonArray added = c.value("added").toArray();
        QCOMPARE(added.size(), 1);
        QCOMPARE(added[0]["l"].toString(), QStringLiteral("W001"));
        QCOMPARE(added[0]["v"]["Qty"].toDouble(), 2.0);
        QCOMPARE(added[0]["v"]["Price"].toDouble(), 7.5);
        QCOMPARE(added[0]["v"]["Fund"].toDouble(), 15.0);
        QVERIFY(!c.contains("head") && !c.contains("changed"));
        QVERIFY2(THistoryQuery::ChangesText(rows[0].Changes)
                     .contains(QStringLiteral("增加 W001(数量 2, 单价 7.5, 金额 15)")),
                 qPrintable(THistoryQuery::ChangesText(rows[0].Changes)));

        QZ_SAVE(wang, b);
        rows = THistoryQuery(f.S.get()).OfBill(kind, b.Id);
        QCOMPARE(rows.size(), 4);
        QCOMPARE(rows[0].Action, HistoryAction::Save);
        QCOMPARE(rows[0].Changes, QString());
    }

    // A save the guards refuse, and a refused delete, leave no row.
    template <class B, class R> void RefusedWritesNothing() {
        const B wang(f.S.get(), &f.Wang);
        R b = NewBill<R>();
        QZ_SAVE(wang, b);
        const int before = HistoryCount(*f.S);

        // another maker
        R other = b;
        other.Note = QStringLiteral("改");
        QString message;
        QVERIFY(!B(f.S2.get(), &f.Zhao).SaveBill(other, message));
        QVERIFY(!message.isEmpty());
        QVERIFY(!B(f.S2.get(), &f.Zhao).DropBill(other, message));
        QCOMPARE(HistoryCount(*f.S), before);

        // checked meanwhile from the other workstation: one row for the check, none for the
        // refused save and delete
        R checked = b;
        QVERIFY(B(f.S2.get(), &f.Li).CheckBill(checked));
        QCOMPARE(HistoryCount(*f.S), before + 1);
        b.Note = QStringLiteral("改");
        QVERIFY(!wang.SaveBill(b, message));
        QVERIFY2(message.contains(QStringLiteral("审核")), qPrintable(message));
        QVERIFY(!wang.DropBill(b, message));
        QCOMPARE(HistoryCount(*f.S), before + 1);
    }

    // Check and uncheck are recorded with the checker; a delete keeps every row, readable by
    // kind and Id and by the bill number.
    template <class B, class R> void CheckUncheckDelete() {
        const B wang(f.S.get(), &f.Wang);
        const B li(f.S2.get(), &f.Li);
        R b = NewBill<R>();
        QZ_SAVE(wang, b);
        QVERIFY(li.CheckBill(b));
        QVERIFY(li.CheckBill(b));
        QVERIFY(b.Checkman.isEmpty());
        QString message;
        QVERIFY2(wang.DropBill(b, message), qPrintable(message));

        const int kind = KindNo(static_cast<const R*>(nullptr));
        const THistoryQuery query(f.S.get());
        QVERIFY(!query.BillExists(kind, b.Id));
        const QList<RHistoryRow> rows = query.OfBill(kind, b.Id);
        QStringList seen;
        for (const RHistoryRow& r : rows) {
            seen << r.Action + QLatin1Char('/') + r.LoginId + QLatin1Char('/') + r.BillCode;
        }
        const QString code = b.Code;
        QCOMPARE(seen, (QStringList{"delete/wang/" + code, "uncheck/li/" + code, "check/li/" + code,
                                    "new/wang/" + code}));

        THistoryFilter byCode;
        byCode.BillCode = code;
        QCOMPARE(query.List(byCode).size(), 4);
        THistoryFilter byOperator;
        byOperator.LoginId = QStringLiteral("li");
        byOperator.From = f.S->ServerNow().date();
        byOperator.To = byOperator.From;
        QCOMPARE(query.List(byOperator).size(), 2);
        byOperator.From = byOperator.From.addDays(1);
        byOperator.To = byOperator.From;
        QCOMPARE(query.List(byOperator).size(), 0);
    }

private slots:
    void init() { QVERIFY2(f.Setup(), qPrintable(f.Db->Error())); }
    void cleanup() { f.Reset(); }

    void aSaveRecordsExactlyWhatChanged_data() { SalesKindColumn(); }
    void aSaveRecordsExactlyWhatChanged() { QZ_BY_KIND(ExactChanges); }

    void aRefusedSaveOrDeleteWritesNoHistory_data() { SalesKindColumn(); }
    void aRefusedSaveOrDeleteWritesNoHistory() { QZ_BY_KIND(RefusedWritesNothing); }

    void checkUncheckAndDeleteAreKept_data() { SalesKindColumn(); }
    void checkUncheckAndDeleteAreKept() { QZ_BY_KIND(CheckUncheckDelete); }

    // A save that fails after the master row was written (here the caller's follow-up step)
    // takes its history row back with it.
    void aFailingFollowUpTakesTheRowBack() {
        const TSaleBill wang(f.S.get(), &f.Wang);
        RSale b = NewBill<RSale>();
        QZ_SAVE(wang, b);
        const int before = HistoryCount(*f.S);
        b.Note = QStringLiteral("改");
        QString message;
        QVERIFY(!wang.SaveBill(b, message, [](RSale&) { return false; }));
        QCOMPARE(HistoryCount(*f.S), before);
    }

    // Every removed line is named, in the order the lines were stored, also when the save
    // keeps none of them; a line kept unchanged beside them is no change.
    void removedLinesAreNamedInStoredOrder() {
        const TSaleBill wang(f.S.get(), &f.Wang);
        RSale b = NewBill<RSale>();
        b.Lines << LineOf<RSaledl>(4, 1, 1);
        b.Lines.last().WareCode = QStringLiteral("Y004");
        QZ_SAVE(wang, b);
        b.Lines.removeAt(2);
        b.Lines.removeAt(0);
        QZ_SAVE(wang, b);
        QList<RHistoryRow> rows = THistoryQuery(f.S.get()).OfBill(1, b.Id);
        QCOMPARE(Json(rows[0].Changes), Json(R"({"removed":[{"l":"W001"},{"l":"X003"}]})"));
        b.Lines.clear();
        QZ_SAVE(wang, b);
        rows = THistoryQuery(f.S.get()).OfBill(1, b.Id);
        QCOMPARE(Json(rows[0].Changes), Json(R"({"removed":[{"l":"W002"},{"l":"Y004"}]})"));
    }

    // Tables widened while the session runs (an upgrade adds columns): the saves after it
    // still compare each written field with its own stored value.
    void aWidenedTableKeepsTheChangesExact() {
        const TSaleBill wang(f.S.get(), &f.Wang);
        RSale b = NewBill<RSale>();
        QZ_SAVE(wang, b);
        b.Note = QStringLiteral("一");
        QZ_SAVE(wang, b);
        for (const char* table : {"sale", "saledl"}) {
            f.S->Execute(QStringLiteral("alter table %1 add column Probe integer").arg(table));
        }
        b.Note = QStringLiteral("二");
        b.Lines[2].Qty = 2.0;
        b.Lines[2].Fund = 10.0;
        QZ_SAVE(wang, b);
        const QList<RHistoryRow> rows = THistoryQuery(f.S.get()).OfBill(1, b.Id);
        QCOMPARE(Json(rows[0].Changes),
                 Json(R"({"head":{"Note":["一","二"]},)"
                      R"("changed":[{"l":"X003","v":{"Qty":[1,2],"Fund":[5,10]}}]})"));
    }

    // Clearing the documents empties the history: keys start again, and a new bill must not
    // show an old bill's rows.
    void clearingDataEmptiesTheHistory() {
        const TSaleBill wang(f.S.get(), &f.Wang);
        RSale b = NewBill<RSale>();
        QZ_SAVE(wang, b);
        b.Note = QStringLiteral("改");
        QZ_SAVE(wang, b);
        QCOMPARE(HistoryCount(*f.S), 2);
        TDataClearer(f.S.get()).ClearData(false);
        QCOMPARE(HistoryCount(*f.S), 0);
        RSale fresh = NewBill<RSale>();
        QZ_SAVE(wang, fresh);
        QCOMPARE(fresh.Id, b.Id);
        const QList<RHistoryRow> rows = THistoryQuery(f.S.get()).OfBill(1, fresh.Id);
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0].Action, HistoryAction::New);
    }

    // The history table comes to a database made before it, once.
    void anOlderDatabaseGetsTheTable() {
        f.S->Execute(QStringLiteral("drop table billhist"));
        QVERIFY(!f.S->HasTable(QStringLiteral("billhist")));
        TSchema::AddMissingTables(*f.S);
        TSchema::AddMissingTables(*f.S);
        QVERIFY(f.S->HasTable(QStringLiteral("billhist")));
        const TSaleBill wang(f.S.get(), &f.Wang);
        RSale b = NewBill<RSale>();
        QZ_SAVE(wang, b);
        QCOMPARE(HistoryCount(*f.S), 1);
    }
};

QZ_REGISTER_TEST(BillHistoryTest)
#include "BillHistoryTest.moc"
