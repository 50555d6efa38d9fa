#pragma once
#include "widgets/BaseFrm.h"

class QAction;
class QComboBox;
class QPushButton;
class QToolBar;
class QToolButton;
class TCataTreeBase;
class TDataSet;
class TqzDBGrid;
class TqzEdit;
class IViewList;

// The goods and client list windows: a tool bar, a search line, the filter tree on the left
// and the grid of the list on the right. Modeless, freed when closed.
class TMasterListFrm : public TWinFrm {
    Q_OBJECT
public:
    QToolBar* tbMain1;
    QAction* actAdd1;
    QAction* actEdit1;
    QAction* actDelete1;
    QAction* actImport1;
    QAction* actExport1;
    QAction* actSort1;
    QAction* actPrint1;
    QToolButton* btnSetup1;
    QAction* actExit1;
    QComboBox* cbxField1;
    TqzEdit* edtValue1;
    QPushButton* btnTreeSetup1;
    QPushButton* btnTreeRefresh1;
    TqzDBGrid* grdMain1;

    TCataTreeBase* Tree() const { return m_tree; }

    virtual void AddClick() = 0;
    void EditClick();
    void DeleteClick();
    void ImportClick();
    void PrintClick();
    virtual void TreeSetupClick() = 0;
    void TreeRefreshClick();
    // The node's filter token or code becomes the list's filter.
    virtual void NodeSelected() = 0;
    // "值为": contains-filter on the chosen field (replaces the tree's filter).
    void ValueChanged();

protected:
    explicit TMasterListFrm(QWidget* parent) : TWinFrm(parent) {}
    // Builds the window around the list, its rows and the tree (owned by the window).
    void Build(IViewList* list, TDataSet* dataSet, TCataTreeBase* tree,
               const QString& treeSetupCaption, const QStringList& searchFields, int layoutKey,
               int* rememberedField);
    void PlaceWindow(bool firstShow) override;

    IViewList* m_list = nullptr;
    TDataSet* m_dataSet = nullptr;

private:
    TCataTreeBase* m_tree = nullptr;
    QStringList m_fieldNames;
    int* m_rememberedField = nullptr;
};
