/*
 * Fills a database with generated demonstration data, following the demo command's options. Each
 * count falls back to the default already in TDemoOptions when its option is unset, and must
 * otherwise be a whole number of at least its minimum. --seed and --today replace the generator's
 * seed and last day. A database that already has tables needs the super user logged in.
 * GenerateDemoData reports each step on standard error with the seconds since the start, and the
 * row counts of each kind are then printed as a table.
 */
#include "Cli.h"

#include "data/Schema.h"
#include "sales/DemoData.h"

#include <QElapsedTimer>
#include <cstdio>

namespace {

// Returns fallback when the option is absent; otherwise the value must parse as an int of at least
// minimum. For example, --goods 0 (minimum 1) or --bills x throws ECliUsage, while --bills 0 is
// accepted.
int PositiveOption(const QCommandLineParser& p, const QString& name, int fallback, int minimum) {
    if (!p.isSet(name)) {
        return fallback;
    }
    bool ok = false;
    const int v = p.value(name).toInt(&ok);
    if (!ok || v < minimum) {
        throw ECliUsage(
            QStringLiteral("--%1 needs a whole number of at least %2").arg(name).arg(minimum));
    }
    return v;
}

} // namespace

int CmdDemo(TCliContext& ctx) {
    const QCommandLineParser& p = ctx.Options();
    TDemoOptions opt;
    opt.Clients = PositiveOption(p, QStringLiteral("clients"), opt.Clients, 1);
    opt.Goods = PositiveOption(p, QStringLiteral("goods"), opt.Goods, 1);
    opt.Bills = PositiveOption(p, QStringLiteral("bills"), opt.Bills, 0);
    if (p.isSet(QStringLiteral("seed"))) {
        bool ok = false;
        // The seed is parsed as an unsigned 64-bit number; text that does not parse stops with
        // exit 2.
        opt.Seed = p.value(QStringLiteral("seed")).toULongLong(&ok);
        if (!ok) {
            throw ECliUsage(QStringLiteral("--seed needs a whole number"));
        }
    }
    if (p.isSet(QStringLiteral("today"))) {
        opt.Today =
            QDate::fromString(p.value(QStringLiteral("today")), QStringLiteral("yyyy-MM-dd"));
        if (!opt.Today.isValid()) {
            throw ECliUsage(QStringLiteral("--today needs a date yyyy-mm-dd"));
        }
    }
    // The timer starts before the database is connected, so both the step times and the closing
    // total include connecting and logging in.
    QElapsedTimer timer;
    timer.start();
    TDatabase& db = ctx.Db();
    // An empty database needs no login at all, so a new database can be filled before any operator
    // exists.
    if (TSchema::HasTables(db)) {
        // a database in use: only the super user adds made-up business to it
        ctx.Login().RequireSuperUser();
    }
    const TDemoSummary s = GenerateDemoData(db, opt, [&](const QString& step) {
        std::fprintf(stderr, "demo: %s (%.1f s)\n", qPrintable(step), timer.elapsed() / 1000.0);
        // Flushing after each step makes the progress line appear at once, even when standard
        // error is redirected to a file.
        std::fflush(stderr);
    });
    ctx.PrintTable(
        {QStringLiteral("kind"), QStringLiteral("rows")},
        {{QStringLiteral("goods"), QString::number(s.Goods)},
         {QStringLiteral("clients"), QString::number(s.Clients)},
         {QStringLiteral("quotations"), QString::number(s.Quotations)},
         {QStringLiteral("quotation lines"), QString::number(s.QuotationLines)},
         {QStringLiteral("orders"), QString::number(s.Orders)},
         {QStringLiteral("order lines"), QString::number(s.OrderLines)},
         {QStringLiteral("delivery bills"), QString::number(s.Bills)},
         {QStringLiteral("delivery lines"), QString::number(s.BillLines)},
         {QStringLiteral("returns"), QString::number(s.Returns)},
         {QStringLiteral("terminated order lines"), QString::number(s.Terminated)},
         {QStringLiteral("receipts"), QString::number(s.Money.Receipts)},
         {QStringLiteral("receipt lines"), QString::number(s.Money.ReceiptLines)},
         {QStringLiteral("advance payments"), QString::number(s.Money.Advances)},
         {QStringLiteral("refunds"), QString::number(s.Money.Refunds)},
         {QStringLiteral("other receivables"), QString::number(s.Money.OtherReceivables)},
         {QStringLiteral("outlays"), QString::number(s.Money.Outlays)},
         {QStringLiteral("invoices"), QString::number(s.Money.Invoices)},
         {QStringLiteral("invoice lines"), QString::number(s.Money.InvoiceLines)}});
    // With --csv only the table goes to standard output, so the closing time line is left out to
    // keep that output pure CSV.
    if (!ctx.Csv()) {
        ctx.Out() << QStringLiteral("Done in %1 s.\n").arg(timer.elapsed() / 1000.0, 0, 'f', 1);
    }
    return 0;
}
