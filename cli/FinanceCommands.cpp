// Receivable balances from the command line, for administrators checking figures by hand.
#include "Cli.h"

#include "finance/ShldinFundSet.h"

// Checks the period and the receivables right, then fills the set's where record between Edit and
// Post, runs Calc and prints every field of the result. Both dates are passed as the start of
// their day.
int CmdReceivables(TCliContext& ctx) {
    const QDate from = DateOption(ctx, QStringLiteral("from"));
    const QDate to = DateOption(ctx, QStringLiteral("to"));
    if (to < from) {
        throw ECliUsage(QStringLiteral("--to lies before --from"));
    }
    const QCommandLineParser& p = ctx.Options();
    ctx.Login({kRightReceivables});
    TDatabase& db = ctx.Db();
    TShldinFundSet set(&db);
    TShldinFundWhere& where = *set.Where();
    where.Edit();
    where.BeginDateFld->SetValue(from.startOfDay());
    where.EndDateFld->SetValue(to.startOfDay());
    // An unknown department is refused before anything is calculated, by looking up its Id in the
    // warehouse table and stopping with exit 1 when no row comes back.
    if (p.isSet(QStringLiteral("dept"))) {
        const int dept = IntOption(ctx, QStringLiteral("dept"));
        if (!db.ScalarValue(QStringLiteral("select Id from warehouse where Id=:Id"),
                            {DBParam(QStringLiteral("Id"), dept)})
                 .isValid()) {
            throw EQzError(QStringLiteral("no department %1").arg(dept));
        }
        where.DeptIdFld->SetValue(dept);
    }
    if (p.isSet(QStringLiteral("client-key"))) {
        where.ClientKeyFld->SetValue(p.value(QStringLiteral("client-key")));
    }
    where.Post();
    set.Calc();
    PrintDataSet(ctx, set);
    return 0;
}
