#pragma once
#include "master/ui/MasterListFrm.h"

#include <memory>

class TClientList;
class TDistTree;

// "客户资料": clients by district.
class TClientListFrm : public TMasterListFrm {
    Q_OBJECT
public:
    explicit TClientListFrm(QWidget* parent = nullptr);
    ~TClientListFrm() override;

    TClientList* List() const { return m_clients.get(); }
    TDistTree* DistTree() const { return m_distTree; }

    void AddClick() override;
    void TreeSetupClick() override;
    void NodeSelected() override;
    // "导入": right 10, the window's own importer (with tax number, legal person, district).
    void ImportWithDistricts();

    static int RememberedField;

private:
    std::unique_ptr<TClientList> m_clients;
    TDistTree* m_distTree;
};
