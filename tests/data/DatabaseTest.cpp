/*
 * Checks the TDatabase session on the test database's engine, SQLite or Postgres. It covers
 * binding of each value type and null, blobs, repeated names, values written into statements, the
 * server clock of a transaction, date literals and time zones. It also covers the dialect rewrite
 * of bracketed names and like, error texts and prompts, connection-string parsing, rollback, and
 * the statements SQLite keeps prepared. init creates table t with column types chosen per engine,
 * and cleanup closes the session before its database, so each test starts with an empty table.
 */
#include "data/Database.h"
#include "DataRows.h"
#include "ScriptedPrompt.h"
#include "TestDb.h"
#include "TestRegistry.h"
#include "core/Errors.h"
#include "data/RecordSet.h"
#include "data/SqlDialect.h"
#include "data/SqliteRows.h"

#include <QFileInfo>
#include <QSqlError>
#include <QTemporaryDir>
#include <QTest>

// The session on both engines: binding, dates, dialect, errors, transactions.
class DatabaseTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TTestDatabase> m_db;
    // Session on m_db; cleanup resets it first so it never outlives the database.
    std::unique_ptr<TDatabase> m_s;

private slots:
    void init() {
        QZ_REQUIRE_NEW(m_db);
        m_s = m_db->OpenSession();
        QVERIFY(m_s->Connected());
        // Postgres gets double precision, timestamp(0), boolean and bytea, and SQLite gets REAL,
        // TEXT, INTEGER and BLOB. [Note] and [Key] stay bracketed for the dialect rewrite to
        // handle.
        const bool pg = m_s->Engine() == TEngine::Postgres;
        m_s->Execute(QStringLiteral("create table t (Id integer, S varchar(200), I integer, F %1, "
                                    "D %2, B %3, M text, X %4, [Note] varchar(50), [Key] integer)")
                         .arg(pg ? "double precision" : "REAL", pg ? "timestamp(0)" : "TEXT",
                              pg ? "boolean" : "INTEGER", pg ? "bytea" : "BLOB"));
    }
    void cleanup() {
        m_s.reset();
        m_db.reset();
    }

    void bindsEveryValueTypeAndNull_data() {
        AddColumns<QString, QVariant>({"column", "value"});
        // Rows cover a quote, a semicolon and Chinese in text, -2147483647 near the int limit,
        // money whose digits must survive, a 5000-character memo, and nulls of three types.
        AddRow("text with quote and Chinese", "S", QVariant(QStringLiteral("O'Brien 澜拓; a=b")));
        AddRow("empty text", "S", QVariant(QString("")));
        AddRow("integer", "I", QVariant(-2147483647));
        AddRow("money keeps every digit", "F", QVariant(1234567.89));
        AddRow("small fraction", "F", QVariant(0.1));
        AddRow("date-time", "D", QVariant(QDateTime(QDate(2012, 3, 31), QTime(23, 59, 58))));
        AddRow("true", "B", QVariant(true));
        AddRow("false", "B", QVariant(false));
        AddRow("memo", "M", QVariant(QString(5000, QChar(0x6F9C))));
        AddRow("null text", "S", QVariant());
        AddRow("null integer", "I", QVariant());
        AddRow("null date", "D", QVariant());
    }
    void bindsEveryValueTypeAndNull() {
        QFETCH(QString, column);
        QFETCH(QVariant, value);
        const int n =
            m_s->ExecSQL(QStringLiteral("insert into t (Id, %1) values (:Id, :V)").arg(column),
                         {DBParam("Id", 1), DBParam("V", value)});
        QCOMPARE(n, 1);
        TRecordSet rs(m_s.get());
        // The field kind follows the column, so each typed accessor is used on its own kind.
        TField* f = rs.AddField(column == "I"   ? TFieldKind::Integer
                                : column == "F" ? TFieldKind::Float
                                : column == "D" ? TFieldKind::DateTime
                                : column == "B" ? TFieldKind::Boolean
                                : column == "M" ? TFieldKind::Memo
                                                : TFieldKind::WideString,
                                column, -1, true, QString());
        // OpenOrThrow returns the row count, here 1.
        QCOMPARE(rs.OpenOrThrow(QStringLiteral("select %1 from t where Id=:Id").arg(column),
                                {DBParam("Id", 1)}),
                 1);
        if (!value.isValid()) {
            // A null field reads as empty text, 0 and false.
            QVERIFY(f->IsNull());
            QCOMPARE(f->AsString(), QString());
            QCOMPARE(f->AsInteger(), 0);
            QCOMPARE(f->AsBoolean(), false);
            return;
        }
        QVERIFY(!f->IsNull());
        // The comparison follows the bound value's type, so a date-time is compared as a
        // date-time, not as text.
        switch (value.typeId()) {
        case QMetaType::QDateTime:
            QCOMPARE(f->AsDateTime(), value.toDateTime());
            break;
        case QMetaType::Double:
            QCOMPARE(f->AsFloat(), value.toDouble());
            break;
        case QMetaType::Int:
            QCOMPARE(f->AsInteger(), value.toInt());
            break;
        case QMetaType::Bool:
            QCOMPARE(f->AsBoolean(), value.toBool());
            break;
        default:
            QCOMPARE(f->AsString(), value.toString());
        }
    }

    void blobRoundTrip() {
        QByteArray data;
        // 70000 bytes cycling 0 to 255, zero bytes included, more than 65535.
        for (int i = 0; i < 70000; ++i) {
            data.append(char(i % 256));
        }
        // The blob goes in the third argument, keyed by its column name, apart from the ordinary
        // parameters.
        m_s->Execute("insert into t (Id, X) values (:Id, :X)", {DBParam("Id", 7)}, {{"X", data}});
        QCOMPARE(m_s->ScalarValue("select X from t where Id=7").toByteArray(), data);
    }

    void repeatedParameterName() {
        // One name used twice gets the same value in both places.
        m_s->Execute("insert into t (Id, I) values (:V, :V)", {DBParam("V", 5)});
        QCOMPARE(
            m_s->ScalarValue("select I from t where Id=:V and I=:V", {DBParam("V", 5)}).toInt(), 5);
    }

    // The server engine writes the values into the statement: names are found as the driver
    // found them, and each value keeps the meaning it had where it stands.
    void valuesInTheStatement_data() {
        AddColumns<QString, QVariant, QVariant, QVariant>({"sql", "v", "v2", "expected"});
        // A :V inside single quotes is text, so only the second :V becomes x, giving :Vx.
        AddRow("name inside quotes stays", "select ':V' || :V", QVariant("x"), QVariant(),
               QVariant(":Vx"));
        // :V2 must not be read as :V followed by 2: V2=b and V=a give ba.
        AddRow("names that begin alike", "select :V2 || :V", QVariant("a"), QVariant("b"),
               QVariant("ba"));
        AddRow("double-quoted name stays", "select :V as \"x:V\"", QVariant("y"), QVariant(),
               QVariant("y"));
        // The minus and a negative value must not join into --, which starts a SQL comment; 10 -
        // -5 is 15.
        AddRow("negative whole number after a minus", "select 10 -:V", QVariant(-5), QVariant(),
               QVariant(15));
        AddRow("negative fraction after a minus", "select 10 -:V", QVariant(-2.5), QVariant(),
               QVariant(12.5));
        AddRow("fraction times a whole number", "select :V * 2", QVariant(1.25), QVariant(),
               QVariant(2.5));
        // Row 1 has S='5' from the test body, so a whole number must still match it, counting 1.
        AddRow("whole number against a text column", "select count(*) from t where S=:V",
               QVariant(5), QVariant(), QVariant(1));
        // An unbound name becomes null, so coalesce gives none.
        AddRow("name nothing was bound to", "select coalesce(:Missing, 'none')", QVariant("x"),
               QVariant(), QVariant("none"));
        AddRow("quotes and backslashes", "select :V", QVariant("a'b\\c\\' --;"), QVariant(),
               QVariant("a'b\\c\\' --;"));
        // The :: after the name is a cast, not another parameter: 41 cast to integer plus 1 gives
        // 42.
        AddRow("cast after the name", "select :V::integer + 1", QVariant("41"), QVariant(),
               QVariant(42));
    }
    void valuesInTheStatement() {
        QFETCH(QString, sql);
        QFETCH(QVariant, v);
        QFETCH(QVariant, v2);
        QFETCH(QVariant, expected);
        // The :: cast is Postgres syntax only.
        if (sql.contains("::") && m_s->Engine() != TEngine::Postgres) {
            QSKIP("the cast is the server engine's syntax");
        }
        m_s->Execute("insert into t (Id, S) values (1, '5')");
        TDBParams params{DBParam("V", v)};
        if (v2.isValid()) {
            params << DBParam("V2", v2);
        }
        const QVariant got = m_s->ScalarValue(sql, params);
        // The result is converted to the expected type before comparing, so an engine returning a
        // different variant type still passes.
        if (expected.typeId() == QMetaType::Double) {
            QCOMPARE(got.toDouble(), expected.toDouble());
        } else if (expected.typeId() == QMetaType::Int) {
            QCOMPARE(got.toInt(), expected.toInt());
        } else {
            QCOMPARE(got.toString(), expected.toString());
        }
    }

    // The server's clock of a transaction is its start, and a new transaction reads it anew.
    void serverClockOfEachTransaction() {
        QDateTime first;
        {
            TTransaction tr(*m_s);
            first = m_s->ServerNow();
            tr.Commit();
        }
        // More than a second passes, so the two transaction starts differ even at whole-second
        // resolution.
        QTest::qWait(1100);
        TTransaction tr(*m_s);
        const QDateTime second = m_s->ServerNow();
        QVERIFY2(second > first, qPrintable(first.toString() + " / " + second.toString()));
        // Read again in the same transaction, the clock still gives the transaction's start.
        QCOMPARE(m_s->ServerNow(), second);
    }

    void dateLiteralAndInclusiveEnd() {
        const QDate d(2012, 3, 5);
        // Postgres takes the bare date and SQLite a full date-time text, so on both engines a bare
        // day compares as its midnight.
        QCOMPARE(TDatabase::DateLiteral(TEngine::Postgres, d), QStringLiteral("'2012-03-05'"));
        QCOMPARE(TDatabase::DateLiteral(TEngine::Sqlite, d),
                 QStringLiteral("'2012-03-05 00:00:00'"));
        m_s->Execute("insert into t (Id, D) values (1, :D)",
                     {DBParam("D", QDateTime(QDate(2012, 3, 31), QTime(0, 0)))});
        m_s->Execute("insert into t (Id, D) values (2, :D)",
                     {DBParam("D", QDateTime(QDate(2012, 3, 31), QTime(10, 0)))});
        m_s->Execute("insert into t (Id, D) values (3, :D)", {DBParam("D", QDate(2012, 4, 1))});
        const QString end = m_s->DateLiteral(QDate(2012, 3, 31));
        // D <= March 31 matches only the midnight row 1, since row 2 at 10:00 is later and row 3
        // is April 1, so the sum is 1.
        QCOMPARE(m_s->ScalarValue("select sum(Id) from t where D<=" + end).toInt(), 1);
        // the half-open form counts the whole end day
        const QString next = m_s->DateLiteral(QDate(2012, 4, 1));
        // Rows 1 and 2 lie before April 1 and sum to 3; row 3 alone lies from April 1 on and also
        // gives 3.
        QCOMPARE(m_s->ScalarValue("select sum(Id) from t where D<" + next).toInt(), 3);
        QCOMPARE(m_s->ScalarValue("select sum(Id) from t where D>=" + next).toInt(), 3);
        // A date and a date-time bound together cover rows 1 and 2, so the count is 2.
        QCOMPARE(m_s->ScalarValue("select count(*) from t where D between :a and :b",
                                  {DBParam("a", QDate(2012, 3, 31)),
                                   DBParam("b", QDateTime(QDate(2012, 3, 31), QTime(10, 0)))})
                     .toInt(),
                 2);
    }

    void dateTimeRoundTripIgnoresTimeZone() {
        // Date-times are wall-clock values: a session in another zone must read the same.
        const QDateTime dt(QDate(2011, 12, 31), QTime(23, 30, 15));
        m_s->Execute("insert into t (Id, D) values (1, :D)", {DBParam("D", dt)});
        if (m_s->Engine() == TEngine::Postgres) {
            // The column stores no zone, so after the session zone changes the same wall-clock
            // value must come back.
            m_s->Execute("set time zone 'Asia/Shanghai'");
        }
        QCOMPARE(TDatabase::ParseDateTime(m_s->ScalarValue("select D from t")), dt);
        QVERIFY(m_s->ServerNow().isValid());
        // The server clock must lie within 120 seconds of the local one.
        QVERIFY(qAbs(m_s->ServerNow().secsTo(QDateTime::currentDateTime())) < 120);
    }

    void dialectRewrite_data() {
        AddColumns<QString, QString>({"sql", "pg"});
        // Bracketed names become double-quoted lower case, and like in any case becomes ILIKE.
        // Quoted literals, doubled quotes included, and words such as Likes are left alone, and
        // SQLite gets the text unchanged.
        AddRow("note", "update t set [Note]=:Note where Id=1",
               "update t set \"note\"=:Note where Id=1");
        AddRow("backup table", "select TypeId from [backup]", "select TypeId from \"backup\"");
        AddRow("key and waresize", "select [Key], [WareSize] from x",
               "select \"key\", \"waresize\" from x");
        AddRow("like", "select * from t where S like :s and S not LIKE 'x'",
               "select * from t where S ILIKE :s and S not ILIKE 'x'");
        AddRow("literals untouched", "select '[Note] like it' from t where Likes=1",
               "select '[Note] like it' from t where Likes=1");
        AddRow("doubled quote", "select 'it''s [x]', [Y] from t",
               "select 'it''s [x]', \"y\" from t");
    }
    void dialectRewrite() {
        QFETCH(QString, sql);
        QFETCH(QString, pg);
        QCOMPARE(TSqlDialect::Rewrite(TEngine::Postgres, sql), pg);
        QCOMPARE(TSqlDialect::Rewrite(TEngine::Sqlite, sql), sql);
    }

    void reservedNamesAndLikeCaseRunOnEngine() {
        m_s->Execute("insert into t (Id, S, [Note], [Key]) values (1, 'Abc', 'n1', 9)");
        QCOMPARE(m_s->ExecSQL("update t set [Note]=:Note where [Key]=:Key",
                              {DBParam("Note", "n2"), DBParam("Key", 9)}),
                 1);
        // 'aB%' must match Abc on both engines: SQLite's LIKE ignores ASCII case, and Postgres
        // gets ILIKE.
        QCOMPARE(m_s->ScalarValue("select [Note] from t where S like 'aB%'").toString(),
                 QString("n2"));
    }

    void errorsCarryDriverTextAndSql() {
        const QString sql = QStringLiteral("select nosuchcolumn from t");
        try {
            m_s->ExecSQL(sql);
            QFAIL("no error raised");
        } catch (const EDatabaseError& e) {
            QVERIFY(!e.DriverText().isEmpty());
            // The message is the driver text, then CR LF, then the failing SQL.
            QCOMPARE(e.Message(), e.DriverText() + "\r\n" + sql);
        }
    }

    void recordSetOpenErrorShowsSqlAndAborts() {
        TPromptGuard prompt;
        TRecordSet rs(m_s.get());
        const QString sql = QStringLiteral("selec Id fro t");
        // Open shows one prompt holding the SQL and the error, then throws EAbort and leaves the
        // record set inactive; the prompt text ends with a tab.
        QVERIFY_THROWS_EXCEPTION(EAbort, rs.Open(sql));
        QVERIFY(!rs.Active());
        QCOMPARE(prompt->Entries().size(), 1);
        const QString text = prompt->LastText();
        QVERIFY2(text.startsWith("\r\nSQL语句错误,原文如下:\r\n" + sql + "\r\n\r\n错误提示:\r\n"),
                 qPrintable(text));
        QVERIFY(text.endsWith('\t'));
    }

    void connectFailureMessage() {
        TPromptGuard prompt;
        TDatabase other;
        // A bad path makes Connect return false and prompt, not throw.
        QVERIFY(!other.Connect("Provider=SQLite;Data Source=/nonexistent/dir/x.db;"));
        QVERIFY(prompt->LastText().startsWith("\r\n连接时失败,提示如下:\r\n"));
        QVERIFY(!other.Connected());
    }

    void connectionValue() {
        const QString cs = "Provider=SQLite;Data Source=/a/b.db;Persist Security Info=True";
        QCOMPARE(TDatabase::ConnectionValue(cs, "Data Source"), QString("/a/b.db"));
        QCOMPARE(TDatabase::ConnectionValue(cs, "Provider"), QString("SQLite"));
        QCOMPARE(TDatabase::ConnectionValue(cs, "Persist Security Info"),
                 QString()); // no ";" after it
        QCOMPARE(TDatabase::ConnectionValue(cs, "Missing"), QString());
        // IsSqlServer is true exactly when the engine is Postgres.
        QCOMPARE(m_s->IsSqlServer(), m_s->Engine() == TEngine::Postgres);
    }

    // Values are found by their key at the start of a part only; quoted values keep ";" and
    // "=", as built by ConnectionPart; older strings without quotes read as before.
    void connectionValueQuotingAndKeys_data() {
        AddColumns<QString, QString, QString>({"cs", "key", "value"});
        // The password holds ; and key=value pairs, and ConnectionPart quotes it so that neither
        // Initial Catalog nor Port is read from inside it.
        const QString hostile = "pw;Initial Catalog=x;Port=1";
        const QString built = "Provider=PostgreSQL;" +
                              TDatabase::ConnectionPart("Password", hostile) +
                              TDatabase::ConnectionPart("Initial Catalog", "good") +
                              TDatabase::ConnectionPart("Data Source", "\"quoted\" host");
        AddRow("hostile password", built, "Password", hostile);
        AddRow("catalog not taken from the password", built, "Initial Catalog", "good");
        AddRow("no port from the password", built, "Port", "");
        AddRow("value starting with a quote", built, "Data Source", "\"quoted\" host");
        // Keys count only at the start of a part, so aPort=5 inside User ID is not Port.
        AddRow("key inside a value", "User ID=aPort=5;Port=7;", "Port", "7");
        AddRow("key only inside a value", "Password=xInitial Catalog=y;", "Initial Catalog", "");
        // Unquoted older values run to the next ;, keeping = and a lone leading quote as text;
        // single quotes quote just as double ones do.
        AddRow("older unquoted with =", "Password=a=b;Initial Catalog=c;", "Password", "a=b");
        AddRow("older unquoted with a lone quote", "Password=\"ab;Initial Catalog=c;", "Password",
               "\"ab");
        AddRow("single quotes", "Password='a;b';", "Password", "a;b");
        // Keys match regardless of case.
        AddRow("case of the key", "data source=/x.db;", "Data Source", "/x.db");
    }
    void connectionValueQuotingAndKeys() {
        QFETCH(QString, cs);
        QFETCH(QString, key);
        QFETCH(QString, value);
        QCOMPARE(TDatabase::ConnectionValue(cs, key), value);
    }

    // A file name with ";" and "=" opens exactly that file.
    void fileNameWithSeparatorsConnects() {
        QTemporaryDir dir;
        // Built with ConnectionPart, the file name's ; and = stay in the Data Source value, so
        // Mode=x=y is not read as a key.
        const QString file = dir.filePath("a;Mode=x=y.db");
        TDatabase other;
        QString error;
        QVERIFY2(other.TryConnect("Provider=SQLite;" +
                                      TDatabase::ConnectionPart("Data Source", file) +
                                      "Mode=ReadWriteCreate;",
                                  &error),
                 qPrintable(error));
        other.Execute("create table k (Id integer)");
        // The file appearing at exactly this path shows that the whole name was used.
        QVERIFY(QFileInfo::exists(file));
    }

    void rollbackLeavesNothing() {
        {
            TTransaction tr(*m_s);
            m_s->Execute("insert into t (Id) values (1)");
            // leaving without Commit: rolled back
        }
        QCOMPARE(m_s->ScalarValue("select count(*) from t").toInt(), 0);
        // The failed insert throws out of the scope before Commit, so the transaction rolls back
        // and row 2 is lost too.
        try {
            TTransaction tr(*m_s);
            m_s->Execute("insert into t (Id) values (2)");
            m_s->Execute("insert into nosuchtable values (1)");
            tr.Commit();
        } catch (const EDatabaseError&) {
        }
        QVERIFY(!m_s->InTransaction());
        QCOMPARE(m_s->ScalarValue("select count(*) from t").toInt(), 0);
        // A new transaction works after the failed one.
        TTransaction tr(*m_s);
        m_s->Execute("insert into t (Id) values (3)");
        tr.Commit();
        QCOMPARE(m_s->ScalarValue("select count(*) from t").toInt(), 1);
    }

    // Statements kept prepared on the file engine: reused, following a widened table, safe
    // when the same text is in use twice, and finalized before the connection closes.
    void keptStatements() {
        if (m_s->Engine() != TEngine::Sqlite) {
            QSKIP("kept statements are the file engine's");
        }
        m_s->Execute("insert into t (Id, S) values (1, 'a')");
        const QString sql = QStringLiteral("select * from t where Id=:Id");
        // the columns as the row read has them (a kept statement is prepared again by its
        // first step after the table changed)
        const auto read = [&](int id, QStringList* columns = nullptr) {
            TSqliteRows r(*m_s, sql, {DBParam("Id", id)}, true);
            if (!r.Next()) {
                return QStringLiteral("none");
            }
            for (int i = 0; columns && i < r.ColumnCount(); ++i) {
                *columns << r.ColumnName(i);
            }
            // Column 1 is S, the second column of select *.
            return r.Text(1);
        };
        QCOMPARE(read(1), QStringLiteral("a"));
        QCOMPARE(read(2), QStringLiteral("none")); // new values each time
        // the same text twice at once: each runs its own statement
        {
            // outer keeps its statement stepped on row 1 while read runs the same text, and both
            // still give a.
            TSqliteRows outer(*m_s, sql, {DBParam("Id", 1)}, true);
            QVERIFY(outer.Next());
            QCOMPARE(read(1), QStringLiteral("a"));
            QCOMPARE(outer.Text(1), QStringLiteral("a"));
        }
        // Widening t must show up in the next read's columns as Extra.
        m_s->Execute("alter table t add column Extra integer");
        QStringList columns;
        QCOMPARE(read(1, &columns), QStringLiteral("a"));
        QVERIFY(columns.contains(QStringLiteral("Extra")));
        // a kept statement is no open statement: the connection closes cleanly
        m_s->Close();
        QVERIFY(!m_s->Connected());
        // No error left by Close shows that the kept statements were finalized before closing.
        QVERIFY2(!m_s->Handle().lastError().isValid(),
                 qPrintable(m_s->Handle().lastError().text()));
        // After SetConnected(true) the same read works again.
        m_s->SetConnected(true);
        QCOMPARE(read(1), QStringLiteral("a"));
        // Preparing against a missing table throws EDatabaseError already in the constructor.
        QVERIFY_THROWS_EXCEPTION(
            EDatabaseError, TSqliteRows(*m_s, QStringLiteral("select * from nosuch where Id=:Id"),
                                        {DBParam("Id", 1)}, true));
    }
};

QZ_REGISTER_TEST(DatabaseTest)
#include "DatabaseTest.moc"
