/*
 * Lists delivery lines with their bill, type, warehouse, client, salesman, goods, order and
 * invoice, and turns the current row into an RSaleDetail. The constructor declares the fields
 * under the names the select in Search gives its columns. Search combines the sale, goods and
 * order criteria with an optional invoiced filter and opens the joined select. AsData reads the
 * fields of whichever row the set stands on.
 */
#include "sales/SaleDetails.h"

#include "data/StampFields.h"
namespace {
using K = TFieldKind;
}

TSaleDetails::TSaleDetails(TDatabase* db, QObject* parent) : TRecordSet(db, parent) {
    BillIdFld = AddField(K::Integer, QStringLiteral("Id"), -1, true, QStringLiteral("ID"));
    CodeFld = AddField(K::WideString, QStringLiteral("Code"), 20, true, QStringLiteral("编号"));
    BizDateFld = AddField(K::DateTime, QStringLiteral("BizDate"), -1, true, QStringLiteral("日期"));
    AddHouseClientFields(*this);
    AddKeyName(*this, SalemanIdFld, SalemanNameFld, QStringLiteral("Saleman"), 30,
               QStringLiteral("销售员"));
    AddKeyName(*this, TypeIdFld, TypeNameFld, QStringLiteral("Type"), 20, QStringLiteral("类别"));
    ConveyancerFld =
        AddField(K::WideString, QStringLiteral("Conveyancer"), 50, true, QStringLiteral("运输商"));
    TranscostsFld =
        AddField(K::Currency, QStringLiteral("Transcosts"), -1, true, QStringLiteral("运输费用"));
    TranscodeFld =
        AddField(K::WideString, QStringLiteral("Transcode"), 50, true, QStringLiteral("运单号"));
    NoteFld = AddField(K::WideString, QStringLiteral("Note"), 50, true, QStringLiteral("主表备注"));
    AddWareFields(*this);
    AddWareSpecFields(*this);
    // UnitRate, OrdlId, dlId and InvId are added with false and no caption, unlike the fields
    // around them.
    UnitRateFld = AddField(K::Float, QStringLiteral("UnitRate"), -1, false, QString());
    UnitNameFld =
        AddField(K::WideString, QStringLiteral("UnitName"), 30, true, QStringLiteral("单位"));
    QtyFld = AddField(K::Float, QStringLiteral("Qty"), -1, true, QStringLiteral("数量"));
    PriceFld = AddField(K::Float, QStringLiteral("Price"), -1, true, QStringLiteral("单价"));
    DiscountFld = AddField(K::Float, QStringLiteral("Discount"), -1, true, QStringLiteral("折扣"));
    FundFld = AddField(K::Currency, QStringLiteral("Fund"), -1, true, QStringLiteral("金额"));
    OrdlIdFld = AddField(K::Integer, QStringLiteral("OrdlId"), -1, false, QString());
    OrdCodeFld =
        AddField(K::WideString, QStringLiteral("OrdCode"), 30, true, QStringLiteral("订单号"));
    InnerPriceFld =
        AddField(K::Float, QStringLiteral("InnerPrice"), -1, true, QStringLiteral("内部结算价"));
    // InnerFund is not stored on the line; the select computes it from the signed quantity and the
    // inner price.
    InnerFundFld =
        AddField(K::Currency, QStringLiteral("InnerFund"), -1, true, QStringLiteral("内部结算额"));
    dlNoteFld =
        AddField(K::WideString, QStringLiteral("dlNote"), 50, true, QStringLiteral("细表备注"));
    dlIdFld = AddField(K::Integer, QStringLiteral("dlId"), -1, false, QString());
    InvIdFld = AddField(K::Integer, QStringLiteral("InvId"), -1, false, QString());
    InvNoFld =
        AddField(K::WideString, QStringLiteral("InvNo"), 50, true, QStringLiteral("发票号码"));
    InvDateFld =
        AddField(K::DateTime, QStringLiteral("InvDate"), -1, true, QStringLiteral("发票日期"));
}

int TSaleDetails::Search(TSaleWhere& w) {
    w.ApplyEdit();
    // The sale criteria come first, then the goods key, then the order number on om and the order
    // line key on d.
    static const TCriteria table =
        kSaleCriteria + TCriteria{{"WareId", TMatch::Key, "d.WareId"}} +
        kGoodsCriteria + // ware w is joined already: the goods conditions apply to it directly
        TCriteria{{"OrdCode", TMatch::Contains, "om.Code"}, {"OrdlId", TMatch::Key, "d.OrdlId"}};
    QString c = CriteriaConditions(w, Db(), table);
    // A null InvIf adds no invoice condition. True keeps only lines that an invoice line refers
    // to, and false keeps only lines that no invoice line refers to.
    if (!w.InvIfFld->IsNull()) {
        c += w.InvIfFld->AsBoolean() ? QStringLiteral(" and vd.SaledlId is not null")
                                     : QStringLiteral(" and vd.SaledlId is null");
    }
    // The goods class join goes in at %1, right after ware w, so it can refer to w; the criteria
    // go in at %2.
    const QString category = CategoryJoin(w.WareClassIdFld);
    // Qty, Fund and InnerFund are multiplied by the type's Sign, but Price and Discount are not.
    // For example, with Sign −1, Qty 2 and InnerPrice 5, the row shows Qty −2 and InnerFund −10.
    // The invoice columns are null for a line that no invoice line refers to.
    return Open(
        QStringLiteral(
            "select m.Id, m.Code, m.BizDate, m.HouseId, m.ClientId, m.SalemanId, m.TypeId, "
            "m.Conveyancer, m.Transcosts, m.Transcode, m.[Note], d.dlId, d.WareId, d.WareColor, "
            "d.[WareSize], d.WareProp, d.UnitRate, d.UnitName, d.Price, d.Discount, "
            "t.Sign*d.Qty as Qty, t.Sign*d.Fund as Fund, d.dlNote, d.InnerPrice, "
            "t.Sign*d.Qty*d.InnerPrice as InnerFund, w.LookId as WareLookId, w.Code as WareCode, "
            "w.Name as WareName, w.PartNo as WarePartNo, w.Brand as WareBrand, "
            "w.Package as WarePackage, w.[Unit] as WareUnit, d.OrdlId, om.Code as OrdCode, "
            "vm.Id as InvId, vm.InvNo, vm.InvDate, t.Name as TypeName, h.Name as HouseName, "
            "c.Name as ClientName, e.Name as SalemanName "
            "from sale m inner join saledl d on m.Id=d.MastId "
            "left join saletype t on m.TypeId=t.Id left join warehouse h on h.Id=m.HouseId "
            "left join client c on c.Id=m.ClientId left join employee e on e.Id=m.SalemanId "
            "left join ware w on w.Id=d.WareId%1 "
            "left join orderfrmdl od on od.dlId=d.OrdlId left join orderfrm om on om.Id=od.MastId "
            "left join slinvfrmdl vd on vd.SaledlId=d.dlId "
            "left join slinvfrm vm on vm.Id=vd.MastId where 1=1%2")
            .arg(category, c));
}

RSaleDetail TSaleDetails::AsData() const {
    RSaleDetail r;
    // An inactive or empty set gives a default record whose Id is 0.
    if (!Active() || IsEmpty()) {
        return r;
    }
    // Copies the current row. Qty and Fund come over with the sign the select gave them.
    r.Id = BillIdFld->AsInteger();
    r.Code = CodeFld->AsString();
    r.BizDate = BizDateFld->AsDateTime();
    r.HouseId = HouseIdFld->AsInteger();
    r.HouseName = HouseNameFld->AsString();
    r.ClientId = ClientIdFld->AsInteger();
    r.SalemanId = SalemanIdFld->AsInteger();
    r.SalemanName = SalemanNameFld->AsString();
    r.ClientName = ClientNameFld->AsString();
    r.TypeName = TypeNameFld->AsString();
    ReadWare(r);
    ReadWareSpec(r);
    r.UnitRate = UnitRateFld->AsFloat();
    r.UnitName = UnitNameFld->AsString();
    r.Qty = QtyFld->AsFloat();
    r.Price = PriceFld->AsFloat();
    r.Discount = DiscountFld->AsFloat();
    r.Fund = FundFld->AsFloat();
    r.dlNote = dlNoteFld->AsString();
    r.dlId = dlIdFld->AsInteger();
    r.OrdlId = OrdlIdFld->AsInteger();
    r.OrdCode = OrdCodeFld->AsString();
    return r;
}
