#pragma once
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <memory>

// One worksheet as the import sees it: the first row names the columns, the rest are data.
struct TSheetTable {
    QStringList Columns;
    QVector<QVector<QVariant>> Rows; // each as long as Columns
    // The worksheet row number of Rows[0] (the title row is row 1).
    int FirstRowNumber = 2;
    // Worksheet row number of a data row (empty rows are skipped, so they can differ).
    QVector<int> RowNumbers;
    int RowNumber(int index) const { return RowNumbers.value(index, FirstRowNumber + index); }
};

// Reads the worksheets of a workbook file: .xlsx (zip + XML), .xls (BIFF, through freexl) or
// .csv (one sheet named after the file; UTF-8 with or without byte-order mark, or GB18030).
// Cells come back as text, numbers, or date-times; empty cells are Null. A damaged file, or one
// beyond TSheetLimits, is refused whole with a message: Open gives it in *error, ReadRows and
// ReadTable raise EQzError. Nothing of such a sheet is handed out.
class TSheetReader {
public:
    virtual ~TSheetReader() = default;
    // A reader for the file by its extension (nullptr with *error for an unknown kind or a
    // file that cannot be opened).
    static std::unique_ptr<TSheetReader> Open(const QString& path, QString* error = nullptr);

    virtual QStringList SheetNames() const = 0;
    // All rows of the sheet as stored; empty for an unknown index.
    virtual QVector<QVector<QVariant>> ReadRows(int index) = 0;

    // The sheet with its first row as column names; wholly empty rows are left out. A title
    // cell that is empty names its column "F<n>" (n from 1).
    TSheetTable ReadTable(int index);
    // Spreadsheet column letters of a 0-based column: 0 -> A, 27 -> AB.
    static QString ColumnLetters(int column);
    // A cell value as the text a text field takes: whole numbers without decimals or exponent,
    // dates as yyyy-mm-dd (with the time when there is one).
    static QString CellText(const QVariant& value);
};
