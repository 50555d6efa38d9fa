/*
 * Builds the table that maps each qzsale-cli command name to its synopsis, help summary, own
 * options and the function that runs it. Options used by more than one command are built once as
 * static objects and copied into every row that takes them, so their name, help text and value
 * name stay the same everywhere. The table is a function-local static: it is built on the first
 * call and kept for the rest of the process. Each row's Run takes the TCliContext and returns the
 * exit status.
 */
#include "Cli.h"

// A new command: a function in a file of cli/, declared in Cli.h, and one row here.
const QList<TCliCommand>& CliCommands() {
    // options that several commands take
    static const QCommandLineOption groupOpt(QStringLiteral("group"),
                                             QStringLiteral("templates, print: the report group."),
                                             QStringLiteral("N"));
    // --id is shared by print, history and restore-bill. The value name ID marks it as an option
    // that takes a value, so commands read it with QCommandLineParser::value rather than testing
    // it as a flag.
    static const QCommandLineOption idOpt(
        QStringLiteral("id"), QStringLiteral("print, history, restore-bill: the document's Id."),
        QStringLiteral("ID"));
    // Per its help text, print and statement fall back to the group's first template by title when
    // --template is absent. The option names a template title, not a file.
    static const QCommandLineOption templateOpt(
        QStringLiteral("template"),
        QStringLiteral("print, statement: the template's title (the group's first by title "
                       "when not given)."),
        QStringLiteral("TITLE"));
    // --pdf, --png, --xlsx and --html are the four options HasReportOutput looks for. For
    // statement, any one of them turns the shown rows into a printed report file; print's synopsis
    // requires exactly one of them.
    static const QCommandLineOption pdfOpt(QStringLiteral("pdf"),
                                           QStringLiteral("print, statement: write a PDF file."),
                                           QStringLiteral("FILE"));
    // --png names a folder, not a file, because a report can have several pages and each is
    // written as its own PNG into DIR.
    static const QCommandLineOption pngOpt(
        QStringLiteral("png"), QStringLiteral("print, statement: write PNG pages into a folder."),
        QStringLiteral("DIR"));
    static const QCommandLineOption xlsxOpt(
        QStringLiteral("xlsx"), QStringLiteral("print, statement: write an .xlsx workbook."),
        QStringLiteral("FILE"));
    static const QCommandLineOption htmlOpt(QStringLiteral("html"),
                                            QStringLiteral("print, statement: write an HTML file."),
                                            QStringLiteral("FILE"));
    // --from and --to are read as YYYY-MM-DD dates through DateOption, which throws ECliUsage
    // (exit 2) when the option is missing or malformed.
    static const QCommandLineOption fromOpt(
        QStringLiteral("from"), QStringLiteral("statement, receivables: the first day."),
        QStringLiteral("DATE"));
    // --to carries two meanings across three commands: the last day of the statement or
    // receivables period, and for close the last day that becomes closed. Close also takes --open,
    // and its synopsis offers one or the other.
    static const QCommandLineOption toOpt(
        QStringLiteral("to"),
        QStringLiteral("statement, receivables: the last day; close: the last closed day."),
        QStringLiteral("DATE"));
    // --kind takes the history's bill kind numbers, which RequireBillKind checks. They differ from
    // print's --group report numbers: an order is kind 0 but group 48, and a quotation is kind 5
    // but group 55.
    static const QCommandLineOption kindOpt(QStringLiteral("kind"),
                                            QStringLiteral("history, restore-bill: the bill kind."),
                                            QStringLiteral("K"));
    // Each row is aggregate-initialized in TCliCommand's field order: name, synopsis, summary,
    // this command's own options, run function. An empty QString() synopsis (init) means nothing
    // follows the name, and {} gives no own options. Options built without a value name, such as
    // despite-others, install, detail and open, are plain flags that take no value.
    static const QList<TCliCommand> commands{
        {QStringLiteral("configure"),
         QStringLiteral("--home DIR (--server HOST [--port N] --database NAME [--user U] "
                        "[--password P] | --db FILE)"),
         QStringLiteral("write the cfg.ini of the data folder DIR as the program's connection "
                        "dialog does: the shared server database or a database file; the "
                        "program started with QZSALE_HOME=DIR then connects to it"),
         {},
         CmdConfigure},
        {QStringLiteral("init"),
         QString(),
         QStringLiteral("create the tables and starting rows of a new database; a database "
                        "that has tables is left as it is"),
         {},
         CmdInit},
        {QStringLiteral("info"),
         QStringLiteral("[--csv]"),
         QStringLiteral("show the engine and every table with its number of rows"),
         {},
         CmdInfo},
        {QStringLiteral("backup"),
         QStringLiteral("FILE"),
         QStringLiteral("write a backup of the whole database to FILE (file engine: a consistent "
                        "copy while others work; server engine: pg_dump, custom format)"),
         {},
         CmdBackup},
        {QStringLiteral("restore"),
         QStringLiteral("FILE"),
         QStringLiteral("replace the database by the backup in FILE, after checking it and "
                        "saving the current database beside it (the name is printed); refused "
                        "while other workstations are connected unless --despite-others"),
         {QCommandLineOption(QStringLiteral("despite-others"),
                             QStringLiteral("restore although other workstations are connected "
                                            "(they are listed)"))},
         CmdRestore},
        {QStringLiteral("demo"),
         QStringLiteral("[--clients N] [--goods N] [--bills N] [--seed S] [--today YYYY-MM-DD]"),
         QStringLiteral("fill an empty database with demonstration data: master data, "
                        "quotations, orders and N delivery bills over the three years before "
                        "today (the same data for the same options)"),
         {{QStringLiteral("clients"), QStringLiteral("demo: number of clients (200)."),
           QStringLiteral("N")},
          {QStringLiteral("goods"), QStringLiteral("demo: number of goods (500)."),
           QStringLiteral("N")},
          {QStringLiteral("bills"), QStringLiteral("demo: number of delivery bills (1000)."),
           QStringLiteral("N")},
          {QStringLiteral("seed"), QStringLiteral("demo: seed of the generator (1)."),
           QStringLiteral("S")},
          {QStringLiteral("today"), QStringLiteral("demo: the day the data ends (today)."),
           QStringLiteral("DATE")}},
         CmdDemo},
        {QStringLiteral("import"),
         QStringLiteral("goods|clients|employees FILE [--sheet NAME]"),
         QStringLiteral("import rows from a workbook (.xlsx, .xls or .csv) whose first row names "
                        "the columns by the captions or field names; all rows or none"),
         {{QStringLiteral("sheet"), QStringLiteral("import: the worksheet (the first one)."),
           QStringLiteral("NAME")}},
         CmdImport},
        {QStringLiteral("templates"),
         QStringLiteral("[--install] [--group N] [--csv] | --export DIR"),
         QStringLiteral("list the report templates; with --install add every missing ready "
                        "template (existing templates are never changed); with --export write "
                        "every ready template as a template file into DIR (no database)"),
         {{QStringLiteral("install"),
           QStringLiteral("templates: add the missing ready templates.")},
          {QStringLiteral("export"),
           QStringLiteral("templates: write the ready templates as .qzr files into a folder."),
           QStringLiteral("DIR")},
          groupOpt},
         CmdTemplates},
        {QStringLiteral("print"),
         QStringLiteral("--group N --id ID [--template TITLE] (--pdf FILE | --png DIR | --xlsx "
                        "FILE | --html FILE)"),
         QStringLiteral("print one document (group 1 delivery, 48 order, 55 quotation, 5 receipt, "
                        "6 other receivable, 59 expense, 66 sales invoice) with the group's "
                        "template to a file"),
         {groupOpt, idOpt, templateOpt, pdfOpt, pngOpt, xlsxOpt, htmlOpt},
         CmdPrint},
        {QStringLiteral("statement"),
         QStringLiteral("--client ID --from YYYY-MM-DD --to YYYY-MM-DD [--detail] [--csv] "
                        "[--template TITLE] [--pdf FILE | --png DIR | --xlsx FILE | --html FILE]"),
         QStringLiteral("show a client's statement of a period with its running balance; "
                        "--detail lists every delivery line; with a file option it is printed "
                        "(report group 12, or 50 with --detail)"),
         {{QStringLiteral("client"), QStringLiteral("statement: the client's Id."),
           QStringLiteral("ID")},
          fromOpt,
          toOpt,
          {QStringLiteral("detail"),
           QStringLiteral("statement: one row per delivery line (应收明细账).")},
          templateOpt,
          pdfOpt,
          pngOpt,
          xlsxOpt,
          htmlOpt},
         CmdStatement},
        {QStringLiteral("receivables"),
         QStringLiteral("--from YYYY-MM-DD --to YYYY-MM-DD [--dept ID] [--client-key TEXT] "
                        "[--csv]"),
         QStringLiteral("show every client's receivables of a period: opening, period and "
                        "closing amounts, invoiced and not invoiced, and the balance"),
         {fromOpt,
          toOpt,
          {QStringLiteral("dept"), QStringLiteral("receivables: only this department's documents."),
           QStringLiteral("ID")},
          {QStringLiteral("client-key"),
           QStringLiteral("receivables: clients whose look-up code, name or telephone contains "
                          "the text."),
           QStringLiteral("TEXT")}},
         CmdReceivables},
        {QStringLiteral("history"),
         QStringLiteral("--kind K --id ID [--csv]"),
         QStringLiteral("show the change history of one bill, newest first (kind 0 order, 1 "
                        "delivery, 2 receipt, 3 other receivable, 5 quotation, 6 sales invoice, "
                        "7 outlay); a deleted bill's history stays; --csv gives the changes as "
                        "JSON"),
         {kindOpt, idOpt},
         CmdHistory},
        {QStringLiteral("close"),
         QStringLiteral("[--to YYYY-MM-DD | --open]"),
         QStringLiteral("show the closing date; --to closes every day up to and including DATE "
                        "(bills dated then are no longer saved, deleted, checked or unchecked), "
                        "--open opens every period again (right 结账)"),
         {toOpt, {QStringLiteral("open"), QStringLiteral("close: no period closed any more.")}},
         CmdClose},
        {QStringLiteral("restore-bill"),
         QStringLiteral("--kind K --id ID"),
         QStringLiteral("store a deleted bill again with its lines (kinds as for history): under "
                        "its old number when that is free, else under a new one (printed)"),
         {kindOpt, idOpt},
         CmdRestoreBill},
    };
    // The returned reference stays valid for the whole process because the table is a
    // function-local static, and C++ runs its initialization only once even when several threads
    // call in.
    return commands;
}
