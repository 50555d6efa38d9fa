#include "Cli.h"

#include "master/Importers.h"

#include <QElapsedTimer>
#include <cstdio>

int CmdImport(TCliContext& ctx) {
    const QStringList& args = ctx.Args();
    if (args.size() != 2) {
        throw ECliUsage(
            QStringLiteral("import needs a kind (goods, clients or employees) and a file"));
    }
    const QString kind = args[0].toLower();
    std::unique_ptr<TMasterImporter> importer;
    ctx.Db(); // the importers work on the process-wide session
    if (kind == QLatin1String("goods")) {
        importer = std::make_unique<TWareImporter>();
    } else if (kind == QLatin1String("clients")) {
        importer = std::make_unique<TImporter>();
    } else if (kind == QLatin1String("employees")) {
        importer = std::make_unique<TEmployeeImporter>();
    } else {
        throw ECliUsage(
            QStringLiteral("unknown kind \"%1\": goods, clients or employees").arg(kind));
    }
    QElapsedTimer timer;
    timer.start();
    int rows = 0;
    try {
        rows = importer->ImportFile(args[1], ctx.Options().value(QStringLiteral("sheet")));
    } catch (const EImportCell& e) {
        throw EQzError(e.Message() + QStringLiteral("\n没有导入任何数据."));
    }
    std::fprintf(stderr, "import: %d rows in %.2f s\n", rows, timer.elapsed() / 1000.0);
    ctx.PrintTable({QStringLiteral("kind"), QStringLiteral("rows")},
                   {{kind, QString::number(rows)}});
    return 0;
}
