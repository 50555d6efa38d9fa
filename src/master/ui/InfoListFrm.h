#pragma once
#include "widgets/BaseFrm.h"

#include <memory>

class QAction;
class QProgressBar;
class QToolBar;
class QToolButton;
class TMasterSet;
class TqzDBGrid;
class IViewList;

enum class TInfoKind { Houses, Employees, Banks, Units, ShldinItems, OutlayItems };

// The list window of the small master tables (departments, employees, bank accounts, packing
// units, other-receivable and expense items). Modeless, freed when closed.
class TInfoListFrm : public TWinFrm {
    Q_OBJECT
public:
    explicit TInfoListFrm(TInfoKind kind, QWidget* parent = nullptr);
    ~TInfoListFrm() override;

    IViewList* List() const { return m_list; }
    TMasterSet* ListSet() const { return m_set.get(); }

    QToolBar* tbMain1;
    QAction* actAdd1;
    QAction* actEdit1;
    QAction* actDelete1;
    QAction* actRefresh1;
    QAction* actImport1;
    QAction* actExport1;
    QAction* actPrint1;
    QAction* actSort1;
    QToolButton* btnSetup1;
    QAction* actExit1;
    TqzDBGrid* grdMain1;
    QProgressBar* pbMain1;

private:
    std::unique_ptr<TMasterSet> m_set;
    IViewList* m_list = nullptr;
};
