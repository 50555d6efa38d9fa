#pragma once
#include "data/ClientDataSet.h"
#include "data/RecordSet.h"
#include "data/StampFields.h"
#include "sales/BillListFields.h"
#include "sales/SaleSet.h"

#include <QString>

// Criteria for order searches and the order progress. UnFinished is False after creation and
// after Clear, which keeps BillCode.
class TOrderWhere : public TGoodsBillWhere {
    Q_OBJECT
public:
    explicit TOrderWhere(QObject* parent = nullptr);
    void Clear() override;

    TField* UnFinishedFld;
    TField* TimeLimitFld; // orders due by that day
    TField* BillCodeFld;
};

// What the order finder hands to the order window.
struct ROrdercord {
    int Id = 0;
    QString Code;
};

// The list of sales orders.
class TOrderSet : public TRecordSet,
                  public TStampFields,
                  public TDocumentFields,
                  public THouseClientFields {
    Q_OBJECT
public:
    explicit TOrderSet(TDatabase* db = nullptr, QObject* parent = nullptr);

    int Search(TOrderWhere& where);
    bool SearchById(int id);
    ROrdercord AsData() const;

    TField* IdFld;
    TField* TypeIdFld;
    TField* TypeNameFld;
    TField* ClientLinkmanFld;
    TField* ClientTelFld;
    TField* ClientFaxFld;
    TField* SalemanIdFld;
    TField* SalemanNameFld;
    TField* TotalFundFld;
    TField* TimeLimitFld;
};
