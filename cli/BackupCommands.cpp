/*
 * Runs backup and restore from the command line. Each command takes exactly one file argument,
 * turns it into an absolute path, logs in with the right kRightBackup, and hands the work to
 * TBackup. Restore first lists the other sessions on the database and refuses while any exist,
 * unless --despite-others is given.
 */
#include "Cli.h"

#include "admin/Backup.h"

#include <QFileInfo>

namespace {

// "备份设置", which the backup and restore window asks for
constexpr int kRightBackup = 10005;

// Throws ECliUsage when there are no arguments, more than one, or a single blank one. A relative
// name is resolved against the current folder, so the path printed afterwards is the full one.
QString FileArgument(TCliContext& ctx, const char* command) {
    if (ctx.Args().size() != 1 || ctx.Args().first().trimmed().isEmpty()) {
        throw ECliUsage(QStringLiteral("%1 needs exactly one FILE").arg(QLatin1String(command)));
    }
    return QFileInfo(ctx.Args().first()).absoluteFilePath();
}

} // namespace

int CmdBackup(TCliContext& ctx) {
    const QString file = FileArgument(ctx, "backup");
    // The argument is checked before logging in, so a usage mistake never reaches a password
    // prompt.
    ctx.Login({kRightBackup});
    TBackup(&ctx.Db()).BackupDatabase(file);
    ctx.Out() << QStringLiteral("Backup written to %1\n").arg(file);
    return 0;
}

int CmdRestore(TCliContext& ctx) {
    const QString file = FileArgument(ctx, "restore");
    ctx.Login({kRightBackup});
    TBackup backup(&ctx.Db());
    // a restore takes away what the others saved after the backup: never behind their backs
    const QStringList others = backup.OtherSessions();
    const QString list =
        QStringLiteral("  ") + others.join(QStringLiteral("\n  ")) + QLatin1Char('\n');
    // Without --despite-others, any other session aborts the restore before the file is touched.
    if (!others.isEmpty() && !ctx.Options().isSet(QStringLiteral("despite-others"))) {
        throw EQzError(QStringLiteral("Other workstations are using the database:\n") + list +
                       QStringLiteral("A restore takes away what they saved after the backup and "
                                      "refuses their later saves. Ask them to quit, or run "
                                      "again with --despite-others. Nothing was restored."));
    }
    // With the option given, the list of those workstations is still printed before restoring.
    if (!others.isEmpty()) {
        ctx.Out() << QStringLiteral("Restoring although these workstations use the database:\n")
                  << list;
    }
    // RestoreDatabase returns the name of the copy of the database as it was before the restore,
    // and the message prints that name.
    const QString safety = backup.RestoreDatabase(file);
    ctx.Out() << QStringLiteral("Restored from %1\nThe database as it was before: %2\n")
                     .arg(file, safety);
    return 0;
}
