/*
 * Remembers and recalls which worksheet column the user chose for each target field, per import
 * kind and workbook layout, as a JSON object of field name to column title in the importmap table.
 * Layout folds and sorts the titles before hashing them, Propose lays the stored choices over the
 * title presets, and Remember replaces the stored row for that kind and layout.
 */
#include "grid/ImportMappings.h"

#include "data/DataSet.h"
#include "data/Database.h"
#include "grid/ImportMap.h"

#include <QCryptographicHash>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

QString Fold(const QString& title) {
    // Collapses runs of whitespace and folds case, so " Unit  Price" and "unit price" compare
    // equal.
    return title.simplified().toCaseFolded();
}

// field name → chosen title ("" = none)
QJsonObject Load(TDatabase& db, const QString& kind, const QString& layout) {
    const QVariant text = db.ScalarValue(
        QStringLiteral("select Mapping from importmap where Kind=:Kind and Layout=:Layout"),
        {DBParam(QStringLiteral("Kind"), kind), DBParam(QStringLiteral("Layout"), layout)});
    // Text that does not parse as a JSON object gives an empty mapping, which leaves every preset
    // in place.
    return QJsonDocument::fromJson(text.toString().toUtf8()).object();
}

} // namespace

QString TImportMappings::Layout(const QStringList& titles) {
    QStringList folded;
    for (const QString& t : titles) {
        folded << Fold(t);
    }
    // Sorting makes the key independent of column order, so the titles {"Code", "Name"} and
    // {"name", "CODE"} hash the same.
    folded.sort();
    return QString::fromLatin1(
        QCryptographicHash::hash(folded.join(QLatin1Char('\n')).toUtf8(), QCryptographicHash::Sha1)
            .toHex());
}

QList<int> TImportMappings::Propose(const QString& kind, const QList<TField*>& targets,
                                    const QStringList& columns, TDatabase* db) {
    QList<int> out = TImportMap::PresetColumns(targets, columns);
    // Without a kind, or before the importmap table exists, the presets are returned unchanged.
    if (kind.isEmpty()) {
        return out;
    }
    TDatabase& session = SessionOf(db);
    if (!session.HasTable(QStringLiteral("importmap"))) {
        return out;
    }
    const QJsonObject mapping = Load(session, kind, Layout(columns));
    for (int i = 0; i < targets.size(); ++i) {
        const QJsonValue v = mapping.value(targets[i]->FieldName());
        // A field that is absent from the stored mapping keeps its preset.
        if (!v.isString()) {
            continue;
        }
        const QString title = v.toString();
        if (title.isEmpty()) {
            // An empty title is a remembered choice of no column, and it overrides the preset.
            out[i] = -1;
            continue;
        }
        // The first column whose folded title matches wins. If no column matches, the preset
        // stays.
        for (int c = 0; c < columns.size(); ++c) {
            if (Fold(columns[c]) == Fold(title)) {
                out[i] = c;
                break;
            }
        }
    }
    return out;
}

void TImportMappings::Remember(const QString& kind, const QList<TField*>& targets,
                               const QStringList& columns, const QList<int>& chosen,
                               TDatabase* db) {
    if (kind.isEmpty()) {
        return;
    }
    QJsonObject mapping;
    for (int i = 0; i < targets.size() && i < chosen.size(); ++i) {
        const int c = chosen[i];
        mapping.insert(targets[i]->FieldName(),
                       c >= 0 && c < columns.size() ? columns[c] : QString());
    }
    TDatabase& session = SessionOf(db);
    const QString layout = Layout(columns);
    TTransaction tr(session);
    // The table is locked inside the transaction, so the delete and the insert replace this kind
    // and layout's row together and one mapping per pair remains.
    session.LockTable(QStringLiteral("importmap"));
    const TDBParams key{DBParam(QStringLiteral("Kind"), kind),
                        DBParam(QStringLiteral("Layout"), layout)};
    session.Execute(QStringLiteral("delete from importmap where Kind=:Kind and Layout=:Layout"),
                    key);
    session.Execute(
        QStringLiteral("insert into importmap(Kind,Layout,Titles,Mapping,Saved) "
                       "values(:Kind,:Layout,:Titles,:Mapping,:Saved)"),
        key + TDBParams{
                  DBParam(QStringLiteral("Titles"), columns.join(QLatin1Char('\t'))),
                  DBParam(QStringLiteral("Mapping"),
                          QString::fromUtf8(QJsonDocument(mapping).toJson(QJsonDocument::Compact))),
                  DBParam(QStringLiteral("Saved"), session.ServerNow())});
    tr.Commit();
}
