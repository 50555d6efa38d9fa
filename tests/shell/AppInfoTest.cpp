/*
 * Checks the program's identity and location helpers. It covers the build text and the suffix it
 * takes from cfg.ini, and where the program and configuration folders come from (QZSALE_HOME or
 * the application folder). It also covers how shipped files such as help pages are found, how a
 * failed URL open is reported through the prompt, the program font, and the splash window. Several
 * tests change process-wide state, the QZSALE_HOME variable and the URL opener, and put back the
 * old value at the end so later tests in the same run see the usual settings.
 */
#include "core/AppInfo.h"
#include "DataRows.h"
#include "ScriptedPrompt.h"
#include "TestRegistry.h"
#include "shell/SplashFrm.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

class AppInfoTest : public QObject {
    Q_OBJECT
private slots:
    void buildSuffix_data() {
        QTest::addColumn<QByteArray>("ini"); // "-" for no cfg.ini
        QTest::addColumn<QString>("build");
        // Without cfg.ini the build text is bare. Any cfg.ini, even one with no publish section or
        // an empty b, puts it in parentheses, and b is added inside them.
        AddRow("no cfg.ini", QByteArray("-"), QStringLiteral("Build120119"));
        AddRow("no publish section", QByteArray("[db]\nproviderIdx=1\n"),
               QStringLiteral("(Build120119)"));
        AddRow("empty b", QByteArray("[publish]\nb=\n"), QStringLiteral("(Build120119)"));
        AddRow("b=X", QByteArray("[db]\nproviderIdx=1\n[publish]\nb=X\n"),
               QStringLiteral("(Build120119X)"));
        AddRow("b in Chinese", QByteArray("[publish]\nb=-试用\n"),
               QStringLiteral("(Build120119-试用)"));
    }
    void buildSuffix() {
        QFETCH(QByteArray, ini);
        QFETCH(QString, build);
        QTemporaryDir dir;
        if (ini != "-") {
            QFile f(dir.filePath(QStringLiteral("cfg.ini")));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(ini);
        }
        // ApplyBuildSuffix reads cfg.ini from the folder it is given, and BuildText returns the
        // result.
        ApplyBuildSuffix(dir.path());
        QCOMPARE(BuildText(), build);
        // applying it again does not stack suffixes
        ApplyBuildSuffix(dir.path());
        QCOMPARE(BuildText(), build);
    }

    void identity() {
        QCOMPARE(ProductTitle(), QStringLiteral("澜拓销售管理系统"));
        QCOMPARE(Edition(), QStringLiteral("网络版 2.1.120119"));
        QCOMPARE(ProductCode(), QStringLiteral("QZSALEW"));
    }

    void programDirFromEnvironment() {
        // The old value is kept so the variable can be put back for the tests that follow.
        const QByteArray old = qgetenv("QZSALE_HOME");
        QTemporaryDir dir;
        qputenv("QZSALE_HOME", dir.path().toUtf8());
        // ProgramDir returns the cleaned QZSALE_HOME path, and cfg.ini is looked for inside it.
        QCOMPARE(ProgramDir(), QDir::cleanPath(dir.path()));
        QCOMPARE(ConfigFileName(), QDir(dir.path()).filePath(QStringLiteral("cfg.ini")));
        qunsetenv("QZSALE_HOME");
        // With the variable unset, ProgramDir falls back to the folder of the running executable.
        QCOMPARE(ProgramDir(), QCoreApplication::applicationDirPath());
        qputenv("QZSALE_HOME", old);
    }

    // Shipped files are found beside the program, else in the install's share folder.
    void shippedFilesBesideOrInTheShareFolder_data() {
        QTest::addColumn<QString>("file");     // the file made, relative to the root
        QTest::addColumn<QString>("expected"); // where it is found, relative to the root
        AddRow("beside the program", "bin/help/index.html", "bin/help/index.html");
        AddRow("installed", "share/qzsale/help/index.html", "share/qzsale/help/index.html");
        // When neither file exists, ShippedFilePath still returns the path beside the program, so
        // callers always get a path.
        AddRow("nowhere: the path beside", "", "bin/help/index.html");
    }
    void shippedFilesBesideOrInTheShareFolder() {
        QFETCH(QString, file);
        QFETCH(QString, expected);
        QTemporaryDir root;
        // "bin" stands for the program folder and is passed to ShippedFilePath. The installed case
        // shows the share folder is found from it as ../share/qzsale.
        QVERIFY(QDir(root.path()).mkpath("bin"));
        if (!file.isEmpty()) {
            QVERIFY(QDir(root.path()).mkpath(QFileInfo(root.filePath(file)).path()));
            QFile f(root.filePath(file));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        QCOMPARE(ShippedFilePath("help/index.html", root.filePath("bin")),
                 QDir::cleanPath(root.filePath(expected)));
    }

    // The data folder holds the database and cfg.ini only: with QZSALE_HOME set, help pages
    // and samples are still those that ship with the program.
    void dataFolderHoldsNoShippedFiles() {
        const QByteArray old = qgetenv("QZSALE_HOME");
        QTemporaryDir home;
        QVERIFY(QDir(home.path()).mkpath("help"));
        // These copies in the data folder must not be picked up in place of the ones beside the
        // program.
        for (const char* name : {"help/index.html", "help/main.html", "client.xlsx"}) {
            QFile f(home.filePath(name));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        qputenv("QZSALE_HOME", home.path().toUtf8());
        const QString bin = QCoreApplication::applicationDirPath();
        // Help pages and samples resolve beside applicationDirPath, while ProgramDir still follows
        // QZSALE_HOME.
        QCOMPARE(QFileInfo(HelpPagePath("main")).path(), QDir(bin).filePath("help"));
        QCOMPARE(ShippedFilePath("client.xlsx"), QDir(bin).filePath("client.xlsx"));
        QCOMPARE(ProgramDir(), QDir::cleanPath(home.path()));
        qputenv("QZSALE_HOME", old);
    }

    // An address the desktop cannot open is told, with what to open by hand.
    void openUrlFailureIsTold_data() {
        AddColumns<QUrl, QString>({"url", "shown"});
        AddRow("file", QUrl::fromLocalFile("/opt/qz/help/main.html"), "/opt/qz/help/main.html");
        AddRow("web", QUrl("http://www.example.com/"), "http://www.example.com/");
        // For a mailto address the text shows only the address, without the scheme.
        AddRow("mail", QUrl("mailto:sales@example.com"), "sales@example.com");
    }
    void openUrlFailureIsTold() {
        QFETCH(QUrl, url);
        QFETCH(QString, shown);
        TPromptGuard prompt;
        // SetUrlOpener returns the opener it replaces, so the test can install a failing opener
        // and later restore the original.
        const TUrlOpener previous = SetUrlOpener([](const QUrl&) { return false; });
        QVERIFY(!OpenUrl(url));
        SetUrlOpener([](const QUrl&) { return true; });
        QVERIFY(OpenUrl(url));
        SetUrlOpener(previous);
        // Only the failed open produced a prompt, so one text in total across both calls.
        QCOMPARE(prompt->Texts().size(), 1);
        QVERIFY2(prompt->LastText().contains(shown), qPrintable(prompt->LastText()));
        QVERIFY(prompt->LastText().contains("手工"));
    }

    void programFontIsSimplifiedChinese() {
        const QFont font = ProgramFont(12);
        QCOMPARE(font.pixelSize(), 12);
        // The size is set in pixels, not points, and the simplified Chinese family is among the
        // font's families.
        QVERIFY(font.families().contains(QStringLiteral("Noto Sans CJK SC")));
    }

    void splashHints() {
        QTemporaryDir dir;
        TSplashFrm splash(nullptr, dir.path());
        QCOMPARE(splash.Label1->text(), QStringLiteral("正在创建数据连接..."));
        splash.ShowHint(QStringLiteral("正在连接数据库,请稍候..."));
        QCOMPARE(splash.Label1->text(), QStringLiteral("正在连接数据库,请稍候..."));
        // An empty hint adds one dot to the current hint: three dots plus two calls gives five.
        splash.ShowHint(QString());
        splash.ShowHint(QString());
        QCOMPARE(splash.Label1->text(), QStringLiteral("正在连接数据库,请稍候....."));
        // The splash has a fixed size of 388 × 273 and no window frame.
        QCOMPARE(splash.size(), QSize(388, 273));
        QVERIFY(splash.windowFlags().testFlag(Qt::FramelessWindowHint));
    }

    void splashPicture() {
        QTemporaryDir dir;
        {
            // With no splash.jpg in the folder, Image1 has no picture and takes no height.
            TSplashFrm splash(nullptr, dir.path());
            QVERIFY(splash.Image1->pixmap().isNull());
            QCOMPARE(splash.Image1->height(), 0);
        }
        QImage picture(386, 240, QImage::Format_RGB32);
        picture.fill(Qt::darkBlue);
        // A 386 × 240 splash.jpg is loaded, and Image1 takes exactly the picture's size.
        QVERIFY(picture.save(dir.filePath(QStringLiteral("splash.jpg")), "JPG"));
        TSplashFrm splash(nullptr, dir.path());
        QCOMPARE(splash.Image1->pixmap().size(), QSize(386, 240));
        QCOMPARE(splash.Image1->size(), QSize(386, 240));
    }
};

QZ_REGISTER_TEST(AppInfoTest)
#include "AppInfoTest.moc"
