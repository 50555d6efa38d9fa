#include "reports/PrintData.h"

#include "data/ClientDataSet.h"
#include "data/Database.h"
#include "data/RecordSet.h"
#include "sales/OrderBill.h"
#include "sales/OrderSet.h"
#include "sales/QuotBill.h"
#include "sales/QuotSet.h"
#include "sales/SaleBill.h"
#include "sales/SaleSet.h"
#include "sales/SaledlSet.h"
#include "shell/Errors.h"

#include <cmath>

namespace {

// Statements of the receivables part, as their windows open them for printing one bill.
const char* const kReceiptHead =
    "select m.*, c.Name as ClientName, b.Name as BankName, e.Name as HandmanName, h.Name as "
    "DeptName  from ((((receipt m left join client c on c.Id=m.ClientId)  left join fn_bank b "
    "on b.Id=m.BankId)  left join employee e on e.Id=m.HandmanId)  left join warehouse h on "
    "h.Id=m.DeptId)  where m.Id=:Id";
const char* const kReceiptLines =
    "select d.*, b.BizDate as SaleDate, b.TotalFund as ShldFund, 0 as RecpFund, e.Name as "
    "Saleman  from ((receiptdl d left join sale b on b.Id=d.SaleId)  left join employee e on "
    "e.Id=b.SalemanId)  where MastId=:Id order by d.dlId";
const char* const kShldin =
    "select m.*, c.Name as ClientName, i.Name as ItemName, e.Name as HandmanName, h.Name as "
    "DeptName  from (((( shouldin m left join client c on c.Id=m.ClientId)  left join  "
    "shouldin_item i on i.Id=m.ItemId)  left join warehouse h on h.Id=m.DeptId)  left join "
    "employee e on e.Id=m.HandmanId)  where m.Id=:Id";
const char* const kOutlay =
    "select m.*, i.Name as ItemName, b.Name as BankName, c.Name as ClientName, e.Name as "
    "HandmanName, h.Name as HouseName, e2.Name as SalemanName  from ((((((outlay m left join "
    "outlay_item i on i.Id=m.ItemId)  left join fn_bank b on b.Id=m.BankId)  left join client c "
    "on c.Id=m.ClientId)  left join employee e on e.Id=m.HandmanId)  left join warehouse h on "
    "h.Id=m.HouseId)  left join employee e2 on e2.Id=m.SalemanId)  where m.Id=:Id";
const char* const kInvoiceHead =
    "select m.*, c.Name as ClientName, e.Name as HandmanName from (slinvfrm m left join client "
    "c on c.Id=m.ClientId) left join employee e on e.Id=m.HandmanId where m.Id=:Id";
const char* const kInvoiceLines =
    "select l.dlId, l.MastId, l.SaledlId, l.dlNote, d.WareId, w.LookId as WareLookId, w.Name as "
    "WareName, w.Code as WareCode, w.PartNo as WarePartNo, w.Brand as WareBrand, w.Package as "
    "WarePackage, w.[Unit] as WareUnit, w.Barcode as WareBarcode, d.UnitRate, d.UnitName, d.Qty, "
    "d.Price, d.Fund, null as Tax, null as PurePrice, o.Code as OrderCode, null as PlanCode, "
    "null as AppCode from ((((slinvfrmdl l left join saledl d on "
    "d.dlId=l.SaledlId) left join ware w on w.Id=d.WareId) left join orderfrmdl od on "
    "od.dlId=d.OrdlId) left join orderfrm o on o.Id=od.MastId) where l.MastId=:Id order by "
    "l.dlId";

} // namespace

TDocumentPrintData::TDocumentPrintData(TDatabase* db) : m_db(db) {}

TDocumentPrintData::~TDocumentPrintData() = default;

TDatabase& TDocumentPrintData::Db() const {
    TDatabase* db = m_db ? m_db : Database;
    if (!db) {
        throw EQzError(QStringLiteral("数据库尚未连接."));
    }
    return *db;
}

QList<int> TDocumentPrintData::DocumentGroups() {
    return {1, 48, 55, 5, 6, 59, 66};
}

bool TDocumentPrintData::IsDocumentGroup(int groupId) {
    return DocumentGroups().contains(groupId);
}

QList<TDataSet*> TDocumentPrintData::DataSets() const {
    QList<TDataSet*> out;
    for (const auto& s : m_sets) {
        out << s.get();
    }
    return out;
}

TDataSet* TDocumentPrintData::OpenQuery(const QString& sql, int id) {
    auto set = std::make_unique<TQuerySet>(&Db());
    set->OpenOrThrow(sql, {DBParam(QStringLiteral("Id"), id)});
    m_sets.push_back(std::move(set));
    return m_sets.back().get();
}

bool TDocumentPrintData::Load(int groupId, int id) {
    m_sets.clear();
    m_code.clear();
    TDatabase& db = Db();
    switch (groupId) {
    case 1: {
        auto head = std::make_unique<TSaleSet>(&db);
        RSale bill;
        if (!head->SearchById(id) || !TSaleBill(&db).LoadBill(id, bill)) {
            return false;
        }
        auto lines = std::make_unique<TSaledlSet>();
        lines->SetAsDatas(bill.Lines);
        m_code = bill.Code;
        m_sets.push_back(std::move(head));
        m_sets.push_back(std::move(lines));
        return true;
    }
    case 48: {
        auto head = std::make_unique<TOrderSet>(&db);
        ROrder bill;
        if (!head->SearchById(id) || !TOrderBill(&db).LoadBill(id, bill)) {
            return false;
        }
        auto lines = std::make_unique<TOrderdlSet>();
        lines->SetAsDatas(bill.Lines);
        m_code = bill.Code;
        m_sets.push_back(std::move(head));
        m_sets.push_back(std::move(lines));
        return true;
    }
    case 55: {
        auto head = std::make_unique<TQuotSet>(&db);
        RQuot bill;
        if (!head->SearchById(id) || !TQuotBill(&db).LoadBill(id, bill)) {
            return false;
        }
        auto lines = std::make_unique<TQuotdlSet>();
        lines->SetAsDatas(bill.Lines);
        m_code = bill.Code;
        m_sets.push_back(std::move(head));
        m_sets.push_back(std::move(lines));
        return true;
    }
    case 5:
        // receipts, other receivables, expenses and invoices are read with the statements of
        // their record sets until those sets exist
        if (OpenQuery(QLatin1String(kReceiptHead), id)->RecordCount() != 1) {
            return false;
        }
        OpenQuery(QLatin1String(kReceiptLines), id);
        break;
    case 6:
        if (OpenQuery(QLatin1String(kShldin), id)->RecordCount() != 1) {
            return false;
        }
        break;
    case 59:
        if (OpenQuery(QLatin1String(kOutlay), id)->RecordCount() != 1) {
            return false;
        }
        break;
    case 66:
        if (OpenQuery(QLatin1String(kInvoiceHead), id)->RecordCount() != 1) {
            return false;
        }
        OpenQuery(QLatin1String(kInvoiceLines), id);
        break;
    default:
        return false;
    }
    TDataSet* head = m_sets.front().get();
    if (TField* code = head->FindField(QStringLiteral("Code"))) {
        m_code = head->ValueAt(0, code->Index()).toString();
    }
    return true;
}

std::unique_ptr<TDataSet> OpenClientStatement(TDatabase& db, int clientId, const QDate& begin,
                                              const QDate& end) {
    using K = TFieldKind;
    auto book = std::make_unique<TQzClientDataSet>();
    TField* bizDate =
        book->AddFieldDef(K::DateTime, QStringLiteral("BizDate"), QStringLiteral("日期"), true, 0);
    TField* brief =
        book->AddFieldDef(K::WideString, QStringLiteral("Brief"), QStringLiteral("摘要"), true, 30);
    TField* inFund = book->AddFieldDef(K::Float, QStringLiteral("InFund"),
                                       QStringLiteral("应收款|增加"), true, 0);
    TField* outFund = book->AddFieldDef(K::Float, QStringLiteral("OutFund"),
                                        QStringLiteral("应收款|减少"), true, 0);
    TField* balance = book->AddFieldDef(K::Float, QStringLiteral("BalanceFund"),
                                        QStringLiteral("应收款|结余"), true, 0);
    TField* billId = book->AddFieldDef(K::Integer, QStringLiteral("BillId"), QString(), false, 0);
    TField* typeId = book->AddFieldDef(K::Integer, QStringLiteral("TypeId"), QString(), false, 0);
    TField* billCode = book->AddFieldDef(K::WideString, QStringLiteral("BillCode"),
                                         QStringLiteral("编号"), true, 30);
    TField* billNote = book->AddFieldDef(K::WideString, QStringLiteral("BillNote"),
                                         QStringLiteral("备注"), true, 50);
    TField* house = book->AddFieldDef(K::WideString, QStringLiteral("HouseName"),
                                      QStringLiteral("部门"), true, 30);
    for (TField* f : {inFund, outFund, balance}) {
        f->SetDisplayFormat(QStringLiteral(",0.00"));
    }
    book->CreateDataSet();

    const TDBParams client{DBParam(QStringLiteral("ClientId"), clientId)};
    // opening balance: everything up to the day before the period
    const QString upTo = QStringLiteral(" and ClientId=:ClientId and BizDate<=%1")
                             .arg(db.DateLiteral(begin.addDays(-1)));
    auto sum = [&](const QString& sql) { return db.ScalarValue(sql.arg(upTo), client).toDouble(); };
    const double raised =
        sum(QStringLiteral("select sum(saletype.Sign*TotalFund) from sale left join saletype on "
                           "sale.TypeId=saletype.Id where 1=1 %1")) +
        sum(QStringLiteral("select sum(Sign*Fund) from shouldin where 1=1 %1"));
    const double received = sum(
        QStringLiteral("select sum(Sign*(PayFund+OtherFund+DisFund)) from receipt where 1=1 %1"));
    const double advance =
        sum(QStringLiteral("select sum(Sign*Prefund) from receipt where 1=1 %1"));
    double running = std::round((raised - advance - received) * 100) / 100;
    book->Append();
    bizDate->SetValue(begin.addDays(-1).startOfDay());
    brief->SetValue(QStringLiteral("结存"));
    balance->SetValue(running);
    typeId->SetValue(-1);
    book->Post();

    const QString crit = QStringLiteral(" and ClientId=:ClientId and BizDate>=%1 and BizDate<=%2")
                             .arg(db.DateLiteral(begin), db.DateLiteral(end));
    const QString sql =
        QStringLiteral(
            "select BizDate as BizDate, saletype.Name as Brief, saletype.Sign*TotalFund as Fund, "
            "1 as Kind, sale.Id as BillId, BillTime as BillTime, 0 as OrderId, Code as Code, "
            "sale.[Note] as BillNote, warehouse.Name as HouseName from sale, saletype, warehouse "
            "where sale.TypeId=saletype.Id and sale.HouseId=warehouse.Id %1"
            " union all select BizDate, '应收 ' || shouldin_item.Name, Sign*Fund, 3, shouldin.Id, "
            "BillTime, 0, Code, shouldin.[Note], null from shouldin, shouldin_item where "
            "ItemId=shouldin_item.Id %1"
            " union all select BizDate, '收款 ', -Sign*(PayFund+OtherFund+Prefund), 2, receipt.Id, "
            "BillTime, 1, Code, receipt.[Note], null from receipt where 1=1 %1"
            " union all select BizDate, '折扣 ', -Sign*DisFund, 2, receipt.Id, BillTime, 1, Code, "
            "receipt.[Note], null from receipt where DisFund>0 %1"
            " order by BizDate, BillTime, OrderId")
            .arg(crit);
    QSqlQuery q = db.Query(sql, client);
    while (q.next()) {
        const double amount = q.value(2).toDouble();
        book->Append();
        bizDate->SetValue(TDatabase::ParseDateTime(q.value(0)));
        brief->SetValue(q.value(1).toString());
        if (amount > 0) {
            inFund->SetValue(amount);
            running += amount;
        } else {
            outFund->SetValue(std::fabs(amount));
            running -= std::fabs(amount);
        }
        running = std::round(running * 100) / 100;
        balance->SetValue(running);
        typeId->SetValue(q.value(3).toInt());
        billId->SetValue(q.value(4).toInt());
        billCode->SetValue(q.value(7).toString());
        billNote->SetValue(q.value(8).toString());
        house->SetValue(q.value(9).toString());
        book->Post();
    }
    book->First();
    return book;
}
