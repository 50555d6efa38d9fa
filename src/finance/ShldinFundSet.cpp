/*
 * Builds the receivable summary data set. The constructor lays out the client and amount fields,
 * and Calc fills one row per client. Calc reads the criteria and turns them into opening, period
 * and closing ranges. It then runs one TShldinFundCalc and one TInvFundCalc over all clients,
 * reads and filters the client list, and copies each client's looked-up sums into a row. The rows
 * are built in memory and loaded in one call while controls are disabled.
 */
#include "finance/ShldinFundSet.h"

#include "data/Database.h"
#include "data/StampFields.h"
#include "finance/FinanceQuery.h"
#include "finance/InvFundCalc.h"
#include "finance/ShldinFundCalc.h"
#include "reports/Rep.h"

#include <QElapsedTimer>

namespace {
using K = TFieldKind;

// An amount of 0 is shown as an empty cell
QVariant Amount(double v) {
    return v != 0 ? QVariant(v) : QVariant();
}
} // namespace

TShldinFundWhere::TShldinFundWhere(QObject* parent) : TCustomWhere(parent) {
    BeginDateFld =
        AddFieldDef(K::DateTime, QStringLiteral("BeginDate"), QStringLiteral("开始日期"), true, 0);
    EndDateFld =
        AddFieldDef(K::DateTime, QStringLiteral("EndDate"), QStringLiteral("结束日期"), true, 0);
    AddKeyNameDefs(*this, DeptIdFld, DeptNameFld, QStringLiteral("Dept"), 50,
                   QStringLiteral("部门"));
    ClientKeyFld =
        AddFieldDef(K::WideString, QStringLiteral("ClientKey"), QStringLiteral("客户"), true, 50);
    CreateCriteria();
}

TShldinFundSet::TShldinFundSet(TDatabase* db, QObject* parent)
    : TQzClientDataSet(parent), m_db(db), m_where(new TShldinFundWhere(this)) {
    // Every amount field is a Float shown with thousands separators and two decimals.
    auto money = [this](const char* name, const char* caption) {
        TField* f = AddFieldDef(K::Float, QLatin1String(name), QString::fromUtf8(caption), true, 0);
        f->SetDisplayFormat(QStringLiteral(",0.00"));
        return f;
    };
    AddKeyNameDefs(*this, ClientIdFld, ClientNameFld, QStringLiteral("Client"), 50,
                   QStringLiteral("客户名称"));
    // Calc also fills ClientAddrFld, ClientLinkmanFld, ClientTelFld and ClientFaxFld, which are
    // members of the TClientContactFields base.
    AddClientContactFieldDefs(*this);
    ClientBankFld = AddFieldDef(K::WideString, QStringLiteral("ClientBank"),
                                QStringLiteral("开户行"), true, 50);
    ClientBankIdFld = AddFieldDef(K::WideString, QStringLiteral("ClientBankId"),
                                  QStringLiteral("账号"), true, 50);
    PreoutFundAFld = money("PreoutFundA", "预收款|期初");
    PreoutFund1Fld = money("PreoutFund1", "预收款|本期");
    PreoutFundZFld = money("PreoutFund", "预收款|期末");
    ShldinFundAFld = money("ShldinFundA", "应收款|期初");
    ShldinFund1Fld = money("ShldinFund1", "应收款|本期");
    ShldinFundZFld = money("ShldinFund", "应收款|期末");
    PayFundAFld = money("PayFundA", "收款|期初");
    PayFund1Fld = money("PayFund1", "收款|本期");
    PayFundZFld = money("PayFundZ", "收款|期末");
    InvFundAFld = money("InvFundA", "发票|已开|期初");
    InvFund1Fld = money("InvFund1", "发票|已开|本期");
    InvFundZFld = money("InvFundZ", "发票|已开|期末");
    UinvFundAFld = money("UinvFundA", "发票|未开|期初");
    UinvFund1Fld = money("UinvFund1", "发票|未开|本期");
    UinvFundZFld = money("UinvFundZ", "发票|未开|期末");
    BalanceFundFld = money("BalanceFund", "结余");
    CreateDataSet();
}

double TShldinFundSet::Calc() {
    QElapsedTimer timer;
    timer.start();
    TDatabase& db = SessionOf(m_db);
    m_where->ApplyEdit();
    // A Null date becomes an invalid QDate, which TShldinFundCalc takes as an unapplied criterion.
    const QDate begin =
        m_where->BeginDateFld->IsNull() ? QDate() : m_where->BeginDateFld->AsDateTime().date();
    const QDate end =
        m_where->EndDateFld->IsNull() ? QDate() : m_where->EndDateFld->AsDateTime().date();
    // In CalcRanges, a department of 0 or less adds no department filter.
    const int dept = m_where->DeptIdFld->AsInteger();
    const QString key = m_where->ClientKeyFld->AsString();

    // opening (everything before the period; without a begin date there is nothing before
    // it), period and closing, each summed in the same pass over the documents
    const QVector<TFundRange> ranges{begin.isValid() ? TFundRange{QDate(), begin.addDays(-1)}
                                                     : TFundRange{{}, {}, true},
                                     TFundRange{begin, end}, TFundRange{QDate(), end}};
    // The enum values index ranges, so they must stay in the order opening, period, closing. With
    // begin day D and end day E, the three ranges cover everything up to D−1, D to E, and
    // everything up to E.
    enum { Opening, Period, Closing };
    TShldinFundCalc funds(&db);
    TInvFundCalc invoices(&db);
    // In TShldinFundCalc a client of -1 adds no client filter, so one run serves every client, and
    // the search text is applied to the client list below instead.
    funds.CalcRanges(-1, dept, ranges);
    invoices.CalcRanges(-1, dept, ranges);

    struct TClient {
        int Id;
        QString Name, Addr, Linkman, Tel, Fax, Bank, BankId;
    };
    QVector<TClient> clients;
    {
        // Every client is read, including clients without documents; their fund amounts stay Null
        // and their balance is 0.
        QSqlQuery q = ReadQuery(
            db, QStringLiteral("select c.Id, c.Name, c.LookId, c.Tel, c.Addr, c.Linkman, c.Fax, "
                               "c.Bank, c.BankId from client c order by c.Id"));
        while (q.next()) {
            // The initializer follows TClient's member order, not the select's order, so Addr is
            // column 4, Linkman 5 and Tel 3; reordering either side mismatches the fields.
            TClient c{q.value(0).toInt(),    q.value(1).toString(), q.value(4).toString(),
                      q.value(5).toString(), q.value(3).toString(), q.value(6).toString(),
                      q.value(7).toString(), q.value(8).toString()};
            // a client matches when its look-up code, name or telephone contains the key
            // (case-insensitive, as LIKE searches are on both engines)
            if (!key.isEmpty() && !q.value(2).toString().contains(key, Qt::CaseInsensitive) &&
                !c.Name.contains(key, Qt::CaseInsensitive) &&
                !c.Tel.contains(key, Qt::CaseInsensitive)) {
                // An empty key keeps every client.
                continue;
            }
            clients << c;
        }
    }

    DisableControls();
    // The catch re-enables the controls before rethrowing, so a failure while building rows does
    // not leave them disabled.
    try {
        EmptyDataSet();
        QVector<QVector<QVariant>> rows;
        rows.reserve(clients.size());
        const int count = int(clients.size());
        for (const TClient& c : clients) {
            // Fields not assigned below keep a Null QVariant; each value's position comes from its
            // field's Index.
            QVector<QVariant> r(FieldCount());
            r[ClientIdFld->Index()] = c.Id;
            r[ClientNameFld->Index()] = c.Name;
            r[ClientAddrFld->Index()] = c.Addr;
            r[ClientLinkmanFld->Index()] = c.Linkman;
            r[ClientTelFld->Index()] = c.Tel;
            r[ClientFaxFld->Index()] = c.Fax;
            r[ClientBankFld->Index()] = c.Bank;
            r[ClientBankIdFld->Index()] = c.BankId;
            double pre = 0, pay = 0, shld = 0;
            // The out-parameters run prefund, received, receivable, so pay gets the money received
            // and shld gets the receivables raised.
            funds.GetFunds(Opening, c.Id, pre, pay, shld);
            r[PreoutFundAFld->Index()] = Amount(pre);
            r[ShldinFundAFld->Index()] = Amount(shld);
            r[PayFundAFld->Index()] = Amount(pay);
            funds.GetFunds(Period, c.Id, pre, pay, shld);
            r[PreoutFund1Fld->Index()] = Amount(pre);
            r[ShldinFund1Fld->Index()] = Amount(shld);
            r[PayFund1Fld->Index()] = Amount(pay);
            funds.GetFunds(Closing, c.Id, pre, pay, shld);
            r[PreoutFundZFld->Index()] = Amount(pre);
            r[ShldinFundZFld->Index()] = Amount(shld);
            r[PayFundZFld->Index()] = Amount(pay);
            // The balance is closing receivable minus closing advance and closing receipts. It
            // bypasses Amount, so a 0 is stored: 1000 raised, 200 advanced and 500 received give
            // 300.
            r[BalanceFundFld->Index()] = shld - pre - pay;
            double inv = 0, uinv = 0;
            invoices.GetFunds(Opening, c.Id, inv, uinv);
            r[InvFundAFld->Index()] = Amount(inv);
            r[UinvFundAFld->Index()] = Amount(uinv);
            invoices.GetFunds(Period, c.Id, inv, uinv);
            r[InvFund1Fld->Index()] = Amount(inv);
            r[UinvFund1Fld->Index()] = Amount(uinv);
            invoices.GetFunds(Closing, c.Id, inv, uinv);
            r[InvFundZFld->Index()] = Amount(inv);
            r[UinvFundZFld->Index()] = Amount(uinv);
            rows << std::move(r);
            DoProgress(count, int(rows.size()), QString());
        }
        // The rows are handed over in one call after the loop, and the cursor then moves to the
        // first row.
        LoadRows(std::move(rows));
        First();
    } catch (...) {
        EnableControls();
        throw;
    }
    EnableControls();
    // nsecsElapsed divided by 1e6 gives milliseconds, covering the queries and the row loading.
    m_lostTime = double(timer.nsecsElapsed()) / 1e6;
    return m_lostTime;
}

void TShldinFundSet::Print(QWidget* owner) {
    TProjRep::PrintDataSets({this}, 11, owner);
}
