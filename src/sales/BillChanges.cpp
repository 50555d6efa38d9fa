/*
 * Reports bill changes made by other sessions through the Changed signal. Follow must run first:
 * it registers this watcher in the shared registry under the session it watches, and resets all
 * remembered state whenever that session or its connection string changes. On the server engine it
 * subscribes the session's driver to the channel, and Notified turns each payload into a change.
 * On the file engine, Poll compares data_version and reads the history rows past the last id seen,
 * skipping the rows NoteOwnRow recorded as this session's own.
 */
#include "sales/BillChanges.h"

#include "core/Errors.h"
#include "data/Database.h"
#include "data/SqliteRows.h"

#include <QGuiApplication>
#include <QMutex>
#include <QTimer>
#include <sqlite3.h>

namespace {

// The watchers by the session they watch: the file engine's history writer tells the one of
// its session which rows are its own. Sessions of other threads write too, hence the lock.
QMutex& RegistryLock() {
    // Function-local statics are built on first use, and that construction is thread-safe, so
    // history writers on any thread can reach the registry.
    static QMutex lock;
    return lock;
}
QHash<const TDatabase*, TBillChanges*>& Registry() {
    static QHash<const TDatabase*, TBillChanges*> watchers;
    return watchers;
}

} // namespace

TBillChanges::TBillChanges(TDatabase* db, QObject* parent)
    : QObject(parent), m_fixed(db), m_timer(new QTimer(this)) {
    // The registration lets TBillChange travel through queued signal connections.
    qRegisterMetaType<TBillChange>();
    m_timer->setInterval(kPollMs);
    connect(m_timer, &QTimer::timeout, this, &TBillChanges::Poll);
    m_timer->start();
    // The window is null when focus leaves the program; only gaining focus triggers a poll.
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        connect(app, &QGuiApplication::focusWindowChanged, this, [this](QWindow* window) {
            if (window) {
                Poll();
            }
        });
    }
    // The first successful poll only records where the history stands and emits nothing.
    Poll();
}

// The registry entry is removed under the lock, so NoteOwnRow on another thread cannot reach this
// watcher once it is gone.
TBillChanges::~TBillChanges() {
    QMutexLocker lock(&RegistryLock());
    Registry().remove(m_db);
}

TBillChanges* TBillChanges::Instance() {
    // The watcher is made once and parented to the application object; each call still polls.
    static TBillChanges* instance = new TBillChanges(nullptr, QCoreApplication::instance());
    // a window asking for it takes up the session as it now is (a new one: listen, note where
    // the history stands)
    instance->Poll();
    return instance;
}

QString TBillChanges::Channel() {
    return QStringLiteral("qzsale_bills");
}

bool TBillChanges::Enabled = true;

// When disabled the clause is empty, so the insert carries no notification. The payload is kind,
// bill, action and login joined by spaces; a null login becomes empty.
QString TBillChanges::NotifyClause() {
    if (!Enabled) {
        return QString();
    }
    return QStringLiteral(" returning pg_notify('%1', Kind || ' ' || BillId || ' ' || Action || "
                          "' ' || coalesce(LoginId, ''))")
        .arg(Channel());
}

void TBillChanges::NoteOwnRow(TDatabase& db, int kind, int billId) {
    if (!Enabled) {
        return;
    }
    QMutexLocker lock(&RegistryLock());
    // This relies on the history insert being the session's last insert, so that last_insert_rowid
    // is that row's id. A session without a watcher notes nothing.
    TBillChanges* watcher = Registry().value(&db);
    if (watcher) {
        if (sqlite3* handle = TSqliteRows::HandleOf(db)) {
            watcher->m_own.insert(sqlite3_last_insert_rowid(handle), {kind, billId});
        }
    }
}

TDatabase* TBillChanges::Session() const {
    return m_fixed ? m_fixed : Database;
}

bool TBillChanges::Follow() {
    TDatabase* db = Session();
    if (!db || !db->Connected()) {
        return false;
    }
    // Resetting the version and last id to -1 makes the next Poll take a fresh baseline rather
    // than report the new session's whole history.
    if (db != m_db || db->ConnectionString() != m_connection) {
        QMutexLocker lock(&RegistryLock());
        Registry().remove(m_db);
        Registry().insert(db, this);
        m_db = db;
        m_connection = db->ConnectionString();
        m_version = -1;
        m_lastId = -1;
        m_own.clear();
        m_names.clear();
    }
    if (db->Engine() == TEngine::Postgres) {
        // a reconnected session has forgotten what it listened for
        QSqlDriver* driver = db->Handle().driver();
        // Subscription is tried only when the channel is missing. The signal is connected again
        // only for a new driver, after the old driver's connection is dropped.
        if (driver && !driver->subscribedToNotifications().contains(Channel()) &&
            driver->subscribeToNotification(Channel()) && driver != m_listening) {
            if (m_listening) {
                disconnect(m_listening, nullptr, this, nullptr);
            }
            m_listening = driver;
            connect(driver, &QSqlDriver::notification, this, &TBillChanges::Notified);
        }
    }
    return true;
}

void TBillChanges::Notified(const QString& name, QSqlDriver::NotificationSource source,
                            const QVariant& payload) {
    // Self-sourced notifications are this session's own saves.
    if (name != Channel() || source == QSqlDriver::SelfSource) {
        return;
    }
    // "kind bill action login"; the login name may hold spaces
    const QString text = payload.toString();
    // For example, "3 17 save Li Ming" splits into five parts, and LoginId becomes "Li Ming".
    // Payloads with fewer than three parts are dropped.
    const QStringList parts = text.split(QLatin1Char(' '));
    if (parts.size() < 3) {
        return;
    }
    TBillChange change;
    change.Kind = parts[0].toInt();
    change.BillId = parts[1].toInt();
    change.Action = parts[2];
    change.LoginId = parts.mid(3).join(QLatin1Char(' '));
    emit Changed(change);
}

void TBillChanges::Poll() {
    // Polls are skipped while the session has a transaction open; a later poll picks the rows up.
    if (!Follow() || m_db->Engine() != TEngine::Sqlite || m_db->InTransaction()) {
        return;
    }
    try {
        const qint64 version =
            m_db->ScalarValue(QStringLiteral("PRAGMA data_version")).toLongLong();
        if (m_lastId < 0) {
            m_lastId =
                m_db->ScalarValue(QStringLiteral("select coalesce(max(Id), 0) from billhist"))
                    .toLongLong();
            m_version = version;
            return;
        }
        if (version == m_version) {
            return;
        }
        m_version = version;
        QList<TBillChange> changes;
        QSqlQuery q = m_db->Query(QStringLiteral("select Id, Kind, BillId, Action, LoginId from "
                                                 "billhist where Id>:Id order by Id"),
                                  {DBParam(QStringLiteral("Id"), m_lastId)});
        while (q.next()) {
            const qint64 id = q.value(0).toLongLong();
            const TBillChange c{q.value(1).toInt(), q.value(2).toInt(), q.value(3).toString(),
                                q.value(4).toString()};
            m_lastId = qMax(m_lastId, id);
            // take removes the noted row either way. The row is skipped only when its kind and
            // bill both match the note.
            if (m_own.take(id) != qMakePair(c.Kind, c.BillId)) {
                changes << c;
            }
        }
        // rows of our own rolled-back saves never show up: forget the ones passed
        for (auto it = m_own.begin(); it != m_own.end();) {
            it = it.key() <= m_lastId ? m_own.erase(it) : std::next(it);
        }
        // Changes are emitted after the loop, so m_lastId and m_own are already updated when
        // listeners run.
        for (const TBillChange& c : std::as_const(changes)) {
            emit Changed(c);
        }
    } catch (const EQzError&) {
    }
}

QString TBillChanges::OperatorName(const QString& loginId) {
    auto it = m_names.constFind(loginId);
    if (it != m_names.constEnd()) {
        return *it;
    }
    QString name;
    if (Follow()) {
        try {
            name = m_db->ScalarValue(QStringLiteral("select Name from operator where LoginId=:L"),
                                     {DBParam(QStringLiteral("L"), loginId)})
                       .toString()
                       .trimmed();
        } catch (const EQzError&) {
        }
    }
    if (name.isEmpty()) {
        name = loginId;
    }
    // The fallback is cached too, so a failed lookup is not retried while the same session stays
    // followed.
    m_names.insert(loginId, name);
    return name;
}
