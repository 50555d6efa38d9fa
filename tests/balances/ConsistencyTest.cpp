#include "DataRows.h"
#include "TestDb.h"
#include "TestRegistry.h"
#include "finance/ShldinBook.h"
#include "finance/ShldinFundSet.h"
#include "sales/DemoData.h"

#include <QTest>
#include <cmath>

// The receivable summary and the client statements are two computations of the same books:
// on generated data, every client's closing balance in the summary is the last running
// balance of the client's statement over the same period, which starts from the same opening.
class ConsistencyTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TTestDatabase> m_db;
    std::unique_ptr<TDatabase> m_s;

private slots:
    void initTestCase() {
        QZ_REQUIRE_NEW(m_db);
        m_s = m_db->OpenSession();
        TDemoOptions o;
        o.Clients = 30;
        o.Goods = 40;
        o.Bills = 600;
        o.Seed = 21;
        o.Today = QDate(2012, 6, 30);
        GenerateDemoData(*m_s, o);
    }
    void cleanupTestCase() {
        m_s.reset();
        m_db.reset();
    }

    void summaryAgreesWithStatements_data() {
        AddColumns<QDate, QDate>({"begin", "end"});
        AddRow("the last year", QDate(2011, 7, 1), QDate(2012, 6, 30));
        AddRow("a month in the middle", QDate(2010, 11, 1), QDate(2010, 11, 30));
        AddRow("before any document", QDate(2008, 1, 1), QDate(2008, 12, 31));
    }
    void summaryAgreesWithStatements() {
        QFETCH(QDate, begin);
        QFETCH(QDate, end);
        TShldinFundSet sum(m_s.get());
        sum.Where()->Edit();
        sum.Where()->BeginDateFld->SetValue(begin.startOfDay());
        sum.Where()->EndDateFld->SetValue(end.startOfDay());
        sum.Where()->Post();
        sum.Calc();
        QCOMPARE(sum.RecordCount(), 30);
        int moved = 0;
        for (sum.First(); !sum.Eof(); sum.Next()) {
            const int client = sum.ClientIdFld->AsInteger();
            TShldinBook book(m_s.get());
            book.OpenBook(client, begin, end);
            book.First();
            QCOMPARE(book.TypeIdFld->AsInteger(), -1);
            // the opening row carries what the summary has before the period
            const double opening = sum.ShldinFundAFld->AsFloat() - sum.PreoutFundAFld->AsFloat() -
                                   sum.PayFundAFld->AsFloat();
            QVERIFY2(std::fabs(book.BalanceFld->AsFloat() - opening) < 0.005,
                     qPrintable(QStringLiteral("client %1 opening %2 / %3")
                                    .arg(client)
                                    .arg(book.BalanceFld->AsFloat())
                                    .arg(opening)));
            book.Last();
            QVERIFY2(std::fabs(book.BalanceFld->AsFloat() - sum.BalanceFundFld->AsFloat()) < 0.005,
                     qPrintable(QStringLiteral("client %1 closing %2 / %3")
                                    .arg(client)
                                    .arg(book.BalanceFld->AsFloat())
                                    .arg(sum.BalanceFundFld->AsFloat())));
            moved += book.RecordCount() > 1;
        }
        // the data really moves in the busy periods
        if (begin.year() > 2008) {
            QVERIFY(moved > 10);
        } else {
            QCOMPARE(moved, 0);
        }
    }
};

QZ_REGISTER_TEST(ConsistencyTest)
#include "ConsistencyTest.moc"
