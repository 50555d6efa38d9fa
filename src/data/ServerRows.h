#pragma once
#include "data/DataSet.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QSqlQuery>
#include <QVariant>

struct pg_result;
class TRepeatedValue;

// The current row of a server-engine query read straight from the driver's result: a year of
// lines holds millions of values, and the driver's variant per value (with the field's
// conversion after it) costs more than the reading itself.
class TServerRow {
public:
    // After the query's next(); not Valid() on another engine.
    explicit TServerRow(const QSqlQuery& query);
    bool Valid() const { return m_result != nullptr; }
    bool IsNull(int column) const;
    // The column's text as the server sent it.
    QByteArrayView Text(int column) const;
    // The column's value as the field's kind holds it, the same as the driver's value with the
    // field's conversion would give; false for anything else (dates among them), which then
    // goes that way.
    bool Value(const TField* field, int column, QVariant& value) const;
    // The column's value for the field: Null; the row before's value when the text is the
    // same; straight from the result; or, for what Value cannot read (and on another engine),
    // what viaDriver makes of the driver's value.
    template <class F>
    QVariant Read(const TField* field, int column, TRepeatedValue& before, F viaDriver) const;

private:
    const pg_result* m_result = nullptr;
    int m_row = 0;
};

// One column's value of the row before: the same text shares that value (no conversion and no
// second copy of the text), as the lines of a bill repeat its head.
class TRepeatedValue {
public:
    // True (with the value) when text is the row before's.
    bool Same(QByteArrayView text, QVariant& value) const;
    void Keep(QByteArrayView text, const QVariant& value);

private:
    QByteArray m_text;
    QVariant m_value;
    bool m_kept = false;
};

template <class F>
QVariant TServerRow::Read(const TField* field, int column, TRepeatedValue& before,
                          F viaDriver) const {
    if (!Valid()) {
        return viaDriver();
    }
    if (IsNull(column)) {
        return QVariant();
    }
    const QByteArrayView text = Text(column);
    QVariant value;
    if (before.Same(text, value)) {
        return value;
    }
    if (!Value(field, column, value)) {
        value = viaDriver();
    }
    before.Keep(text, value);
    return value;
}
