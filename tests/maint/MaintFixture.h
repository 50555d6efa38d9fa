#pragma once
#include "../admin/AdminWorld.h"
#include "CliRun.h"
#include "ScriptedPrompt.h"
#include "TestBills.h"
#include "core/Errors.h"
#include "sales/SaleBill.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>
#include <QThread>
#include <functional>
#include <memory>

// A new database as the process-wide Database with the administration objects, a little
// master data (goods 1..2, clients 1..2, department 1, salesman 1, unit 1, district 1, other-
// receivable item 1) and the maker "wang"; an empty program folder (Home()) and a folder for
// backups (Dir()).
class TMaintWorld : public TAdminWorld {
public:
    TOperator Wang;

    TMaintWorld() {
        if (!Ok()) {
            return;
        }
        Wang.LoginId = QStringLiteral("wang");
        Wang.Rights = TOperator::BuildRights({16, 54, 59});
        AddMasterData(Db());
    }

    // The little master data above, on any session.
    static void AddMasterData(TDatabase& db) {
        db.Execute("insert into wareclass(Id,Code,Name,SlfId,PrtId) values (1,'1.','五金',1,0)");
        db.Execute("insert into ware(Id,ClassId,Code,Name,[Unit],CostPrice,SalePrice1) values "
                   "(1,1,'W001','螺丝','个',1.5,2.5),(2,1,'W002','螺母','个',2,3)");
        db.Execute("insert into client(Id,Name) values (1,'宁波东海电子'),(2,'杭州西湖五金')");
        db.Execute("insert into warehouse(Id,Name) values (1,'销售一部')");
        db.Execute("insert into employee(Id,Name) values (1,'张三')");
        db.Execute("insert into unit(Id,Name,Rate) values (1,'箱',12)");
        db.Execute("insert into districts(Id,Code,Name,SlfId,PrtId) values (1,'1.','华东',1,0)");
        db.Execute("insert into shouldin_item(Id,Name) values (1,'运费')");
        db.Execute("insert into outlay_item(Id,Name) values (1,'房租')");
    }

    QString Dir() const { return m_dir.path(); }
    QString PathOf(const QString& name) const { return QDir(m_dir.path()).filePath(name); }

    // A delivery of two lines saved by wang on the session (the process-wide one by default).
    static RSale Delivery(int clientId, double qty) {
        RSale s;
        SetHead(s, clientId, QDate(2012, 3, 5).startOfDay(), 1);
        for (int ware : {1, 2}) {
            RSaledl l;
            l.WareId = ware;
            l.Qty = qty;
            l.Price = 2;
            l.Discount = 1.0;
            l.Fund = qty * 2;
            l.UnitRate = 1;
            s.Lines << l;
        }
        s.TotalFund = 4 * qty;
        return s;
    }
    RSale SaveDelivery(int clientId, double qty, TDatabase* db = nullptr) {
        RSale s = Delivery(clientId, qty);
        QString message;
        if (!TSaleBill(db ? db : &Db(), &Wang).SaveBill(s, message)) {
            throw EQzError(message);
        }
        return s;
    }

    // Every row of the tables, in key order, as text: equal texts, equal data.
    static QString Fingerprint(TDatabase& db, const QStringList& tables = DataTables()) {
        QString text;
        for (const QString& t : tables) {
            QSqlQuery q = db.Query(QStringLiteral("select * from %1 order by 1").arg(t));
            text += QLatin1Char('#') + t + QLatin1Char('\n');
            while (q.next()) {
                QStringList cells;
                for (int c = 0; c < q.record().count(); ++c) {
                    cells << q.value(c).toString();
                }
                text += cells.join(QLatin1Char('|')) + QLatin1Char('\n');
            }
        }
        return text;
    }
    static QStringList DataTables() {
        return {"sale", "saledl", "client", "ware", "unit", "operator", "backup", "link"};
    }

private:
    QTemporaryDir m_dir;
};

// A test class on a new world per test function; Prepare adds what the class needs.
class TMaintTest : public QObject {
    Q_OBJECT

protected:
    std::unique_ptr<TMaintWorld> w;
    virtual void Prepare() {}

private slots:
    void init() {
        QZ_REQUIRE_NEW(w);
        Prepare();
    }
    void cleanup() { w.reset(); }
};

// Another workstation working in a thread of its own, started: work runs on a session of its
// own on the same database; a failed connection leaves its message in error and no work.
inline QThread* StartOtherWorkstation(TDatabase& same, QString& error,
                                      const std::function<void(TDatabase&)>& work) {
    QThread* t = QThread::create([cs = same.ConnectionString(), &error, work] {
        TDatabase db;
        if (db.TryConnect(cs, &error)) {
            work(db);
        }
    });
    t->start();
    return t;
}

inline int Count(TDatabase& db, const QString& table) {
    return db.ScalarValue(QStringLiteral("select count(*) from ") + table).toInt();
}

// qzsale-cli with the connection options of the session.
inline QStringList CliConnection(TDatabase& db) {
    const QString cs = db.ConnectionString();
    auto v = [&](const char* key) { return TDatabase::ConnectionValue(cs, key); };
    if (db.IsSqlServer()) {
        return {"--server", v("Data Source"), "--port",
                v("Port"),  "--database",     v("Initial Catalog"),
                "--user",   v("User ID"),     "--password=" + v("Password")};
    }
    return {"--db", v("Data Source")};
}
inline TCliRun RunCli(TDatabase& db, const QStringList& args) {
    QProcess p;
    p.start(CliPath(), CliConnection(db) + args);
    return FinishCli(p, 120000);
}
