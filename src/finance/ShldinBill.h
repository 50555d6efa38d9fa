#pragma once
#include "finance/SingleBill.h"

#include <QDateTime>
#include <QString>

// An other-receivable bill (table shouldin): raises (Sign 1, 增加) or lowers (Sign -1, 减少)
// what a client owes, for an item other than a delivery. Id 0 (or less): not saved yet;
// Sign 0: no direction chosen yet.
struct RShldin : RBillStamp {
    int Id = 0;
    QString Code;
    QDateTime BizDate;
    NInt ClientId;
    NInt ItemId;
    NInt HandmanId;
    NInt DeptId;
    QString ClientName;
    QString ItemName;
    QString HandmanName;
    QString DeptName;
    double Fund = 0; // entered positive
    int Sign = 0;
};

// Other receivables (check right 25). A new one is 增加; the required entries are "项目",
// "单位", "方向", "经手人": the amount (0 is accepted) and the department are optional.
template <> const TSingleBillDef<RShldin>& SingleBillDef<RShldin>();

class TShldinBill : public TSingleBill<RShldin> {
public:
    using TSingleBill::TSingleBill;
};
