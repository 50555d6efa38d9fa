#pragma once
#include "data/Database.h"

#include <QList>
#include <QString>
#include <QStringList>

class TDatabase;

// Column kinds of the table description; each engine maps them to its own types. AutoKey
// never gives a key twice; RowKey may give the key of a deleted last row again, and spares
// the file engine a write of its key table with every row (for logs written with each save).
enum class TColumnKind { Int, Float, Text, Memo, DateTime, Bool, Blob, AutoKey, RowKey };

struct TColumnDef {
    QString Name;
    TColumnKind Kind = TColumnKind::Int;
    int Size = 0; // characters the program shows and edits (Text only)
    // A column a later version added to a table of the first version: AddMissingTables adds
    // it to databases made before it.
    bool AddedLater = false;
};

struct TIndexDef {
    QStringList Columns;
    bool Unique = false;
    // An index a later version added to a table of the first version: AddMissingTables
    // creates it on databases made before it.
    bool AddedLater = false;
};

struct TTableDef {
    QString Name; // lower case, as every statement may write it
    QList<TColumnDef> Columns;
    QStringList PrimaryKey;
    QList<TIndexDef> Indexes;
    // A table a later version added: created on databases made before it (AddMissingTables),
    // and not required of a backup made before it.
    bool AddedLater = false;

    const TColumnDef* Column(const QString& name) const; // case-insensitive; nullptr if none
    QStringList ColumnNames() const;
};

// The one description of the database, from which the tables of both engines are created.
class TSchema {
public:
    static const QList<TTableDef>& Tables();
    // Case-insensitive; nullptr for a table that is not ours.
    static const TTableDef* Table(const QString& name);
    static QStringList TableNames();
    // Column names of a table as declared (mixed case), empty for an unknown table.
    static QStringList ColumnNames(const QString& table);

    // Names that are reserved words in one of the engines the program has run on; statements
    // write them in brackets ("[Note]=:Note"), which the session turns into the engine's quoting.
    static bool IsReservedName(const QString& name);
    // The name as a statement writes it: "[Note]" for reserved names, otherwise unchanged.
    static QString SqlName(const QString& name);

    // CREATE TABLE and CREATE INDEX statements, in the engine's own SQL (no rewrite needed).
    static QStringList CreateStatements(TEngine engine);

    // True when the database holds any table at all (ours or not).
    static bool HasTables(TDatabase& db);
    // Creates every table, its indexes and the starting rows in one transaction. A database
    // that already has tables is never touched; returns whether the schema was created.
    static bool Create(TDatabase& db);
    // On a database of ours (it holds every table the first version had), creates the tables
    // added later that it does not have yet, with their indexes; idempotent, safe when two
    // workstations start at once. Columns added later to older tables are added the same way.
    // Returns the names of the tables created.
    static QStringList AddMissingTables(TDatabase& db);
    // A text column that an older version made narrower than declared now is widened (server
    // engine; the file engine never limits text).
    static void WidenColumn(TDatabase& db, const QString& table, const QString& column);
};
