/*
 * Loads, stores and launches the entries of the tools menu kept in table link. TLink holds one
 * entry's columns as plain members: LoadLink fills them from a row, InsertLink, UpdateLink and
 * DeleteLink write them back by Id, and Launch turns them into either a URL or a program with
 * arguments for the caller to start. CheckFields and ProblemsText check an editor's input and
 * format the problems for a message box. TLinkSet is a record set of every entry that opens in Id
 * order as soon as it is constructed.
 */
#include "admin/Link.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

// m_db is resolved through SessionOf on every call, not once in the constructor.
TDatabase& TLink::Db() const {
    return SessionOf(m_db);
}

bool TLink::LoadLink(int id) {
    TRecordSet rs(m_db);
    rs.OpenOrThrow(QStringLiteral("select * from link where Id=:Id"),
                   {DBParam(QStringLiteral("Id"), id)});
    // When no row matches (an unknown Id), every member keeps its earlier value and the result is
    // false.
    if (rs.RecordCount() != 1) {
        return false;
    }
    Id = rs.FieldByName(QStringLiteral("Id"))->AsInteger();
    GroupId = rs.FieldByName(QStringLiteral("GroupId"))->AsInteger();
    Title = rs.FieldByName(QStringLiteral("Title"))->AsString();
    lpFile = rs.FieldByName(QStringLiteral("lpFile"))->AsString();
    lpParameters = rs.FieldByName(QStringLiteral("lpParameters"))->AsString();
    Note = rs.FieldByName(QStringLiteral("Note"))->AsString();
    return true;
}

void TLink::InsertLink() {
    TDatabase& db = Db();
    // The transaction and the table lock keep another insert from landing between this insert and
    // the max(Id) read, so Id receives this row's key. Commit is reached only when both statements
    // succeed.
    TTransaction tr(db);
    db.LockTable(QStringLiteral("link"));
    db.Execute(QStringLiteral("insert into link(GroupId,Title,lpFile,lpParameters,[Note])"
                              "values(:GroupId,:Title,:lpFile,:lpParameters,:Note)"),
               {DBParam(QStringLiteral("GroupId"), GroupId),
                DBParam(QStringLiteral("Title"), Title), DBParam(QStringLiteral("lpFile"), lpFile),
                DBParam(QStringLiteral("lpParameters"), lpParameters),
                DBParam(QStringLiteral("Note"), Note)});
    // the key the database gave it: the largest, read under the same lock
    Id = db.ScalarValue(QStringLiteral("select max(Id) from link")).toInt();
    tr.Commit();
}

void TLink::UpdateLink() {
    Db().Execute(QStringLiteral("update link set GroupId=:GroupId,Title=:Title,lpFile=:lpFile,"
                                "lpParameters=:lpParameters,[Note]=:Note where Id=:Id"),
                 {DBParam(QStringLiteral("GroupId"), GroupId),
                  DBParam(QStringLiteral("Title"), Title),
                  DBParam(QStringLiteral("lpFile"), lpFile),
                  DBParam(QStringLiteral("lpParameters"), lpParameters),
                  DBParam(QStringLiteral("Note"), Note), DBParam(QStringLiteral("Id"), Id)});
}

void TLink::DeleteLink() {
    Db().Execute(QStringLiteral("delete from link where Id=:Id"),
                 {DBParam(QStringLiteral("Id"), Id)});
}

namespace {

// A path, or a program name found on PATH.
QString ResolveFile(const QString& file) {
    // An existing path is returned as given. A bare name without a slash is searched on PATH,
    // giving empty when it is not found. A missing path that contains a slash gives empty.
    if (QFileInfo::exists(file)) {
        return file;
    }
    if (!file.contains(QLatin1Char('/'))) {
        return QStandardPaths::findExecutable(file);
    }
    return QString();
}

} // namespace

TLinkLaunch TLink::Launch() const {
    TLinkLaunch l;
    // A web link keeps its address in lpParameters, because lpFile holds only the marker.
    if (IsWebLink()) {
        l.Url = QUrl::fromUserInput(lpParameters.trimmed());
        return l;
    }
    const QString path = ResolveFile(lpFile.trimmed());
    const QFileInfo info(path);
    // Only an existing, executable regular file is started directly. Its arguments are split with
    // shell-style quoting: a "b c" gives the two arguments a and b c.
    if (!path.isEmpty() && info.isFile() && info.isExecutable()) {
        l.Program = path;
        l.Arguments = QProcess::splitCommand(lpParameters);
        return l;
    }
    // Anything else, such as a document, a folder or a name that could not be resolved, is passed
    // on as a local file URL. An unresolved entry uses its raw trimmed text.
    l.Url = QUrl::fromLocalFile(path.isEmpty() ? lpFile.trimmed() : info.absoluteFilePath());
    return l;
}

QStringList TLink::CheckFields(const QString& title, bool webLink, const QString& address,
                               const QString& file) {
    QStringList problems;
    if (title.trimmed().isEmpty()) {
        problems << QStringLiteral("\"标题\" 不能为空");
    }
    // A web link only needs an address to be present. A file entry must be non-empty and must
    // resolve the same way Launch resolves it.
    if (webLink) {
        if (address.trimmed().isEmpty()) {
            problems << QStringLiteral("\"网址\" 不能为空且应以 \"http://\" 开头");
        }
    } else if (file.trimmed().isEmpty()) {
        problems << QStringLiteral("\"文件地址\" 不能为空");
    } else if (ResolveFile(file.trimmed()).isEmpty()) {
        problems << QStringLiteral("文件 %1 不存在").arg(file.trimmed());
    }
    return problems;
}

QString TLink::ProblemsText(const QStringList& problems) {
    // Lines are separated by carriage returns and the text ends with a period. Problems A and B
    // give the header, then "\r\rA\rB.", which leaves a blank line after the header.
    QString text = QStringLiteral("请按以下提示完成各项内容:\t\r");
    for (const QString& p : problems) {
        text += QLatin1Char('\r') + p;
    }
    return text + QLatin1Char('.');
}

// Only Id, Title and Note keep their field pointers. lpFile and lpParameters are declared for
// their widths and captions without a kept pointer. The constructor opens the set at once through
// Reload.
TLinkSet::TLinkSet(TDatabase* db, QObject* parent) : TRecordSet(db, parent) {
    m_id = AddField(TFieldKind::Integer, QStringLiteral("Id"), 0, false, QStringLiteral("Id"));
    m_title =
        AddField(TFieldKind::String, QStringLiteral("Title"), 50, true, QStringLiteral("标题"));
    AddField(TFieldKind::String, QStringLiteral("lpFile"), 255, true, QStringLiteral("文件"));
    AddField(TFieldKind::String, QStringLiteral("lpParameters"), 255, true, QStringLiteral("参数"));
    m_note =
        AddField(TFieldKind::String, QStringLiteral("Note"), 100, true, QStringLiteral("说明"));
    Reload();
}

void TLinkSet::Reload() {
    OpenOrThrow(QStringLiteral("select Id,GroupId,Title,lpFile,lpParameters,Note from link "
                               "order by Id"));
}
