/*
 * Supplies the direction list of outlays and the single-bill definition that TSingleBill<ROutlay>
 * uses to load, insert and update an outlay. OutlaySignAt and OutlaySignIndex translate between
 * list positions and stored signs through the one static list, so the list order fixes the
 * positions the windows show.
 */
#include "finance/OutlayBill.h"

// Built once, on the first call, as a function-local static; both lookups below read this same
// instance.
const RSigns& OutlaySigns() {
    static const RSigns signs{{1, QStringLiteral("增加")}, {-1, QStringLiteral("减少")}};
    return signs;
}

// Any index outside the list, -1 for no choice included, maps to -1, so a missing choice is stored
// as 减少. For example, index 0 gives 1 and index 1 gives -1.
int OutlaySignAt(int index) {
    const RSigns& signs = OutlaySigns();
    return index >= 0 && index < signs.size() ? signs[index].Value : -1;
}

// Linear search over the list; sign 0, no direction yet, matches nothing and returns -1, which
// shows no choice.
int OutlaySignIndex(int sign) {
    const RSigns& signs = OutlaySigns();
    for (int i = 0; i < signs.size(); ++i) {
        if (signs[i].Value == sign) {
            return i;
        }
    }
    return -1;
}

template <> const TSingleBillDef<ROutlay>& SingleBillDef<ROutlay>() {
    using R = ROutlay;
    // The first member list carries every parameter named by the insert and update statements, Id
    // last as their where key. The second list holds values only the select returns: the check
    // stamp, Revision and the joined names. The four required entries are tested through Chosen on
    // their id members.
    static const TSingleBillDef<R> def{
        // no lines: the detail table is never used
        {QStringLiteral("outlay"), QString(), QStringLiteral("FY"), 64},
        QStringLiteral(
            "select m.Id, m.Code, m.BizDate, m.Sign, m.ItemId, m.BankId, m.Fund, m.HandmanId, "
            "m.ClientId, m.HouseId, m.SalemanId, m.Billman, m.BillTime, m.Checkman, "
            "m.CheckTime, m.[Note], m.Revision, i.Name as ItemName, b.Name as BankName, "
            "c.Name as ClientName, e.Name as HandmanName, h.Name as HouseName, "
            "e2.Name as SalemanName "
            "from outlay m left join outlay_item i on i.Id=m.ItemId "
            "left join client c on c.Id=m.ClientId left join fn_bank b on b.Id=m.BankId "
            "left join employee e on e.Id=m.HandmanId "
            "left join employee e2 on e2.Id=m.SalemanId "
            "left join warehouse h on h.Id=m.HouseId where m.Id=:Id"),
        QStringLiteral(
            "insert into outlay(Code,BizDate,Sign,ItemId,BankId,Fund,HandmanId,Billman,"
            "BillTime,[Note],ClientId, HouseId, SalemanId, Id)values(:Code,:BizDate,:Sign,"
            ":ItemId,:BankId,:Fund,:HandmanId,:Billman,:BillTime,:Note,:ClientId,:HouseId, "
            ":SalemanId, :Id)"),
        QStringLiteral("update outlay set Code=:Code,BizDate=:BizDate,Sign=:Sign,"
                       "ItemId=:ItemId,BankId=:BankId,Fund=:Fund,HandmanId=:HandmanId,"
                       "Billman=:Billman,BillTime=:BillTime,[Note]=:Note,ClientId=:ClientId, "
                       "HouseId=:HouseId, SalemanId=:SalemanId where Id=:Id"),
        {{"Code", &R::Code},
         {"BizDate", &R::BizDate},
         {"Sign", &R::Sign},
         {"ItemId", &R::ItemId},
         {"BankId", &R::BankId},
         {"Fund", &R::Fund},
         {"HandmanId", &R::HandmanId},
         {"Billman", &R::Billman},
         {"BillTime", &R::BillTime},
         {"Note", &R::Note},
         {"ClientId", &R::ClientId},
         {"HouseId", &R::HouseId},
         {"SalemanId", &R::SalemanId},
         {"Id", &R::Id}},
        {{"Checkman", &R::Checkman},
         {"CheckTime", &R::CheckTime},
         {"Revision", &R::Revision},
         {"ItemName", &R::ItemName},
         {"BankName", &R::BankName},
         {"ClientName", &R::ClientName},
         {"HandmanName", &R::HandmanName},
         {"HouseName", &R::HouseName},
         {"SalemanName", &R::SalemanName}},
        {{QStringLiteral("项目"), Chosen(&R::ItemId)},
         {QStringLiteral("相关客户"), Chosen(&R::ClientId)},
         {QStringLiteral("帐户"), Chosen(&R::BankId)},
         {QStringLiteral("经手人"), Chosen(&R::HandmanId)}},
        0,
        true};
    return def;
}
