#include "core/AppInfo.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QSettings>

namespace {

const QString kPlainBuild = QStringLiteral("Build120119");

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

QString ProgramDir() {
    const QString home = qEnvironmentVariable("QZSALE_HOME");
    if (!home.isEmpty()) {
        return QDir::cleanPath(home);
    }
    return QCoreApplication::applicationDirPath();
}

QString ConfigFileName() {
    return QDir(ProgramDir()).filePath(QStringLiteral("cfg.ini"));
}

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

QString HelpPagePath(const QString& topic) {
    const QDir help(QDir(ProgramDir()).filePath(QStringLiteral("help")));
    // a topic is a bare page name; anything with a path in it is not one of ours
    if (!topic.isEmpty() && !topic.contains('/') && !topic.contains('\\') && topic != "..") {
        const QString page = help.filePath(topic + QStringLiteral(".html"));
        if (QFileInfo::exists(page)) {
            return page;
        }
    }
    return help.filePath(QStringLiteral("index.html"));
}

bool ShowHelpTopic(const QString& topic) {
    return OpenUrl(QUrl::fromLocalFile(HelpPagePath(topic)));
}

bool OpenUrl(const QUrl& url) {
    if (Opener()) {
        return Opener()(url);
    }
    return QDesktopServices::openUrl(url);
}

TUrlOpener SetUrlOpener(TUrlOpener opener) {
    TUrlOpener previous = std::move(Opener());
    Opener() = std::move(opener);
    return previous;
}
