#include "ScriptedPrompt.h"
#include "TestRegistry.h"
#include "core/Prompt.h"

#include "reports/ui/ReportWindowsImpl.h"

#include <QApplication>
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
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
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
