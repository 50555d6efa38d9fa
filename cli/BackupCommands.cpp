#include "Cli.h"

#include "admin/Backup.h"

#include <QFileInfo>

namespace {

// "备份设置", which the backup and restore window asks for
constexpr int kRightBackup = 10005;

QString FileArgument(TCliContext& ctx, const char* command) {
    if (ctx.Args().size() != 1 || ctx.Args().first().trimmed().isEmpty()) {
        throw ECliUsage(QStringLiteral("%1 needs exactly one FILE").arg(QLatin1String(command)));
    }
    return QFileInfo(ctx.Args().first()).absoluteFilePath();
}

} // namespace

int CmdBackup(TCliContext& ctx) {
    const QString file = FileArgument(ctx, "backup");
    ctx.Login({kRightBackup});
    TBackup(&ctx.Db()).BackupDatabase(file);
    ctx.Out() << QStringLiteral("Backup written to %1\n").arg(file);
    return 0;
}

int CmdRestore(TCliContext& ctx) {
    const QString file = FileArgument(ctx, "restore");
    ctx.Login({kRightBackup});
    const QString safety = TBackup(&ctx.Db()).RestoreDatabase(file);
    ctx.Out() << QStringLiteral("Restored from %1\nThe database as it was before: %2\n")
                     .arg(file, safety);
    return 0;
}
