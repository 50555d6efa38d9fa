#pragma once
#include <QList>
#include <QString>

class TDatabase;

// The logged-in operator. Every guarded operation asks it first.
class TOperator {
public:
    // db: the session to read from; nullptr means the process-wide Database.
    explicit TOperator(TDatabase* db = nullptr) : m_db(db) {}

    QString LoginId;
    // As stored: a salted hash (TPasswordHash), or plain text from an older version.
    QString Password;
    QString Name;
    QString Contact;
    QString Note;
    QString Rights;

    // Reads the operator's row; all six fields empty when there is not exactly one.
    void LoadOperator(const QString& loginId);
    bool CheckPassword(const QString& password) const;
    // CheckPassword for a login: a match against plain text (or an older hash) stores the
    // password as a fresh hash at once.
    bool Authenticate(const QString& password);
    // Stores a new password (as its hash) for the loaded operator and holds it from then on.
    void SetPassword(const QString& password);
    // The text to store for a password: its salted hash; widens an older narrow column.
    static QString StoredPassword(TDatabase& db, const QString& password);
    bool IsSuperUser() const { return LoginId == QLatin1String("sa"); }
    // ",n," occurs in Rights, or the operator is "sa".
    bool HasRight(int right) const;
    // Without the right: "对不起,您没有该功能的操作权限,请与管理员联系(%d)." and, with abort,
    // the operation ends silently (EAbort). Returns HasRight.
    bool CheckRight(int right, bool abort = true) const;
    // The refusal message of a right, then a silent abort (also used without an operator).
    [[noreturn]] static void RefuseRight(int right);
    // Not "sa": "只有系统用户(sa)才能执行此操作." and a silent abort.
    void RequireSuperUser() const;

    // ",12,,13,,14," from the numbers, in the given order.
    static QString BuildRights(const QList<int>& rights);
    static bool RightsContain(const QString& rights, int right);

private:
    TDatabase* m_db;
};

// The process-wide operator, created at start-up (nullptr before).
extern TOperator* Operator;

// CheckRight of the process-wide operator with a silent abort; without a logged-in operator
// every right is refused.
void RequireRight(int right);
