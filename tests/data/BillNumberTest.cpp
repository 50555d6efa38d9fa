/*
 * Checks key and bill-number generation against a fresh test database for each test. NextKey gives
 * the largest Id plus one. NewBillCodeFor builds prefix, yyMM and a serial of at least four
 * digits, counted per table and month, and NextKeysAndBillCode gives several keys and a code in
 * one call. The key and code calls require an open transaction, and two threads on their own
 * connections must never compute the same value. init creates the tables the tests use, and
 * cleanup closes the session before its database.
 */
#include "data/BillNumber.h"
#include "DataRows.h"
#include "TestDb.h"
#include "TestRegistry.h"
#include "core/Errors.h"
#include "data/Database.h"

#include <QMutex>
#include <QTest>
#include <QThread>
#include <atomic>

// Keys and bill numbers: max + 1 inside the transaction, safe between workstations.
class BillNumberTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TTestDatabase> m_db;
    // Session on m_db; cleanup resets it first so it never outlives the database.
    std::unique_ptr<TDatabase> m_s;

    // Stores one row with the next key in its own committed transaction, which meets NextKey's
    // transaction rule.
    void Insert(const QString& table, const QString& code) {
        TTransaction tr(*m_s);
        const int id = NextKey(*m_s, table);
        m_s->Execute(QStringLiteral("insert into %1 (Id, Code) values (:Id, :Code)").arg(table),
                     {DBParam("Id", id), DBParam("Code", code)});
        tr.Commit();
    }

private slots:
    void init() {
        QZ_REQUIRE_NEW(m_db);
        m_s = m_db->OpenSession();
        for (const char* t : {"sale", "orderfrm", "quotationfrm", "items"}) {
            m_s->Execute(
                QStringLiteral(
                    "create table %1 (Id integer primary key, Code varchar(20), Tag integer)")
                    .arg(t));
        }
    }
    void cleanup() {
        m_s.reset();
        m_db.reset();
    }

    void nextKey() {
        TTransaction tr(*m_s);
        QCOMPARE(NextKey(*m_s, "items"), 1);
        m_s->Execute("insert into items (Id) values (41)");
        // After Id 41 the next key is 42, so it follows the largest Id, not the row count.
        QCOMPARE(NextKey(*m_s, "items"), 42);
        tr.Commit();
    }

    void keyOutsideTransactionIsRefused() {
        // No TTransaction is open here, so both calls must throw.
        QVERIFY_THROWS_EXCEPTION(EQzError, NextKey(*m_s, "items"));
        QVERIFY_THROWS_EXCEPTION(EQzError, NewBillCode(*m_s, "CG", "sale"));
    }

    void billCodes_data() {
        AddColumns<QStringList, QString, QString, QDate, QString>(
            {"stored", "table", "prefix", "month", "code"});
        AddRow("first of the month", QStringList{}, "sale", "CG", QDate(2012, 1, 9), "CG12010001");
        // The largest serial of the month wins, 0041 over 0007, and CG11120099 from the month
        // before does not count.
        AddRow("0041 -> 0042", QStringList{"CG12010041", "CG12010007", "CG11120099"}, "sale", "CG",
               QDate(2012, 1, 31), "CG12010042");
        AddRow("new month restarts", QStringList{"CG12010537"}, "sale", "CG", QDate(2012, 2, 1),
               "CG12020001");
        // orderfrm already holds CD12010005 from billCodes, so orders go on at 0006 while
        // quotations with the same prefix start at 0001.
        AddRow("orders number on their own", QStringList{}, "orderfrm", "CD", QDate(2012, 1, 1),
               "CD12010006");
        AddRow("quotations though orders have CD too", QStringList{}, "quotationfrm", "CD",
               QDate(2012, 1, 1), "CD12010001");
        // Serials are compared as numbers: as text CG120110000 sorts below CG12019999, yet 10000
        // is the largest, so the next is 10001.
        AddRow("past 9999 keeps counting", QStringList{"CG12019999", "CG120110000", "CG12010500"},
               "sale", "CG", QDate(2012, 1, 1), "CG120110001");
        AddRow("other prefix ignored", QStringList{"FK12010077"}, "sale", "CG", QDate(2012, 1, 1),
               "CG12010001");
    }
    void billCodes() {
        QFETCH(QStringList, stored);
        QFETCH(QString, table);
        QFETCH(QString, prefix);
        QFETCH(QDate, month);
        QFETCH(QString, code);
        // every case has one order stored, so quotations show that each table counts alone
        m_s->Execute("insert into orderfrm (Id, Code) values (100, 'CD12010005')");
        for (const QString& c : stored) {
            Insert(table, c);
        }
        // The transaction is never committed; the code is only computed.
        TTransaction tr(*m_s);
        QCOMPARE(NewBillCodeFor(*m_s, prefix, table, month), code);
    }

    // A new bill's keys and number in one statement: the number as NewBillCode gives it, also
    // where a month runs past 9999 bills.
    void keysAndNumberTogether_data() {
        AddColumns<QStringList, QString>({"serials", "next"});
        AddRow("first of the month", QStringList{}, "0001");
        AddRow("largest follows", QStringList{"0041", "0007"}, "0042");
        AddRow("8999 -> 9000", QStringList{"8999", "0100"}, "9000");
        AddRow("9998 -> 9999", QStringList{"9998"}, "9999");
        AddRow("past 9999 keeps counting", QStringList{"9999", "10000", "0500"}, "10001");
    }
    void keysAndNumberTogether() {
        QFETCH(QStringList, serials);
        QFETCH(QString, next);
        m_s->Execute("create table lines (dlId integer primary key)");
        m_s->Execute("insert into lines (dlId) values (41)");
        // The month comes from the server clock, the same clock the code calls use.
        const QString month = "CG" + m_s->ServerNow().toString("yyMM");
        for (const QString& serial : serials) {
            Insert("sale", month + serial);
        }
        TTransaction tr(*m_s);
        QString code;
        const QList<int> keys =
            NextKeysAndBillCode(*m_s, {{"sale", "Id"}, {"lines", "dlId"}}, "CG", code);
        // Insert numbered the sale rows from 1, so the sale key is their count plus one; lines
        // holds 41, so its key is 42.
        QCOMPARE(keys, (QList<int>{int(serials.size()) + 1, 42}));
        QCOMPARE(code, month + next);
        // Nothing was inserted, so NewBillCode in the same transaction must compute the same code.
        QCOMPARE(code, NewBillCode(*m_s, "CG", "sale"));
    }

    void billCodeUsesServerClock() {
        TTransaction tr(*m_s);
        const QString code = NewBillCode(*m_s, "CG", "sale");
        QCOMPARE(code, "CG" + m_s->ServerNow().toString("yyMM") + "0001");
    }

    void foreignNumberIsReportedNotCrashed() {
        // ABCD is no number, so the code call must raise EQzError naming the stored code.
        Insert("sale", "CG1201ABCD");
        TTransaction tr(*m_s);
        try {
            NewBillCodeFor(*m_s, "CG", "sale", QDate(2012, 1, 1));
            QFAIL("no error");
        } catch (const EQzError& e) {
            QVERIFY(e.Message().contains("CG1201ABCD"));
        }
    }

    void desktopLayout() {
        m_s->Execute("create table operator (LoginId varchar(20), Menus text)");
        m_s->Execute("insert into operator values ('sa', null)");
        // A null Menus and an unknown login both read as an empty string.
        QCOMPARE(LoadDesktop(*m_s, "sa"), QString());
        SaveDesktop(*m_s, "sa", "1,10,10;2,90,10");
        QCOMPARE(LoadDesktop(*m_s, "sa"), QString("1,10,10;2,90,10"));
        QCOMPARE(LoadDesktop(*m_s, "nobody"), QString());
    }

    // Two workstations saving at the same moment never compute the same key or number.
    void concurrentSavesGetDistinctKeysAndNumbers() {
        constexpr int kPerWorker = 500;
        std::atomic<int> failures{0};
        QStringList errors;
        QMutex errorLock;
        auto work = [&](int tag) {
            // Each thread opens its own connection, standing for a separate workstation.
            TDatabase db;
            QString err;
            if (!db.TryConnect(m_db->ConnectionString(), &err)) {
                QMutexLocker l(&errorLock);
                errors << err;
                ++failures;
                return;
            }
            for (int i = 0; i < kPerWorker; ++i) {
                try {
                    TTransaction tr(db);
                    const int id = NextKey(db, "sale");
                    const QString code = NewBillCodeFor(db, "CG", "sale", QDate(2012, 1, 1));
                    db.Execute("insert into sale (Id, Code, Tag) values (:Id, :Code, :Tag)",
                               {DBParam("Id", id), DBParam("Code", code), DBParam("Tag", tag)});
                    tr.Commit();
                } catch (const EQzError& e) {
                    QMutexLocker l(&errorLock);
                    errors << e.Message();
                    ++failures;
                }
            }
        };
        // The tag argument marks which worker stored each row.
        QThread* a = QThread::create(work, 1);
        QThread* b = QThread::create(work, 2);
        a->start();
        b->start();
        QVERIFY(a->wait(300000));
        QVERIFY(b->wait(300000));
        delete a;
        delete b;
        // failures is atomic and errors is guarded by errorLock, since both threads write to them.
        QVERIFY2(failures == 0, qPrintable(errors.join('\n')));
        QCOMPARE(m_s->ScalarValue("select count(*) from sale").toInt(), 2 * kPerWorker);
        QCOMPARE(m_s->ScalarValue("select count(distinct Code) from sale").toInt(), 2 * kPerWorker);
        QCOMPARE(m_s->ScalarValue("select count(*) from sale where Tag=1").toInt(), kPerWorker);
        // All 1000 rows fall in January 2012 with serials 0001 to 1000, so the largest code is
        // CG12011000.
        QCOMPARE(m_s->ScalarValue("select max(Code) from sale").toString(), QString("CG12011000"));
    }
};

QZ_REGISTER_TEST(BillNumberTest)
#include "BillNumberTest.moc"
