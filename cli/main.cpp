// qzsale-cli: the program's command-line tool, for set-up, checks and scripts.
#include "Cli.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QSet>
#include <QTextStream>
#include <cstdio>
#include <memory>
#include <unistd.h>

namespace {

// Connection and login options shared by every command; the options of each single command come
// from CliCommands.
QList<QCommandLineOption> GlobalOptions() {
    return {
        {QStringLiteral("db"),
         QStringLiteral("File engine: the database file (created when "
                        "missing)."),
         QStringLiteral("FILE")},
        {QStringLiteral("server"), QStringLiteral("Server engine: host or alias name."),
         QStringLiteral("HOST")},
        {QStringLiteral("port"), QStringLiteral("Server engine: port."), QStringLiteral("N")},
        {QStringLiteral("database"), QStringLiteral("Server engine: database name."),
         QStringLiteral("NAME")},
        {QStringLiteral("user"), QStringLiteral("Server engine: user."), QStringLiteral("U")},
        {QStringLiteral("password"),
         QStringLiteral("Server engine: password (better QZSALE_DB_PASSWORD, or typed when "
                        "asked)."),
         QStringLiteral("P")},
        {QStringLiteral("login"),
         QStringLiteral("The operator for commands on business data (sa when not given); the "
                        "password from QZSALE_PASSWORD or asked on the terminal."),
         QStringLiteral("NAME")},
        {QStringLiteral("home"),
         QStringLiteral("Connect as the program does with the cfg.ini "
                        "of this folder."),
         QStringLiteral("DIR")},
        {QStringLiteral("csv"), QStringLiteral("Print CSV with a header line instead of a table.")},
        {{QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Show this help.")},
    };
}

// Qt's generated option help comes first, then each command: its name and synopsis on one line,
// with the summary indented on the next.
QString HelpText(const QCommandLineParser& parser) {
    QString text = parser.helpText();
    text += QStringLiteral("\nCommands:\n");
    for (const TCliCommand& c : CliCommands()) {
        const QString head = c.Synopsis.isEmpty() ? c.Name : c.Name + QLatin1Char(' ') + c.Synopsis;
        text += QStringLiteral("  %1\n      %2\n").arg(head, c.Summary);
    }
    return text;
}

const TCliCommand* FindCommand(const QString& name) {
    for (const TCliCommand& c : CliCommands()) {
        if (c.Name == name) {
            return &c;
        }
    }
    return nullptr;
}

// Options that belong to other commands only are refused, so that a typo never passes.
void CheckCommandOptions(const QCommandLineParser& parser, const TCliCommand& command) {
    QSet<QString> own;
    for (const QCommandLineOption& o : command.Options) {
        for (const QString& n : o.names()) {
            own << n;
        }
    }
    // Each option of each command is looked up by its first name. One that is set but is not among
    // this command's own names is refused. Global options appear in no command's list, so they are
    // never refused here.
    for (const TCliCommand& other : CliCommands()) {
        for (const QCommandLineOption& o : other.Options) {
            const QString n = o.names().constFirst();
            if (!own.contains(n) && parser.isSet(n)) {
                throw ECliUsage(
                    QStringLiteral("--%1 does not apply to the command %2").arg(n, command.Name));
            }
        }
    }
}

} // namespace

int main(int argc, char** argv) {
    // printing lays out text, which needs the fonts of a GUI application (no window is shown);
    // the other commands stay a plain console program
    bool printing = false;
    // Any argument equal to print or statement, in any position, selects the GUI application.
    for (int i = 1; i < argc; ++i) {
        const QByteArray a(argv[i]);
        printing = printing || a == "print" || a == "statement";
    }
    std::unique_ptr<QCoreApplication> application;
    if (printing) {
        // offscreen lets text layout run with no display; a platform the user has already set is
        // kept.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
            qputenv("QT_QPA_PLATFORM", "offscreen");
        }
        if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
            // what Qt would pick itself, without its warning on standard error
            const QString runtime =
                QDir::temp().filePath(QStringLiteral("runtime-%1").arg(QString::number(getuid())));
            // The folder is made readable, writable and searchable by its owner alone.
            QDir().mkpath(runtime);
            QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                               QFileDevice::ExeOwner);
            qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
        }
        application = std::make_unique<QGuiApplication>(argc, argv);
    } else {
        application = std::make_unique<QCoreApplication>(argc, argv);
    }
    QCoreApplication& app = *application;
    QCoreApplication::setApplicationName(QStringLiteral("qzsale-cli"));
    QTextStream err(stderr);

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("澜拓销售管理系统 command-line tool.\nUsage: qzsale-cli [connection] "
                       "<command> [options]"));
    // With this mode, -db is read as --db and not as the short options d and b.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.addOptions(GlobalOptions());
    // commands may share an option (print and statement both write --pdf); it is added once
    QSet<QString> added;
    for (const TCliCommand& c : CliCommands()) {
        for (const QCommandLineOption& o : c.Options) {
            // The first command's definition of a shared option is the one added; later ones are
            // skipped, so the parser never sees a duplicate name.
            if (!added.contains(o.names().constFirst())) {
                added << o.names().constFirst();
                parser.addOption(o);
            }
        }
    }
    parser.addPositionalArgument(QStringLiteral("command"), QStringLiteral("See below."));

    // Exit codes: 2 for usage mistakes, together with a hint to the help, and 1 for failures. An
    // abort exits with 1 and prints no message.
    try {
        // Unknown options and missing option values fail here, before any command runs.
        if (!parser.parse(app.arguments())) {
            throw ECliUsage(parser.errorText());
        }
        if (parser.isSet(QStringLiteral("help"))) {
            QTextStream(stdout) << HelpText(parser);
            return 0;
        }
        QStringList args = parser.positionalArguments();
        if (args.isEmpty()) {
            throw ECliUsage(QStringLiteral("no command given"));
        }
        const QString name = args.takeFirst();
        const TCliCommand* command = FindCommand(name);
        if (!command) {
            throw ECliUsage(QStringLiteral("unknown command: %1").arg(name));
        }
        // Stray options are refused before the context is built and the command runs.
        CheckCommandOptions(parser, *command);
        // The positional arguments left after the command name reach the command through the
        // context.
        TCliContext ctx(parser, args);
        return command->Run(ctx);
    } catch (const ECliUsage& e) {
        err << "qzsale-cli: " << e.Message() << "\n"
            << "Try 'qzsale-cli --help'.\n";
        return 2;
    } catch (const EAbort&) {
        return 1;
    } catch (const EQzError& e) {
        err << "qzsale-cli: " << e.Message() << "\n";
        return 1;
    } catch (const std::exception& e) {
        err << "qzsale-cli: " << e.what() << "\n";
        return 1;
    }
}
