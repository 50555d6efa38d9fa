#pragma once
#include "sales/GoodsBill.h"
#include "sales/OrderBill.h"

#include <QDateTime>
#include <QString>
#include <QVector>
#include <functional>

// A delivery line (table saledl). Fund = Qty × Price × Discount, 2 decimals; quantities in
// base units are Qty × UnitRate.
struct RSaledl : RGoodsLine {
    NFloat Discount;
    NInt OrdlId; // the order line delivered, none when not against an order
    QString OrdCode;
    NFloat CostPrice;  // per base unit, from the goods when the line was made
    NFloat InnerPrice; // likewise
    NInt ProfitRate;   // salesman's commission in per cent, likewise
};
using RSaledls = QVector<RSaledl>;

// A delivery bill (table sale) with its lines. Id 0: not saved yet.
struct RSale : RGoodsHead {
    NInt TypeId;
    QString TypeName;
    double DiscountFund = 0;
    // TotalFund: sum of line Fund − DiscountFund + Transcosts
    QString Conveyancer;
    QString Transcode;
    double Transcosts = 0;
    RSaledls Lines;
};

// A delivery line whose order line the bill takes beyond what is still to be delivered.
struct ROrderOverrun {
    int Row = 0; // the line's number in the bill, from 1
    QString WareCode;
    QString OrdCode;
    double Outstanding = 0; // still to deliver before this bill, in the line's unit
};

// Delivery bills: load, save, drop, check, browse, and a new delivery from an order.
class TSaleBill : public TStoredBill<RSale> {
public:
    using TAfterSave = std::function<bool(RSale&)>;
    // db, op: the session and the operator; nullptr means the process-wide ones.
    explicit TSaleBill(TDatabase* db = nullptr, const TOperator* op = nullptr);

    bool LoadBill(int id, RSale& bill) const;
    // One transaction: master (new key and number, or the guarded update), removed lines,
    // kept and new lines, then afterSave. On success the record carries its Id, Code,
    // BillTime and line dlIds; on failure it is unchanged and message says why.
    bool SaveBill(RSale& bill, QString& message, const TAfterSave& afterSave = {}) const;
    bool DropBill(const RSale& bill, QString& message) const;
    // An unsaved delivery of every order line with its full ordered quantity.
    void NewFromOrder(const ROrder& order, RSale& sale) const;
    // The bill's lines against order lines that the bill takes beyond the ordered quantity
    // less what the other deliveries stored (not this bill) delivered; all counted in base
    // units with the sale types' signs, so a return takes nothing. Several lines of one order
    // line count together and are all named.
    QVector<ROrderOverrun> OrderOverruns(const RSale& bill) const;
};
