/*
 * Keeps the upgrade scripts of table upgrade in memory for editing, and runs one script against a
 * database. TUpgradeSet loads every stored script. New, changed and deleted scripts are kept as
 * rows whose DeleId says what SaveScripts must do, and SaveScripts writes them all in one
 * transaction and reloads. RunScript reads a script line by line inside one transaction,
 * committing only when every line ran. It then detaches any databases the script attached on the
 * file engine.
 */
#include "data/DBUpgrade.h"

#include "data/BillNumber.h"
#include "core/Errors.h"
#include "core/Prompt.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

TUpgradeSet::TUpgradeSet(TDatabase* db, QObject* parent) : TQuerySet(db, parent) {
    // The columns are added in this order: two hidden integers, then the visible Version (50
    // characters) and SqlText. SqlText's size of -1 keeps the memo's default size.
    m_deleId = AddField(TFieldKind::Integer, QStringLiteral("DeleId"), 0, false, QString());
    m_id = AddField(TFieldKind::Integer, QStringLiteral("Id"), 0, false, QString());
    m_version =
        AddField(TFieldKind::String, QStringLiteral("Version"), 50, true, QStringLiteral("版本"));
    m_sqlText =
        AddField(TFieldKind::Memo, QStringLiteral("SqlText"), -1, true, QStringLiteral("SQL"));
}

void TUpgradeSet::LoadScripts() {
    // DeleId is selected as a copy of Id, so each stored script starts with DeleId equal to its
    // own Id. The filter then hides the rows whose DeleId is 0.
    OpenOrThrow(QStringLiteral("select d.*, d.Id AS DeleId from upgrade d order by d.Id"));
    SetFilter(QStringLiteral("DeleId > 0"));
    SetFiltered(true);
    First();
}

bool TUpgradeSet::FindVersion(const QString& version) {
    return Locate(QStringLiteral("Version"), version);
}

// RecordCount and ValueAt work on the filtered view, so scripts marked deleted are left out.
QStringList TUpgradeSet::Versions() {
    QStringList names;
    for (int r = 0; r < RecordCount(); ++r) {
        names << ValueAt(r, m_version->Index()).toString();
    }
    return names;
}

// Id is never set here and stays null, which reads back as 0. DeleId 1 keeps the row visible, and
// SaveScripts inserts it because its Id is not above 0.
void TUpgradeSet::AppendScript(const QString& version) {
    Append();
    m_deleId->SetValue(1);
    m_version->SetValue(version);
    m_sqlText->SetValue(QString());
    Post();
    // If another row already has the same version name, the first such row becomes current
    // instead.
    FindVersion(version);
}

// DeleId 0 makes SaveScripts delete the stored row. A row that was never stored is skipped.
void TUpgradeSet::MarkDeleted() {
    if (IsEmpty()) {
        return;
    }
    Edit();
    m_deleId->SetValue(0);
    Post();
}

void TUpgradeSet::SaveScripts() {
    TDatabase& db = Db();
    const bool wasFiltered = Filtered();
    // Filtering is switched off so that rows marked deleted are collected as well. All values are
    // copied out first, so the filter is back in place before any statement runs.
    SetFiltered(false);
    struct TRow {
        int DeleId;
        int Id;
        QString Version;
        QString SqlText;
    };
    QList<TRow> rows;
    for (int r = 0; r < RecordCount(); ++r) {
        rows.append({ValueAt(r, m_deleId->Index()).toInt(), ValueAt(r, m_id->Index()).toInt(),
                     ValueAt(r, m_version->Index()).toString(),
                     ValueAt(r, m_sqlText->Index()).toString()});
    }
    SetFiltered(wasFiltered);
    TTransaction tr(db);
    db.LockTable(QStringLiteral("upgrade"));
    for (const TRow& row : rows) {
        const TDBParameter id = DBParam(QStringLiteral("Id"), row.Id);
        // A row with DeleId 0 and Id 0 was added and then deleted before saving, so it needs no
        // statement.
        if (row.DeleId == 0) {
            if (row.Id > 0) {
                db.Execute(QStringLiteral("delete from upgrade where Id=:Id"), {id});
            }
        } else if (row.Id > 0) {
            db.Execute(QStringLiteral("update upgrade set Version=:Version, SqlText=:SqlText "
                                      "where Id=:Id"),
                       {DBParam(QStringLiteral("Version"), row.Version),
                        DBParam(QStringLiteral("SqlText"), row.SqlText), id});
        } else {
            db.Execute(QStringLiteral("insert into upgrade( Id, Version, SqlText )"
                                      "values(:Id,:Version,:SqlText )"),
                       {DBParam(QStringLiteral("Id"), NextKey(db, QStringLiteral("upgrade"))),
                        DBParam(QStringLiteral("Version"), row.Version),
                        DBParam(QStringLiteral("SqlText"), row.SqlText)});
        }
    }
    tr.Commit();
    // Reloading brings in the Ids given to new rows and drops the deleted ones.
    LoadScripts();
}

namespace {

// Databases a script attached on the file engine; SQLite refuses to detach them inside the
// transaction, so they go after its end.
void DetachAttached(TDatabase& db) {
    // Only the file engine attaches databases, and only a live connection can be asked which ones
    // are attached.
    if (db.Engine() != TEngine::Sqlite || !db.Connected()) {
        return;
    }
    QStringList names;
    try {
        QSqlQuery q = db.Query(QStringLiteral("PRAGMA database_list"));
        while (q.next()) {
            const QString name = q.value(1).toString();
            // main and temp are the engine's own schemas and cannot be detached.
            if (name != QLatin1String("main") && name != QLatin1String("temp")) {
                names << name;
            }
        }
        // All names are read before the first DETACH, so the list query is finished by then.
        for (const QString& name : names) {
            db.Execute(QStringLiteral("DETACH DATABASE \"%1\"").arg(name));
        }
    } catch (const EQzError&) {
        // nothing of the current database depends on it
    }
}

} // namespace

// Line 1 names the old database: on the file engine a file relative to the program's folder
// (it must exist when named; "%mdb" becomes its full path), on the server engine a database
// name ("%mdb" becomes that name). Every further line is blank (skipped), a comment ("//" in
// its first two characters), "msg:" text (shown), "cnf:" text (OK or Cancel; Cancel ends the
// script) or one statement, in which "%dir" and "%mdb" are replaced in any case.
bool RunScript(const QString& script, const QString& programDir, TDatabase* session,
               const TScriptProgress& progress) {
    // A script of only whitespace is refused before any transaction starts.
    if (script.trimmed().isEmpty()) {
        Prompt().Message(TPromptKind::Information, QStringLiteral("升级文件为空白"));
        return false;
    }
    TDatabase& db = SessionOf(session);
    // Carriage returns are stripped, so scripts with CRLF line ends compare the same as LF ones.
    QStringList lines = script.split(QLatin1Char('\n'));
    for (QString& line : lines) {
        if (line.endsWith(QLatin1Char('\r'))) {
            line.chop(1);
        }
    }
    const QString target = lines.first().trimmed();
    const QString dir = QDir::cleanPath(programDir);
    QString oldDb = target;
    if (db.Engine() == TEngine::Sqlite && !target.isEmpty()) {
        oldDb = QDir(dir).filePath(target);
        if (!QFileInfo::exists(oldDb)) {
            Prompt().Message(TPromptKind::Information,
                             QStringLiteral("旧版数据库文件不存在:") + oldDb);
            return false;
        }
    }
    // Case-insensitive, so "%MDB" and "%Dir" are replaced too.
    static const QRegularExpression dirMark(QStringLiteral("%dir"),
                                            QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression mdbMark(QStringLiteral("%mdb"),
                                            QRegularExpression::CaseInsensitiveOption);
    const int count = int(lines.size());
    if (progress) {
        progress(0, count);
    }
    bool ok = false;
    QString statement;
    db.BeginTrans();
    try {
        // i lives outside the loop: after the loop, i below count means a "cnf:" was cancelled.
        int i = 1;
        for (; i < count; ++i) {
            if (progress) {
                progress(i, count);
            }
            const QString& line = lines[i];
            // The comment marker must start the line itself. A line that opens with spaces before
            // "//" is run as a statement.
            if (line.trimmed().isEmpty() || line.startsWith(QLatin1String("//"))) {
                continue;
            }
            if (line.startsWith(QLatin1String("msg:"))) {
                Prompt().Message(TPromptKind::Information, QStringLiteral("\r\n") + line.mid(4));
                continue;
            }
            if (line.startsWith(QLatin1String("cnf:"))) {
                if (!Prompt().OkCancel(TPromptKind::Confirmation,
                                       QStringLiteral("\r\n") + line.mid(4))) {
                    // Leaving the loop early keeps i below count, which leads to the rollback.
                    break;
                }
                continue;
            }
            // The statement is kept outside the loop so that the failure message can quote the one
            // that failed.
            statement = line;
            statement.replace(mdbMark, oldDb);
            statement.replace(dirMark, dir);
            db.Execute(statement);
        }
        // All lines were handled, so the whole script is committed at once.
        if (i >= count) {
            db.CommitTrans();
            ok = true;
        } else {
            db.RollbackTrans();
        }
    } catch (const EQzError& e) {
        // Every earlier statement of the script is undone. For a database error the driver's own
        // text is shown, otherwise the error's message.
        db.RollbackTrans();
        const auto* dbError = dynamic_cast<const EDatabaseError*>(&e);
        Prompt().Message(TPromptKind::Information,
                         QStringLiteral("\r\n对不起! 数据库升级失败.详细如下:\r\n") +
                             (dbError ? dbError->DriverText() : e.Message()) +
                             QStringLiteral("\r\n") + QStringLiteral("附当时语句是:") + statement);
    }
    // This runs after commit, rollback or failure alike, because the engine refuses to detach
    // inside the transaction.
    DetachAttached(db);
    return ok;
}
