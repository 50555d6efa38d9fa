#pragma once
#include <QString>
#include <memory>

class QSettings;

// Connection kinds, the value of providerIdx and the item index of the dialog's provider list.
enum TProviderIdx { piServer = 0, piFile = 1, piDip = 2 };

// The connection settings of section [db] in cfg.ini. The file stays open for the object's
// lifetime; secret values are kept scrambled in it.
class TDBConfiger {
public:
    // folder: where cfg.ini lives; empty means ProgramFolder().
    explicit TDBConfiger(const QString& folder = QString());
    ~TDBConfiger();
    TDBConfiger(const TDBConfiger&) = delete;
    TDBConfiger& operator=(const TDBConfiger&) = delete;

    // The data folder (cfg.ini, the default database): QZSALE_HOME when set, otherwise the
    // folder of the executable when it can be written, otherwise the user's data folder.
    static QString ProgramFolder();
    // The default database file: the program's base name with ".db", in ProgramFolder().
    static QString DefaultDatabaseFile();
    // Why the data folder cannot be written (read-only, cannot be made), naming it and saying
    // so; empty when a file can be made in it.
    static QString FolderWriteProblem(const QString& folder);
    // The same for the database file of a file-engine connection string and for its folder,
    // where the engine writes its log; empty for the server engine or a writable file.
    static QString DatabaseWriteProblem(const QString& connectionString);
    // The connection string of the default database file (created when missing).
    static QString DefaultConnectionString();

    QString FileName() const;
    // Why cfg.ini exists but cannot be used (unreadable, not text, not parsable), naming the
    // file; empty when it was read or is missing. While set, GetConnectionString gives nothing:
    // the configured database is never silently replaced by the default one.
    const QString& LoadError() const { return m_loadError; }

    // Writes every setting, then ConnStr, which for the server kind holds the folder's own
    // port (none with a smart connection). The machine-wide alias file is left alone, so
    // saving one folder never changes what another connects to. False when cfg.ini could not
    // be written (the values still hold in memory).
    bool Save();
    // The string to connect with. A server ConnStr without a port (written by an older
    // version) gets the folder's mssqlPort; only without either does the alias file decide.
    // For DIP this asks the connection service, whose answer carries the port (may show
    // "无法获得DIP连接信息,请检查网络是否畅通." and give an empty string).
    QString GetConnectionString();

    int providerIdx = piFile;
    bool defaultCon = true;
    QString mssqlServer;
    int mssqlPort = 5432;
    QString mssqlDb;
    QString mssqlUser;
    QString mssqlPw;
    QString jetfile;
    QString jetUser;
    QString jetPw;
    QString dipUrl;
    QString dipUser;
    QString ConnStr;
    // "采用智能连接": only while the dialog is open, never stored.
    bool SmartCon = false;
    // How long the connection service may take to answer.
    int DipTimeoutMs = 15000;

private:
    void Load();
    QString CheckFile() const;
    QString BuildConnStr() const;
    QString DipConnectionString();

    std::unique_ptr<QSettings> m_ini;
    QString m_loadError;
};
