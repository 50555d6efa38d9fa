#pragma once
#include "admin/Operator.h"
#include "core/Errors.h"
#include "data/Database.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QDate>
#include <QList>
#include <QStringList>
#include <QTextStream>
#include <functional>
#include <initializer_list>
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
    // Logs the operator in on first use, as the login dialog does: --login NAME ("sa" without
    // it), the password from $QZSALE_PASSWORD, else asked on the terminal; an operator whose
    // password is empty needs neither. Then checks every right as the windows do ("对不起,
    // 您没有该功能的操作权限…" and exit 1). The operator becomes the process-wide Operator.
    const TOperator& Login(std::initializer_list<int> rights = {});

    QTextStream& Out() { return m_out; }
    // A table of rows: aligned columns for people, or CSV with a header line with --csv.
    void PrintTable(const QStringList& header, const QList<QStringList>& rows);

private:
    const QCommandLineParser& m_parser;
    QStringList m_args;
    QTextStream m_out;
    std::unique_ptr<TDatabase> m_db;
    TDatabase* m_previous = nullptr;
    std::unique_ptr<TOperator> m_operator;
    TOperator* m_previousOperator = nullptr;
};

class TDataSet;

// A whole number or a date YYYY-MM-DD given with --name (ECliUsage when missing or wrong).
int IntOption(const TCliContext& ctx, const QString& name);
QDate DateOption(const TCliContext& ctx, const QString& name);
// True when one of --pdf, --png, --xlsx, --html asks for a printed file.
bool HasReportOutput(const TCliContext& ctx);
// Every field of every row of a set: the captions above aligned columns, or with --csv the
// field names and plain numbers (no thousands separators).
void PrintDataSet(TCliContext& ctx, TDataSet& set);

// The rights the windows ask for: the receivables reports and statements (应收款报表), and the
// open right of a bill kind's window (0 order 54, 1 delivery 16, 5 quotation 59; 0 for kinds
// whose window asks none).
constexpr int kRightReceivables = 29;
int BillOpenRight(int kind);

struct TCliCommand {
    QString Name;
    QString Synopsis; // arguments and options after the name, for the help text
    QString Summary;
    QList<QCommandLineOption> Options; // options of this command only
    std::function<int(TCliContext&)> Run;
};

// The command table.
const QList<TCliCommand>& CliCommands();

// The cfg.ini of a data folder (ConfigureCommand.cpp).
int CmdConfigure(TCliContext& ctx);
// Commands on the schema (SchemaCommands.cpp).
int CmdInit(TCliContext& ctx);
int CmdInfo(TCliContext& ctx);
// Backup and restore (BackupCommands.cpp).
int CmdBackup(TCliContext& ctx);
int CmdRestore(TCliContext& ctx);
// Demonstration data (DemoCommand.cpp).
int CmdDemo(TCliContext& ctx);
// Goods, clients and employees from a workbook (ImportCommand.cpp).
int CmdImport(TCliContext& ctx);
// Report templates and printing to files (ReportCommands.cpp).
int CmdTemplates(TCliContext& ctx);
int CmdPrint(TCliContext& ctx);
int CmdStatement(TCliContext& ctx);
// Receivable balances of every client (FinanceCommands.cpp).
int CmdReceivables(TCliContext& ctx);
// A bill kind of the history (ECliUsage for another number; HistoryCommand.cpp).
void RequireBillKind(int kind);
// The change history of one bill (HistoryCommand.cpp).
int CmdHistory(TCliContext& ctx);
// The closing date and restoring a deleted bill (BillCommands.cpp).
int CmdClose(TCliContext& ctx);
int CmdRestoreBill(TCliContext& ctx);
