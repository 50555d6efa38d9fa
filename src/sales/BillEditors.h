#pragma once
#include <QDateTime>
#include <QList>
#include <QString>

class TDatabase;
class TOperator;

// Someone else editing a bill: login, operator name (empty when the login is gone),
// workstation and since when.
struct RBillEditor {
    QString LoginId;
    QString Name;
    QString Workstation;
    QDateTime Since;
};

// Who is editing which bill (table billedit): a bill window registers when it starts to
// modify a bill and releases when it saves, cancels or closes. Only a hint for the others,
// nothing locks; the save guards decide as before. An entry not renewed for the stale time
// (cfg.ini [edit] StaleMinutes, default 30) no longer counts, so a crashed workstation leaves
// nothing that matters. Times are the server's.
class TBillEditors {
public:
    // db, op: the session and the operator; nullptr means the process-wide ones. workstation:
    // empty means this one (ThisWorkstation()).
    explicit TBillEditors(TDatabase* db = nullptr, const TOperator* op = nullptr,
                          QString workstation = QString());

    // This operator on this workstation edits the bill from now on (an earlier entry of the
    // same pair is replaced).
    void Register(const QString& kind, int billId) const;
    // Still editing: the entry's renewal time becomes now.
    void Renew(const QString& kind, int billId) const;
    void Release(const QString& kind, int billId) const;
    // The fresh entries of other operators or workstations on the bill, oldest first.
    QList<RBillEditor> OthersEditing(const QString& kind, int billId) const;

    // The name of this workstation: QZSALE_WORKSTATION when set, otherwise the host name.
    static QString ThisWorkstation();
    // Minutes without renewal after which an entry is stale.
    static int StaleMinutes();
    // Overrides the stale time for this process (0 or less: back to the cfg.ini value).
    static void SetStaleMinutes(int minutes);

private:
    QString Login() const;
    TDatabase* m_db;
    const TOperator* m_op;
    QString m_workstation;
};
