#pragma once
#include <QByteArray>
#include <QString>
#include <exception>

// Base of the program's own errors; the text is what the user is shown.
class EQzError : public std::exception {
public:
    explicit EQzError(const QString& message) : m_message(message), m_utf8(message.toUtf8()) {}
    const QString& Message() const { return m_message; }
    const char* what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QByteArray m_utf8;
};

// Ends an operation without a further message (a refused right, a message already shown).
class EAbort : public EQzError {
public:
    EAbort() : EQzError(QStringLiteral("Operation aborted")) {}
};

// A statement failed: the driver's message, CR LF, and the SQL text.
class EDatabaseError : public EQzError {
public:
    EDatabaseError(const QString& driverText, const QString& sql)
        : EQzError(driverText + QStringLiteral("\r\n") + sql), m_driverText(driverText),
          m_sql(sql) {}
    const QString& DriverText() const { return m_driverText; }
    const QString& Sql() const { return m_sql; }

private:
    QString m_driverText;
    QString m_sql;
};

// The database could not be reached or written for a reason outside the program (the
// connection went, the disk is full): the message says what happened to the operation and is
// shown as it is, never as a program fault.
class EDatabaseUnavailable : public EQzError {
public:
    using EQzError::EQzError;
};
