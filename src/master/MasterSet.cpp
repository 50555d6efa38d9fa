#include "master/MasterSet.h"

#include "core/Errors.h"
#include "data/BillNumber.h"

#include <QHash>
#include <QList>
#include <QPair>

namespace {

struct TReference {
    const char* Table;
    const char* Column;
};

// Which document columns refer to the rows of a master table.
const QHash<QString, QList<TReference>>& References() {
    static const QHash<QString, QList<TReference>> refs{
        {QStringLiteral("ware"),
         {{"quotationfrmdl", "WareId"},
          {"orderfrmdl", "WareId"},
          {"saledl", "WareId"},
          {"planfrmdl", "WareId"}}},
        {QStringLiteral("client"),
         {{"quotationfrm", "ClientId"},
          {"orderfrm", "ClientId"},
          {"sale", "ClientId"},
          {"slinvfrm", "ClientId"},
          {"receipt", "ClientId"},
          {"shouldin", "ClientId"},
          {"outlay", "ClientId"},
          {"planfrm", "ClientId"}}},
        {QStringLiteral("employee"),
         {{"quotationfrm", "SalemanId"},
          {"orderfrm", "SalemanId"},
          {"sale", "SalemanId"},
          {"outlay", "SalemanId"},
          {"planfrm", "SalemanId"},
          {"slinvfrm", "HandmanId"},
          {"receipt", "HandmanId"},
          {"shouldin", "HandmanId"},
          {"outlay", "HandmanId"}}},
        {QStringLiteral("warehouse"),
         {{"quotationfrm", "HouseId"},
          {"orderfrm", "HouseId"},
          {"sale", "HouseId"},
          {"outlay", "HouseId"},
          {"planfrm", "HouseId"},
          {"receipt", "DeptId"},
          {"shouldin", "DeptId"}}},
        {QStringLiteral("fn_bank"), {{"receipt", "BankId"}, {"outlay", "BankId"}}},
        {QStringLiteral("outlay_item"), {{"outlay", "ItemId"}}},
        {QStringLiteral("shouldin_item"), {{"shouldin", "ItemId"}}},
        {QStringLiteral("orderfrmtype"), {{"orderfrm", "TypeId"}}},
        {QStringLiteral("saletype"), {{"sale", "TypeId"}}},
    };
    return refs;
}

} // namespace

TMasterSet::TMasterSet(TDatabase* db, QObject* parent) : TRecordSet(db, parent) {}

TField* TMasterSet::Add(TFieldKind kind, const QString& name, int size, bool visible,
                        const QString& caption) {
    return AddField(kind, name, size, visible, caption);
}

bool TMasterSet::LocateId(int id) {
    return Active() && Locate(QStringLiteral("Id"), id);
}

void TMasterSet::EditOrAppend(int id, const std::function<void()>& assign) {
    if (!Active()) {
        SetRows({});
    }
    bool found = LocateId(id);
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
    if (refilter) {
        const int key = id;
        SetFiltered(true);
        LocateId(key);
        EnableControls();
    }
}

QVariant TMasterSet::Opt(const std::optional<int>& v) {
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
    const auto it = References().constFind(table.toLower());
    if (it == References().constEnd()) {
        return;
    }
    for (const TReference& r : *it) {
        const QString sql =
            QStringLiteral("select count(*) from %1 where %2=:Id").arg(r.Table, r.Column);
        if (db.ScalarValue(sql, {DBParam(QStringLiteral("Id"), id)}).toInt() > 0) {
            throw EQzError(QStringLiteral("该记录已被表 %1 的 %2 列引用 (Id=%3).")
                               .arg(QLatin1String(r.Table), QLatin1String(r.Column))
                               .arg(id));
        }
    }
}

bool TMasterSet::SaveRow(const QString& table, int& id, bool update, const QString& updateSql,
                         const QString& insertSql, TDBParams params) {
    TDatabase& db = *Database;
    const bool own = !db.InTransaction();
    std::optional<TTransaction> tx;
    if (own) {
        tx.emplace(db);
    }
    int key = id;
    if (!update) {
        key = TBatchKeys::Next(db, table);
        if (key == 0) {
            key = NextKey(db, table);
        }
    }
    params << DBParam(QStringLiteral("Id"), key);
    const int affected = db.ExecSQL(update ? updateSql : insertSql, params);
    if (affected != 1) {
        return false; // the own transaction rolls back
    }
    if (tx) {
        tx->Commit();
    }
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
    CheckNotReferenced(db, table, id);
    const int affected = db.ExecSQL(sql, {DBParam(QStringLiteral("Id"), id)});
    if (tx) {
        tx->Commit();
    }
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
TBatchKeys* g_batch = nullptr;
}

TBatchKeys::TBatchKeys() : m_previous(g_batch) {
    g_batch = this;
}

TBatchKeys::~TBatchKeys() {
    g_batch = m_previous;
}

int TBatchKeys::Next(TDatabase& db, const QString& table) {
    if (!g_batch || !db.InTransaction()) {
        return 0;
    }
    const QString key = table.toLower();
    auto it = g_batch->m_last.find(key);
    if (it == g_batch->m_last.end()) {
        it = g_batch->m_last.insert(key, NextKey(db, table));
        return *it;
    }
    return ++*it;
}

QString FilterQuote(const QString& text) {
    QString t = text;
    t.replace(QLatin1Char('\''), QLatin1String("''"));
    return t;
}
