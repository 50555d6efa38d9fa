#include "master/ui/MasterUi.h"

#include "core/Errors.h"
#include "grid/ui/DataImport.h"
#include "master/Importers.h"
#include "widgets/ErrorHandler.h"
#include "widgets/ModalRunner.h"

void RunGuarded(const std::function<void()>& command) {
    try {
        command();
    } catch (const EQzError& e) {
        HandleError(e);
    } catch (const std::exception& e) {
        HandleError(QString::fromUtf8(e.what()));
    }
}

bool RunImportWizard(TMasterImporter& importer, QWidget* owner) {
    TDataImportFrm frm(
        importer.Handlers(), importer.ImportSet(), [&importer] { importer.Reset(); },
        importer.SamplePath(), importer.LayoutKey(), owner);
    return ExecModal(frm) == QDialog::Accepted;
}
