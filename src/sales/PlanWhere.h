#pragma once
#include "data/ClientDataSet.h"

// Criteria of the sales plan report. Plans have no document logic: the tables planfrm and
// planfrmdl are only emptied by data clearing, and the plan report runs no query.
class TPlanWhere : public TCustomWhere {
    Q_OBJECT
public:
    explicit TPlanWhere(QObject* parent = nullptr);

    TField* BeginDateFld;
    TField* EndDateFld;
    TField* TimeLimitFld;
    TField* HouseIdFld;
    TField* CodeFld;
    TField* BatchNoFld;
    TField* WareCodeFld;
    TField* WareLookIdFld;
    TField* WareNameFld;
    TField* WareClassIdFld; // WarecataCode
    TField* WarecataNameFld;
};
