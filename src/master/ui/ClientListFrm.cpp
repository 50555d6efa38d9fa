/*
 * Shows the clients filtered by the district tree beside them. The constructor opens the list,
 * loads the tree as a filter tree, and lets the base Build wire the list, tree and search fields
 * together. NodeSelected passes the selected node's Code to DistFilter, so tokens such as
 * "sys-all" reach the list as filters. The import action is moved from the base handler to this
 * window's own importer.
 */
#include "master/ui/ClientListFrm.h"

#include "grid/ui/qzDBGrids.h"
#include "master/Importers.h"
#include "master/ui/CataTrees.h"
#include "master/ui/MasterLists.h"
#include "master/ui/MasterUi.h"
#include "master/ui/TreeFrms.h"

#include <QAction>

// Passed to Build by address, so every client list window shares the remembered search field.
int TClientListFrm::RememberedField = 0;

TClientListFrm::TClientListFrm(QWidget* parent)
    : TMasterListFrm(parent), m_clients(std::make_unique<TClientList>()),
      m_distTree(new TDistTree(this)) {
    setObjectName(QStringLiteral("ClientListFrm"));
    setWindowTitle(QStringLiteral("客户资料"));
    m_clients->OpenAll();
    m_distTree->LoadFilterTree();
    Build(m_clients.get(), m_clients.get(), m_distTree, QStringLiteral("区域设置..."),
          {QStringLiteral("LookId"), QStringLiteral("Name"), QStringLiteral("Tel"),
           QStringLiteral("Linkman")},
          116, &RememberedField);
    // the window imports with its own importer
    disconnect(actImport1, &QAction::triggered, this, nullptr);
    connect(actImport1, &QAction::triggered, this,
            [this] { RunGuarded([this] { ImportWithDistricts(); }); });
    // Applies the filter for the node the tree selected at load, "全部".
    NodeSelected();
}

TClientListFrm::~TClientListFrm() {
    // With its signals blocked, the tree cannot reach NodeSelected during teardown. The grid is
    // deleted here, before m_clients is destroyed after this body.
    m_distTree->blockSignals(true);
    delete grdMain1;
    grdMain1 = nullptr;
}

void TClientListFrm::AddClick() {
    RDistrict d;
    // The selected node may be a special one (Id -1); its record is handed to the list as given.
    m_distTree->GetSelected(d);
    m_clients->CurrentDistrict = d;
    m_clients->AddItem();
}

void TClientListFrm::TreeSetupClick() {
    // The tree reloads only when the district editor reports a change; Refresh keeps the selection
    // by code.
    if (TDistrictEditFrm::Edit(this)) {
        m_distTree->Refresh();
    }
}

void TClientListFrm::NodeSelected() {
    m_clients->DistFilter(m_distTree->SelectedNode().Code);
}

void TClientListFrm::ImportWithDistricts() {
    RequireRight(TClientList::Right);
    TImporter importer;
    if (RunImportWizard(importer, this)) {
        m_clients->Refresh();
    }
}
