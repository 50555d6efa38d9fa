#pragma once
#include "data/Database.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>

// One row of the bills' change history.
struct RHistoryRow {
    int Id = 0;
    int Kind = 0;
    int BillId = 0;
    QString BillCode;
    QString Action;
    QString LoginId;
    QString Workstation;
    QDateTime At;
    QString Changes; // compact JSON as written
};

// What the all-bills history lists: a period (both ends included, a null date leaves that end
// open), an operator and a bill number (contained); empty parts do not filter.
struct THistoryFilter {
    QDate From;
    QDate To;
    QString LoginId;
    QString BillCode;
    int Kind = -1;  // -1: every kind
    QString Action; // empty: every action
};

// The names behind the keys a history shows (client, salesman, department, goods...): each
// table is read once, when a value of it is first shown, so a long list costs a few
// statements in all.
class THistoryNames {
public:
    explicit THistoryNames(TDatabase* db = nullptr);
    // The name of key id of field (as stored, any case) in a bill of kind; empty when the
    // field is no key or the row is gone.
    QString NameOf(int kind, const QString& field, qint64 id);
    // Forgets what was read (names may have changed since).
    void Clear() { m_tables.clear(); }

private:
    TDatabase* m_db;
    QHash<QString, QHash<qint64, QString>> m_tables; // by "table.column"
};

// Reads the history and renders it for people. Deleted bills keep their rows.
class THistoryQuery {
public:
    explicit THistoryQuery(TDatabase* db = nullptr);

    // The rows of one bill, newest first.
    QList<RHistoryRow> OfBill(int kind, int billId) const;
    // The select of the all-bills list, newest first (for a grid model over the database).
    QString ListSql(const THistoryFilter& filter, TDBParams& params) const;
    QList<RHistoryRow> List(const THistoryFilter& filter) const;
    // Whether the bill is still stored (history outlives deleted bills).
    bool BillExists(int kind, int billId) const;

    // "送货单", "收款单"...; empty for an unknown kind.
    static QString KindName(int kind);
    // "保存", "新增", "删除", "审核", "反审核".
    static QString ActionName(const QString& action);
    // The changes as Chinese text, e.g. "单价: 12.5 → 13"; parts separated by "; ". With names,
    // keys of a bill of kind show as names ("客户: 华联 → 大成"), else as stored.
    static QString ChangesText(const QString& changesJson, int kind = -1,
                               THistoryNames* names = nullptr);
    // The Chinese name of a stored field.
    static QString FieldName(const QString& field);

private:
    TDatabase* m_db;
};
