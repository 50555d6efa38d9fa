/*
 * Maps worksheet columns onto target fields by title and fills a data set from a parsed sheet.
 * PresetColumns proposes one column per target, AssignValue converts a cell to a field's kind, and
 * CollectRows appends one row per sheet row, passing each mapped cell to the importer's setter. A
 * refused value becomes an EImportCell worded by CellMessage, and a failed collection leaves the
 * set empty.
 */
#include "grid/ImportMap.h"

#include "data/DataSet.h"
#include "data/NumberText.h"
#include "core/Errors.h"

QList<int> TImportMap::PresetColumns(const QList<TField*>& targets, const QStringList& columns) {
    QList<int> out;
    for (const TField* f : targets) {
        int found = -1;
        // The loop stops at the first match, so when two columns have the same title the leftmost
        // one is chosen. The label is compared trimmed, but the field name is compared as it is.
        for (int c = 0; c < columns.size() && found < 0; ++c) {
            const QString title = columns[c].trimmed();
            if (title.compare(f->DisplayLabel().trimmed(), Qt::CaseInsensitive) == 0 ||
                title.compare(f->FieldName(), Qt::CaseInsensitive) == 0) {
                found = c;
            }
        }
        out << found;
    }
    return out;
}

void TImportMap::AssignValue(TField* field, const QVariant& value) {
    switch (field->Kind()) {
    case TFieldKind::String:
    case TFieldKind::WideString:
    case TFieldKind::Memo: {
        const QString text = TSheetReader::CellText(value).trimmed();
        // A size of zero or less means no length check is made.
        if (field->Size() > 0 && text.size() > field->Size()) {
            throw EQzError(
                QStringLiteral("\"%1\" 太长, 最多 %2 个字符.").arg(text).arg(field->Size()));
        }
        field->SetValue(text.isEmpty() ? QVariant() : QVariant(text));
        return;
    }
    case TFieldKind::Boolean:
        field->SetValue(value.isNull() ? QVariant() : QVariant(value.toBool()));
        return;
    case TFieldKind::Integer: {
        // a sheet's number is never rounded into an integer column: 2.5 is refused like "2.5"
        if (TSheetReader::CellText(value).trimmed().isEmpty()) {
            field->SetValue(QVariant());
            return;
        }
        int i = 0;
        QString why;
        if (!TNumberText::ToInt(value, false, &i, &why)) {
            throw EQzError(why);
        }
        field->SetValue(i);
        return;
    }
    default:
        field->SetValue(field->Coerce(value)); // raises on text that is no number or date
        return;
    }
}

QString TImportMap::CellMessage(int rowNumber, int column, const QString& columnTitle,
                                const QString& target, const QString& reason) {
    return QStringLiteral("第 %1 行第 %2 列(“%3”)的值不能导入到“%4”: %5")
        .arg(rowNumber)
        .arg(TSheetReader::ColumnLetters(column), columnTitle, target, reason);
}

int TImportMap::CollectRows(TDataSet& set, const TImportHandlers& handlers,
                            const TSheetTable& sheet, const QList<TField*>& targets,
                            const QList<int>& columns,
                            const std::function<void(int, int)>& progress) {
    const int count = int(sheet.Rows.size());
    set.DisableControls();
    try {
        for (int r = 0; r < count; ++r) {
            const QVector<QVariant>& row = sheet.Rows[r];
            set.Append();
            for (int t = 0; t < targets.size(); ++t) {
                // A target mapped to -1, or to a column past the end of a short row, is left as
                // the appended row has it.
                const int c = columns.value(t, -1);
                if (c < 0 || c >= row.size()) {
                    continue;
                }
                try {
                    handlers.SetFieldValue(targets[t], row[c]);
                } catch (const EAbort&) {
                    throw;
                } catch (const EQzError& e) {
                    throw EImportCell(CellMessage(sheet.RowNumber(r), c, sheet.Columns.value(c),
                                                  targets[t]->DisplayLabel(), e.Message()));
                }
            }
            set.Post();
            if (progress) {
                // Called after each posted row, so a three-row sheet reports (1,3), (2,3) and
                // (3,3).
                progress(r + 1, count);
            }
        }
    } catch (...) {
        // Any failure cancels the row still being edited and empties the whole set, so no partial
        // import remains. Controls are re-enabled before the exception is rethrown.
        if (set.State() != TDataSetState::Browse) {
            set.Cancel();
        }
        set.EmptyDataSet();
        set.EnableControls();
        throw;
    }
    set.First();
    set.EnableControls();
    return count;
}
