#pragma once
#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QSqlDriver>
#include <QString>

class QTimer;
class TDatabase;

// A bill that another workstation saved, deleted, checked or unchecked.
struct TBillChange {
    int Kind = 0; // as THistoryKind
    int BillId = 0;
    QString Action; // as HistoryAction
    QString LoginId;
};

// Tells this workstation's windows about the bills other workstations change. Every change of
// a bill writes a history row in its own transaction (THistoryWriter), so the history rows are
// the changes:
// - server engine: the history insert sends a notification with the row's kind, bill, action
//   and operator (pg_notify in the insert itself), which the server delivers only when the
//   transaction commits; this object listens for it;
// - file engine: SQLite's data_version, which only another connection's commit moves, is read
//   when a window of the program is activated and every few seconds while the program is
//   idle; when it moved, the history rows after the last one seen are the changes, less the
//   ones this session wrote itself.
// Nothing here writes, and every database error is swallowed: a missed change only means a
// window shows old data, as it did before.
class TBillChanges : public QObject {
    Q_OBJECT
public:
    // Watches one session (tests, a second workstation); nullptr: the process-wide session,
    // followed when it is replaced or reconnected.
    explicit TBillChanges(TDatabase* db = nullptr, QObject* parent = nullptr);
    ~TBillChanges() override;

    // The watcher of the process-wide session, made on first use; every call looks once
    // (Poll), so a window that asks for it starts from the session as it now is.
    static TBillChanges* Instance();

    // File engine: looks at data_version now. Server engine: listens again when the session
    // was reconnected (notifications themselves arrive through the event loop).
    void Poll();
    // The operator's name for a message; the login name when there is none.
    QString OperatorName(const QString& loginId);

    // The notification channel of the server engine.
    static QString Channel();
    // The server engine's history insert ends with this: the notification of the row.
    static QString NotifyClause();
    // The file engine's history writer: the row just written on db (of that bill) is that
    // session's own.
    static void NoteOwnRow(TDatabase& db, int kind, int billId);

    static constexpr int kPollMs = 3000;
    // Off only in the saving benchmark, which measures a save with and without telling.
    static bool Enabled;

signals:
    void Changed(const TBillChange& change);

private:
    TDatabase* Session() const;
    // Takes up the session (again); false when there is none to watch.
    bool Follow();
    void Notified(const QString& name, QSqlDriver::NotificationSource source,
                  const QVariant& payload);

    TDatabase* m_fixed;
    TDatabase* m_db = nullptr;
    QString m_connection;
    qint64 m_version = -1;
    qint64 m_lastId = -1;
    // history rows this session wrote: row id, kind and bill (the bill too, as the row id of
    // a save rolled back here may be given to another workstation's row)
    QHash<qint64, QPair<int, int>> m_own;
    QTimer* m_timer;
    QPointer<QSqlDriver> m_listening; // the driver whose notifications come here
    QHash<QString, QString> m_names;
};

Q_DECLARE_METATYPE(TBillChange)
