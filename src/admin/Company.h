#pragma once
#include <QString>

class TDatabase;

// The company that uses the program: printed on documents, asked for at the first start.
class TCompany {
public:
    // db: the session to use; nullptr means the process-wide Database.
    explicit TCompany(TDatabase* db = nullptr) : m_db(db) {}

    int Id = 0;
    QString CompanyName;
    QString Manager;
    QString Tel;
    QString Fax;
    QString Address;
    QString Zip;
    QString Profile;
    bool Updated = false; // carried unchanged

    // The first row of table company; without one every value is empty, Id 0.
    void LoadCompany();
    // Updates the row of Id, or inserts it (with Id) when there is none. Errors are raised.
    void SaveCompany();
    // The name is longer than 7 bytes, counting two for every Chinese character: four
    // Chinese characters or eight Latin letters are needed.
    bool IsCompanySet() const;
    // Bytes of a text in the old code page: two for every non-ASCII character.
    static int AnsiLength(const QString& text);

private:
    TDatabase& Db() const;
    TDatabase* m_db;
};

// The process-wide company record, created at start-up (nullptr before).
extern TCompany* Company;
