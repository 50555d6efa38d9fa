#pragma once
#include "widgets/BaseFrm.h"

class TqzEdit;
class TqzMemo;
class TCompany;

// The company's name, person in charge, addresses and profile.
class TCompanyInfoFrm : public TADlgFrm {
    Q_OBJECT
public:
    explicit TCompanyInfoFrm(QWidget* parent = nullptr);

    void LoadFrom(const TCompany& company);
    void SaveTo(TCompany& company) const;
    // Read-only: the fields cannot be changed and OK is disabled.
    void SetReadOnly(bool readOnly);

    TqzEdit* edtCompanyName1;
    TqzEdit* edtManager1;
    TqzEdit* edtTel1;
    TqzEdit* edtFax1;
    TqzEdit* edtAddress1;
    TqzEdit* edtZip1;
    TqzMemo* memProfile1;
};

// The company window for the process-wide Company. Editable: OK saves, and on an error the
// message is shown, Company is read again and the window comes back with the fields as left.
// True when the company was saved.
bool EditCompany(bool readOnly, QWidget* owner = nullptr);
