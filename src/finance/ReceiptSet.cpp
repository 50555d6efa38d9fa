/*
 * Defines the criteria of the receipt list, the receipt header set and the line data set the
 * receipt window edits. Search turns the three criteria into conditions on m.Id and m.BizDate and
 * opens the header query with the client, account, handler and department names joined in;
 * AfterOpen then fills the two calculated columns of every row. TReceiptdlSet converts between its
 * rows and RReceiptdl values: SetAsDatas loads a receipt's lines and AsDatas reads them back,
 * posting a pending edit first.
 */
#include "finance/ReceiptSet.h"

#include "core/Common.h"
#include "data/Criteria.h"
#include "finance/FnBillRules.h"

namespace {
using K = TFieldKind;
}

TReceiptWhere::TReceiptWhere(QObject* parent) : TCustomWhere(parent) {
    BillIdFld = AddFieldDef(K::Integer, QStringLiteral("BillId"), QString(), false, 0);
    BizDate1Fld = AddFieldDef(K::DateTime, QStringLiteral("BizDate1"), QString(), true, 0);
    BizDate2Fld = AddFieldDef(K::DateTime, QStringLiteral("BizDate2"), QString(), true, 0);
    CreateCriteria();
}

TReceiptSet::TReceiptSet(TDatabase* db, QObject* parent)
    : TRecordSet(db, parent), Where(new TReceiptWhere(this)) {
    // The shared finance-bill head fields, captioned for a receipt's number and its paying client.
    AddFnBillHeadFields(*this, QStringLiteral("单号"), QStringLiteral("付款单位"));
    PreFundFld = AddField(K::Currency, QStringLiteral("Prefund"), -1, true, QStringLiteral("预收"));
    OtherFundFld =
        AddField(K::Currency, QStringLiteral("OtherFund"), -1, true, QStringLiteral("其他"));
    RecFundFld =
        AddField(K::Currency, QStringLiteral("PayFund"), -1, true, QStringLiteral("收到合计"));
    DisFundFld =
        AddField(K::Currency, QStringLiteral("DisFund"), -1, true, QStringLiteral("折扣合计"));
    // TotalFundCalc is not a column of the search query; it is marked calculated and filled by
    // AfterOpen.
    TotalFundCalcFld =
        AddField(K::Currency, QStringLiteral("TotalFundCalc"), -1, true, QStringLiteral("合计"));
    TotalFundCalcFld->SetCalculated(true);
    SignFld = AddField(K::Integer, QStringLiteral("Sign"), -1, true, QStringLiteral("方向"));
    AddKeyName(*this, BankIdFld, BankNameFld, QStringLiteral("Bank"), 50, QStringLiteral("账户"));
    AddHandmanDeptFields(*this);
    AddStampFields(*this, QStringLiteral("备注"), 20);
    // Like TotalFundCalc, this column is not read from the query; AfterOpen writes the total's
    // amount in words into it.
    TotalFundCnCalcFld = AddField(K::WideString, QStringLiteral("TotalFundCnCalc"), 50, false,
                                  QStringLiteral("金额(大写)"));
    TotalFundCnCalcFld->SetCalculated(true);
}

int TReceiptSet::Search() {
    Where->ApplyEdit();
    // Maps each criterion name to how it is matched and to the column it filters; a Null criterion
    // adds no condition.
    static const TCriteria table{{"BillId", TMatch::Key, "m.Id"},
                                 {"BizDate1", TMatch::DateFrom, "m.BizDate"},
                                 {"BizDate2", TMatch::DateBefore, "m.BizDate"}};
    // The conditions go in at %1 through WhereClause, after the last join and before the order by.
    const QString cond = CriteriaConditions(*Where, Db(), table);
    // ordered by Id so that the finder walks the bills in a stable order on every engine
    return Open(QStringLiteral("select m.Id, m.Code, m.BizDate, m.ClientId, m.Prefund, "
                               "m.OtherFund, m.PayFund, m.DisFund, m.Sign, m.BankId, m.HandmanId, "
                               "m.DeptId, m.Billman, m.BillTime, m.Checkman, m.CheckTime, "
                               "m.[Note], c.Name as ClientName, b.Name as BankName, "
                               "e.Name as HandmanName, h.Name as DeptName "
                               "from receipt m left join client c on c.Id=m.ClientId "
                               "left join fn_bank b on b.Id=m.BankId "
                               "left join employee e on e.Id=m.HandmanId "
                               "left join warehouse h on h.Id=m.DeptId%1 order by m.Id")
                    .arg(TCustomWhere::WhereClause(cond)));
}

void TReceiptSet::AfterOpen() {
    const int pay = RecFundFld->Index();
    const int pre = PreFundFld->Index();
    const int other = OtherFundFld->Index();
    const int total = TotalFundCalcFld->Index();
    const int words = TotalFundCnCalcFld->Index();
    for (QVector<QVariant>& row : Rows()) {
        // The total is Prefund + OtherFund + PayFund, added with AddCurrency; DisFund is left out
        // and Sign is not applied, so the total is the same for either direction. For example
        // PayFund 100, Prefund 20.5 and OtherFund 0 give 120.5, and its words come from
        // AmountInWords. A null amount reads as 0.
        const double sum = AddCurrency(AddCurrency(row[pay].toDouble(), row[pre].toDouble()),
                                       row[other].toDouble());
        row[total] = sum;
        row[words] = AmountInWords(sum);
    }
}

// ---------------------------------------------------------------- lines

TReceiptdlSet::TReceiptdlSet(QObject* parent) : TQzClientDataSet(parent) {
    dlIdFld = AddFieldDef(K::Integer, QStringLiteral("dlId"), QStringLiteral("dlId"), false, 0);
    MastIdFld =
        AddFieldDef(K::Integer, QStringLiteral("MastId"), QStringLiteral("MastId"), false, 0);
    SaleIdFld =
        AddFieldDef(K::Integer, QStringLiteral("SaleId"), QStringLiteral("SaleId"), false, 0);
    SaleCodeFld = AddFieldDef(K::WideString, QStringLiteral("SaleCode"), QStringLiteral("销货单号"),
                              true, 20);
    SaleDateFld =
        AddFieldDef(K::DateTime, QStringLiteral("SaleDate"), QStringLiteral("销货日期"), true, 0);
    SalemanFld =
        AddFieldDef(K::WideString, QStringLiteral("Saleman"), QStringLiteral("业务员"), true, 30);
    ShldFundFld =
        AddFieldDef(K::Currency, QStringLiteral("ShldFund"), QStringLiteral("总金额"), true, 0);
    RecpFundFld =
        AddFieldDef(K::Currency, QStringLiteral("RecpFund"), QStringLiteral("现结金额"), true, 0);
    dlRecFundFld =
        AddFieldDef(K::Currency, QStringLiteral("dlPayFund"), QStringLiteral("本次结算"), true, 0);
    dlDisFundFld =
        AddFieldDef(K::Currency, QStringLiteral("dlDisFund"), QStringLiteral("本次折让"), true, 0);
    dlNoteFld =
        AddFieldDef(K::WideString, QStringLiteral("dlNote"), QStringLiteral("备注"), true, 50);
    CreateDataSet();
}

RReceiptdls TReceiptdlSet::AsDatas() {
    if (State() == TDataSetState::Edit || State() == TDataSetState::Insert) {
        Post(); // what is typed counts
    }
    RReceiptdls out;
    out.reserve(RecordCount());
    for (int r = 0; r < RecordCount(); ++r) {
        // Reads column f of row r by the field's index, so this loop does not depend on the field
        // order.
        auto v = [&](const TField* f) -> const QVariant& { return ValueAt(r, f->Index()); };
        RReceiptdl l;
        l.dlId = v(dlIdFld).toInt();
        l.MastId = v(MastIdFld).toInt();
        l.SaleId = v(SaleIdFld).toInt();
        l.SaleCode = v(SaleCodeFld).toString();
        // Display amounts go through NFloatOf, so an empty cell stays empty, while the settlement,
        // discount and ids read a null as 0.
        l.SaleDate = DateTimeOf(v(SaleDateFld));
        l.Saleman = v(SalemanFld).toString();
        l.ShldFund = NFloatOf(v(ShldFundFld));
        l.RecpFund = NFloatOf(v(RecpFundFld));
        l.dlPayFund = v(dlRecFundFld).toDouble();
        l.dlDisFund = v(dlDisFundFld).toDouble();
        l.dlNote = v(dlNoteFld).toString();
        out << l;
    }
    return out;
}

void TReceiptdlSet::SetAsDatas(const RReceiptdls& lines) {
    // A pending edit is discarded, not posted, because all rows are about to be replaced.
    if (State() != TDataSetState::Browse) {
        Cancel();
    }
    // An empty display amount becomes a null cell; a present one keeps its value.
    auto var = [](const NFloat& f) { return f ? QVariant(*f) : QVariant(); };
    QVector<QVector<QVariant>> rows;
    rows.reserve(lines.size());
    for (const RReceiptdl& l : lines) {
        // Values are placed by position and must follow the order in which the constructor defines
        // the fields: dlId, MastId, SaleId, SaleCode, SaleDate, Saleman, ShldFund, RecpFund,
        // dlPayFund, dlDisFund, dlNote.
        rows << QVector<QVariant>{l.dlId,
                                  l.MastId,
                                  l.SaleId,
                                  l.SaleCode,
                                  l.SaleDate.isValid() ? QVariant(l.SaleDate) : QVariant(),
                                  l.Saleman,
                                  var(l.ShldFund),
                                  var(l.RecpFund),
                                  l.dlPayFund,
                                  l.dlDisFund,
                                  l.dlNote};
    }
    LoadRows(std::move(rows));
    First();
}
