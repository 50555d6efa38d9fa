#pragma once

// Installs the preview, the designer and the print dialog as the report engine's windows.
void InstallReportWindows();
