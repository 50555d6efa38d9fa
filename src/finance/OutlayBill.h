#pragma once
#include "finance/SingleBill.h"

#include <QDateTime>
#include <QString>
#include <QVector>

// An outlay (费用开支, table outlay): one expense, optionally related to a client, a
// department and a salesman. Id 0 (or less): not saved yet. Sign 1 增加, -1 减少, 0 no
// direction chosen yet (stored as -1).
struct ROutlay : RBillStamp {
    int Id = 0;
    QString Code;
    QDateTime BizDate;
    int Sign = 0;
    NInt ItemId;
    NInt BankId;
    NInt ClientId;
    NInt HandmanId;
    NInt HouseId;
    NInt SalemanId;
    QString ItemName;
    QString BankName;
    QString ClientName;
    QString HandmanName;
    QString HouseName;
    QString SalemanName;
    double Fund = 0; // entered positive
};

// One entry of the direction list of the outlay window and the expense query window.
struct ROutlaySign {
    int Value;
    QString Text;
};
using RSigns = QVector<ROutlaySign>;
// 1 "增加" and -1 "减少", in that order.
const RSigns& OutlaySigns();
// The direction of a choice in that list; nothing chosen (or out of range) gives -1.
int OutlaySignAt(int index);
// The list position of a direction, -1 when it is none of them.
int OutlaySignIndex(int sign);

// Outlays (check right 64). A new one has no direction chosen; a direction other than 1 is
// stored as -1 (nothing chosen reads as 减少). The required entries are "项目", "相关客户",
// "帐户", "经手人": direction, amount, salesman and department are optional.
template <> const TSingleBillDef<ROutlay>& SingleBillDef<ROutlay>();

class TOutlayBill : public TSingleBill<ROutlay> {
public:
    using TSingleBill::TSingleBill;
};
