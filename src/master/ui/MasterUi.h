#pragma once
#include <functional>

class QWidget;

// Runs a window command: a refused right ends it silently, any other error goes to the
// application's error handler (slots must not let exceptions into the event loop).
void RunGuarded(const std::function<void()>& command);

class TMasterImporter;

// Opens the import wizard for the importer; true when it closed with OK (the rows were saved).
bool RunImportWizard(TMasterImporter& importer, QWidget* owner = nullptr);
