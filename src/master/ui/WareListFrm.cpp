/*
 * Shows the goods list beside a category tree. The constructor opens every goods row and loads the
 * tree's filter nodes, then passes both to the base Build together with the four searchable
 * columns and the shared RememberedField. Selecting a tree node filters the list by that node's
 * code, and AddClick presets the new row's category from the selection.
 */
#include "master/ui/WareListFrm.h"

#include "grid/ui/qzDBGrids.h"
#include "master/ui/CataTrees.h"
#include "master/ui/MasterLists.h"
#include "master/ui/TreeFrms.h"

int TWareListFrm::RememberedField = 0;

TWareListFrm::TWareListFrm(QWidget* parent)
    : TMasterListFrm(parent), m_wares(std::make_unique<TWareList>()),
      m_cataTree(new TWarecataTree(this)) {
    setObjectName(QStringLiteral("WareListFrm"));
    setWindowTitle(QStringLiteral("货物资料"));
    m_wares->OpenAll();
    m_cataTree->LoadFilterTree();
    Build(m_wares.get(), m_wares.get(), m_cataTree, QStringLiteral("分类设置..."),
          {QStringLiteral("LookId"), QStringLiteral("Name"), QStringLiteral("PartNo"),
           QStringLiteral("Barcode")},
          114, &RememberedField);
    // Applies the tree's initial selection so the grid starts filtered like a later node click.
    NodeSelected();
}

TWareListFrm::~TWareListFrm() {
    // the grid and the tree go before the rows they show
    m_cataTree->blockSignals(true);
    delete grdMain1;
    grdMain1 = nullptr;
}

void TWareListFrm::AddClick() {
    RWareCata cata;
    m_cataTree->GetSelected(cata); // Id -1 for a special node or none
    m_wares->CurrentCata = cata;
    m_wares->AddItem();
}

void TWareListFrm::TreeSetupClick() {
    // The tree is reloaded only when the category editor reports a change.
    if (TWarecataEditFrm::Edit(this)) {
        m_cataTree->Refresh();
    }
}

void TWareListFrm::NodeSelected() {
    m_wares->SetClassId(m_cataTree->SelectedNode().Code);
}
