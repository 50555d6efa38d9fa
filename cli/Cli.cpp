/*
 * Provides the context shared by the command-line commands. TCliContext picks one connection from
 * --db, --server or --home and connects only when Db is first called. It logs the operator in the
 * first time Login is called and makes both the global Database and Operator until it is
 * destroyed, when it puts back the previous ones. PrintTable writes rows as aligned columns or as
 * CSV, and PrintDataSet first turns field values into plain text. The option helpers throw
 * ECliUsage when a value is missing or malformed.
 */
#include "Cli.h"

#include "data/DBConfig.h"
#include "data/DataSet.h"
#include "data/Schema.h"

#include <QDir>
#include <QFileInfo>
#include <cstdio>
#include <termios.h>
#include <unistd.h>

namespace {

// A field containing a comma, a quote, CR or LF is wrapped in quotes with each inner quote
// doubled. For example, a"b,c becomes "a""b,c". Any other field passes unchanged.
QString CsvField(const QString& value) {
    if (!value.contains(QLatin1Char(',')) && !value.contains(QLatin1Char('"')) &&
        !value.contains(QLatin1Char('\n')) && !value.contains(QLatin1Char('\r'))) {
        return value;
    }
    QString v = value;
    v.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + v + QLatin1Char('"');
}

// One line typed on the terminal without echo, after the prompt on stderr; empty without a
// terminal.
QString TerminalSecret(const QString& prompt) {
    // When stdin is not a terminal it returns at once, without prompting or reading.
    if (!isatty(STDIN_FILENO)) {
        return {};
    }
    // echo off before the prompt, and without discarding what is typed ahead of it
    termios old{};
    const bool noEcho = tcgetattr(STDIN_FILENO, &old) == 0;
    if (noEcho) {
        termios quiet = old;
        // Only ECHO is cleared, so the terminal still hands over whole lines after Enter. TCSANOW
        // applies the change at once and keeps what was typed ahead.
        quiet.c_lflag &= ~tcflag_t(ECHO);
        tcsetattr(STDIN_FILENO, TCSANOW, &quiet);
    }
    std::fprintf(stderr, "%s", prompt.toLocal8Bit().constData());
    std::fflush(stderr);
    QByteArray line;
    // Reading stops at a newline or at EOF, and the newline is not kept.
    for (int c = std::getchar(); c != EOF && c != '\n'; c = std::getchar()) {
        line += char(c);
    }
    // The old settings are put back only when they were read, which is also the only case in which
    // they were changed.
    if (noEcho) {
        tcsetattr(STDIN_FILENO, TCSANOW, &old);
    }
    // Prints the newline that the unechoed Enter left out, so later output starts on a fresh line.
    std::fputc('\n', stderr);
    return QString::fromLocal8Bit(line);
}

// The server password: --password (visible to every user of the machine in the process
// list), else $QZSALE_DB_PASSWORD, else asked on the terminal without echo; empty without any.
// ($QZSALE_PASSWORD is the operator's, see Login.)
QString ServerPassword(const QCommandLineParser& p, const QString& user, const QString& host) {
    if (p.isSet(QStringLiteral("password"))) {
        return p.value(QStringLiteral("password"));
    }
    if (qEnvironmentVariableIsSet("QZSALE_DB_PASSWORD")) {
        return qEnvironmentVariable("QZSALE_DB_PASSWORD");
    }
    return TerminalSecret(QStringLiteral("Password for %1@%2: ").arg(user, host));
}

// A SQLite file connection. ReadWriteCreate lets a file that does not exist yet be created.
QString FileConnection(const QString& path) {
    return QStringLiteral("Provider=SQLite;") +
           TDatabase::ConnectionPart(QStringLiteral("Data Source"), path) +
           QStringLiteral("Mode=ReadWriteCreate;");
}

bool LooksNumeric(const QString& text) {
    bool ok = false;
    text.toDouble(&ok);
    return ok;
}

// Plain figures: enough digits for cents and fractional quantities, none of binary noise
// (536032.329999998 shows as 536032.33).
QString PlainNumber(double v) {
    // Six decimals, then trailing zeros and a bare point are cut. For example, 5.0 gives
    // "5.000000", then "5.", then "5". A tiny negative gives "-0.000000", then "-0", which becomes
    // "0".
    QString s = QString::number(v, 'f', 6);
    while (s.endsWith(QLatin1Char('0'))) {
        s.chop(1);
    }
    if (s.endsWith(QLatin1Char('.'))) {
        s.chop(1);
    }
    return s == QLatin1String("-0") ? QStringLiteral("0") : s;
}

} // namespace

// The globals in place at construction are saved, so the destructor can put them back.
TCliContext::TCliContext(const QCommandLineParser& parser, const QStringList& args)
    : m_parser(parser), m_args(args), m_out(stdout), m_previous(Database),
      m_previousOperator(Operator) {}

TCliContext::~TCliContext() {
    m_out.flush();
    // Each global is put back only if it still points at this context's object. One that was
    // replaced meanwhile is left as it is.
    if (m_operator && Operator == m_operator.get()) {
        Operator = m_previousOperator;
    }
    if (m_db && Database == m_db.get()) {
        Database = m_previous;
    }
}

bool TCliContext::Csv() const {
    return m_parser.isSet(QStringLiteral("csv"));
}

QString TCliContext::ConnectionString() const {
    const QCommandLineParser& p = m_parser;
    const bool file = p.isSet(QStringLiteral("db"));
    const bool server = p.isSet(QStringLiteral("server"));
    const bool home = p.isSet(QStringLiteral("home"));
    // More than one of the three options is a usage error. None of them falls through to the final
    // throw.
    if (int(file) + int(server) + int(home) > 1) {
        throw ECliUsage(QStringLiteral("give only one of --db, --server and --home"));
    }
    // Without --server, the server-only options are refused instead of silently ignored.
    if (!server) {
        for (const char* opt : {"port", "database", "user", "password"}) {
            if (p.isSet(QLatin1String(opt))) {
                throw ECliUsage(QStringLiteral("--%1 belongs to --server").arg(opt));
            }
        }
    }
    if (file) {
        const QString path = p.value(QStringLiteral("db"));
        if (path.isEmpty()) {
            throw ECliUsage(QStringLiteral("--db needs a file name"));
        }
        return FileConnection(QFileInfo(path).absoluteFilePath());
    }
    if (server) {
        const QString host = p.value(QStringLiteral("server"));
        const QString database = p.value(QStringLiteral("database"));
        if (host.isEmpty() || database.isEmpty()) {
            throw ECliUsage(QStringLiteral("--server needs a host and --database a name"));
        }
        const QString user = p.value(QStringLiteral("user"));
        // The password is asked for only after host and database have passed their checks.
        // ServerPassword may prompt on the terminal.
        QString cs =
            QStringLiteral("Provider=PostgreSQL;") +
            TDatabase::ConnectionPart(QStringLiteral("Data Source"), host) +
            TDatabase::ConnectionPart(QStringLiteral("User ID"), user) +
            TDatabase::ConnectionPart(QStringLiteral("Password"), ServerPassword(p, user, host)) +
            TDatabase::ConnectionPart(QStringLiteral("Initial Catalog"), database);
        if (p.isSet(QStringLiteral("port"))) {
            bool ok = false;
            const int port = p.value(QStringLiteral("port")).toInt(&ok);
            // Only whole numbers from 1 to 65535 are accepted.
            if (!ok || port <= 0 || port > 65535) {
                throw ECliUsage(QStringLiteral("--port needs a port number"));
            }
            cs += QStringLiteral("Port=%1;").arg(port);
        }
        return cs;
    }
    if (home) {
        const QString dir = QFileInfo(p.value(QStringLiteral("home"))).absoluteFilePath();
        if (!QFileInfo(dir).isDir()) {
            throw ECliUsage(QStringLiteral("--home: no such folder: %1").arg(dir));
        }
        // the folder stands for the program's own folder, cfg.ini and default file included
        qputenv("QZSALE_HOME", dir.toLocal8Bit());
        // A load error stops the command instead of falling back to any default connection.
        TDBConfiger cfg(dir);
        if (!cfg.LoadError().isEmpty()) {
            throw EQzError(cfg.LoadError()); // never the default file in place of the named one
        }
        // The default file connection is built as qzsale.db inside the given folder.
        if (cfg.providerIdx == piFile && cfg.defaultCon) {
            // the program's default file carries the program's name, not the tool's
            return FileConnection(QDir(dir).filePath(QStringLiteral("qzsale.db")));
        }
        const QString cs = cfg.GetConnectionString();
        if (cs.isEmpty()) {
            throw EQzError(QStringLiteral("%1 gives no connection").arg(cfg.FileName()));
        }
        return cs;
    }
    throw ECliUsage(QStringLiteral("no database given: use --db FILE, --server HOST ... or "
                                   "--home DIR"));
}

TDatabase& TCliContext::Db() {
    if (m_db) {
        return *m_db;
    }
    const QString cs = ConnectionString();
    // told as such and by name, not as the engine's "unable to open database file"
    const QString readOnly = TDBConfiger::DatabaseWriteProblem(cs);
    if (!readOnly.isEmpty()) {
        throw EQzError(readOnly);
    }
    auto db = std::make_unique<TDatabase>();
    QString error;
    if (!db->TryConnect(cs, &error)) {
        throw EQzError(QStringLiteral("cannot connect: %1").arg(error));
    }
    // m_db is set only after a successful connection, so a failed Db call leaves the context
    // unconnected and the next call tries again.
    m_db = std::move(db);
    Database = m_db.get();
    // a database from before a table was added gets it, as at the program's start
    TSchema::AddMissingTables(*m_db);
    return *m_db;
}

const TOperator& TCliContext::Login(std::initializer_list<int> rights) {
    if (!m_operator) {
        TDatabase& db = Db();
        // Without --login, the operator is sa.
        const QString name = m_parser.isSet(QStringLiteral("login"))
                                 ? m_parser.value(QStringLiteral("login")).trimmed()
                                 : QStringLiteral("sa");
        auto op = std::make_unique<TOperator>(&db);
        op->LoadOperator(name);
        bool ok = false;
        // The password comes from QZSALE_PASSWORD first. Otherwise an empty password is tried,
        // then a prompt when stdin is a terminal. When LoginId is empty and no password is set, ok
        // stays false and the login fails below.
        if (qEnvironmentVariableIsSet("QZSALE_PASSWORD")) {
            ok = op->Authenticate(qEnvironmentVariable("QZSALE_PASSWORD"));
        } else if (op->CheckPassword(QString())) {
            // as the dialog: an empty password is typed by pressing Enter
            ok = true;
            // LoggedIn is called here only on the empty-password path. The Authenticate paths do
            // not call it in this code.
            db.LoggedIn(op->LoginId);
        } else if (!op->LoginId.isEmpty() && isatty(STDIN_FILENO)) {
            ok = op->Authenticate(TerminalSecret(QStringLiteral("操作员 %1 的密码: ").arg(name)));
        } else if (!op->LoginId.isEmpty()) {
            throw EQzError(
                QStringLiteral("操作员 %1 需要密码: 请在环境变量 QZSALE_PASSWORD 中给出, "
                               "或在终端上运行.")
                    .arg(name));
        }
        if (!ok) {
            throw EQzError(QStringLiteral("登陆失败: 用户名或密码不正确 (%1).").arg(name));
        }
        m_operator = std::move(op);
        Operator = m_operator.get();
    }
    // Rights are checked on every call, including after the operator is already logged in, so each
    // command asks for its own.
    for (const int right : rights) {
        m_operator->CheckRight(right); // the refusal on stderr, then exit 1
    }
    return *m_operator;
}

void TCliContext::PrintTable(const QStringList& header, const QList<QStringList>& rows) {
    if (Csv()) {
        QStringList fields;
        for (const QString& h : header) {
            fields << CsvField(h);
        }
        m_out << fields.join(QLatin1Char(',')) << '\n';
        for (const QStringList& row : rows) {
            fields.clear();
            for (const QString& v : row) {
                fields << CsvField(v);
            }
            m_out << fields.join(QLatin1Char(',')) << '\n';
        }
        m_out.flush();
        return;
    }
    // Each width starts at its header's length and grows to the longest cell. Cells beyond the
    // header's columns are ignored.
    QList<int> widths;
    for (const QString& h : header) {
        widths << int(h.size());
    }
    for (const QStringList& row : rows) {
        for (int i = 0; i < row.size() && i < widths.size(); ++i) {
            widths[i] = qMax(widths[i], int(row[i].size()));
        }
    }
    // numbers line up on the right, texts on the left
    QList<bool> right(widths.size(), !rows.isEmpty());
    for (const QStringList& row : rows) {
        for (int i = 0; i < row.size() && i < right.size(); ++i) {
            if (!row[i].isEmpty() && !LooksNumeric(row[i])) {
                right[i] = false;
            }
        }
    }
    auto line = [&](const QStringList& cells) {
        QStringList out;
        for (int i = 0; i < widths.size(); ++i) {
            // value(i) yields an empty text for rows shorter than the header.
            const QString v = cells.value(i);
            out << (right[i] ? v.rightJustified(widths[i]) : v.leftJustified(widths[i]));
        }
        // trimmed drops the padding after the last column, and the leading spaces of a
        // right-aligned first column.
        m_out << out.join(QLatin1String("  ")).trimmed() << '\n';
    };
    line(header);
    for (const QStringList& row : rows) {
        line(row);
    }
    m_out.flush();
}

// Maps bill kinds 0, 1 and 5 to fixed numbers and returns 0 for any other kind.
int BillOpenRight(int kind) {
    switch (kind) {
    case 0:
        return 54;
    case 1:
        return 16;
    case 5:
        return 59;
    default:
        return 0;
    }
}

int IntOption(const TCliContext& ctx, const QString& name) {
    if (!ctx.Options().isSet(name)) {
        throw ECliUsage(QStringLiteral("--%1 is required").arg(name));
    }
    bool ok = false;
    const int v = ctx.Options().value(name).toInt(&ok);
    if (!ok) {
        throw ECliUsage(QStringLiteral("--%1 needs a number").arg(name));
    }
    return v;
}

QDate DateOption(const TCliContext& ctx, const QString& name) {
    if (!ctx.Options().isSet(name)) {
        throw ECliUsage(QStringLiteral("--%1 is required").arg(name));
    }
    // Only strict ISO yyyy-MM-dd is accepted. Anything else, including an impossible day, is a
    // usage error.
    const QDate d = QDate::fromString(ctx.Options().value(name), Qt::ISODate);
    if (!d.isValid()) {
        throw ECliUsage(QStringLiteral("--%1 needs a date YYYY-MM-DD").arg(name));
    }
    return d;
}

// Returns true when any of --pdf, --png, --xlsx or --html was given.
bool HasReportOutput(const TCliContext& ctx) {
    for (const char* o : {"pdf", "png", "xlsx", "html"}) {
        if (ctx.Options().isSet(QLatin1String(o))) {
            return true;
        }
    }
    return false;
}

void PrintDataSet(TCliContext& ctx, TDataSet& set) {
    QStringList header;
    for (int i = 0; i < set.FieldCount(); ++i) {
        const TField* f = set.Fields(i);
        // CSV headers always use field names. The table uses display labels where they are set.
        header << (ctx.Csv() || f->DisplayLabel().isEmpty() ? f->FieldName() : f->DisplayLabel());
    }
    QList<QStringList> rows;
    rows.reserve(set.RecordCount());
    for (set.First(); !set.Eof(); set.Next()) {
        QStringList row;
        for (int i = 0; i < set.FieldCount(); ++i) {
            const TField* f = set.Fields(i);
            if (f->IsNull()) {
                row << QString();
            } else if (f->Kind() == TFieldKind::DateTime) {
                const QDateTime dt = f->AsDateTime();
                // A time of exactly midnight prints as a date only. Any other time prints with
                // seconds.
                row << dt.toString(dt.time() == QTime(0, 0)
                                       ? QStringLiteral("yyyy-MM-dd")
                                       : QStringLiteral("yyyy-MM-dd HH:mm:ss"));
            } else if (f->IsNumeric()) {
                // Numeric fields go through PlainNumber, so binary noise never shows.
                row << PlainNumber(f->AsFloat());
            } else {
                row << f->AsString();
            }
        }
        rows << row;
    }
    ctx.PrintTable(header, rows);
}
