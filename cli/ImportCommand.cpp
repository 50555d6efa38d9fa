/*
 * Imports goods, clients or employees from a workbook, using the importer for that kind. The kind,
 * matched without regard to case, picks the right of its list window; the operator logs in with
 * that right before the importer is created. A cell error becomes an EQzError saying that nothing
 * was imported. The row count goes to standard error with the elapsed time, and to standard output
 * as a table.
 */
#include "Cli.h"

#include "master/Importers.h"

#include <QElapsedTimer>
#include <cstdio>

int CmdImport(TCliContext& ctx) {
    const QStringList& args = ctx.Args();
    // Exactly two positional arguments are needed, the kind and then the file; one more or one
    // fewer ends with exit 2.
    if (args.size() != 2) {
        throw ECliUsage(
            QStringLiteral("import needs a kind (goods, clients or employees) and a file"));
    }
    const QString kind = args[0].toLower();
    std::unique_ptr<TMasterImporter> importer;
    int right = 0; // the right of the list window that imports the kind
    if (kind == QLatin1String("goods")) {
        right = 14;
    } else if (kind == QLatin1String("clients")) {
        right = 10;
    } else if (kind == QLatin1String("employees")) {
        right = 11;
    } else {
        throw ECliUsage(
            QStringLiteral("unknown kind \"%1\": goods, clients or employees").arg(kind));
    }
    ctx.Login({right}); // the importers work on the process-wide session
    // The right also selects the importer: 14 means goods and 10 means clients, and anything else
    // here can only be 11, employees.
    if (right == 14) {
        importer = std::make_unique<TWareImporter>();
    } else if (right == 10) {
        importer = std::make_unique<TImporter>();
    } else {
        importer = std::make_unique<TEmployeeImporter>();
    }
    QElapsedTimer timer;
    timer.start();
    int rows = 0;
    try {
        // An unset --sheet gives an empty name, which per the option's help means the first
        // worksheet.
        rows = importer->ImportFile(args[1], ctx.Options().value(QStringLiteral("sheet")));
    } catch (const EImportCell& e) {
        throw EQzError(e.Message() + QStringLiteral("\n没有导入任何数据."));
    }
    std::fprintf(stderr, "import: %d rows in %.2f s\n", rows, timer.elapsed() / 1000.0);
    ctx.PrintTable({QStringLiteral("kind"), QStringLiteral("rows")},
                   {{kind, QString::number(rows)}});
    return 0;
}
