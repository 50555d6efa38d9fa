/*
 * Generates the demonstration money data from the delivery bills the caller passes: bank accounts
 * and item lists, receipts, other receivables, outlays and monthly invoices, each written through
 * bulk inserts. TMoneyGenerator holds the database, the random source and the input for one run.
 * Run calls the steps in a fixed order, and each step flushes its own tables and records its row
 * counts in the summary. Every random draw comes from the one shared source, so changing the order
 * of steps or draws changes the data produced.
 */
#include "finance/FinanceDemo.h"

#include "sales/DemoSupport.h"

#include <algorithm>
#include <functional>

namespace {

using namespace demo;

// One line of a receipt: the delivery it settles, the amount paid on it, and the amount written
// off (Dis).
struct TReceiptLine {
    int SaleId;
    QString SaleCode;
    double Pay;
    double Dis;
};

// A receipt before it is written. Sign 1 takes money in and -1 pays it back. Bank is a key from 1
// to kBanks. PayFund and DisFund are summed from the lines only when the receipt is written.
struct TReceiptDoc {
    QDate Date;
    QDateTime BillTime;
    int Client = 0;
    int Sign = 1;
    double Prefund = 0;
    double Other = 0;
    int Bank = 1;
    int Handman = 0;
    int Dept = 0;
    QString Note;
    QVector<TReceiptLine> Lines;
};

// One client's invoice for one month. Lines holds delivery line keys (dlId), and Total is the
// signed sum of their funds, so returns lower it.
struct TInvoiceDoc {
    QDate Date;
    QDateTime BillTime;
    int Client = 0;
    int Handman = 0;
    QVector<int> Lines; // delivery line keys
    double Total = 0;
};

// Documents are numbered in date order, as they would have been when saved.
template <class T> void SortByDate(QVector<T>& docs) {
    // Ties on the date fall back on the time made. stable_sort keeps the order of generation where
    // both are equal.
    std::stable_sort(docs.begin(), docs.end(), [](const T& a, const T& b) {
        return a.Date != b.Date ? a.Date < b.Date : a.BillTime < b.BillTime;
    });
}

class TMoneyGenerator {
public:
    // m_first, the first day a document can fall on, is the first delivery's date because Sales
    // are in date order. With no deliveries it is three years before Today.
    TMoneyGenerator(TDatabase& db, TRandom& rnd, const TDemoMoneyInput& in)
        : m_db(db), m_rnd(rnd), m_in(in),
          m_first(in.Sales.isEmpty() ? in.Today.addYears(-3) : in.Sales.first().Date) {}

    // The master lists go first because later rows name banks and items by the keys written there
    // (1..kBanks, 1..kShouldinItems, 1..kOutlayItems).
    TDemoMoneySummary Run() {
        MasterData();
        Receipts();
        OtherReceivables();
        Outlays();
        Invoices();
        return m_sum;
    }

private:
    // Counts of the master rows. Each must not exceed its list of names in MasterData, which reads
    // names 0..count-1.
    static constexpr int kBanks = 3;
    static constexpr int kShouldinItems = 4;
    static constexpr int kOutlayItems = 6;

    // Keys from 1 for the input's employees, houses and clients. qMax keeps the bound passed to
    // Below at least 1 when the input has none.
    int Employee() { return 1 + m_rnd.Below(qMax(1, m_in.Employees)); }
    int House() { return 1 + m_rnd.Below(qMax(1, m_in.Houses)); }
    int Client() { return 1 + m_rnd.Below(qMax(1, m_in.Clients)); }
    // A day from m_first up to Today. The + 1 lets Today itself be drawn.
    QDate AnyDay() { return m_first.addDays(m_rnd.Below(int(m_first.daysTo(m_in.Today)) + 1)); }
    QString Billman() { return m_in.Billmen[m_rnd.Below(int(m_in.Billmen.size()))]; }

    // A document without lines: its day and the time it was made.
    struct TDatedDoc {
        QDate Date;
        QDateTime BillTime;
    };
    // count documents (at least one) on any days, by date.
    QVector<TDatedDoc> DatedDocs(int count) {
        // qMax makes at least one document even when count rounds down to 0, as it does for the
        // other receivables with fewer than 40 deliveries.
        QVector<TDatedDoc> docs(qMax(1, count));
        for (TDatedDoc& d : docs) {
            d.Date = AnyDay();
            d.BillTime = WorkTime(m_rnd, d.Date);
        }
        // Sorted so that AddSingles gives Ids and codes in date order.
        SortByDate(docs);
        return docs;
    }

    // Writes the three master tables with Ids 1..n in the order of the names, each with an empty
    // note.
    void MasterData() {
        TBulkInsert banks(m_db, QStringLiteral("fn_bank"), QStringLiteral("Id, Name, [Note]"));
        const QStringList bankNames{"现金", "工商银行基本户", "建设银行一般户"};
        for (int i = 0; i < kBanks; ++i) {
            banks.Add({Lit(i + 1), Lit(bankNames[i]), Lit(QString(""))});
        }
        banks.Flush();
        TBulkInsert items(m_db, QStringLiteral("shouldin_item"),
                          QStringLiteral("Id, Name, [Note]"));
        const QStringList itemNames{"代垫运费", "包装费", "违约金", "调账"};
        for (int i = 0; i < kShouldinItems; ++i) {
            items.Add({Lit(i + 1), Lit(itemNames[i]), Lit(QString(""))});
        }
        items.Flush();
        TBulkInsert outlayItems(m_db, QStringLiteral("outlay_item"),
                                QStringLiteral("Id, Name, [Note]"));
        const QStringList outlayNames{"差旅费", "招待费", "运输费", "通讯费", "广告费", "办公费"};
        for (int i = 0; i < kOutlayItems; ++i) {
            outlayItems.Add({Lit(i + 1), Lit(outlayNames[i]), Lit(QString(""))});
        }
        outlayItems.Flush();
    }

    // Stamps a new receipt with its day, a working time on that day, a bank and a random handman.
    // Callers that settle deliveries replace the handman with the saleman. About half of the
    // receipts get a house key as department; the rest keep 0.
    TReceiptDoc NewReceipt(const QDate& date, int client, int sign) {
        TReceiptDoc r;
        r.Date = date;
        r.BillTime = WorkTime(m_rnd, date);
        r.Client = client;
        r.Sign = sign;
        r.Bank = 1 + m_rnd.Below(kBanks);
        r.Handman = Employee();
        r.Dept = m_rnd.Chance(0.5) ? House() : 0;
        return r;
    }

    // A receipt for a batch of one client's deliveries, some weeks after the last of them:
    // most are paid in full (a few with the odd amount written off), some partly (the rest
    // often later), a few not at all.
    void SettleBatch(const QVector<int>& batch) {
        if (batch.isEmpty()) {
            return;
        }
        const TDemoDelivery& last = m_in.Sales[batch.last()];
        // The receipt date is 3 to 40 days after the batch's last delivery. A batch whose date
        // falls past Today is dropped whole, leaving all of its deliveries unpaid.
        const QDate date = last.Date.addDays(m_rnd.Between(3, 40));
        if (date > m_in.Today) {
            return; // not due yet
        }
        TReceiptDoc r = NewReceipt(date, last.Client, 1);
        r.Handman = last.Saleman;
        for (int idx : batch) {
            const TDemoDelivery& d = m_in.Sales[idx];
            // One draw u chooses each delivery's case: below 0.05 it stays unpaid, from 0.05 to
            // 0.15 it is paid in part, otherwise in full. Deliveries with no positive total are
            // skipped.
            const double u = m_rnd.Unit();
            if (u < 0.05 || d.Total <= 0) {
                continue;
            }
            if (u < 0.15) {
                // Pays 30 to 90 percent of the total; for example, a total of 1000 with a second
                // draw of 0.5 pays 600. The rest comes in its own receipt 10 to 60 days later, 60
                // percent of the time and only when that day has come.
                const double pay = Round2(d.Total * (0.3 + m_rnd.Unit() * 0.6));
                r.Lines << TReceiptLine{d.Id, d.Code, pay, 0};
                const QDate later = date.addDays(m_rnd.Between(10, 60));
                if (later <= m_in.Today && m_rnd.Chance(0.6)) {
                    TReceiptDoc rest = NewReceipt(later, d.Client, 1);
                    rest.Handman = d.Saleman;
                    rest.Lines << TReceiptLine{d.Id, d.Code, Round2(d.Total - pay), 0};
                    m_receipts << rest;
                }
                continue;
            }
            double dis = 0;
            if (m_rnd.Chance(0.12)) {
                // The odd amount below the tens is written off. A total of 1234.56 gives
                // floor(123.456) * 10 = 1230, so the discount is 4.56 and the payment 1230.00.
                dis = Round2(d.Total - std::floor(d.Total / 10) * 10);
            }
            r.Lines << TReceiptLine{d.Id, d.Code, Round2(d.Total - dis), dis};
        }
        // Now and then other money of 10 to 200, in tens, is added. A receipt with neither lines
        // nor other money is not kept.
        if (m_rnd.Chance(0.04)) {
            r.Other = m_rnd.Between(1, 20) * 10.0;
        }
        if (!r.Lines.isEmpty() || r.Other > 0) {
            m_receipts << r;
        }
    }

    void Receipts() {
        // Delivery indices grouped by client, in date order. Client keys outside 0..Clients are
        // dropped, and slot 0 is never visited by the loop, so those deliveries are never settled.
        QVector<QVector<int>> byClient(m_in.Clients + 1);
        for (int i = 0; i < m_in.Sales.size(); ++i) {
            const int c = m_in.Sales[i].Client;
            if (c >= 0 && c < byClient.size()) {
                byClient[c] << i;
            }
        }
        for (int c = 1; c <= m_in.Clients; ++c) {
            QVector<int> batch;
            for (int idx : byClient[c]) {
                const TDemoDelivery& d = m_in.Sales[idx];
                // A return is never batched. Its refund, when made, pays back the whole total with
                // Sign -1, 1 to 10 days later.
                if (d.Sign < 0) {
                    // half of the returns are paid back at once, the rest stay as credit
                    const QDate date = d.Date.addDays(m_rnd.Between(1, 10));
                    if (m_rnd.Chance(0.5) && date <= m_in.Today && d.Total > 0) {
                        TReceiptDoc r = NewReceipt(date, c, -1);
                        r.Handman = d.Saleman;
                        r.Note = QStringLiteral("退货退款");
                        r.Lines << TReceiptLine{d.Id, d.Code, d.Total, 0};
                        m_receipts << r;
                    }
                    continue;
                }
                batch << idx;
                // A batch closes once it spans 25 days or more from its first delivery, or by
                // chance 45 percent of the time. Whatever is left after the loop makes the
                // client's last batch.
                if (m_in.Sales[batch.first()].Date.daysTo(d.Date) >= 25 || m_rnd.Chance(0.45)) {
                    SettleBatch(batch);
                    batch.clear();
                }
            }
            SettleBatch(batch);
            // About one client in eight also pays 1 to 4 advances of 500 to 10000 in hundreds, on
            // any days.
            if (m_rnd.Chance(0.12)) {
                // advance payments, now and then one paid back
                const int n = m_rnd.Between(1, 4);
                for (int k = 0; k < n; ++k) {
                    TReceiptDoc r = NewReceipt(AnyDay(), c, 1);
                    r.Prefund = m_rnd.Between(5, 100) * 100.0;
                    r.Note = QStringLiteral("预收货款");
                    m_receipts << r;
                    if (m_rnd.Chance(0.15)) {
                        const QDate back = r.Date.addDays(m_rnd.Between(5, 90));
                        if (back <= m_in.Today) {
                            TReceiptDoc refund = NewReceipt(back, c, -1);
                            // A refund of an advance returns half of it and carries no lines.
                            refund.Prefund = Round2(r.Prefund * 0.5);
                            refund.Note = QStringLiteral("退回预收款");
                            m_receipts << refund;
                        }
                    }
                }
            }
        }
        // Receipts were made client by client. Sorting puts them all in date order before Ids and
        // codes are given.
        SortByDate(m_receipts);
        TBulkInsert head(m_db, QStringLiteral("receipt"),
                         QStringLiteral("Id, Code, BizDate, ClientId, Prefund, OtherFund, PayFund, "
                                        "DisFund, Sign, BankId, HandmanId, DeptId, Billman, "
                                        "BillTime, Checkman, CheckTime, [Note]"));
        TBulkInsert lines(m_db, QStringLiteral("receiptdl"),
                          QStringLiteral("dlId, MastId, SaleId, SaleCode, dlPayFund, dlDisFund, "
                                         "dlNote"));
        // numbers.Next is called in date order, so each receipt gets the FK code that follows on
        // its date.
        TNumbers numbers(QStringLiteral("FK"));
        int dlId = 0;
        // A receipt's Id is its position plus one, and each of its lines refers to it by MastId.
        // dlId counts on across all receipts.
        for (int i = 0; i < m_receipts.size(); ++i) {
            const TReceiptDoc& r = m_receipts[i];
            double pay = 0;
            double dis = 0;
            for (const TReceiptLine& l : r.Lines) {
                pay += l.Pay;
                dis += l.Dis;
                lines.Add({Lit(++dlId), Lit(i + 1), Lit(l.SaleId), Lit(l.SaleCode), Lit(l.Pay),
                           Lit(l.Dis), Lit(QString(""))});
            }
            // The values follow the column list of head. AddCheck fills the two checker columns
            // between BillTime and the note, so it must run before the note is appended.
            QStringList v{Lit(i + 1),
                          Lit(numbers.Next(r.Date)),
                          Lit(r.Date.startOfDay()),
                          Lit(r.Client),
                          Lit(r.Prefund),
                          Lit(r.Other),
                          Lit(Round2(pay)),
                          Lit(Round2(dis)),
                          Lit(r.Sign),
                          Lit(r.Bank),
                          LitOpt(r.Handman),
                          LitOpt(r.Dept),
                          Lit(Billman()),
                          Lit(r.BillTime)};
            AddCheck(m_rnd, r.Date, m_in.Today, v);
            v << Lit(r.Note);
            head.Add(v);
            // Advances counts receipts with a prefund, Refunds counts those with Sign -1. A
            // refunded advance counts only as a refund, since its prefund stays positive but the
            // count is by Sign.
            m_sum.Advances += r.Prefund > 0 ? 1 : 0;
            m_sum.Refunds += r.Sign < 0 ? 1 : 0;
        }
        head.Flush();
        lines.Flush();
        // Counts are taken from the inserts after Flush.
        m_sum.Receipts = head.Rows();
        m_sum.ReceiptLines = lines.Rows();
    }

    // count documents without lines on any days into table: Id, number, date, the kind's own
    // values, maker and time made, the checker's columns and an empty note; the rows written.
    int AddSingles(const QString& table, const QString& columns, const QString& prefix, int count,
                   const std::function<QStringList()>& own) {
        // The documents are already sorted, so Ids 1..n and codes follow their dates.
        const QVector<TDatedDoc> docs = DatedDocs(count);
        TBulkInsert ins(m_db, table, columns);
        TNumbers numbers(prefix);
        for (int i = 0; i < docs.size(); ++i) {
            // Id, Code and BizDate come first. own must give the kind's values in the order of the
            // columns between BizDate and Billman.
            QStringList v{Lit(i + 1), Lit(numbers.Next(docs[i].Date)),
                          Lit(docs[i].Date.startOfDay())};
            v << own();
            v << Lit(Billman()) << Lit(docs[i].BillTime);
            AddCheck(m_rnd, docs[i].Date, m_in.Today, v);
            v << Lit(QString(""));
            ins.Add(v);
        }
        ins.Flush();
        return ins.Rows();
    }

    void OtherReceivables() {
        // About one other receivable per 40 deliveries: 400 deliveries give 10.
        m_sum.OtherReceivables = AddSingles(
            QStringLiteral("shouldin"),
            QStringLiteral("Id, Code, BizDate, ClientId, ItemId, Fund, Sign, HandmanId, "
                           "DeptId, Billman, BillTime, Checkman, CheckTime, [Note]"),
            QStringLiteral("YS"), int(m_in.Sales.size() / 40), [this] {
                // ClientId, ItemId, a Fund of 10 to 2000 in tens, Sign 1 for 80 percent,
                // HandmanId, and a house as DeptId or NULL, half each.
                return QStringList{Lit(Client()),
                                   Lit(1 + m_rnd.Below(kShouldinItems)),
                                   Lit(m_rnd.Between(1, 200) * 10.0),
                                   Lit(m_rnd.Chance(0.8) ? 1 : -1),
                                   Lit(Employee()),
                                   m_rnd.Chance(0.5) ? Lit(House()) : QStringLiteral("NULL")};
            });
    }

    void Outlays() {
        // About one outlay per 8 deliveries; 95 percent have Sign 1.
        m_sum.Outlays =
            AddSingles(QStringLiteral("outlay"),
                       QStringLiteral("Id, Code, BizDate, Sign, ItemId, BankId, Fund, HouseId, "
                                      "SalemanId, ClientId, HandmanId, Billman, BillTime, "
                                      "Checkman, CheckTime, [Note]"),
                       QStringLiteral("FY"), int(m_in.Sales.size() / 8), [this] {
                           // The same employee is written as both saleman and handman of the
                           // outlay.
                           const int saleman = Employee();
                           return QStringList{Lit(m_rnd.Chance(0.95) ? 1 : -1),
                                              Lit(1 + m_rnd.Below(kOutlayItems)),
                                              Lit(1 + m_rnd.Below(kBanks)),
                                              Lit(Round2(20 + m_rnd.Unit() * m_rnd.Unit() * 3000)),
                                              Lit(House()),
                                              Lit(saleman),
                                              Lit(Client()),
                                              Lit(saleman)};
                       });
    }

    // Some clients want a tax invoice each month for what they were delivered in it; the
    // latest months are partly not invoiced yet.
    void Invoices() {
        // About 45 percent of the clients are invoiced monthly. Slot 0 stays false, so client 0 is
        // skipped.
        QVector<bool> invoiced(m_in.Clients + 1);
        for (int c = 1; c <= m_in.Clients; ++c) {
            invoiced[c] = m_rnd.Chance(0.45);
        }
        // The key is client * 1000000 + year * 100 + month. Client 7 in month 3 of year Y gives
        // 7000000 + 100 * Y + 3.
        QHash<qint64, int> open; // client × month → index into docs
        QVector<TInvoiceDoc> docs;
        for (const TDemoDelivery& d : m_in.Sales) {
            if (d.Client < 1 || d.Client > m_in.Clients || !invoiced[d.Client]) {
                continue;
            }
            const qint64 key = qint64(d.Client) * 1000000 + d.Date.year() * 100 + d.Date.month();
            auto it = open.find(key);
            if (it == open.end()) {
                // The invoice falls on the 1st to the 10th of the following month. A month whose
                // date is past Today, or one in ten by chance, is marked -1, so its later
                // deliveries are skipped too.
                const QDate date = QDate(d.Date.year(), d.Date.month(), 1)
                                       .addMonths(1)
                                       .addDays(m_rnd.Between(0, 9));
                if (date > m_in.Today || m_rnd.Chance(0.1)) {
                    open.insert(key, -1);
                    continue;
                }
                TInvoiceDoc inv;
                inv.Date = date;
                inv.BillTime = WorkTime(m_rnd, date);
                inv.Client = d.Client;
                inv.Handman = d.Saleman;
                docs << inv;
                it = open.insert(key, int(docs.size()) - 1);
            }
            if (it.value() < 0) {
                continue;
            }
            TInvoiceDoc& inv = docs[it.value()];
            // Every line of the delivery goes onto the invoice. Sign makes returns subtract from
            // the total, because the stored Fund is unsigned.
            for (int k = 0; k < d.Lines; ++k) {
                const TDemoDeliveryLine& l = m_in.Lines[d.FirstLine + k];
                inv.Lines << l.dlId;
                inv.Total += d.Sign * l.Fund;
            }
        }
        // Sorting comes after filling, since the indices kept in open are not used past this
        // point.
        SortByDate(docs);
        TBulkInsert head(m_db, QStringLiteral("slinvfrm"),
                         QStringLiteral("Id, Code, InvCode, InvNo, ClientId, InvDate, TotalFund, "
                                        "HandmanId, Billman, BillTime, Checkman, CheckTime, "
                                        "[Note]"));
        TBulkInsert lines(m_db, QStringLiteral("slinvfrmdl"),
                          QStringLiteral("dlId, MastId, SaledlId, dlNote"));
        TNumbers numbers(QStringLiteral("IV"));
        int dlId = 0;
        for (int i = 0; i < docs.size(); ++i) {
            const TInvoiceDoc& inv = docs[i];
            for (int saledl : inv.Lines) {
                lines.Add({Lit(++dlId), Lit(i + 1), Lit(saledl), Lit(QString(""))});
            }
            QStringList v{Lit(i + 1),
                          Lit(numbers.Next(inv.Date)),
                          Lit(QStringLiteral("33") + Digits(m_rnd, 8)),
                          Lit(Digits(m_rnd, 8)),
                          Lit(inv.Client),
                          Lit(inv.Date.startOfDay()),
                          Lit(Round2(inv.Total)),
                          LitOpt(inv.Handman),
                          Lit(Billman()),
                          Lit(inv.BillTime)};
            AddCheck(m_rnd, inv.Date, m_in.Today, v);
            v << Lit(QString(""));
            head.Add(v);
        }
        head.Flush();
        lines.Flush();
        m_sum.Invoices = head.Rows();
        m_sum.InvoiceLines = lines.Rows();
    }

    TDatabase& m_db;
    TRandom& m_rnd;
    const TDemoMoneyInput& m_in;
    QDate m_first;
    QVector<TReceiptDoc> m_receipts;
    TDemoMoneySummary m_sum;
};

} // namespace

// One generator per call; the summary holds the rows each step wrote.
TDemoMoneySummary GenerateMoneyDemo(TDatabase& db, TRandom& rnd, const TDemoMoneyInput& in) {
    return TMoneyGenerator(db, rnd, in).Run();
}
