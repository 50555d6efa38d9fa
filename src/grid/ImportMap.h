#pragma once
#include "core/Errors.h"
#include "grid/SheetReader.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <functional>

class TDataSet;
class TField;

// What an importer hands to the import wizard (and to the command-line import): the target
// fields the user may fill, the setter that puts a worksheet value into a field of the row
// being built, and the commit that saves the collected rows.
struct TImportHandlers {
    std::function<QList<TField*>()> GetImportFields;
    std::function<void(TField* field, const QVariant& value)> SetFieldValue;
    std::function<bool()> Commit;
    // What is imported ("ware-114"); the wizard remembers the chosen column mapping under it.
    // Empty: nothing is remembered.
    QString Kind;
};

// A worksheet value that a target field cannot take. The message names the worksheet row and
// column in the program's words.
class EImportCell : public EQzError {
public:
    using EQzError::EQzError;
};

class TImportMap {
public:
    // For each target, the source column preset for it: the column whose title equals the
    // target's display label or its field name (ignoring case and surrounding blanks); -1
    // when none does.
    static QList<int> PresetColumns(const QList<TField*>& targets, const QStringList& columns);

    // The value converted to the field's kind and assigned (the field must be in edit or
    // insert state). Text is trimmed and may not exceed the field's size; numbers and dates
    // must read as such. Raises EQzError with the reason.
    static void AssignValue(TField* field, const QVariant& value);

    // Appends one row to the set per data row of the sheet and fills the mapped targets
    // through the setter. A value the setter refuses stops the collection: the rows
    // collected so far are dropped and EImportCell names the row, the column and the reason.
    // progress(position, count) after every row.
    static int CollectRows(TDataSet& set, const TImportHandlers& handlers, const TSheetTable& sheet,
                           const QList<TField*>& targets, const QList<int>& columns,
                           const std::function<void(int, int)>& progress = {});

    // "第 5 行第 C 列(“成本价”)的值不能导入到“入库成本价”: ..."
    static QString CellMessage(int rowNumber, int column, const QString& columnTitle,
                               const QString& target, const QString& reason);
};
