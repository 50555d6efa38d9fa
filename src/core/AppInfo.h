#pragma once
#include <QFont>
#include <QString>
#include <QUrl>
#include <functional>

// Product identity, fixed at start and shown in the main window, the about box and the
// error report.
const QString& ProductTitle(); // "澜拓销售管理系统"
const QString& Edition();      // "网络版 2.1.120119"
const QString& ProductCode();  // "QZSALEW"
// "Build120119", or after ApplyBuildSuffix with a cfg.ini: "(Build120119" + [publish] b + ")".
const QString& BuildText();
// Reads [publish] b of cfg.ini in programDir. Always starts from the plain build text, so
// calling it again (tests, another folder) never stacks suffixes.
void ApplyBuildSuffix(const QString& programDir);

// The data folder, where cfg.ini and the default database live: QZSALE_HOME when set,
// otherwise the folder of the executable when it can be written or holds cfg.ini or the
// default database, otherwise the user's data folder. A chosen folder is never replaced by
// another when it cannot be written (the start-up says so). ProgramDir() is the same, cleaned.
QString DataFolder();
QString ProgramDir();
// programDir/cfg.ini
QString ConfigFileName();

// The folders that hold the files shipped with the program (help pages, read-me, sample
// workbooks, pictures, templates), in the order they are searched: beside the program, then
// the share folder of an installation (<prefix>/share/qzsale beside <prefix>/bin). programDir:
// the folder of the executable; empty for this program's.
QStringList ShippedDirs(const QString& programDir = QString());
// The shipped file (a path relative to those folders) in the first folder that holds it; the
// path in the first folder when none does.
QString ShippedFilePath(const QString& relative, const QString& programDir = QString());
// Tests put the shipped files in a folder of their own; an empty folder restores the
// program's. Returns the previous one.
QString SetShippedDir(const QString& dir);

// The program's font: 宋体 when installed, otherwise Noto Sans CJK SC (named explicitly, or
// Qt's fallback picks the Japanese glyph variant).
QFont ProgramFont(int pixelSize = 12);

// Help pages are HTML files in help/ of the shipped files, one per topic ("main", "DBConfig").
// The page of the topic; help/index.html when the topic has no page of its own.
QString HelpPagePath(const QString& topic);
// Opens the topic's page in the browser.
bool ShowHelpTopic(const QString& topic);

// Everything the program hands to the desktop (help pages, web addresses, files) goes through
// this hook; tests replace it to record the address instead of starting a browser. When the
// desktop cannot open it, the user is told what to open by hand and false is returned.
using TUrlOpener = std::function<bool(const QUrl&)>;
bool OpenUrl(const QUrl& url);
// The message for an address the desktop could not open.
QString OpenUrlFailedText(const QUrl& url);
// Sets the opener; an empty function restores QDesktopServices. Returns the previous one.
TUrlOpener SetUrlOpener(TUrlOpener opener);
