#pragma once
#include "data/DataSet.h"

#include <QDate>
#include <functional>

class TDatabase;

// A table held only in memory: bill lines being edited, computed summaries.
class TQzClientDataSet : public TDataSet {
    Q_OBJECT
public:
    using TCalcProgressEvent = std::function<void(int count, int position)>;
    using TProgressEvent = std::function<void(int count, int position, const QString& hint)>;

    explicit TQzClientDataSet(QObject* parent = nullptr) : TDataSet(parent) {}

    // Declares a column. Text columns are at least 20 and at most 140 characters long.
    TField* AddFieldDef(TFieldKind kind, const QString& name, const QString& caption, bool visible,
                        int size);
    TField* AddField(TFieldKind kind, const QString& name, bool visible, const QString& caption);
    // Builds the (empty) table from the declared fields and opens it.
    void CreateDataSet();
    void DoProgress(int count, int position, const QString& hint);
    double LostTime() const { return m_lostTime; }

    TCalcProgressEvent OnProgress;
    TProgressEvent OnProgress2;

    TDataSet* DataSet() { return this; }

protected:
    // Replaces every row at once (computed tables), converted to the field kinds.
    void LoadRows(QVector<QVector<QVariant>>&& rows);
    double m_lostTime = 0;
};

// One row of search criteria; a criterion that is Null (or 0 for keys, empty for texts)
// is not applied. Subclasses declare their fields and then call CreateCriteria().
class TCustomWhere : public TQzClientDataSet {
    Q_OBJECT
public:
    explicit TCustomWhere(QObject* parent = nullptr) : TQzClientDataSet(parent) {}
    // Every criterion back to Null.
    virtual void Clear();

    // The first " and " of the collected fragments becomes " where " (once, case-sensitive).
    static QString WhereClause(const QString& fragments);

    // Whether a criterion counts: keys above 0, texts not empty, dates not Null.
    static bool IsSet(const TField* field);
    // Fragment builders; each appends " and ..." when the criterion counts.
    static void AddKey(QString& sql, const QString& column, const TField* field);
    static void AddContains(QString& sql, const QString& column, const TField* field);
    static void AddPrefix(QString& sql, const QString& column, const TField* field);
    static void AddEquals(QString& sql, const QString& column, const TField* field);
    // Inclusive range: column>=begin, column<=end.
    static void AddDateFrom(QString& sql, const TDatabase& db, const QString& column,
                            const TField* field);
    static void AddDateTo(QString& sql, const TDatabase& db, const QString& column,
                          const TField* field);
    // Half-open end: column < the day after end, so the whole end day counts.
    static void AddDateBefore(QString& sql, const TDatabase& db, const QString& column,
                              const TField* field);

protected:
    void CreateCriteria();
};
