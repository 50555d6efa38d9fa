#pragma once
#include "finance/FnBillRules.h"
#include "sales/BillStore.h"

#include <QDateTime>
#include <QList>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <functional>
#include <variant>

// A money bill without lines (other receivable, outlay) is the same piece of logic for every
// kind; what differs is data: its table, statements, columns and required entries.

// One stored column and the record's member it fills: Code, Fund, ClientId, ...
template <class R> struct TSingleColumn {
    const char* Name;
    std::variant<int R::*, double R::*, NInt R::*, QString R::*, QDateTime R::*> Member;
};

// An entry the window requires before saving: its caption and whether the record has it.
template <class R> struct TSingleRequired {
    QString Caption;
    std::function<bool(const R&)> Given;
};

template <class R> struct TSingleBillDef {
    TBillKind Kind;
    // "select ... where m.Id=:Id" with the names of the chosen records
    QString LoadSql;
    QString InsertSql;
    QString UpdateSql;
    // the parameters of the insert and the update, in their order
    QList<TSingleColumn<R>> Written;
    // what the load reads besides them (checker, names)
    QList<TSingleColumn<R>> Shown;
    // in the window's order
    QList<TSingleRequired<R>> Required;
    // the direction of a new bill (0: none chosen)
    int NewSign = 0;
    // a direction other than 1 is stored as -1, so that a bill always counts in Sign × Fund
    bool SignAlwaysStored = false;
};

// Each record type names its definition (in the kind's own source file).
template <class R> const TSingleBillDef<R>& SingleBillDef();

// Load, save, drop, check and browse of a bill without lines, and the rules of its window.
// Saving and dropping are single statements without guards: the window decides who may
// change or delete.
template <class R> class TSingleBill : public TStoredBill<R> {
public:
    // db, op: the session and the operator; nullptr means the process-wide ones.
    explicit TSingleBill(TDatabase* db = nullptr, const TOperator* op = nullptr)
        : TStoredBill<R>(Def().Kind, db, op) {}

    bool LoadBill(int id, R& bill) const {
        QSqlQuery m = Db().Query(Def().LoadSql, {DBParam(QStringLiteral("Id"), id)});
        if (!m.next()) {
            return false;
        }
        const TColumns c(m);
        R b;
        for (const QList<TSingleColumn<R>>* list : {&Def().Written, &Def().Shown}) {
            for (const TSingleColumn<R>& col : *list) {
                Read(m.value(c[col.Name]), col, b);
            }
        }
        if (m.next()) {
            return false;
        }
        bill = std::move(b);
        return true;
    }
    // Updates a stored bill with the record's values (Billman and BillTime included), or
    // inserts a new one with a new key and number. True when one row was written; the record
    // then carries its Id, Code (and the stored direction) and is otherwise unchanged.
    // Database errors are raised.
    bool SaveBill(R& bill) const {
        R work = bill;
        if (Def().SignAlwaysStored) {
            work.Sign = work.Sign == 1 ? 1 : -1;
        }
        if (!SaveSingleBill(Db(), Def().Kind.Master, Def().Kind.Prefix, work, Def().InsertSql,
                            Def().UpdateSql, &TSingleBill::Params, Op().LoginId)) {
            return false;
        }
        bill = std::move(work);
        return true;
    }
    bool DropBill(const R& bill) const {
        return DropSingleBill(Db(), Def().Kind.Master, bill.Id, Op().LoginId);
    }
    // 新建: dated by the server, made by the operator now, the kind's direction, nothing
    // chosen.
    void NewBill(R& bill) const {
        R b;
        b.BizDate = ServerDay(Db());
        b.Sign = Def().NewSign;
        b.Billman = Op().LoginId;
        b.BillTime = Db().ServerNow();
        bill = std::move(b);
    }
    // 复制: the shown bill as a new, unchecked one dated by the server and made by the
    // operator now; everything else is taken over.
    void CopyBill(const R& shown, R& copy) const { copy = CopyAsNewBill(shown, Db(), Op()); }
    // Before saving: a new bill (Id below 1) is stamped as made by the operator at the
    // server's time and unchecked; a stored one keeps Id, Code, Billman and BillTime.
    void PrepareSave(R& bill) const { StampNewBill(bill, Db(), Op()); }
    // The refusal shown to anybody but the maker, empty for the maker.
    QString DeleteRefusal(const R& bill) const { return DeleteRefusalText(Op(), bill.Billman); }

    const TOperator& Op() const { return this->m_store.Op(); }

    // Captions of the missing required entries, in the window's order.
    static QStringList MissingItems(const R& bill) {
        QStringList missing;
        for (const TSingleRequired<R>& r : Def().Required) {
            if (!r.Given(bill)) {
                missing << r.Caption;
            }
        }
        return missing;
    }
    // "\r\n必须填写以下项目: %s" for the missing entries; empty when the bill may be saved.
    static QString SaveCheck(const R& bill) { return MissingItemsText(MissingItems(bill)); }
    // "\r\n您确定要删除该单据%s吗?\t\t" with the bill's code.
    static QString DeleteQuestion(const R& bill) { return DeleteQuestionText(bill.Code); }

private:
    static const TSingleBillDef<R>& Def() { return SingleBillDef<R>(); }
    TDatabase& Db() const { return this->m_store.Db(); }

    static TDBParams Params(const R& b) {
        TDBParams out;
        for (const TSingleColumn<R>& col : Def().Written) {
            const QString name = QString::fromLatin1(col.Name);
            std::visit([&](auto member) { out << DBParam(name, ParamValue(b.*member)); },
                       col.Member);
        }
        return out;
    }
    template <class V> static QVariant ParamValue(const V& v) {
        if constexpr (std::is_same_v<V, NInt> || std::is_same_v<V, QDateTime>) {
            return ParamOf(v);
        } else {
            return v;
        }
    }
    static void Read(const QVariant& v, const TSingleColumn<R>& col, R& b) {
        std::visit(
            [&](auto member) {
                using V = std::remove_reference_t<decltype(b.*member)>;
                if constexpr (std::is_same_v<V, int>) {
                    b.*member = NIntOf(v).value_or(0);
                } else if constexpr (std::is_same_v<V, double>) {
                    b.*member = v.toDouble();
                } else if constexpr (std::is_same_v<V, NInt>) {
                    b.*member = NIntOf(v);
                } else if constexpr (std::is_same_v<V, QString>) {
                    b.*member = v.toString();
                } else {
                    b.*member = DateTimeOf(v);
                }
            },
            col.Member);
    }
};

// True when a lookup member of the record names a record.
template <class R> std::function<bool(const R&)> Chosen(NInt R::*key) {
    return [key](const R& r) { return IsChosen(r.*key); };
}
