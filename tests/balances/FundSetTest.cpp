/*
 * Checks the receivable summary TShldinFundSet on one small history built in initTestCase. The
 * Calc helper sets the March 2012 period, an optional department and an optional client key on the
 * set's Where record, then recalculates. The data-driven amounts test reads one field per client
 * and department. The A fields hold what lies before the period, the 1 fields what lies within it,
 * and the unsuffixed or Z fields the total up to the end. A null field means no amount. The other
 * tests cover the progress callback and client details, the client key filter, and recalculation
 * with new criteria.
 */
#include "BalancesFixture.h"
#include "DataRows.h"
#include "TestRegistry.h"
#include "finance/InvFundCalc.h"
#include "finance/ShldinFundSet.h"

#include <QTest>

// The receivable summary over one small history (period: March 2012):
//   client 1: delivery 1000 (2-10, dept 1, invoiced 3-15), receipt 300 + discount 20 (2-20,
//             dept 1), delivery 800 (3-05, dept 2), other receivable +50 (3-10, dept 1),
//             return 100 (3-12, dept 1), delivery 999 (4-02, after the period)
//   client 2: advance payment 500 (3-02), then delivery 800 (3-05), both dept 1
//   client 3: no documents
class FundSetTest : public QObject {
    Q_OBJECT

    TBalancesFixture f;

    // dept 0 or below leaves the department unset, and an empty key leaves the client key unset.
    // Nothing is cleared here, so a second call on the same set keeps earlier criteria unless the
    // caller clears Where first.
    void Calc(TShldinFundSet& set, int dept, const QString& key = QString()) {
        TShldinFundWhere* w = set.Where();
        w->BeginDateFld->SetValue(TBalancesFixture::At(D(3, 1)));
        w->EndDateFld->SetValue(TBalancesFixture::At(D(3, 31)));
        if (dept > 0) {
            w->DeptIdFld->SetValue(dept);
        }
        if (!key.isEmpty()) {
            w->ClientKeyFld->SetValue(key);
        }
        set.Calc();
    }

private slots:
    void initTestCase() {
        QVERIFY(f.Setup());
        // An invoiced delivery before the period: it makes up client 1's opening receivable.
        f.Sale(1, 1, D(2, 10), QTime(9, 0), 1000, 1, 1);
        f.Line(11, 1, 1, 100, 10);
        // Payment 300 plus discount 20 before the period gives PayFundA 320.
        f.Receipt(1, 1, D(2, 20), QTime(9, 0), 1, 0, 300, 0, 20, 1);
        f.Sale(2, 1, D(3, 5), QTime(9, 0), 800, 1, 2);
        f.Line(21, 2, 2, 80, 10);
        f.Shouldin(1, 1, D(3, 10), QTime(9, 0), 1, 50, 1);
        // Type 2 is a return, so its 100 is subtracted in the period.
        f.Sale(3, 1, D(3, 12), QTime(9, 0), 100, 2, 1);
        f.Line(31, 3, 1, 10, 10);
        // Dated after 3-31, so none of the closing amounts may include it.
        f.Sale(4, 1, D(4, 2), QTime(9, 0), 999, 1, 1);
        f.Line(41, 4, 1, 999, 1);
        f.Invoice(1, 1, D(3, 15), QStringLiteral("NO1"), {11});
        // Client 2's 500 is an advance (prefund), which shows in PreoutFund rather than PayFund.
        f.Receipt(2, 2, D(3, 2), QTime(9, 0), 1, 500, 0, 0, 0, 1);
        f.Sale(5, 2, D(3, 5), QTime(10, 0), 800, 1, 1);
        f.Line(51, 5, 2, 80, 10);
    }
    void cleanupTestCase() { f.Reset(); }

    void amounts_data() {
        AddColumns<int, int, QString>({"dept", "client", "field"});
        QTest::addColumn<QVariant>("expected"); // invalid: empty cell
        const QVariant empty;
        struct Row {
            const char* name;
            int dept, client;
            const char* field;
            QVariant value;
        };
        // Worked numbers: the period gives 800 + 50 − 100 = 750, the closing 1000 + 750 = 1750,
        // and the balance 1750 − 320 = 1430. Not invoiced is 800 − 100 = 700, without the 50 other
        // receivable. Client 2's balance is 800 − 500 = 300. Department 1 gives 50 − 100 = −50 for
        // the period and 1000 − 50 − 320 = 630 for the balance.
        const Row rows[] = {
            {"advance then delivery: receivable", 0, 2, "ShldinFund", 800.0},
            {"advance then delivery: advance", 0, 2, "PreoutFund", 500.0},
            {"advance then delivery: balance", 0, 2, "BalanceFund", 300.0},
            {"advance then delivery: period receivable", 0, 2, "ShldinFund1", 800.0},
            {"advance then delivery: no opening", 0, 2, "ShldinFundA", empty},
            {"opening receivable", 0, 1, "ShldinFundA", 1000.0},
            {"opening received with discount", 0, 1, "PayFundA", 320.0},
            {"no advance: empty", 0, 1, "PreoutFund", empty},
            {"period: delivery, other receivable, return", 0, 1, "ShldinFund1", 750.0},
            {"nothing received in period", 0, 1, "PayFund1", empty},
            {"closing receivable stops at end date", 0, 1, "ShldinFund", 1750.0},
            {"closing received", 0, 1, "PayFundZ", 320.0},
            {"balance", 0, 1, "BalanceFund", 1430.0},
            {"invoiced in period by invoice date", 0, 1, "InvFund1", 1000.0},
            {"invoiced before period", 0, 1, "InvFundA", empty},
            {"invoiced up to end", 0, 1, "InvFundZ", 1000.0},
            {"not invoiced before period", 0, 1, "UinvFundA", empty},
            {"not invoiced in period, return negative", 0, 1, "UinvFund1", 700.0},
            {"not invoiced up to end", 0, 1, "UinvFundZ", 700.0},
            {"client without documents: balance 0", 0, 3, "BalanceFund", 0.0},
            {"client without documents: empty receivable", 0, 3, "ShldinFund", empty},
            {"client without documents: empty invoice", 0, 3, "UinvFundZ", empty},
            {"dept 1: period without dept 2 delivery", 1, 1, "ShldinFund1", -50.0},
            {"dept 1: balance", 1, 1, "BalanceFund", 630.0},
            {"dept 1: not invoiced, return only", 1, 1, "UinvFund1", -100.0},
            {"dept 2: no opening", 2, 1, "ShldinFundA", empty},
            {"dept 2: balance", 2, 1, "BalanceFund", 800.0},
            {"dept 2: no receipt", 2, 1, "PayFundZ", empty},
            {"dept 2: invoice of dept 1 delivery", 2, 1, "InvFund1", empty},
            {"dept 2: other client empty", 2, 2, "BalanceFund", 0.0},
        };
        for (const Row& r : rows) {
            AddRow(r.name, r.dept, r.client, QString::fromLatin1(r.field), r.value);
        }
    }
    void amounts() {
        QFETCH(int, dept);
        QFETCH(int, client);
        QFETCH(QString, field);
        QFETCH(QVariant, expected);
        TShldinFundSet set(f.S.get());
        Calc(set, dept);
        // Every client has a row even under a department filter, as the balance 0 for client 2 in
        // department 2 shows.
        QVERIFY(set.Locate(QStringLiteral("ClientId"), client));
        const TField* fld = set.FieldByName(field);
        // An invalid expected value requires a null field. The field's text goes into the failure
        // message.
        if (!expected.isValid()) {
            QVERIFY2(fld->IsNull(), qPrintable(fld->AsString()));
        } else {
            QVERIFY(!fld->IsNull());
            QCOMPARE(fld->AsFloat(), expected.toDouble());
        }
    }

    void everyClientOnceWithItsDetails() {
        TShldinFundSet set(f.S.get());
        QList<int> positions;
        int reportedCount = -1;
        // The callback is given the client count and a 1-based position, one call per client.
        set.OnProgress = [&](int count, int position) {
            reportedCount = count;
            positions << position;
        };
        Calc(set, 0);
        // Client 3 has no documents but still gets a row.
        QCOMPARE(set.RecordCount(), 3);
        QCOMPARE(reportedCount, 3);
        QCOMPARE(positions, (QList<int>{1, 2, 3}));
        QVERIFY(set.Locate(QStringLiteral("ClientId"), 1));
        QCOMPARE(set.ClientNameFld->AsString(), QStringLiteral("宁波东海电子"));
        QCOMPARE(set.ClientLinkmanFld->AsString(), QStringLiteral("陈东"));
        QCOMPARE(set.ClientTelFld->AsString(), QStringLiteral("0574-1"));
        QCOMPARE(set.ClientFaxFld->AsString(), QStringLiteral("0574-9"));
        QCOMPARE(set.ClientAddrFld->AsString(), QStringLiteral("宁波"));
        QCOMPARE(set.ClientBankFld->AsString(), QStringLiteral("工行"));
        QCOMPARE(set.ClientBankIdFld->AsString(), QStringLiteral("111"));
        QVERIFY(set.LostTime() >= 0);
        // The closing field is named without the Z suffix, and its label joins the group and
        // column captions with "|".
        QCOMPARE(set.ShldinFundZFld->FieldName(), QStringLiteral("ShldinFund"));
        QCOMPARE(set.ShldinFundZFld->DisplayLabel(), QStringLiteral("应收款|期末"));
    }

    void clientKey_data() {
        AddColumns<QString, QList<int>>({"key", "clients"});
        // The key matches the look-up code regardless of case, part of the name, or part of the
        // telephone. "-" appears in all three telephones.
        AddRow("look-up code, other case", "nbdh", QList<int>{1});
        AddRow("part of the name", "西湖", QList<int>{2});
        AddRow("telephone", "0577", QList<int>{3});
        AddRow("in every telephone", "-", QList<int>{1, 2, 3});
        AddRow("no match", "上海", QList<int>{});
    }
    void clientKey() {
        QFETCH(QString, key);
        QFETCH(QList<int>, clients);
        TShldinFundSet set(f.S.get());
        Calc(set, 0, key);
        QList<int> got;
        for (set.First(); !set.Eof(); set.Next()) {
            got << set.ClientIdFld->AsInteger();
        }
        QCOMPARE(got, clients);
    }

    // A recalculation replaces the rows; the second criteria are the only ones that count.
    void recalculationReplacesRows() {
        TShldinFundSet set(f.S.get());
        Calc(set, 0, QStringLiteral("HZXH"));
        QCOMPARE(set.RecordCount(), 1);
        // Clearing drops the HZXH key. Calc would otherwise keep it, and the second search would
        // return one row.
        set.Where()->Clear();
        Calc(set, 2);
        QCOMPARE(set.RecordCount(), 3);
        QVERIFY(set.Locate(QStringLiteral("ClientId"), 2));
        // Client 2 has no documents of department 2, so its balance is 0.
        QCOMPARE(set.BalanceFundFld->AsFloat(), 0.0);
    }
};

QZ_REGISTER_TEST(FundSetTest)

#include "FundSetTest.moc"
