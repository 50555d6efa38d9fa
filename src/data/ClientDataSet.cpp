/*
 * Builds in-memory tables from declared fields, and provides a one-row criteria table whose static
 * builders append an " and ..." SQL fragment for each criterion that counts. WhereClause then
 * turns the collected fragments into a where clause. Subclasses declare their fields before
 * CreateCriteria, because CreateDataSet builds the table from whatever is declared at that moment.
 * LoadRows converts every cell to its field's kind before the rows replace the table.
 */
#include "data/ClientDataSet.h"

#include "data/Database.h"
#include "data/SqlDialect.h"

namespace {
constexpr int kDefaultTextSize = 20;
constexpr int kMaxTextSize = 140;

bool IsText(TFieldKind kind) {
    return kind == TFieldKind::String || kind == TFieldKind::WideString;
}
} // namespace

TField* TQzClientDataSet::AddFieldDef(TFieldKind kind, const QString& name, const QString& caption,
                                      bool visible, int size) {
    TField* f = TDataSet::AddField(kind, name, -1, visible, caption);
    if (IsText(kind)) {
        // Example: a size of 10 gives 20, 50 gives 50 and 300 gives 140. Fields that are not text
        // keep whatever size TDataSet::AddField gives them.
        f->SetSize(size > kDefaultTextSize ? qMin(size, kMaxTextSize) : kDefaultTextSize);
    }
    return f;
}

TField* TQzClientDataSet::AddField(TFieldKind kind, const QString& name, bool visible,
                                   const QString& caption) {
    return TDataSet::AddField(kind, name, -1, visible, caption);
}

void TQzClientDataSet::CreateDataSet() {
    SetRows({});
}

void TQzClientDataSet::DoProgress(int count, int position, const QString& hint) {
    if (OnProgress2) {
        OnProgress2(count, position, hint);
    }
    if (OnProgress) {
        OnProgress(count, position);
    }
}

void TQzClientDataSet::LoadRows(QVector<QVector<QVariant>>&& rows) {
    for (auto& row : rows) {
        // Resizing pads short rows with empty QVariants and drops surplus cells, so each row
        // matches the field count before Coerce reads cell f.
        row.resize(FieldCount());
        for (int f = 0; f < FieldCount(); ++f) {
            row[f] = Fields(f)->Coerce(row[f]);
        }
    }
    SetRows(std::move(rows));
}

void TCustomWhere::CreateCriteria() {
    CreateDataSet();
    // CreateDataSet empties the table, and Append adds the single row that the criterion fields
    // are read from.
    Append();
}

void TCustomWhere::Clear() {
    // Cancel drops the row being edited, and Append starts a fresh one in its place.
    Cancel();
    Append();
}

QString TCustomWhere::WhereClause(const QString& fragments) {
    QString out = fragments;
    // Example: " and a=1 and b=2" becomes " where a=1 and b=2". With no fragments the result stays
    // empty, so the query runs unfiltered.
    const qsizetype at = out.indexOf(QLatin1String(" and "));
    if (at >= 0) {
        out.replace(at, 5, QLatin1String(" where "));
    }
    return out;
}

bool TCustomWhere::IsSet(const TField* field) {
    if (field->IsNull()) {
        return false;
    }
    switch (field->Kind()) {
    case TFieldKind::Integer:
        // A key of 0 or below counts as unset, so 0 stands for "any".
        return field->AsInteger() > 0;
    case TFieldKind::String:
    case TFieldKind::WideString:
    case TFieldKind::Memo:
        return !field->AsString().isEmpty();
    case TFieldKind::DateTime:
        return field->AsDateTime().isValid();
    default:
        return true;
    }
}

void TCustomWhere::AddKey(QString& sql, const QString& column, const TField* field) {
    if (IsSet(field)) {
        // The value is written as a bare integer, so no quoting is needed here.
        sql += QStringLiteral(" and %1=%2").arg(column).arg(field->AsInteger());
    }
}

void TCustomWhere::AddContains(QString& sql, const QString& column, const TField* field) {
    if (IsSet(field)) {
        // Example: the text abc gives "column like" followed by TSqlDialect::Quote of "%abc%".
        sql += QStringLiteral(" and %1 like %2")
                   .arg(column, TSqlDialect::Quote(QLatin1Char('%') + field->AsString() +
                                                   QLatin1Char('%')));
    }
}

void TCustomWhere::AddPrefix(QString& sql, const QString& column, const TField* field) {
    if (IsSet(field)) {
        sql += QStringLiteral(" and %1 like %2")
                   .arg(column, TSqlDialect::Quote(field->AsString() + QLatin1Char('%')));
    }
}

void TCustomWhere::AddEquals(QString& sql, const QString& column, const TField* field) {
    if (IsSet(field)) {
        sql += QStringLiteral(" and %1=%2").arg(column, TSqlDialect::Quote(field->AsString()));
    }
}

void TCustomWhere::AddDateFrom(QString& sql, const TDatabase& db, const QString& column,
                               const TField* field) {
    if (IsSet(field)) {
        sql +=
            QStringLiteral(" and %1>=%2").arg(column, db.DateLiteral(field->AsDateTime().date()));
    }
}

void TCustomWhere::AddDateTo(QString& sql, const TDatabase& db, const QString& column,
                             const TField* field) {
    if (IsSet(field)) {
        sql +=
            QStringLiteral(" and %1<=%2").arg(column, db.DateLiteral(field->AsDateTime().date()));
    }
}

void TCustomWhere::AddDateBefore(QString& sql, const TDatabase& db, const QString& column,
                                 const TField* field) {
    if (IsSet(field)) {
        // Example: an end day D gives "column < D+1", so rows with any time during D still match.
        // AddDateTo compares with "<=" against the date literal itself.
        sql += QStringLiteral(" and %1 < %2")
                   .arg(column, db.DateLiteral(field->AsDateTime().date().addDays(1)));
    }
}
