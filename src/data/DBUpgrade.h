#pragma once
#include "data/RecordSet.h"

#include <functional>

// Upgrade scripts stored in table upgrade, one per earlier version, held in memory while they
// are edited. DeleId is the stored Id, 1 for a script added meanwhile and 0 for one marked
// deleted (hidden by the filter).
class TUpgradeSet : public TQuerySet {
    Q_OBJECT
public:
    explicit TUpgradeSet(TDatabase* db = nullptr, QObject* parent = nullptr);

    void LoadScripts();
    // Locates the script of that version name.
    bool FindVersion(const QString& version);
    // Every live version name, in table order.
    QStringList Versions();
    // A new script (empty text), made current.
    void AppendScript(const QString& version);
    void MarkDeleted();
    // Writes every change in one transaction: deletes, updates, inserts with max(Id)+1.
    void SaveScripts();

    TField* DeleIdFld() const { return m_deleId; }
    TField* IdFld() const { return m_id; }
    TField* VersionFld() const { return m_version; }
    TField* SqlTextFld() const { return m_sqlText; }

private:
    TField* m_deleId;
    TField* m_id;
    TField* m_version;
    TField* m_sqlText;
};

// position from 0 to maximum, the line being handled
using TScriptProgress = std::function<void(int position, int maximum)>;

// Runs an upgrade script in one transaction on the session (see the script format in
// DBUpgrade.cpp). Messages and confirmations go through the prompt service; returns false
// after any failure or a cancelled "cnf:", with the database unchanged.
bool RunScript(const QString& script, const QString& programDir, TDatabase* db = nullptr,
               const TScriptProgress& progress = {});
