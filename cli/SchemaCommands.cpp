/*
 * Two database commands that need no login. init creates the schema with its starting rows in a
 * database without tables, and leaves a database that already has tables unchanged. info reports
 * the engine and connection, then every table with its row count, either as a table or as CSV.
 */
#include "Cli.h"

#include "data/Schema.h"

#include <QSqlDriver>

int CmdInit(TCliContext& ctx) {
    TDatabase& db = ctx.Db();
    if (!TSchema::Create(db)) {
        ctx.Out() << "The database already has tables; nothing was changed.\n";
        return 0;
    }
    ctx.Out() << QStringLiteral("Created %1 tables with their starting rows.\n")
                     .arg(TSchema::TableNames().size());
    return 0;
}

int CmdInfo(TCliContext& ctx) {
    TDatabase& db = ctx.Db();
    // every table of the database, also those that are not ours, by its stored name
    QStringList tables;
    for (const QString& t : db.Handle().tables(QSql::Tables)) {
        if (!t.startsWith(QLatin1String("sqlite_"))) {
            tables << t;
        }
    }
    tables.sort(Qt::CaseInsensitive);
    QList<QStringList> rows;
    for (const QString& t : tables) {
        // The driver quotes the name, so tables whose names have odd characters or mixed case are
        // still counted from the right table.
        const QString name = db.Handle().driver()->escapeIdentifier(t, QSqlDriver::TableName);
        const QVariant n = db.ScalarValue(QStringLiteral("select count(*) from ") + name);
        rows << QStringList{t, QString::number(n.toLongLong())};
    }
    // In CSV mode the engine line and the no-tables note are left out, so the output holds only
    // the header and the rows.
    if (!ctx.Csv()) {
        if (db.Engine() == TEngine::Postgres) {
            ctx.Out() << "engine: PostgreSQL, database " << db.Handle().databaseName() << " on "
                      << db.Handle().hostName() << ':' << db.Handle().port() << "\n\n";
        } else {
            ctx.Out() << "engine: SQLite, file " << db.Handle().databaseName() << "\n\n";
        }
        if (rows.isEmpty()) {
            ctx.Out() << "no tables\n";
            return 0;
        }
    }
    ctx.PrintTable({QStringLiteral("table"), QStringLiteral("rows")}, rows);
    return 0;
}
