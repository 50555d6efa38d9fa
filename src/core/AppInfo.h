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

// The folder of the executable; the environment variable QZSALE_HOME overrides it (tests,
// or running several set-ups from one installation).
QString ProgramDir();
// programDir/cfg.ini
QString ConfigFileName();

// The program's font: 宋体 when installed, otherwise Noto Sans CJK SC (named explicitly, or
// Qt's fallback picks the Japanese glyph variant).
QFont ProgramFont(int pixelSize = 12);

// Help pages are HTML files in help/ beside the program, one per topic ("main", "DBConfig").
// The page of the topic; help/index.html when the topic has no page of its own.
QString HelpPagePath(const QString& topic);
// Opens the topic's page in the browser.
bool ShowHelpTopic(const QString& topic);

// Everything the program hands to the desktop (help pages, web addresses, files) goes through
// this hook; tests replace it to record the address instead of starting a browser.
using TUrlOpener = std::function<bool(const QUrl&)>;
bool OpenUrl(const QUrl& url);
// Sets the opener; an empty function restores QDesktopServices. Returns the previous one.
TUrlOpener SetUrlOpener(TUrlOpener opener);
