/*
 * Checks the schema description against a live database: creation on an empty database, column and
 * reserved names as statements write them, values at full width, a second Create, completing older
 * databases, key rules and indexes on join columns. One shared database is made once in
 * initTestCase and serves the cases that only add and remove rows of their own. Cases that need an
 * empty, freshly made or foreign database build their own TTestDatabase. Data-driven cases take
 * their rows from TSchema::Tables or TableNames, so each table, or each key column, gets its own
 * test row.
 */
#include "data/Schema.h"
#include "DataRows.h"
#include "TestDb.h"
#include "TestRegistry.h"
#include "core/Errors.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

namespace {

// Runs sql and collects every result row as a list of its column values in select order. A query
// with no rows gives an empty list.
QList<QVariantList> Rows(TDatabase& db, const QString& sql) {
    QList<QVariantList> rows;
    QSqlQuery q = db.Query(sql);
    while (q.next()) {
        QVariantList row;
        for (int i = 0; i < q.record().count(); ++i) {
            row << q.value(i);
        }
        rows << row;
    }
    return rows;
}

// Reads the first column of the first row through ScalarValue and converts it to int, for count(*)
// checks.
int Count(TDatabase& db, const QString& sql, const TDBParams& params = {}) {
    return db.ScalarValue(sql, params).toInt();
}

// A value of the column's kind that uses the whole described width.
QVariant SampleValue(const TColumnDef& c) {
    // Blob, AutoKey and RowKey fall through to an invalid QVariant. Callers skip the key kinds and
    // give Blob columns their own byte array.
    switch (c.Kind) {
    case TColumnKind::Int:
        // The largest 32-bit signed value, so a column narrower than 32 bits cannot read it back
        // unchanged.
        return 2147483647;
    case TColumnKind::Float:
        // 12345678 needs 24 bits and .875 needs 3 more, so the 27 significant bits fit a double
        // exactly but not a 4-byte float. The exact comparison later then fails on a
        // single-precision column.
        return 12345678.875;
    case TColumnKind::Text:
        // Exactly c.Size characters, so the column must hold its declared width.
        return QString(c.Size, QChar(0x9500)); // every character outside ASCII
    case TColumnKind::Memo:
        // 5000 characters plus a CR LF pair checks both a long memo and that line breaks come back
        // as stored.
        return QString(5000, QChar(0x5907)) + QStringLiteral("\r\nend");
    case TColumnKind::DateTime:
        // Non-zero seconds, so a column that drops seconds fails the comparison.
        return QDateTime(QDate(2012, 3, 31), QTime(23, 59, 58));
    case TColumnKind::Bool:
        return true;
    case TColumnKind::Blob:
    case TColumnKind::AutoKey:
    case TColumnKind::RowKey:
        break;
    }
    return {};
}

} // namespace

class SchemaTest : public QObject {
    Q_OBJECT

private:
    // One database with the schema for the cases that only add rows of their own.
    TTestDatabase m_shared;
    // Session on m_shared opened in initTestCase. Rows a case leaves here stay visible to later
    // cases, so cases delete their own rows again.
    std::unique_ptr<TDatabase> m_s;

private slots:
    // Create must succeed on the shared database before any case runs, because the cases that use
    // m_s expect every table to exist.
    void initTestCase() {
        QZ_REQUIRE_DB(m_shared);
        m_s = m_shared.OpenSession();
        QVERIFY(m_s->Connected());
        QVERIFY(TSchema::Create(*m_s));
    }

    void createMakesEveryTableWithStartingRows() {
        TTestDatabase db;
        QZ_REQUIRE_DB(db);
        auto s = db.OpenSession();
        // A fresh database has none of our tables; Create refuses a database that already has
        // tables (see neverTouchesADatabaseWithTables).
        QVERIFY(!TSchema::HasTables(*s));
        QVERIFY(TSchema::Create(*s));
        // Create must end its own transaction, whether it commits or not.
        QVERIFY(!s->InTransaction());

        QStringList tables = s->Tables();
        tables.sort();
        QStringList expected = TSchema::TableNames();
        expected.sort();
        // Both lists are sorted so that the order of creation does not matter.
        QCOMPARE(tables, expected);

        QCOMPARE(
            Rows(*s, "select Id,Name,Sign from saletype order by Id"),
            (QList<QVariantList>{{1, QStringLiteral("销售"), 1}, {2, QStringLiteral("退货"), -1}}));
        const QList<QVariantList> orderTypes = Rows(*s, "select Id,Name from orderfrmtype");
        QCOMPARE(orderTypes.size(), 1);
        QCOMPARE(orderTypes[0][0].toInt(), 1);
        // Only requires a non-empty name, not any particular text.
        QVERIFY(!orderTypes[0][1].toString().isEmpty());
        // Password and Rights must be empty strings, not NULL.
        QCOMPARE(Rows(*s, "select LoginId,[Password],Name,Rights from operator"),
                 (QList<QVariantList>{{QStringLiteral("sa"), QString(""),
                                       QStringLiteral("系统管理员"), QString("")}}));
        QCOMPARE(Rows(*s, "select [Key],List from options order by [Key]"),
                 (QList<QVariantList>{{1, QString("")}, {2, QString("")}, {3, QString("")}}));
        QCOMPARE(Rows(*s, "select TypeId,BackDir from [backup]"),
                 (QList<QVariantList>{{0, QString("")}}));
        // the company row is made by the first save of the company window
        QCOMPARE(Count(*s, "select count(*) from company"), 0);
    }

    // Statements name tables and columns in any case and without quotes (reserved names in
    // brackets); every described column answers, and no other column exists.
    void everyColumnAnswersAsStatementsWriteIt_data() {
        // One row per table, tagged with the table name.
        QTest::addColumn<QString>("table");
        for (const QString& t : TSchema::TableNames()) {
            AddRow(qPrintable(t), t);
        }
    }
    void everyColumnAnswersAsStatementsWriteIt() {
        QFETCH(QString, table);
        const TTableDef* def = TSchema::Table(table);
        QVERIFY(def);
        QStringList cols;
        for (const QString& c : def->ColumnNames()) {
            cols << TSchema::SqlName(c);
        }
        // For example, "ware" becomes "Ware". With where 1=0 the select returns no rows, so only
        // name resolution is tested.
        const QString mixedCase = table.left(1).toUpper() + table.mid(1);
        m_s->Query(QStringLiteral("select %1 from %2 where 1=0")
                       .arg(cols.join(','), TSchema::SqlName(mixedCase)));

        const QSqlRecord rec =
            m_s->Query(QStringLiteral("select * from %1").arg(TSchema::SqlName(table))).record();
        QStringList stored;
        for (int i = 0; i < rec.count(); ++i) {
            stored << rec.fieldName(i).toLower();
        }
        // The lower-cased stored names must match the declared columns one for one and in declared
        // order. Joining and splitting lowercases the whole list in one call.
        QCOMPARE(stored, def->ColumnNames().join(',').toLower().split(','));
    }

    // Every column holds a value of its kind at the full described width, on both engines.
    void everyColumnHoldsItsKind_data() { everyColumnAnswersAsStatementsWriteIt_data(); }
    void everyColumnHoldsItsKind() {
        QFETCH(QString, table);
        const TTableDef* def = TSchema::Table(table);
        QStringList cols, names;
        TDBParams params;
        TxDBParams blobs;
        // All 256 byte values, including zero and the high bytes.
        const QByteArray blob = [] {
            QByteArray b;
            for (int i = 0; i < 256; ++i) {
                b += char(i);
            }
            return b;
        }();
        for (const TColumnDef& c : def->Columns) {
            // Key columns are left for the database to fill.
            if (c.Kind == TColumnKind::AutoKey || c.Kind == TColumnKind::RowKey) {
                continue;
            }
            // Placeholders are p0, p1, … by insert position, so they never clash with column names
            // such as Key.
            const QString p = QStringLiteral("p%1").arg(cols.size());
            cols << TSchema::SqlName(c.Name);
            names << QLatin1Char(':') + p;
            // Blob values go in their own TxDBParams list, passed to Execute next to the ordinary
            // parameters.
            if (c.Kind == TColumnKind::Blob) {
                blobs << TxDBParameter{p, blob};
            } else {
                params << DBParam(p, SampleValue(c));
            }
        }
        // The shared database may hold rows from other cases; emptying the table makes the select
        // return only this row, which the final !q.next() demands.
        m_s->Execute(QStringLiteral("delete from %1").arg(TSchema::SqlName(table)));
        m_s->Execute(QStringLiteral("insert into %1(%2) values(%3)")
                         .arg(TSchema::SqlName(table), cols.join(','), names.join(',')),
                     params, blobs);
        QSqlQuery q = m_s->Query(QStringLiteral("select * from %1").arg(TSchema::SqlName(table)));
        QVERIFY(q.next());
        for (const TColumnDef& c : def->Columns) {
            const QVariant v = q.value(c.Name);
            const QByteArray what = (table + '.' + c.Name).toUtf8();
            switch (c.Kind) {
            case TColumnKind::Int:
                // Compared as a 64-bit value, so a value that wrapped to a negative number does
                // not pass.
                QVERIFY2(v.toLongLong() == 2147483647, what);
                break;
            case TColumnKind::Float:
                QVERIFY2(v.toDouble() == 12345678.875, what);
                break;
            case TColumnKind::Text:
            case TColumnKind::Memo:
                QVERIFY2(v.toString() == SampleValue(c).toString(), what);
                break;
            case TColumnKind::DateTime:
                // The value read back goes through TDatabase::ParseDateTime before it is compared
                // with the sample.
                QVERIFY2(TDatabase::ParseDateTime(v) == SampleValue(c).toDateTime(), what);
                break;
            case TColumnKind::Bool:
                QVERIFY2(v.toBool(), what);
                break;
            case TColumnKind::Blob:
                QVERIFY2(v.toByteArray() == blob, what);
                break;
            case TColumnKind::AutoKey:
            case TColumnKind::RowKey:
                // Database-filled keys must come back as positive numbers.
                QVERIFY2(v.toInt() > 0, what);
                break;
            }
        }
        QVERIFY(!q.next());
    }

    void createAgainChangesNothing() {
        TTestDatabase db;
        QZ_REQUIRE_DB(db);
        auto s = db.OpenSession();
        QVERIFY(TSchema::Create(*s));
        s->Execute("insert into ware(Id,Code,Name) values(1,'A1','螺丝')");
        s->Execute("delete from saletype where Id=2");
        // A second Create returns false and leaves everything alone: the user's ware row stays,
        // and the deleted starting saletype row is not put back.
        QVERIFY(!TSchema::Create(*s));
        QVERIFY(!s->InTransaction());
        QCOMPARE(Rows(*s, "select Id,Code from ware"),
                 (QList<QVariantList>{{1, QStringLiteral("A1")}}));
        QCOMPARE(Count(*s, "select count(*) from saletype"), 1);
        QCOMPARE(Count(*s, "select count(*) from operator"), 1);
        // a second workstation on the same database finds it made as well
        auto other = db.OpenSession();
        QVERIFY(!TSchema::Create(*other));
        QCOMPARE(Count(*other, "select count(*) from ware"), 1);
    }

    // A database made before a table was added gets it (with its indexes) once; a database
    // that is not ours, or not yet made, is never touched.
    void addMissingTablesCompletesOnlyOurDatabases() {
        // importmap must be among the later tables, because the unique-index check below uses it.
        QStringList later;
        for (const TTableDef& t : TSchema::Tables()) {
            if (t.AddedLater) {
                later << t.Name;
            }
        }
        QVERIFY(later.contains("importmap"));
        TTestDatabase db;
        QZ_REQUIRE_DB(db);
        auto s = db.OpenSession();
        // On an empty database nothing is added and no table is made.
        QCOMPARE(TSchema::AddMissingTables(*s), QStringList());
        QVERIFY(!TSchema::HasTables(*s));
        QVERIFY(TSchema::Create(*s));
        // On a freshly created database nothing is missing.
        QCOMPARE(TSchema::AddMissingTables(*s), QStringList());
        for (const QString& t : later) {
            s->Execute("drop table " + t);
        }
        // indexes a later version added to a table of the first one
        const QStringList laterIndexes{"ix_ware_barcode", "ix_ware_lookid", "ix_ware_partno"};
        // The catalog query differs per engine; the index names are written into the SQL directly.
        const QString indexCount =
            s->Engine() == TEngine::Postgres
                ? "select count(*) from pg_indexes where indexname in "
                  "('ix_ware_barcode','ix_ware_lookid','ix_ware_partno')"
                : "select count(*) from sqlite_master where type='index' and name in "
                  "('ix_ware_barcode','ix_ware_lookid','ix_ware_partno')";
        QCOMPARE(Count(*s, indexCount), 3);
        for (const QString& ix : laterIndexes) {
            s->Execute("drop index " + ix);
        }
        // A row in a table that stays must survive the completion.
        s->Execute("insert into ware(Id,Code,Name) values(1,'A1','螺丝')");
        // Returns exactly the dropped later tables, in TSchema::Tables order.
        QCOMPARE(TSchema::AddMissingTables(*s), later);
        QVERIFY(!s->InTransaction());
        auto other = db.OpenSession();
        // A second session finds nothing left to add, so the tables are added once.
        QCOMPARE(TSchema::AddMissingTables(*other), QStringList());
        QCOMPARE(Count(*s, "select count(*) from ware"), 1);
        // The dropped indexes are restored even though their table, ware, already existed.
        QCOMPARE(Count(*s, indexCount), 3);
        QStringList tables = s->Tables();
        tables.sort();
        QStringList expected = TSchema::TableNames();
        // Tables() reports the names in lower case here, so the expected names are lowered before
        // comparing.
        for (QString& t : expected) {
            t = t.toLower();
        }
        expected.sort();
        QCOMPARE(tables, expected);
        // the unique index came with it
        s->Execute("insert into importmap(Kind,Layout) values('w','x')");
        // A second identical Kind/Layout row breaks the unique index that came with importmap.
        QVERIFY_THROWS_EXCEPTION(EDatabaseError,
                                 s->Execute("insert into importmap(Kind,Layout) values('w','x')"));

        TTestDatabase foreign;
        QZ_REQUIRE_DB(foreign);
        auto f = foreign.OpenSession();
        // A table bearing one of our names, but not made by Create, is not taken as our database,
        // so nothing is added.
        f->Execute("create table ware (Id integer, Code varchar(30))");
        QCOMPARE(TSchema::AddMissingTables(*f), QStringList());
        QCOMPARE(f->Tables(), QStringList{"ware"});
    }

    void neverTouchesADatabaseWithTables_data() {
        AddColumns<QString, QString>({"ddl", "table"});
        // Two rows: a foreign table, and one of our table names with other columns.
        AddRow("a table of another program", "create table foo (x integer)", "foo");
        AddRow("one of our tables", "create table ware (Id integer, Code varchar(30))", "ware");
    }
    void neverTouchesADatabaseWithTables() {
        QFETCH(QString, ddl);
        QFETCH(QString, table);
        TTestDatabase db;
        QZ_REQUIRE_DB(db);
        auto s = db.OpenSession();
        s->Execute(ddl);
        // For example, foo gets "insert into foo values(7)" and ware gets "insert into ware
        // values(7,'x')" to fill its two columns.
        s->Execute(
            QStringLiteral("insert into %1 values(7%2)").arg(table, table == "ware" ? ",'x'" : ""));
        QVERIFY(TSchema::HasTables(*s));
        // Create refuses any database that already has a table, and leaves both the table and its
        // row as they were.
        QVERIFY(!TSchema::Create(*s));
        QCOMPARE(s->Tables(), QStringList{table});
        QCOMPARE(Count(*s, QStringLiteral("select count(*) from %1").arg(table)), 1);
    }

    // The reserved names work in brackets for insert, update, compare and read.
    void reservedNamesWorkInBrackets_data() {
        // Table and column are written as the statements use them, insert binds before as :v, and
        // the update changes before to after.
        AddColumns<QString, QString, QString, QVariant, QVariant>(
            {"table", "column", "insert", "before", "after"});
        const QVariant a = QStringLiteral("旧 note"), b = QStringLiteral("新 note");
        AddRow("ware.Note", "ware", "[Note]", "insert into ware(Id,[Note]) values(1,:v)", a, b);
        AddRow("ware.Unit", "ware", "[Unit]", "insert into ware(Id,[Unit]) values(1,:v)", a, b);
        AddRow("client.Note memo", "client", "[Note]", "insert into client(Id,[Note]) values(1,:v)",
               a, b);
        AddRow("operator.Password", "operator", "[Password]",
               "insert into operator(LoginId,[Password]) values('u1',:v)", a, b);
        AddRow("options.Key", "options", "[Key]", "insert into options([Key],List) values(:v,'x')",
               QVariant(11), QVariant(12));
        AddRow("unit.NoteX", "unit", "[NoteX]",
               "insert into unit(Id,Name,[NoteX]) values(1,'箱',:v)", a, b);
        AddRow("saledl.WareSize", "saledl", "[WareSize]",
               "insert into saledl(dlId,MastId,[WareSize]) values(1,1,:v)", a, b);
        // Here the table name is the reserved one, so the table is bracketed and the column is
        // plain.
        AddRow("backup.BackDir", "[backup]", "BackDir",
               "insert into [backup](TypeId,BackDir) values(2,:v)", QVariant("/srv/a/"),
               QVariant("/srv/b/"));
    }
    void reservedNamesWorkInBrackets() {
        QFETCH(QString, table);
        QFETCH(QString, column);
        QFETCH(QString, insert);
        QFETCH(QVariant, before);
        QFETCH(QVariant, after);
        // ExecSQL returns the affected row count, so each step must touch exactly one row.
        QCOMPARE(m_s->ExecSQL(insert, {DBParam("v", before)}), 1);
        QCOMPARE(m_s->ExecSQL(
                     QStringLiteral("update %1 set %2=:After where %2=:Before").arg(table, column),
                     {DBParam("After", after), DBParam("Before", before)}),
                 1);
        QCOMPARE(
            m_s->ScalarValue(
                   QStringLiteral("select %2 from %1 where %2=:v order by %2").arg(table, column),
                   {DBParam("v", after)})
                .toString(),
            after.toString());
        // The delete also keeps the shared database free of this case's row.
        QCOMPARE(m_s->ExecSQL(QStringLiteral("delete from %1 where %2=:v").arg(table, column),
                              {DBParam("v", after)}),
                 1);
    }

    void linkIdIsNumberedByTheDatabase() {
        // Id is left out so the database numbers the rows.
        const QString add = "insert into link(GroupId,Title,lpFile) values(1,:t,'x')";
        auto idOf = [&](const char* title) {
            return m_s->ScalarValue("select Id from link where Title=:t", {DBParam("t", title)})
                .toInt();
        };
        m_s->Execute(add, {DBParam("t", "a")});
        m_s->Execute(add, {DBParam("t", "b")});
        const int a = idOf("a"), b = idOf("b");
        QVERIFY(a > 0);
        // Two inserts in a row get consecutive numbers.
        QCOMPARE(b, a + 1);
        // a number is never given twice, also after the last row was deleted
        m_s->Execute("delete from link where Title='b'");
        m_s->Execute(add, {DBParam("t", "c")});
        // After b, the highest number, is deleted, c gets b+1 rather than b again.
        QCOMPARE(idOf("c"), b + 1);
    }

    // Every other key is the program's: a row without it is refused, and so is a second row
    // with the same key.
    void keysAreRequiredAndUnique_data() {
        // One row per non-key column that is in the primary key or is the sole column of a unique
        // index. required is true only for primary key columns.
        AddColumns<QString, QString, bool>({"table", "key", "required"});
        for (const TTableDef& t : TSchema::Tables()) {
            for (const TColumnDef& c : t.Columns) {
                if (c.Kind == TColumnKind::AutoKey || c.Kind == TColumnKind::RowKey) {
                    continue;
                }
                bool unique = t.PrimaryKey.contains(c.Name);
                for (const TIndexDef& ix : t.Indexes) {
                    // A unique index over several columns does not count for a single column.
                    unique = unique || (ix.Unique && ix.Columns == QStringList{c.Name});
                }
                if (unique) {
                    AddRow(qPrintable(t.Name + '.' + c.Name), t.Name, c.Name,
                           t.PrimaryKey.contains(c.Name));
                }
            }
        }
    }
    void keysAreRequiredAndUnique() {
        QFETCH(QString, table);
        QFETCH(QString, key);
        QFETCH(bool, required);
        const TTableDef* def = TSchema::Table(table);
        // The first column that is neither the key nor a blob, used to insert a row without the
        // key.
        const TColumnDef* other = nullptr;
        for (const TColumnDef& c : def->Columns) {
            if (!other && c.Name != key && c.Kind != TColumnKind::Blob) {
                other = &c;
            }
        }
        const QString t = TSchema::SqlName(table), k = TSchema::SqlName(key);
        // Text keys get "k900" and every other kind gets 900.
        const QVariant value =
            def->Column(key)->Kind == TColumnKind::Text ? QVariant("k900") : QVariant(900);
        m_s->Execute(QStringLiteral("insert into %1(%2) values(:v)").arg(t, k),
                     {DBParam("v", value)});
        QVERIFY_THROWS_EXCEPTION(
            EDatabaseError, m_s->Execute(QStringLiteral("insert into %1(%2) values(:v)").arg(t, k),
                                         {DBParam("v", value)}));
        // Only primary key columns must refuse a row without them. A column that is only
        // unique-indexed may be left empty.
        if (required) {
            QVERIFY(other);
            QVERIFY_THROWS_EXCEPTION(EDatabaseError,
                                     m_s->Execute(QStringLiteral("insert into %1(%2) values(:v)")
                                                      .arg(t, TSchema::SqlName(other->Name)),
                                                  {DBParam("v", SampleValue(*other))}));
        }
        // Removes the row again so the shared database stays usable for other cases.
        m_s->Execute(QStringLiteral("delete from %1 where %2=:v").arg(t, k), {DBParam("v", value)});
    }

    // The analysis lists join and filter on these columns; each leads an index.
    void joinColumnsAreIndexed() {
        // Any column with one of these names in any table, plus operator.LoginId, must lead at
        // least one index.
        const QStringList wanted{"MastId", "OrdlId",   "SaleId",  "SaledlId",
                                 "WareId", "ClientId", "BizDate", "Code"};
        for (const TTableDef& t : TSchema::Tables()) {
            for (const TColumnDef& c : t.Columns) {
                if (!wanted.contains(c.Name) && !(t.Name == "operator" && c.Name == "LoginId")) {
                    continue;
                }
                // catalog queries go straight to the driver: they hold brackets of their own
                QSqlQuery q(m_s->Handle());
                if (m_s->Engine() == TEngine::Sqlite) {
                    // seqno=0 picks the leading column of each index on the table.
                    q.prepare("select count(*) from pragma_index_list(:t) il, "
                              "pragma_index_info(il.name) ii "
                              "where ii.seqno=0 and lower(ii.name)=lower(:c)");
                } else {
                    // indkey[0] is the index's first column.
                    q.prepare("select count(*) from pg_index i join pg_class t on "
                              "t.oid=i.indrelid join pg_attribute a on a.attrelid=t.oid "
                              "and a.attnum=i.indkey[0] where t.relname=:t and a.attname=:c");
                }
                q.bindValue(":t", t.Name);
                // PostgreSQL stores unquoted names in lower case. The SQLite query lowers both
                // sides of the comparison.
                q.bindValue(":c", c.Name.toLower());
                QVERIFY2(q.exec() && q.next(), qPrintable(q.lastError().text()));
                QVERIFY2(q.value(0).toInt() >= 1, qPrintable(t.Name + '.' + c.Name));
            }
        }
    }
};

QZ_REGISTER_TEST(SchemaTest)
#include "SchemaTest.moc"
