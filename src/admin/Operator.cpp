/*
 * Holds the logged-in operator's row and answers every rights check against it. LoadOperator fills
 * the public fields, and Authenticate checks the password and then marks the session as logged in.
 * HasRight, CheckRight and RequireRight test the comma-framed Rights text, and "sa" passes every
 * test. A refusal shows a message and ends the operation by throwing EAbort.
 */
#include "admin/Operator.h"

#include "admin/PasswordHash.h"
#include "core/Common.h"
#include "core/Errors.h"
#include "data/Database.h"
#include "data/RecordSet.h"
#include "data/Schema.h"

TOperator* Operator = nullptr;

namespace {
QString RefusalText(int right) {
    return QStringLiteral("对不起,您没有该功能的操作权限,请与管理员联系(%1).").arg(right);
}
} // namespace

void TOperator::LoadOperator(const QString& loginId) {
    TRecordSet rs(m_db);
    rs.OpenOrThrow(QStringLiteral("select LoginId,Password,Name,Contact,[Note],Rights from "
                                  "operator where LoginId=:LoginId"),
                   {DBParam(QStringLiteral("LoginId"), loginId)});
    // More than one matching row counts as none. All fields are cleared, so CheckPassword and
    // Authenticate both fail for that login name.
    if (rs.RecordCount() == 1) {
        LoginId = rs.Fields(0)->AsString();
        Password = rs.Fields(1)->AsString();
        Name = rs.Fields(2)->AsString();
        Contact = rs.Fields(3)->AsString();
        Note = rs.Fields(4)->AsString();
        Rights = rs.Fields(5)->AsString();
    } else {
        LoginId.clear();
        Password.clear();
        Name.clear();
        Contact.clear();
        Note.clear();
        Rights.clear();
    }
}

bool TOperator::CheckPassword(const QString& password) const {
    return !LoginId.isEmpty() && TPasswordHash::Verify(password, Password);
}

bool TOperator::Authenticate(const QString& password) {
    bool renew = false;
    // An empty LoginId, meaning no row is loaded, fails before any hashing takes place.
    if (LoginId.isEmpty() || !TPasswordHash::Verify(password, Password, &renew)) {
        return false;
    }
    // renew can only be true after a successful match (plain text or too few rounds), so the
    // password is rewritten only once the operator has proved it.
    if (renew) {
        SetPassword(password); // plain text of an older version leaves the table now
    }
    // from now on a restore by someone else stops this session's writes
    SessionOf(m_db).LoggedIn(LoginId);
    return true;
}

QString TOperator::StoredPassword(TDatabase& db, const QString& password) {
    // The column is widened before the hash is stored, so a hash of up to
    // TPasswordHash::StoredWidth characters fits.
    TSchema::WidenColumn(db, QStringLiteral("operator"), QStringLiteral("Password"));
    return TPasswordHash::Make(password);
}

void TOperator::SetPassword(const QString& password) {
    TDatabase& db = SessionOf(m_db);
    const QString stored = StoredPassword(db, password);
    db.Execute(
        QStringLiteral("update operator set [Password]=:Password where LoginId=:LoginId"),
        {DBParam(QStringLiteral("Password"), stored), DBParam(QStringLiteral("LoginId"), LoginId)});
    // The member keeps the stored hash, not the plain text, so later CheckPassword calls verify
    // against it.
    Password = stored;
}

bool TOperator::RightsContain(const QString& rights, int right) {
    // The commas frame each number, so right 1 is not found inside ",12,". BuildRights writes
    // rights in this same framing.
    return rights.contains(QStringLiteral(",%1,").arg(right));
}

bool TOperator::HasRight(int right) const {
    return IsSuperUser() || RightsContain(Rights, right);
}

bool TOperator::CheckRight(int right, bool abort) const {
    const bool has = HasRight(right);
    if (!has) {
        // With abort, RefuseRight shows the message and throws, so the ShowInfo below runs only
        // when abort is false and the message appears once.
        if (abort) {
            RefuseRight(right);
        }
        ShowInfo(RefusalText(right));
    }
    return has;
}

void TOperator::RequireSuperUser() const {
    if (!IsSuperUser()) {
        ShowInfo(QStringLiteral("只有系统用户(sa)才能执行此操作."));
        throw EAbort();
    }
}

QString TOperator::BuildRights(const QList<int>& rights) {
    QString out;
    for (int r : rights) {
        out += QStringLiteral(",%1,").arg(r);
    }
    return out;
}

void TOperator::RefuseRight(int right) {
    ShowInfo(RefusalText(right));
    throw EAbort();
}

void RequireRight(int right) {
    // With no operator, RefuseRight throws, so the null Operator is never dereferenced.
    if (!Operator) {
        TOperator::RefuseRight(right);
    }
    Operator->CheckRight(right, true);
}
