/*
 * Edits the operator table for the operators window and keeps an in-memory copy of its rows, all
 * except "sa", in step. Each change runs its SQL first and then copies the same values into the
 * local record set through Append, Edit or Delete, so a failing statement throws before the local
 * rows change. Passwords reach the database and the local rows only as the hashes returned by
 * TOperator::StoredPassword.
 */
#include "admin/OperatorSet.h"

#include "admin/Operator.h"
#include "admin/PasswordHash.h"

TOperatorSet::TOperatorSet(TDatabase* db, QObject* parent) : TRecordSet(db, parent) {
    m_userId =
        AddField(TFieldKind::String, QStringLiteral("LoginId"), 20, true, QStringLiteral("登陆名"));
    // The column width comes from TPasswordHash::StoredWidth so that the widest stored hash fits.
    m_passwd = AddField(TFieldKind::String, QStringLiteral("Password"), TPasswordHash::StoredWidth,
                        true, QStringLiteral("密码"));
    m_name = AddField(TFieldKind::String, QStringLiteral("Name"), 30, true, QStringLiteral("姓名"));
    m_contact = AddField(TFieldKind::String, QStringLiteral("Contact"), 50, true,
                         QStringLiteral("联系方式"));
    m_note = AddField(TFieldKind::String, QStringLiteral("Note"), 50, true, QStringLiteral("备注"));
    m_rights =
        AddField(TFieldKind::Memo, QStringLiteral("Rights"), -1, true, QStringLiteral("权限"));
    // The set is opened here, so every method below works on an active set.
    OpenOrThrow(QStringLiteral("select * from operator where LoginId<>'sa'"));
}

void TOperatorSet::SetRow(const QString& rights, const QString& note, const QString& contact,
                          const QString& name) {
    // Writes the four columns shared by adding and updating. The caller must already have called
    // Append or Edit and must Post afterwards.
    m_name->SetValue(name);
    m_contact->SetValue(contact);
    m_note->SetValue(note);
    m_rights->SetValue(rights);
}

void TOperatorSet::AddOperator(const QString& loginId, const QString& password,
                               const QString& rights, const QString& note, const QString& contact,
                               const QString& name) {
    // The hash is made before the insert, and the call also widens an older, narrower Password
    // column.
    const QString stored = TOperator::StoredPassword(Db(), password);
    Db().Execute(
        QStringLiteral("insert into operator(LoginId,[Password],Name,Contact,[Note],Rights)"
                       "values(:LoginId,:Password,:Name,:Contact,:Note,:Rights)"),
        {DBParam(QStringLiteral("LoginId"), loginId), DBParam(QStringLiteral("Password"), stored),
         DBParam(QStringLiteral("Name"), name), DBParam(QStringLiteral("Contact"), contact),
         DBParam(QStringLiteral("Note"), note), DBParam(QStringLiteral("Rights"), rights)});
    Append();
    m_userId->SetValue(loginId);
    // The local row receives the same hash as the database, never the plain text.
    m_passwd->SetValue(stored);
    SetRow(rights, note, contact, name);
    Post();
}

void TOperatorSet::UpdateOperator(const QString& loginId, const QString& password,
                                  const QString& rights, const QString& note,
                                  const QString& contact, const QString& name) {
    TDBParams params{
        DBParam(QStringLiteral("Name"), name), DBParam(QStringLiteral("Contact"), contact),
        DBParam(QStringLiteral("Note"), note), DBParam(QStringLiteral("Rights"), rights),
        DBParam(QStringLiteral("LoginId"), loginId)};
    // an empty password leaves the stored one as it is
    const QString stored =
        password.isEmpty() ? QString() : TOperator::StoredPassword(Db(), password);
    // The "[Password]=:Password," fragment and its parameter are added together, and only for a
    // non-empty password. An empty password gives "update operator set Name=:Name,..." with no
    // password column.
    if (!stored.isEmpty()) {
        params << DBParam(QStringLiteral("Password"), stored);
    }
    Db().Execute(QStringLiteral("update operator set %1Name=:Name,Contact=:Contact,[Note]=:Note,"
                                "Rights=:Rights where LoginId=:LoginId")
                     .arg(stored.isEmpty() ? QString() : QStringLiteral("[Password]=:Password,")),
                 params);
    // A login name that is not among the local rows, such as "sa", which the open filtered out, is
    // changed in the database only.
    if (Locate(QStringLiteral("LoginId"), loginId)) {
        Edit();
        if (!stored.isEmpty()) {
            m_passwd->SetValue(stored);
        }
        SetRow(rights, note, contact, name);
        Post();
    }
}

void TOperatorSet::DeleteOperator(const QString& loginId) {
    Db().Execute(QStringLiteral("delete from operator where LoginId=:LoginId"),
                 {DBParam(QStringLiteral("LoginId"), loginId)});
    // A row deleted in the database but absent from the local rows leaves the local set unchanged.
    if (Locate(QStringLiteral("LoginId"), loginId)) {
        Delete();
    }
}

QStringList TOperatorSet::LoginIds() const {
    QStringList ids;
    for (int row = 0; row < RecordCount(); ++row) {
        // Reads the login column of each row by index, from row 0 to RecordCount()-1.
        ids << ValueAt(row, m_userId->Index()).toString();
    }
    return ids;
}
