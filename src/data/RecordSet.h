#pragma once
#include "data/DataSet.h"
#include "data/Database.h"

class EQzError;
class TSqliteRows;

// Rows read from the database by one statement. Changes made to the rows stay local: the
// database is changed only by the explicit statements of the business objects, which then
// repeat the change in the rows so that views show it without a new query.
class TRecordSet : public TDataSet {
    Q_OBJECT
public:
    // db: the session to read from; nullptr means the process-wide Database.
    explicit TRecordSet(TDatabase* db = nullptr, QObject* parent = nullptr);

    // Opens the statement and returns the record count. A failing statement shows
    // "SQL语句错误,..." with the statement and the error, leaves the set closed, and ends the
    // calling operation silently (EAbort).
    int Open(const QString& sql, const TDBParams& params = {});
    // The same without a prompt: raises EDatabaseError.
    int OpenOrThrow(const QString& sql, const TDBParams& params = {});
    // Long lists a user reads from the top (a picker over every goods item): the first
    // partRows rows now, the next part when a view reaches the end (ReadMore), all the rest
    // before sorting, filtering or finding (ReadRest reads the whole statement again). The
    // statement must order its rows completely (a unique key last), as parts are read by
    // their position. Errors as Open.
    int OpenInParts(const QString& sql, const TDBParams& params, int partRows);
    bool CanReadMore() const override { return m_more; }
    // Errors are told here (the caller is a view): the set then reads no further part.
    void ReadMore() override;
    void ReadRest() override;
    // Reopens with the current statement, views disabled meanwhile.
    void Refresh();
    virtual void DeleteCurrent();
    virtual void DeleteAll();

    // File engine: keep the statement prepared for the next open with the same text (look-ups
    // that run on every keystroke or scan).
    void SetKeepStatement(bool keep) { m_keepStatement = keep; }

    const QString& SqlText() const { return m_sql; }
    TDataSet* DataSet() { return this; }
    TDatabase& Db() const;

protected:
    // Runs after every successful open, e.g. to compute calculated fields.
    virtual void AfterOpen() {}

private:
    // Rows of the statement converted to the fields: through the Qt driver, or on the file
    // engine straight from its library (declared fields only).
    QVector<QVector<QVariant>> ReadFromDriver(const QString& sql, const TDBParams& params);
    QVector<QVector<QVariant>> ReadFromFile(const QString& sql, const TDBParams& params);
    QVector<QVector<QVariant>> ReadRows(const QString& sql, const TDBParams& params);
    // The rows as the set's, views told once; the record count.
    int Load(QVector<QVector<QVariant>>&& rows);
    // The rows of the part from the given row on; m_more tells whether another follows.
    QVector<QVector<QVariant>> ReadPart(int from);
    // The result column of every field (-1 for calculated ones); EDatabaseError for a
    // field the result lacks.
    QVector<int> ColumnsOfFields(const QStringList& columns, const QString& sql) const;

    TDatabase* m_db;
    QString m_sql;
    TDBParams m_params;
    bool m_autoFields = false;
    bool m_keepStatement = false;
    int m_partRows = 0; // 0: the whole statement at once
    int m_rowsRead = 0; // of the statement, read in parts so far
    bool m_more = false;
};

// A lighter holder of one query for look-ups and reports.
class TQuerySet : public TRecordSet {
    Q_OBJECT
public:
    explicit TQuerySet(TDatabase* db = nullptr, QObject* parent = nullptr)
        : TRecordSet(db, parent) {}
};

// The shared look-up set for one-off questions ("select max(Id) from employee"): open, read
// the first field of the first row, leave it. Created at start-up.
extern TRecordSet* RecordSet;

// Shown when the database refuses a delete because other rows refer to the record.
void ShowIntegrityError(const QString& message);
// What a read that failed tells the user: "SQL语句错误,..." with the statement and the
// driver's text; then the operation ends silently (EAbort).
[[noreturn]] void AbortWithSqlError(const QString& sql, const EQzError& error);

// A value of the file engine's current row as the field keeps it.
QVariant SqliteFieldValue(const TField* field, const TSqliteRows& rows, int column);
