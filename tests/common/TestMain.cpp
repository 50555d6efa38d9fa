#include "ScriptedPrompt.h"
#include "TestRegistry.h"
#include "core/Prompt.h"

#include "reports/ui/ReportWindowsImpl.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <vector>

namespace {
struct Entry {
    const char* name;
    std::function<QObject*()> factory;
};
std::vector<Entry>& registry() {
    static std::vector<Entry> r;
    return r;
}
} // namespace

TestRegistrar::TestRegistrar(const char* name, std::function<QObject*()> factory) {
    registry().push_back({name, std::move(factory)});
}

// Usage: test_area [ClassName] [qtest options...]; without a class name every class runs.
int main(int argc, char** argv) {
    QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    // the windows meet the screen they are made for (1366 × 900), not the plugin's 800 × 800
    QTemporaryDir screenDir;
    if ((platform.isEmpty() || platform == "offscreen") && screenDir.isValid()) {
        QFile config(screenDir.filePath(QStringLiteral("screen.json")));
        if (config.open(QIODevice::WriteOnly)) {
            config.write(R"({"screens": [{"name": "OffscreenScreen", "x": 0, "y": 0, )"
                         R"("width": 1366, "height": 900, "logicalDpi": 96, )"
                         R"("logicalBaseDpi": 96, "dpr": 1}]})");
            config.close();
            platform = "offscreen:configfile=" + config.fileName().toLocal8Bit();
        }
    }
    qputenv("QT_QPA_PLATFORM", platform.isEmpty() ? QByteArray("offscreen") : platform);
    QApplication app(argc, argv);
    InstallReportWindows();
    QStringList args = app.arguments();
    QString only;
    if (args.size() > 1 && !args[1].startsWith('-')) {
        only = args.takeAt(1);
    }
    // No test may ever block on a modal box: the default service fails loudly instead.
    TScriptedPrompt strict;
    SetPromptService(&strict);
    int failed = 0;
    for (const Entry& e : registry()) {
        if (!only.isEmpty() && only != QLatin1String(e.name)) {
            continue;
        }
        std::unique_ptr<QObject> obj(e.factory());
        failed += QTest::qExec(obj.get(), args);
    }
    SetPromptService(nullptr);
    return failed == 0 ? 0 : 1;
}
