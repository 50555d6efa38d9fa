#pragma once
#include <QList>
#include <QString>
#include <QStringList>

class TDatabase;
class TField;

// The column mapping a user chose in the import wizard, remembered per import kind and
// workbook layout (the set of column titles, ignoring order, case and blanks), so that the
// next workbook with the same titles is mapped the same way.
class TImportMappings {
public:
    // The layout key of a set of column titles.
    static QString Layout(const QStringList& titles);

    // The source column for each target: the remembered choice where there is one for this
    // kind and layout (a remembered "none" included), otherwise the column preset by title.
    // A remembered title that the workbook no longer has falls back to the preset.
    static QList<int> Propose(const QString& kind, const QList<TField*>& targets,
                              const QStringList& columns, TDatabase* db = nullptr);

    // Stores the chosen columns (-1 = none) for this kind and layout, replacing an earlier
    // choice.
    static void Remember(const QString& kind, const QList<TField*>& targets,
                         const QStringList& columns, const QList<int>& chosen,
                         TDatabase* db = nullptr);
};
