// The change history of one bill from the command line.
#include "Cli.h"

#include "sales/BillHistory.h"
#include "sales/BillStore.h"
#include "sales/HistoryQuery.h"

// A kind passes only when THistoryWriter::KindOf gives a true result for it; otherwise the error
// lists the kinds the history knows.
void RequireBillKind(int kind) {
    if (!THistoryWriter::KindOf(kind)) {
        throw ECliUsage(QStringLiteral("unknown kind %1: 0 order, 1 delivery, 2 receipt, 3 other "
                                       "receivable, 5 quotation, 6 sales invoice, 7 outlay")
                            .arg(kind));
    }
}

int CmdHistory(TCliContext& ctx) {
    const int kind = IntOption(ctx, QStringLiteral("kind"));
    const int id = IntOption(ctx, QStringLiteral("id"));
    RequireBillKind(kind);
    // the history is shown from the bill's window, which asks for its open right
    if (const int right = BillOpenRight(kind)) {
        ctx.Login({right});
    } else {
        ctx.Login();
    }
    THistoryQuery query(&ctx.Db());
    THistoryNames names(&ctx.Db());
    // With --csv the stored changes text is printed as it is, JSON according to the help, instead
    // of the readable text ChangesText builds using names looked up through THistoryNames.
    const bool csv = ctx.Csv();
    QList<QStringList> rows;
    for (const RHistoryRow& r : query.OfBill(kind, id)) {
        rows << QStringList{LongDateText(r.At),
                            r.BillCode,
                            r.Action,
                            r.LoginId,
                            r.Workstation,
                            csv ? r.Changes : THistoryQuery::ChangesText(r.Changes, kind, &names)};
    }
    ctx.PrintTable({QStringLiteral("at"), QStringLiteral("code"), QStringLiteral("action"),
                    QStringLiteral("login"), QStringLiteral("workstation"),
                    QStringLiteral("changes")},
                   rows);
    return 0;
}
