#pragma once
#include "master/ui/MasterListFrm.h"

#include <memory>

class TWareList;
class TWarecataTree;

// "货物资料": goods by category.
class TWareListFrm : public TMasterListFrm {
    Q_OBJECT
public:
    explicit TWareListFrm(QWidget* parent = nullptr);
    ~TWareListFrm() override;

    TWareList* List() const { return m_wares.get(); }
    TWarecataTree* CataTree() const { return m_cataTree; }

    void AddClick() override;
    void TreeSetupClick() override;
    void NodeSelected() override;

    // The search field chosen last in this program run.
    static int RememberedField;

private:
    std::unique_ptr<TWareList> m_wares;
    TWarecataTree* m_cataTree;
};
