/*
 * Supplies the single-bill definition of other-receivable bills: the shouldin table and check
 * right 25, the statements that load one bill with its joined names, insert it and update it, the
 * fields each statement binds, and the required-entry checks with their captions.
 */
#include "finance/ShldinBill.h"

template <> const TSingleBillDef<RShldin>& SingleBillDef<RShldin>() {
    using R = RShldin;
    // Built once on first call. The first binding list feeds both the insert and the update, and
    // includes Id because both statements bind :Id, so the key is known before the insert. The
    // second list is only read back after loading: Checkman, CheckTime and Revision are never
    // written by these statements. The 方向 check passes only for Sign 1 or -1, so a new bill left
    // at 0 fails it.
    static const TSingleBillDef<R> def{
        // no lines: the detail table is never used
        {QStringLiteral("shouldin"), QString(), QStringLiteral("YS"), 25},
        QStringLiteral("select m.Id, m.Code, m.BizDate, m.ClientId, m.ItemId, m.Fund, m.Sign, "
                       "m.HandmanId, m.DeptId, m.Billman, m.BillTime, m.Checkman, m.CheckTime, "
                       "m.[Note], m.Revision, i.Name as ItemName, c.Name as ClientName, "
                       "e.Name as HandmanName, h.Name as DeptName "
                       "from shouldin m left join shouldin_item i on i.Id=m.ItemId "
                       "left join client c on c.Id=m.ClientId "
                       "left join employee e on e.Id=m.HandmanId "
                       "left join warehouse h on h.Id=m.DeptId where m.Id=:Id"),
        QStringLiteral("insert into shouldin(Code,BizDate,ClientId,ItemId,Fund,Sign,HandmanId,"
                       "DeptId,Billman,BillTime,[Note],Id)values(:Code,:BizDate,:ClientId,"
                       ":ItemId,:Fund,:Sign,:HandmanId,:DeptId,:Billman,:BillTime,:Note,:Id)"),
        QStringLiteral("update shouldin set Code=:Code,BizDate=:BizDate,ClientId=:ClientId,"
                       "ItemId=:ItemId,Fund=:Fund,Sign=:Sign,HandmanId=:HandmanId,"
                       "DeptId=:DeptId,Billman=:Billman,BillTime=:BillTime,[Note]=:Note "
                       "where Id=:Id"),
        {{"Code", &R::Code},
         {"BizDate", &R::BizDate},
         {"ClientId", &R::ClientId},
         {"ItemId", &R::ItemId},
         {"Fund", &R::Fund},
         {"Sign", &R::Sign},
         {"HandmanId", &R::HandmanId},
         {"DeptId", &R::DeptId},
         {"Billman", &R::Billman},
         {"BillTime", &R::BillTime},
         {"Note", &R::Note},
         {"Id", &R::Id}},
        {{"Checkman", &R::Checkman},
         {"CheckTime", &R::CheckTime},
         {"Revision", &R::Revision},
         {"ItemName", &R::ItemName},
         {"ClientName", &R::ClientName},
         {"HandmanName", &R::HandmanName},
         {"DeptName", &R::DeptName}},
        {{QStringLiteral("项目"), Chosen(&R::ItemId)},
         {QStringLiteral("单位"), Chosen(&R::ClientId)},
         {QStringLiteral("方向"), [](const R& b) { return b.Sign == 1 || b.Sign == -1; }},
         {QStringLiteral("经手人"), Chosen(&R::HandmanId)}},
        1,
        false};
    return def;
}
