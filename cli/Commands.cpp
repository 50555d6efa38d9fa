#include "Cli.h"

// A new command: a function in a file of cli/, declared in Cli.h, and one row here.
const QList<TCliCommand>& CliCommands() {
    static const QList<TCliCommand> commands{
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
    };
    return commands;
}
