#include "Cli.h"

// A new command: a function in a file of cli/, declared in Cli.h, and one row here.
const QList<TCliCommand>& CliCommands() {
    static const QList<TCliCommand> commands{
        {QStringLiteral("init"), QString(),
         QStringLiteral("create the tables and starting rows of a new database; a database "
                        "that has tables is left as it is"),
         {}, CmdInit},
        {QStringLiteral("info"), QStringLiteral("[--csv]"),
         QStringLiteral("show the engine and every table with its number of rows"), {}, CmdInfo},
    };
    return commands;
}
