/*
 * Builds the receivables book report with two kinds: 应收对账单 on a TShldinBook and 应收明细账 on a
 * TShldinBookdl. Each set is made the first time its kind is chosen. The criteria are a client and
 * a date range that starts at the 1st of the server's current month and ends today. FillCriteria
 * copies the controls into member fields, and Query reads only those fields, so FillCriteria must
 * have run first. Printing and opening a bill act on Current, the set of the kind chosen now.
 */
#include "finance/ui/ShldinBookFrm.h"

#include "finance/ShldinBook.h"
#include "grid/ui/qzCtrls.h"
#include "grid/ui/qzDBGrids.h"
#include "master/ui/Factory.h"
#include "master/ui/LookupCtrls.h"
#include "reports/Rep.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

TShldinBookFrm::TShldinBookFrm(QWidget* parent)
    : TReportsFrmOf(parent, QStringLiteral("ShldinBookFrm"), QStringLiteral("应收账"),
                    QStringLiteral("请选择一个报表"), QStringLiteral("shldinbook")) {
    // The controls get no field name; FillCriteria reads them directly.
    edtClient1 = AddPicked("edtClient1", QStringLiteral("单位"), TPick::Client, QString());
    dtpBegin1 = AddDate("dtpBegin1", QStringLiteral("时段"), QString());
    dtpEnd1 = AddDate("dtpEnd1", QStringLiteral("至"), QString());
    const QDate today = TFactory::ServerDate();
    for (TqzDateTimePicker* p : {dtpBegin1, dtpEnd1}) {
        // Without the checkbox, both pickers always hold a date.
        p->SetShowCheckbox(false);
    }
    // For example, on the 17th of a month, the range runs from the 1st to the 17th.
    dtpBegin1->SetAsDate(QDate(today.year(), today.month(), 1).startOfDay());
    dtpEnd1->SetAsDate(today.startOfDay());
    btnReset1->setVisible(false);
    chkMore1->setVisible(false);

    // Both kinds share these entries; only the group number passed to PrintClick differs.
    const auto entries = [this](int group) {
        AddKindEntry(QStringLiteral("打印"), [this, group] { PrintClick(group); });
        AddKindEntry(QStringLiteral("调出单据"), [this] { OpenRowBill(); });
        AddKindSeparator();
        AddKindEntry(QStringLiteral("收款"), [this] { TFactory::OpenBill(2, this, -1); });
        AddKindEntry(QStringLiteral("应收"), [this] { TFactory::OpenBill(3, this, -1); });
        OnDblClick = [this] { OpenRowBill(); };
    };
    // the line, its goods and the amounts first; the goods' other columns after them
    SetReadyLayout(259, {"BizDate", "BillCode", "Brief", "WareCode", "WareName", "UnitName", "Qty",
                         "Price", "InFund", "OutFund", "BalanceFund", "InvDate", "InvNo"});
    AddKind(
        QStringLiteral("应收对账单"),
        [this, entries] {
            // The set is made once and kept for later choices of this kind.
            if (!m_book) {
                m_book = new TShldinBook(nullptr, this);
            }
            BindGrid(m_book, 227, {m_book->InFundFld, m_book->OutFundFld});
            entries(12);
        },
        [this] { Query(); });
    AddKind(
        QStringLiteral("应收明细账"),
        [this, entries] {
            if (!m_bookdl) {
                m_bookdl = new TShldinBookdl(nullptr, this);
            }
            BindGrid(m_bookdl, 259, {m_bookdl->QtyFld, m_bookdl->InFundFld, m_bookdl->OutFundFld});
            entries(50);
        },
        [this] { Query(); });
    // The window opens on 应收明细账, the kind at index 1.
    ChooseKind(1);
}

TShldinBookFrm* TShldinBookFrm::OpenForClient(QWidget* owner, const RClient& client,
                                              const QDate& beginDate, const QDate& endDate) {
    TShldinBookFrm* w = Open(owner);
    w->edtClient1->ShowClient(client);
    w->dtpBegin1->SetAsDate(beginDate.startOfDay());
    w->dtpEnd1->SetAsDate(endDate.startOfDay());
    // The client and dates are set before FindClick, so the search uses them.
    w->FindClick();
    return w;
}

TQzClientDataSet* TShldinBookFrm::Current() const {
    // Index 0 is the 对账单 set; any other index is the 明细账 set.
    return KindIndex() == 0 ? static_cast<TQzClientDataSet*>(m_book)
                            : static_cast<TQzClientDataSet*>(m_bookdl);
}

void TShldinBookFrm::FillCriteria() {
    RClient client;
    edtClient1->GetClient(client);
    // This is a snapshot; changing the controls later does not affect Query until FillCriteria
    // runs again.
    m_kind = KindIndex();
    m_clientId = client.Id;
    m_begin = dtpBegin1->date();
    m_end = dtpEnd1->date();
}

void TShldinBookFrm::Query() {
    // Query follows the saved kind rather than the one chosen now.
    if (m_kind == 0) {
        m_book->OpenBook(m_clientId, m_begin, m_end);
    } else {
        m_bookdl->OpenBook(m_clientId, m_begin, m_end);
    }
}

void TShldinBookFrm::PrintClick(int group) {
    if (!CheckResult()) {
        return;
    }
    TProjRep job;
    job.SetDataSets({Current()});
    job.AddValue(QStringLiteral("ClientName"), edtClient1->text());
    // The dates go to the report as yyyy-MM-dd text.
    job.AddValue(QStringLiteral("BeginDate"),
                 dtpBegin1->date().toString(QStringLiteral("yyyy-MM-dd")));
    job.AddValue(QStringLiteral("EndDate"), dtpEnd1->date().toString(QStringLiteral("yyyy-MM-dd")));
    TProjRep::PrintJob(job, group, this);
}

void TShldinBookFrm::OpenRowBill() {
    TQzClientDataSet* set = Current();
    if (!CheckResult() || set->IsEmpty()) {
        return;
    }
    // Both sets are read by field name, so one handler serves either kind.
    const int kind = set->FieldByName(QStringLiteral("TypeId"))->AsInteger();
    const int id = set->FieldByName(QStringLiteral("BillId"))->AsInteger();
    // the opening row (kind -1) has no bill
    if (kind >= 0) {
        // The row's TypeId selects the window that opens, and its BillId selects the bill.
        TFactory::OpenBill(kind, this, id);
    }
}
