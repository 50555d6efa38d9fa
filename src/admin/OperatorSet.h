#pragma once
#include "data/RecordSet.h"

// The operators for the operators window; the super user "sa" is never in it.
class TOperatorSet : public TRecordSet {
    Q_OBJECT
public:
    // Opens "select * from operator where LoginId<>'sa'" at once.
    explicit TOperatorSet(TDatabase* db = nullptr, QObject* parent = nullptr);

    TField* UserIdField() const { return m_userId; }
    TField* PasswdField() const { return m_passwd; }
    TField* NameField() const { return m_name; }
    TField* ContactField() const { return m_contact; }
    TField* NoteField() const { return m_note; }
    TField* RightsField() const { return m_rights; }

    // Passwords are given in plain text and stored as their hash. Database errors are raised
    // and leave the local rows unchanged.
    void AddOperator(const QString& loginId, const QString& password, const QString& rights,
                     const QString& note, const QString& contact, const QString& name);
    // The login name itself never changes; an empty password leaves the stored one.
    void UpdateOperator(const QString& loginId, const QString& password, const QString& rights,
                        const QString& note, const QString& contact, const QString& name);
    void DeleteOperator(const QString& loginId);

    // The login names in table order.
    QStringList LoginIds() const;

private:
    void SetRow(const QString& rights, const QString& note, const QString& contact,
                const QString& name);
    TField* m_userId;
    TField* m_passwd;
    TField* m_name;
    TField* m_contact;
    TField* m_note;
    TField* m_rights;
};
