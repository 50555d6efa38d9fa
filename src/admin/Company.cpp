/*
 * Holds the company record in memory and moves it to and from table Company through the session
 * given by SessionOf. LoadCompany reads the first row into the fields, or resets every field when
 * the table is empty. SaveCompany writes all fields back under a table lock, choosing update or
 * insert by whether a row with the current Id exists. AnsiLength and IsCompanySet measure the name
 * with two bytes per non-ASCII character.
 */
#include "admin/Company.h"

#include "data/Database.h"
#include "data/RecordSet.h"
#include "core/Errors.h"

TCompany* Company = nullptr;

TDatabase& TCompany::Db() const {
    return SessionOf(m_db);
}

void TCompany::LoadCompany() {
    TRecordSet rs(&Db());
    rs.OpenOrThrow(QStringLiteral("select * from Company"));
    // Assigning a fresh TCompany keeps m_db but resets Id to 0, Updated to false and every text to
    // empty.
    if (rs.IsEmpty()) {
        *this = TCompany(m_db);
        return;
    }
    rs.First();
    Id = rs.FieldByName(QStringLiteral("Id"))->AsInteger();
    CompanyName = rs.FieldByName(QStringLiteral("CompanyName"))->AsString();
    Manager = rs.FieldByName(QStringLiteral("Manager"))->AsString();
    Tel = rs.FieldByName(QStringLiteral("Tel"))->AsString();
    Fax = rs.FieldByName(QStringLiteral("Fax"))->AsString();
    Address = rs.FieldByName(QStringLiteral("Address"))->AsString();
    Zip = rs.FieldByName(QStringLiteral("Zip"))->AsString();
    Profile = rs.FieldByName(QStringLiteral("Profile"))->AsString();
    Updated = rs.FieldByName(QStringLiteral("Updated"))->AsBoolean();
}

void TCompany::SaveCompany() {
    TDatabase& db = Db();
    const TDBParams params{DBParam(QStringLiteral("CompanyName"), CompanyName),
                           DBParam(QStringLiteral("Manager"), Manager),
                           DBParam(QStringLiteral("Tel"), Tel),
                           DBParam(QStringLiteral("Fax"), Fax),
                           DBParam(QStringLiteral("Address"), Address),
                           DBParam(QStringLiteral("Zip"), Zip),
                           DBParam(QStringLiteral("Profile"), Profile),
                           DBParam(QStringLiteral("Updated"), Updated),
                           DBParam(QStringLiteral("Id"), Id)};
    // The lock is taken before the existence check, so no other session can add or remove that row
    // between the check and the write.
    TTransaction trans(db);
    db.LockTable(QStringLiteral("company"));
    TRecordSet rs(&db);
    rs.OpenOrThrow(QStringLiteral("select 1 from Company where Id=:Id"),
                   {DBParam(QStringLiteral("Id"), Id)});
    // Any count other than one, zero included, takes the insert branch.
    if (rs.RecordCount() == 1) {
        db.Execute(QStringLiteral("update Company set CompanyName=:CompanyName,Manager=:Manager,"
                                  "Tel=:Tel,Fax=:Fax,Address=:Address,Zip=:Zip,Profile=:Profile,"
                                  "Updated=:Updated where Id=:Id"),
                   params);
    } else {
        db.Execute(QStringLiteral("insert into Company(Id,CompanyName,Manager,Tel,Fax,Address,Zip,"
                                  "Profile,Updated)values(:Id,:CompanyName,:Manager,:Tel,:Fax,"
                                  ":Address,:Zip,:Profile,:Updated)"),
                   params);
    }
    trans.Commit();
}

int TCompany::AnsiLength(const QString& text) {
    int bytes = 0;
    // Example: "ab中" counts 1+1+2 = 4. A character above the basic plane arrives as a high and a
    // low surrogate and counts 2+0 = 2.
    for (const QChar c : text) {
        // a character outside the basic plane comes as two halves, each counted once
        bytes += c.unicode() < 0x80 ? 1 : (c.isLowSurrogate() ? 0 : 2);
    }
    return bytes;
}

bool TCompany::IsCompanySet() const {
    return AnsiLength(CompanyName) > 7;
}
