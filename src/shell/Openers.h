#pragma once

// The openers of the program's modules (Openers.cpp): every area's windows under the names of
// the main window's actions and menu items. Called once by the main window.
void RegisterProgramOpeners();
