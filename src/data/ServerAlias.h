#pragma once
#include <QString>

// Machine-wide server name aliases: name = "DBMSSOCN,host,port" (or "DBMSSOCN,host").
// The file is an INI file, section [ConnectTo]; its path is /etc/qzsale/connectto.ini unless
// the environment variable QZSALE_ALIAS_FILE names another. It is shared by every data folder
// of the machine: the program only reads it (Resolve, for a server name without a port of its
// own); Write and Remove are for set-up by hand. When the file cannot be written, nothing is
// written and nothing is said.
class TServerAlias {
public:
    static QString FilePath();
    // Writes "DBMSSOCN,server,port" (server alone when port is empty) under the name server.
    // False when the file could not be written.
    static bool Write(const QString& server, const QString& port);
    static void Remove(const QString& server);
    // The raw value, empty when the name has no alias.
    static QString Value(const QString& server);
    // Resolves a server name: host and port from its alias when there is one, otherwise the
    // name itself and the given default port.
    static void Resolve(const QString& server, int defaultPort, QString* host, int* port);
};
