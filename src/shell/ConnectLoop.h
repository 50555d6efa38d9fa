#pragma once
#include <QString>
#include <functional>

class TDatabase;
class TDBConfigFrm;

// Shows the connection dialog modally; true when it was closed with OK.
using TShowConfigDialog = std::function<bool(TDBConfigFrm&)>;

// The start-up connect loop: tries the configured connection; on failure (the session shows
// the reason) shows the connection dialog; a cfg.ini that exists but cannot be read is
// reported the same way before the dialog and tries again with the saved settings, until a
// connection is made or the dialog is left without OK. A data folder or a database file that
// cannot be written is told (named, and that it is read-only) and the loop ends without a
// connection. Returns db.Connected().
// programDir: where cfg.ini lives (empty: the program's folder). showDialog: replaces the
// modal exec(), so that tests can play the user.
bool ConnectDatabase(TDatabase& db, const QString& programDir,
                     const TShowConfigDialog& showDialog = {});
