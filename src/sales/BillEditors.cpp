/*
 * Records in table billedit which operator, at which workstation, is editing a bill of a given
 * kind and id, so that others can be warned. Register replaces the row of this operator and
 * workstation with one stamped with the server's time, Renew moves its Renewed time forward, and
 * Release deletes it. OthersEditing lists every other pair's row renewed within StaleMinutes. The
 * stale time comes from a process-wide override when one is set, otherwise from the config file,
 * read once.
 */
#include "sales/BillEditors.h"

#include "admin/Operator.h"
#include "core/AppInfo.h"
#include "data/Database.h"

#include <QFileInfo>
#include <QSettings>
#include <QSysInfo>

namespace {

// Used when the config file is absent or its value is not a positive integer, for example 0 or
// "abc".
constexpr int kDefaultStaleMinutes = 30;

// The process-wide override, where 0 means none; SetStaleMinutes never stores a negative value.
int& StaleOverride() {
    static int minutes = 0;
    return minutes;
}

// Every statement here binds the kind as :K and the bill id as :B.
TDBParams Key(const QString& kind, int billId) {
    return {DBParam(QStringLiteral("K"), kind), DBParam(QStringLiteral("B"), billId)};
}

} // namespace

TBillEditors::TBillEditors(TDatabase* db, const TOperator* op, QString workstation)
    : m_db(db), m_op(op), m_workstation(std::move(workstation)) {
    // An empty workstation falls back to this machine's name.
    if (m_workstation.isEmpty()) {
        m_workstation = ThisWorkstation();
    }
}

QString TBillEditors::ThisWorkstation() {
    return TDatabase::Workstation().left(64);
}

int TBillEditors::StaleMinutes() {
    if (StaleOverride() > 0) {
        return StaleOverride();
    }
    // Computed on the first call that has no override and kept for the life of the process, so
    // later edits to the file are not seen.
    static const int fromIni = [] {
        const QString file = ConfigFileName();
        if (!QFileInfo::exists(file)) {
            return kDefaultStaleMinutes;
        }
        QSettings ini(file, QSettings::IniFormat);
        bool ok = false;
        const int v = ini.value(QStringLiteral("edit/StaleMinutes")).toInt(&ok);
        return ok && v > 0 ? v : kDefaultStaleMinutes;
    }();
    return fromIni;
}

void TBillEditors::SetStaleMinutes(int minutes) {
    // For example, -5 stores 0, so the next StaleMinutes returns the value from the config file
    // again.
    StaleOverride() = qMax(0, minutes);
}

QString TBillEditors::Login() const {
    // Falls back to the process-wide operator; with neither, the login is empty.
    const TOperator* op = m_op ? m_op : Operator;
    return op ? op->LoginId : QString();
}

void TBillEditors::Register(const QString& kind, int billId) const {
    TDatabase& db = SessionOf(m_db);
    const QDateTime now = db.ServerNow();
    TDBParams p = Key(kind, billId);
    p << DBParam(QStringLiteral("L"), Login()) << DBParam(QStringLiteral("W"), m_workstation);
    // The delete and insert take effect together, so registering twice leaves exactly one row for
    // the pair.
    TTransaction tr(db);
    db.Execute(QStringLiteral("delete from billedit where Kind=:K and BillId=:B and "
                              "Workstation=:W and LoginId=:L"),
               p);
    db.Execute(QStringLiteral("insert into billedit(Kind,BillId,LoginId,Workstation,Since,Renewed) "
                              "values(:K,:B,:L,:W,:S,:R)"),
               p + TDBParams{DBParam(QStringLiteral("S"), now), DBParam(QStringLiteral("R"), now)});
    tr.Commit();
}

// Updates only an existing row: after Release, or without Register, nothing is changed.
void TBillEditors::Renew(const QString& kind, int billId) const {
    TDatabase& db = SessionOf(m_db);
    TDBParams p = Key(kind, billId);
    p << DBParam(QStringLiteral("L"), Login()) << DBParam(QStringLiteral("W"), m_workstation)
      << DBParam(QStringLiteral("R"), db.ServerNow());
    db.Execute(QStringLiteral("update billedit set Renewed=:R where Kind=:K and BillId=:B and "
                              "Workstation=:W and LoginId=:L"),
               p);
}

void TBillEditors::Release(const QString& kind, int billId) const {
    TDBParams p = Key(kind, billId);
    p << DBParam(QStringLiteral("L"), Login()) << DBParam(QStringLiteral("W"), m_workstation);
    SessionOf(m_db).Execute(QStringLiteral("delete from billedit where Kind=:K and BillId=:B and "
                                           "Workstation=:W and LoginId=:L"),
                            p);
}

QList<RBillEditor> TBillEditors::OthersEditing(const QString& kind, int billId) const {
    TDatabase& db = SessionOf(m_db);
    // With 30 minutes and a server time of 10:00, only rows renewed at 09:30 or later count.
    const QDateTime fresh = db.ServerNow().addSecs(-60 * StaleMinutes());
    TDBParams p = Key(kind, billId);
    p << DBParam(QStringLiteral("L"), Login()) << DBParam(QStringLiteral("W"), m_workstation)
      << DBParam(QStringLiteral("F"), fresh);
    // The left join keeps rows whose login has no operator, with an empty name. Only the row
    // matching both this workstation and this login is excluded, so the same login at another
    // workstation is listed.
    QSqlQuery q = db.Query(
        QStringLiteral("select e.LoginId, o.Name, e.Workstation, e.Since from billedit e "
                       "left join operator o on o.LoginId=e.LoginId where e.Kind=:K and "
                       "e.BillId=:B and e.Renewed>=:F and not (e.Workstation=:W and e.LoginId=:L) "
                       "order by e.Since, e.LoginId"),
        p);
    QList<RBillEditor> out;
    while (q.next()) {
        out.append({q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                    TDatabase::ParseDateTime(q.value(3))});
    }
    return out;
}
