#pragma once
#include "reports/PreparedReport.h"

class QPrinter;

// Pages from..to (1-based; 0, 0 for all) on a printer that is already set up.
void PrintReport(const TPreparedReport& report, QPrinter& printer, int fromPage = 0,
                 int toPage = 0);
