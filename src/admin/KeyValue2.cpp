/*
 * Keeps the numbered settings of table keyvalue in one record set that opens on first use and then
 * stays open. Every read goes through Find, which moves the cursor to the key's row; when the row
 * is absent, Find inserts a bare row and reopens the set so the row can be located. The getters
 * then read the matching typed field of the current row. Write also goes through Find, updates the
 * database row with parameters and copies the same values into the in-memory row, so later reads
 * need no reopen.
 */
#include "admin/KeyValue2.h"

#include "core/Errors.h"

TKeyValue2* KeyValue2 = nullptr;

TKeyValue2::TKeyValue2(TDatabase* db, QObject* parent) : TRecordSet(db, parent) {
    m_keyId = AddField(TFieldKind::Integer, QStringLiteral("KeyId"), -1, true, QString());
    m_vint = AddField(TFieldKind::Integer, QStringLiteral("Vint"), -1, true, QString());
    m_vstr = AddField(TFieldKind::Memo, QStringLiteral("Vstr"), -1, true, QString());
    m_vfloat = AddField(TFieldKind::Float, QStringLiteral("Vfloat"), -1, true, QString());
    m_vbool = AddField(TFieldKind::Boolean, QStringLiteral("Vbool"), -1, true, QString());
}

void TKeyValue2::OpenIfClosed() {
    if (!Active()) {
        OpenOrThrow(QStringLiteral("select * from keyvalue"));
    }
}

bool TKeyValue2::Exists(int key) {
    OpenIfClosed();
    return Locate(QStringLiteral("KeyId"), key);
}

void TKeyValue2::Find(int key) {
    OpenIfClosed();
    if (Locate(QStringLiteral("KeyId"), key)) {
        return;
    }
    // Closing first makes the OpenIfClosed below requery the table, so the row inserted here, or
    // one inserted by another workstation, becomes visible to Locate.
    Close();
    try {
        Db().Execute(QStringLiteral("insert into keyvalue(KeyId) values (:KeyId)"),
                     {DBParam(QStringLiteral("KeyId"), key)});
    } catch (const EDatabaseError&) {
        // another workstation may have created it meanwhile; the new read tells
    }
    OpenIfClosed();
    // A row still missing after the reread means the insert failed for some other reason, so an
    // error is raised rather than reading whatever row is current.
    if (!Locate(QStringLiteral("KeyId"), key)) {
        throw EQzError(QStringLiteral("无法建立设置项 %1.").arg(key));
    }
}

int TKeyValue2::GetInt(int key) {
    Find(key);
    return m_vint->AsInteger();
}

QString TKeyValue2::GetStr(int key) {
    Find(key);
    return m_vstr->AsString();
}

bool TKeyValue2::GetBool(int key) {
    Find(key);
    return m_vbool->AsBoolean();
}

double TKeyValue2::GetFloat(int key) {
    Find(key);
    return m_vfloat->AsFloat();
}

void TKeyValue2::Write(int key, const QString& vstr, int vint, double vfloat, bool vbool) {
    Find(key);
    // A null text is stored as empty text, not Null. The same parameter list serves both the
    // update and the fallback insert.
    const TDBParams params{
        DBParam(QStringLiteral("Vstr"), vstr.isNull() ? QString("") : vstr),
        DBParam(QStringLiteral("Vint"), vint), DBParam(QStringLiteral("Vfloat"), vfloat),
        DBParam(QStringLiteral("Vbool"), vbool), DBParam(QStringLiteral("KeyId"), key)};
    int written = Db().ExecSQL(QStringLiteral("update keyvalue set Vstr=:Vstr, Vint=:Vint, "
                                              "Vfloat=:Vfloat, Vbool=:Vbool where KeyId=:KeyId"),
                               params);
    // Zero rows updated means the row is no longer in the table although Find just located it in
    // memory, so it is inserted again with every value.
    if (written == 0) {
        written =
            Db().ExecSQL(QStringLiteral("insert into keyvalue(Vstr, Vint, Vfloat, Vbool, KeyId)"
                                        "values(:Vstr, :Vint, :Vfloat, :Vbool, :KeyId)"),
                         params);
    }
    // The cached row takes the new values only when exactly one row was written. Edit works on the
    // row Find positioned the cursor at.
    if (written == 1) {
        Edit();
        m_vstr->SetValue(vstr.isNull() ? QString("") : vstr);
        m_vint->SetValue(vint);
        m_vfloat->SetValue(vfloat);
        m_vbool->SetValue(vbool);
        Post();
    }
}

void TKeyValue2::SetInt(int key, int value) {
    Write(key, QString(""), value, 0, true);
}

void TKeyValue2::SetStr(int key, const QString& value) {
    Write(key, value, 0, 0, true);
}

void TKeyValue2::SetBool(int key, bool value) {
    Write(key, QString(""), 0, 0, value);
}
