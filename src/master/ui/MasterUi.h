#pragma once
#include "widgets/ErrorHandler.h" // RunGuarded, which the master windows' commands go through

class QWidget;

class TMasterImporter;

// Opens the import wizard for the importer; true when it closed with OK (the rows were saved).
bool RunImportWizard(TMasterImporter& importer, QWidget* owner = nullptr);
