/*
 * Implements the shared machinery of the master record sets. SaveRow and DeleteRow each run one
 * keyed statement, either inside the caller's transaction or inside a short one of their own.
 * DeleteRow first checks a fixed map of document columns that refer to master rows and raises
 * EQzError naming the first referring document. TBatchKeys keeps a process-wide stack of key
 * counters, so an import reads NextKey once per table and counts on from there. EditOrAppend
 * mirrors a saved row into the set's rows in memory, lifting the filter for a moment when the
 * filter hides that row.
 */
#include "master/MasterSet.h"

#include "core/Errors.h"
#include "data/BillNumber.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QSqlQuery>

namespace {

// One referring column. Head is set only for line tables, whose rows reach their bill through
// MastId; the bill's Code is then quoted in the message.
struct TReference {
    const char* Table;  // the referring table
    const char* Column; // its column holding the master row's Id
    const char* Head;   // for a line table: the bill table whose Code the lines belong to
};

// Which document columns refer to the rows of a master table.
const QHash<QString, QList<TReference>>& References() {
    // A function-local static, built once on first use. Keys are lower case to match the lowered
    // table name in CheckNotReferenced. A table can appear twice under one key: outlay is checked
    // for an employee both as SalemanId and as HandmanId.
    static const QHash<QString, QList<TReference>> refs{
        {QStringLiteral("ware"),
         {{"quotationfrmdl", "WareId", "quotationfrm"},
          {"orderfrmdl", "WareId", "orderfrm"},
          {"saledl", "WareId", "sale"},
          {"planfrmdl", "WareId", "planfrm"}}},
        {QStringLiteral("client"),
         {{"quotationfrm", "ClientId", nullptr},
          {"orderfrm", "ClientId", nullptr},
          {"sale", "ClientId", nullptr},
          {"slinvfrm", "ClientId", nullptr},
          {"receipt", "ClientId", nullptr},
          {"shouldin", "ClientId", nullptr},
          {"outlay", "ClientId", nullptr},
          {"planfrm", "ClientId", nullptr}}},
        {QStringLiteral("employee"),
         {{"quotationfrm", "SalemanId", nullptr},
          {"orderfrm", "SalemanId", nullptr},
          {"sale", "SalemanId", nullptr},
          {"outlay", "SalemanId", nullptr},
          {"planfrm", "SalemanId", nullptr},
          {"slinvfrm", "HandmanId", nullptr},
          {"receipt", "HandmanId", nullptr},
          {"shouldin", "HandmanId", nullptr},
          {"outlay", "HandmanId", nullptr}}},
        {QStringLiteral("warehouse"),
         {{"quotationfrm", "HouseId", nullptr},
          {"orderfrm", "HouseId", nullptr},
          {"sale", "HouseId", nullptr},
          {"outlay", "HouseId", nullptr},
          {"planfrm", "HouseId", nullptr},
          {"receipt", "DeptId", nullptr},
          {"shouldin", "DeptId", nullptr}}},
        {QStringLiteral("fn_bank"),
         {{"receipt", "BankId", nullptr}, {"outlay", "BankId", nullptr}}},
        {QStringLiteral("outlay_item"), {{"outlay", "ItemId", nullptr}}},
        {QStringLiteral("shouldin_item"), {{"shouldin", "ItemId", nullptr}}},
        {QStringLiteral("orderfrmtype"), {{"orderfrm", "TypeId", nullptr}}},
        {QStringLiteral("saletype"), {{"sale", "TypeId", nullptr}}},
    };
    return refs;
}

// The documents of a bill table in the user's words.
QString DocumentName(const QString& table) {
    static const QHash<QString, QString> names{
        {QStringLiteral("quotationfrm"), QStringLiteral("报价单")},
        {QStringLiteral("orderfrm"), QStringLiteral("销售订单")},
        {QStringLiteral("sale"), QStringLiteral("发货单")},
        {QStringLiteral("slinvfrm"), QStringLiteral("销售发票")},
        {QStringLiteral("receipt"), QStringLiteral("收款单")},
        {QStringLiteral("shouldin"), QStringLiteral("其他应收单")},
        {QStringLiteral("outlay"), QStringLiteral("费用单")},
        {QStringLiteral("planfrm"), QStringLiteral("销售计划")},
    };
    // A table missing from the map falls back to its own name, so the message still names
    // something.
    return names.value(table, table);
}

} // namespace

TMasterSet::TMasterSet(TDatabase* db, QObject* parent) : TRecordSet(db, parent) {}

TField* TMasterSet::Add(TFieldKind kind, const QString& name, int size, bool visible,
                        const QString& caption) {
    return AddField(kind, name, size, visible, caption);
}

bool TMasterSet::LocateId(int id) {
    // A closed set gives false without touching the cursor.
    return Active() && Locate(QStringLiteral("Id"), id);
}

void TMasterSet::EditOrAppend(int id, const std::function<void()>& assign) {
    // An inactive set is given an empty row list so that Append has rows to add to.
    if (!Active()) {
        SetRows({});
    }
    bool found = LocateId(id);
    // Only a miss in a filtered set can be a hidden row. The filter is lifted with controls
    // disabled, so the bound grid does not repaint mid-change.
    const bool refilter = !found && Filtered();
    if (refilter) {
        DisableControls();
        SetFiltered(false);
        found = LocateId(id);
    }
    try {
        if (found) {
            Edit();
        } else {
            Append();
        }
        assign();
        Post();
    } catch (...) {
        if (State() != TDataSetState::Browse) {
            Cancel();
        }
        if (refilter) {
            SetFiltered(true);
            EnableControls();
        }
        throw;
    }
    // After a successful post the filter goes back on and the cursor is moved to the Id again. If
    // the row no longer passes the filter, LocateId's false result is ignored.
    if (refilter) {
        const int key = id;
        SetFiltered(true);
        LocateId(key);
        EnableControls();
    }
}

QVariant TMasterSet::Opt(const std::optional<int>& v) {
    // A null QVariant that still carries the int type, so the statement binds a typed NULL rather
    // than an untyped one.
    return v ? QVariant(*v) : QVariant(QMetaType::fromType<int>());
}

QVariant TMasterSet::Opt(const std::optional<double>& v) {
    return v ? QVariant(*v) : QVariant(QMetaType::fromType<double>());
}

std::optional<int> TMasterSet::OptInt(const TField* f) {
    if (f->IsNull()) {
        return std::nullopt;
    }
    return f->AsInteger();
}

std::optional<double> TMasterSet::OptFloat(const TField* f) {
    if (f->IsNull()) {
        return std::nullopt;
    }
    return f->AsFloat();
}

void TMasterSet::CheckNotReferenced(TDatabase& db, const QString& table, int id) {
    // A table with no entry returns without querying, so deleting it needs no check.
    const auto it = References().constFind(table.toLower());
    if (it == References().constEnd()) {
        return;
    }
    // Columns are checked in map order. The first one with rows throws, and the later ones are
    // never queried.
    for (const TReference& r : *it) {
        // the first referring document by its number
        const QString sql =
            r.Head
                ? QStringLiteral("select count(*), min(h.Code) from %1 d left join %3 h on "
                                 "h.Id=d.MastId where d.%2=:Id")
                      .arg(QLatin1String(r.Table), QLatin1String(r.Column), QLatin1String(r.Head))
                : QStringLiteral("select count(*), min(Code) from %1 where %2=:Id")
                      .arg(QLatin1String(r.Table), QLatin1String(r.Column));
        // One query gives both the count and the lowest Code. For a line table the left join takes
        // the Code from the bill that owns the lines.
        QSqlQuery q = db.Query(sql, {DBParam(QStringLiteral("Id"), id)});
        if (q.next() && q.value(0).toLongLong() > 0) {
            const QString document = DocumentName(QLatin1String(r.Head ? r.Head : r.Table));
            const qlonglong count = q.value(0).toLongLong();
            const QString first = q.value(1).toString();
            // Example: 3 sale rows with lowest code FH001 give "发货单 FH001 等 3 张单据"; a single one
            // gives "发货单 FH001 " with a trailing space; an empty code leaves just the document
            // name.
            QString which = first.isEmpty() ? document : document + QLatin1Char(' ') + first;
            if (count > 1) {
                which += QStringLiteral(" 等 %1 张单据").arg(count);
            } else if (!first.isEmpty()) {
                which += QLatin1Char(' ');
            }
            throw EQzError(QStringLiteral("该资料已被%1引用.").arg(which));
        }
    }
}

bool TMasterSet::SaveRow(const QString& table, int& id, bool update, const QString& updateSql,
                         const QString& insertSql, TDBParams params) {
    TDatabase& db = *Database;
    // A transaction is opened only when none is running, so saves made during an import join the
    // import's transaction.
    const bool own = !db.InTransaction();
    std::optional<TTransaction> tx;
    if (own) {
        tx.emplace(db);
    }
    int key = id;
    // Only inserts need a key. The batch counter is used when one is open; a 0 result means there
    // is none, and NextKey is read instead.
    if (!update) {
        key = TBatchKeys::Next(db, table);
        if (key == 0) {
            key = NextKey(db, table);
        }
    }
    params << DBParam(QStringLiteral("Id"), key);
    const int affected = db.ExecSQL(update ? updateSql : insertSql, params);
    // On this path id is left untouched, so a new record keeps Id 0.
    if (affected != 1) {
        return false; // the own transaction rolls back
    }
    if (tx) {
        tx->Commit();
    }
    // The key is written back only after the commit, so the caller never sees a key whose row was
    // not saved.
    id = key;
    return true;
}

bool TMasterSet::DeleteRow(const QString& table, const QString& sql, int id) {
    TDatabase& db = *Database;
    const bool own = !db.InTransaction();
    std::optional<TTransaction> tx;
    if (own) {
        tx.emplace(db);
    }
    // The check runs in the same transaction just before the delete. If it throws, the Commit
    // below is skipped.
    CheckNotReferenced(db, table, id);
    const int affected = db.ExecSQL(sql, {DBParam(QStringLiteral("Id"), id)});
    if (tx) {
        tx->Commit();
    }
    // A delete that matched no row still commits and then reports false.
    return affected == 1;
}

bool TMasterSet::GuardedDeleteRow(const QString& table, const QString& sql, int id) {
    try {
        return DeleteRow(table, sql, id);
    } catch (const EAbort&) {
        throw;
    } catch (const EQzError& e) {
        ShowIntegrityError(e.Message());
        return false;
    }
}

namespace {
// The innermost open batch. Each constructor pushes itself and its destructor restores m_previous,
// so batches must close in reverse order of opening.
TBatchKeys* g_batch = nullptr;
}

TBatchKeys::TBatchKeys() : m_previous(g_batch) {
    g_batch = this;
}

TBatchKeys::~TBatchKeys() {
    g_batch = m_previous;
}

int TBatchKeys::Next(TDatabase& db, const QString& table) {
    // Even with a batch open, a call outside a transaction gives 0, and SaveRow falls back to
    // NextKey.
    if (!g_batch || !db.InTransaction()) {
        return 0;
    }
    const QString key = table.toLower();
    auto it = g_batch->m_last.find(key);
    if (it == g_batch->m_last.end()) {
        // The first call for a table reads NextKey once; later calls increment. Example: a NextKey
        // of 41 yields 41, 42, 43 for three imported rows. Names are lowered, so Ware and ware
        // share one counter.
        it = g_batch->m_last.insert(key, NextKey(db, table));
        return *it;
    }
    return ++*it;
}

QString FilterQuote(const QString& text) {
    QString t = text;
    // Doubles each single quote: a'b becomes a''b, which keeps the text inside one quoted literal.
    t.replace(QLatin1Char('\''), QLatin1String("''"));
    return t;
}

void TMasterSet::FilterAnyContains(const QString& text,
                                   std::initializer_list<const char*> columns) {
    QString acc;
    // Each pass prefixes the accumulator. For columns Code and Name and text x, the result is " or
    // (Code like '%x%') or (Name like '%x%')". The %% before %3 stays a literal percent sign.
    for (const char* column : columns) {
        acc = QStringLiteral("%1 or (%2 like '%%3%')")
                  .arg(acc, QLatin1String(column), FilterQuote(text));
    }
    // Strips the leading " or ", leaving "(Code like '%x%') or (Name like '%x%')".
    acc.remove(acc.indexOf(QLatin1String(" or ")), 4);
    // Filtering is switched off before the new expression is set. Empty text leaves the expression
    // stored but inactive, so all rows show.
    SetFiltered(false);
    SetFilter(acc.trimmed());
    if (!text.isEmpty()) {
        SetFiltered(true);
    }
}
