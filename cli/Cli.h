#pragma once
#include "data/Database.h"
#include "shell/Errors.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QList>
#include <QStringList>
#include <QTextStream>
#include <functional>
#include <memory>

// qzsale-cli: one function per command, listed in the command table (Commands.cpp).
// A command returns the exit status; it throws ECliUsage for wrong use (exit 2) and any
// EQzError for a failure (exit 1). Both end up on standard error.

class ECliUsage : public EQzError {
public:
    using EQzError::EQzError;
};

class TCliContext {
public:
    TCliContext(const QCommandLineParser& parser, const QStringList& args);
    ~TCliContext();
    TCliContext(const TCliContext&) = delete;
    TCliContext& operator=(const TCliContext&) = delete;

    const QCommandLineParser& Options() const { return m_parser; }
    // Positional arguments after the command name.
    const QStringList& Args() const { return m_args; }
    bool Csv() const;

    // The connection string from --db, --server ... or --home (ECliUsage when none is given).
    QString ConnectionString() const;
    // Connects on first use and makes the session the process-wide Database.
    TDatabase& Db();

    QTextStream& Out() { return m_out; }
    // A table of rows: aligned columns for people, or CSV with a header line with --csv.
    void PrintTable(const QStringList& header, const QList<QStringList>& rows);

private:
    const QCommandLineParser& m_parser;
    QStringList m_args;
    QTextStream m_out;
    std::unique_ptr<TDatabase> m_db;
    TDatabase* m_previous = nullptr;
};

struct TCliCommand {
    QString Name;
    QString Synopsis; // arguments and options after the name, for the help text
    QString Summary;
    QList<QCommandLineOption> Options; // options of this command only
    std::function<int(TCliContext&)> Run;
};

// The command table.
const QList<TCliCommand>& CliCommands();

// Commands on the schema (SchemaCommands.cpp).
int CmdInit(TCliContext& ctx);
int CmdInfo(TCliContext& ctx);
// Demonstration data (DemoCommand.cpp).
int CmdDemo(TCliContext& ctx);
// Goods, clients and employees from a workbook (ImportCommand.cpp).
int CmdImport(TCliContext& ctx);
// Report templates and printing to files (ReportCommands.cpp).
int CmdTemplates(TCliContext& ctx);
int CmdPrint(TCliContext& ctx);
int CmdStatement(TCliContext& ctx);
