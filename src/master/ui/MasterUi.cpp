/*
 * Runs an importer through the modal import wizard and reports whether the wizard closed with OK.
 */
#include "master/ui/MasterUi.h"

#include "grid/ui/DataImport.h"
#include "master/Importers.h"
#include "widgets/ModalRunner.h"

bool RunImportWizard(TMasterImporter& importer, QWidget* owner) {
    TDataImportFrm frm(
        importer.Handlers(), importer.ImportSet(), [&importer] { importer.Reset(); },
        importer.SamplePath(), importer.LayoutKey(), owner);
    return ExecModal(frm) == QDialog::Accepted;
}
