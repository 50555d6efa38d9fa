// The closing date and the recycle bin from the command line.
#include "Cli.h"

#include "sales/BillGuard.h"
#include "sales/BillHistory.h"
#include "sales/BillRecycle.h"

// With --to DATE, sets the closing date. With --open, passes an invalid QDate to clear it. Both of
// these need TPeriodClose::Right. With neither option, it only logs in and prints the current
// state.
int CmdClose(TCliContext& ctx) {
    const bool open = ctx.Options().isSet(QStringLiteral("open"));
    const bool set = ctx.Options().isSet(QStringLiteral("to"));
    if (open && set) {
        throw ECliUsage(QStringLiteral("close: give --to DATE or --open, not both"));
    }
    if (open || set) {
        const QDate to = set ? DateOption(ctx, QStringLiteral("to")) : QDate();
        const TOperator& op = ctx.Login({TPeriodClose::Right});
        TPeriodClose::SetClosedTo(ctx.Db(), to, op);
    } else {
        ctx.Login();
    }
    const QDate closed = TPeriodClose::ClosedTo(ctx.Db());
    ctx.Out() << (closed.isValid()
                      ? QStringLiteral("closed to %1").arg(closed.toString(Qt::ISODate))
                      : QStringLiteral("no period closed"))
              << Qt::endl;
    return 0;
}

// Both --kind and --id must be numbers. The kind is checked before logging in, because the right
// to ask for depends on it.
int CmdRestoreBill(TCliContext& ctx) {
    const int kind = IntOption(ctx, QStringLiteral("kind"));
    const int id = IntOption(ctx, QStringLiteral("id"));
    RequireBillKind(kind);
    const TOperator& op = ctx.Login({TBillRecycler::EntryRight(kind)});
    TBillRecycler bin(&ctx.Db(), &op);
    // Takes the latest deletion of that bill. A result of 0 means the bin holds none, and the
    // command ends with an error instead of restoring.
    const int deletion = bin.LatestDeletion(kind, id);
    if (deletion == 0) {
        throw EQzError(QStringLiteral("没有可以恢复的已删除单据(%1).").arg(id));
    }
    ctx.Out() << bin.Restore(deletion) << Qt::endl;
    return 0;
}
