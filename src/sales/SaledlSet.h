#pragma once
#include "data/ClientDataSet.h"
#include "sales/BillListFields.h"
#include "sales/OrderBill.h"
#include "sales/QuotBill.h"
#include "sales/SaleBill.h"

// The goods lines of a bill while the bill window edits them: one field per member of the
// line record, in the record's order. AsDatas reads (after posting a pending edit) and writes
// all rows at once.

// The fields every goods-document line has: dlId to UnitName, Qty, Price, the discount where
// the document has one, Fund and dlNote.
class TGoodsLineSet : public TQzClientDataSet, public TWareSpecFields {
    Q_OBJECT
public:
    TField* dlIdFld;
    TField* MastIdFld;
    TField* WareIdFld;
    TField* WareCodeFld;
    TField* WareNameFld;
    TField* WarePartNoFld;
    TField* WareBrandFld;
    TField* WarePackageFld;
    TField* WareUnitFld;
    TField* UnitRateFld;
    TField* UnitNameFld;
    TField* QtyFld;
    TField* PriceFld;
    TField* DiscountFld = nullptr; // none on quotations
    TField* FundFld;
    TField* dlNoteFld;

protected:
    TGoodsLineSet(bool withDiscount, QObject* parent);

    // Every row as a line record; extra reads the kind's own fields.
    template <class L> QVector<L> ReadLines(const std::function<void(int, L&)>& extra = {}) {
        PostPending();
        QVector<L> out;
        out.reserve(RecordCount());
        for (int r = 0; r < RecordCount(); ++r) {
            L l;
            ReadLine(r, l);
            if (DiscountFld) {
                if constexpr (requires { l.Discount; }) {
                    l.Discount = NFloatOf(ValueAt(r, DiscountFld->Index()));
                }
            }
            if (extra) {
                extra(r, l);
            }
            out << l;
        }
        return out;
    }

    // Replaces the rows; extra appends the kind's own values to a row.
    template <class L>
    void WriteLines(const QVector<L>& lines,
                    const std::function<void(const L&, QVector<QVariant>&)>& extra = {}) {
        QVector<QVector<QVariant>> rows;
        rows.reserve(lines.size());
        for (const L& l : lines) {
            NFloat discount;
            if constexpr (requires { l.Discount; }) {
                discount = l.Discount;
            }
            QVector<QVariant> row = LineRow(l, discount);
            if (extra) {
                extra(l, row);
            }
            rows << std::move(row);
        }
        LoadLines(std::move(rows));
    }

    static QVariant V(const NFloat& v) { return v ? QVariant(*v) : QVariant(); }
    static QVariant V(const NInt& v) { return v ? QVariant(*v) : QVariant(); }

private:
    void PostPending();
    void ReadLine(int row, RGoodsLine& l) const;
    QVector<QVariant> LineRow(const RGoodsLine& l, const NFloat& discount) const;
    void LoadLines(QVector<QVector<QVariant>> rows);
};

class TSaledlSet : public TGoodsLineSet {
    Q_OBJECT
public:
    explicit TSaledlSet(QObject* parent = nullptr);
    RSaledls AsDatas();
    void SetAsDatas(const RSaledls& lines);

    TField* OrdlIdFld;
    TField* OrdCodeFld;
    TField* CostPriceFld;
    TField* InnerPriceFld;
    TField* ProfitRateFld;
};

class TOrderdlSet : public TGoodsLineSet {
    Q_OBJECT
public:
    explicit TOrderdlSet(QObject* parent = nullptr);
    ROrderdls AsDatas();
    void SetAsDatas(const ROrderdls& lines);
};

class TQuotdlSet : public TGoodsLineSet {
    Q_OBJECT
public:
    explicit TQuotdlSet(QObject* parent = nullptr);
    RQuotdls AsDatas();
    void SetAsDatas(const RQuotdls& lines);
};
