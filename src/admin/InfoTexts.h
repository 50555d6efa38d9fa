#pragma once
#include <QDateTime>
#include <QString>
#include <QStringList>

// Texts of the information windows: the daily tips, the feedback form and the error report.

// The eight tips, in order.
const QStringList& DailyTips();

struct RFeedback {
    QString Company;
    QString Address;
    QString Zip;
    QString Linkman;
    QString LinkTel;
    QString Email;
    QString Note;
};
// Labelled lines, the note between two rules of 45 dashes; every line ends with CR LF.
QString FeedbackText(const RFeedback& f);

struct RErrorReport {
    QString ProductName;
    QString ProductVersion; // edition, blank, build
    QString OS;
    QString CompanyName;
    QString ActiveForm;
    QString ActiveControl;
    QString ExceptionClass;
    QString ExceptionDescribe;
    QDateTime ExceptionTime;
};
// The report the user may edit and send; labels padded to 19 bytes, two per non-ASCII
// character, so the values form a column.
QString ErrorReportText(const RErrorReport& r);
// The text padded with blanks to that many bytes, two per non-ASCII character.
QString PadToBytes(const QString& text, int bytes);

// "name version Kernel type version" of the running system from QSysInfo; "Unknown" when
// nothing can be read.
QString OsDescription();
