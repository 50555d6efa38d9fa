/*
 * Holds the program's identity strings, the build text with an optional suffix taken from cfg.ini,
 * the lookup of the data and shipped-file folders, the program font, help page paths, and URL
 * opening through a replaceable opener. The build text, the shipped-folder override and the opener
 * live in function-local statics, so each one is created on first use and shared by the whole
 * process. Shipped files are searched in the override folder, or else in the program folder and
 * ../share/qzsale. OpenUrl goes through the opener when one is set, otherwise through
 * QDesktopServices, and prompts the user on failure.
 */
#include "core/AppInfo.h"

#include "core/Prompt.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QSettings>
#include <QStandardPaths>
#include <utility>

namespace {

const QString kPlainBuild = QStringLiteral("Build120119");

// A mutable value, unlike the constant strings below; ApplyBuildSuffix rewrites it and BuildText
// reads it.
QString& BuildValue() {
    static QString build = kPlainBuild;
    return build;
}

TUrlOpener& Opener() {
    static TUrlOpener opener;
    return opener;
}

} // namespace

const QString& ProductTitle() {
    static const QString s = QStringLiteral("澜拓销售管理系统");
    return s;
}

const QString& Edition() {
    static const QString s = QStringLiteral("网络版 2.1.120119");
    return s;
}

const QString& ProductCode() {
    static const QString s = QStringLiteral("QZSALEW");
    return s;
}

const QString& BuildText() {
    return BuildValue();
}

// Without cfg.ini the text is reset to the plain build. With it, the value is wrapped in
// parentheses: a suffix of "x" gives "(Build120119x)", and a missing key gives "(Build120119)".
void ApplyBuildSuffix(const QString& programDir) {
    const QString file = QDir(programDir).filePath(QStringLiteral("cfg.ini"));
    if (!QFileInfo::exists(file)) {
        BuildValue() = kPlainBuild;
        return;
    }
    QSettings ini(file, QSettings::IniFormat);
    const QString suffix = ini.value(QStringLiteral("publish/b")).toString();
    BuildValue() = QStringLiteral("(%1%2)").arg(kPlainBuild, suffix);
}

// The folders are tried in this order: the QZSALE_HOME variable, a writable program folder, a
// program folder that holds cfg.ini or <program base name>.db, and finally the per-user
// AppDataLocation.
QString DataFolder() {
    const QString home = qEnvironmentVariable("QZSALE_HOME");
    if (!home.isEmpty()) {
        return home;
    }
    const QString bin = QCoreApplication::applicationDirPath();
    const QFileInfo fi(bin);
    if (fi.isDir() && fi.isWritable()) {
        return bin; // a build folder or a copy of its own
    }
    // A program folder that holds its settings or its database was chosen as the data folder:
    // when it became read-only, the start says so instead of opening an empty database elsewhere.
    const QString base = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    if (QFileInfo::exists(QDir(bin).filePath(QStringLiteral("cfg.ini"))) ||
        (!base.isEmpty() && QFileInfo::exists(QDir(bin).filePath(base + QStringLiteral(".db"))))) {
        return bin;
    }
    // an installed program lies in a folder the user may not write
    const QString data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    // The folder is created on every call that reaches this point; the result of mkpath is not
    // checked.
    QDir().mkpath(data);
    return data;
}

// Calls DataFolder each time, so the environment variable and the folder checks are evaluated
// again on every call.
QString ProgramDir() {
    return QDir::cleanPath(DataFolder());
}

QString& ShippedDirOverride() {
    static QString dir;
    return dir;
}

// Returns the previous override so the caller can restore it; an empty string turns the override
// off.
QString SetShippedDir(const QString& dir) {
    return std::exchange(ShippedDirOverride(), dir);
}

// The override applies only when programDir is empty. For example, "/opt/app/bin" gives
// "/opt/app/bin" and "/opt/app/share/qzsale".
QStringList ShippedDirs(const QString& programDir) {
    if (programDir.isEmpty() && !ShippedDirOverride().isEmpty()) {
        return {QDir::cleanPath(ShippedDirOverride())};
    }
    const QString bin = programDir.isEmpty() ? QCoreApplication::applicationDirPath() : programDir;
    return {QDir::cleanPath(bin), QDir::cleanPath(bin + QStringLiteral("/../share/qzsale"))};
}

// Returns the first folder where the file exists; if it exists nowhere, returns the path in the
// first folder, which then does not exist either.
QString ShippedFilePath(const QString& relative, const QString& programDir) {
    const QStringList dirs = ShippedDirs(programDir);
    for (const QString& dir : dirs) {
        const QString path = QDir(dir).filePath(relative);
        if (QFileInfo::exists(path)) {
            return path;
        }
    }
    return QDir(dirs.first()).filePath(relative);
}

QString ConfigFileName() {
    return QDir(ProgramDir()).filePath(QStringLiteral("cfg.ini"));
}

// The family list is computed only once: a Song family when one is installed, followed by Noto
// Sans CJK SC as the fallback.
QFont ProgramFont(int pixelSize) {
    static const QStringList families = [] {
        const QString noto = QStringLiteral("Noto Sans CJK SC");
        for (const QString& song : {QStringLiteral("宋体"), QStringLiteral("SimSun")}) {
            if (QFontDatabase::hasFamily(song)) {
                return QStringList{song, noto};
            }
        }
        return QStringList{noto};
    }();
    QFont font;
    font.setFamilies(families);
    font.setPixelSize(pixelSize);
    return font;
}

// Topics that are empty, contain a slash or backslash, are "..", or have no page all fall back to
// index.html. For example, "a/b" gives help/index.html.
QString HelpPagePath(const QString& topic) {
    // a topic is a bare page name; anything with a path in it is not one of ours
    if (!topic.isEmpty() && !topic.contains('/') && !topic.contains('\\') && topic != "..") {
        const QString page = ShippedFilePath(QStringLiteral("help/%1.html").arg(topic));
        if (QFileInfo::exists(page)) {
            return page;
        }
    }
    return ShippedFilePath(QStringLiteral("help/index.html"));
}

bool ShowHelpTopic(const QString& topic) {
    return OpenUrl(QUrl::fromLocalFile(HelpPagePath(topic)));
}

// Picks the message by kind of URL: a local file shows its native path, mailto shows the address
// part, and anything else shows the whole URL.
QString OpenUrlFailedText(const QUrl& url) {
    if (url.isLocalFile()) {
        return QStringLiteral(
                   "无法打开文件 %1,桌面没有能打开它的程序.\r\n请用文件管理器找到这个文件,"
                   "再用浏览器或合适的程序手工打开它.")
            .arg(QDir::toNativeSeparators(url.toLocalFile()));
    }
    if (url.scheme() == QLatin1String("mailto")) {
        return QStringLiteral("无法打开邮件程序,桌面没有设置默认的邮件程序.\r\n请在您的邮件程序中"
                              "手工给 %1 写信.")
            .arg(url.path());
    }
    return QStringLiteral("无法打开网址 %1,桌面没有设置默认的浏览器.\r\n请在浏览器的地址栏中"
                          "手工输入这个网址.")
        .arg(url.toString());
}

// A set opener replaces QDesktopServices entirely; either way a false result shows the failure
// text and is returned.
bool OpenUrl(const QUrl& url) {
    const bool opened = Opener() ? Opener()(url) : QDesktopServices::openUrl(url);
    if (!opened) {
        Prompt().Message(TPromptKind::Information, OpenUrlFailedText(url));
    }
    return opened;
}

// Returns the previous opener so the caller can restore it; installing one that tests false brings
// back QDesktopServices.
TUrlOpener SetUrlOpener(TUrlOpener opener) {
    TUrlOpener previous = std::move(Opener());
    Opener() = std::move(opener);
    return previous;
}
