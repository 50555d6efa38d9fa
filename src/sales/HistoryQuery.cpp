/*
 * Reads the billhist change log and turns it into text for people. Rows are selected either for
 * one bill or through a filter, and the filter's select is also offered as SQL. ChangesText
 * renders each row's Changes JSON: head fields become "field: old → new" pairs ordered by
 * FieldRank, and added, removed and changed lines follow. An optional THistoryNames turns key
 * values into names. It loads a whole lookup table the first time one of its keys is shown and
 * answers later keys from memory.
 */
#include "sales/HistoryQuery.h"

#include "sales/BillHistory.h"
#include "sales/BillStore.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlQuery>
#include <QStringList>
#include <algorithm>

namespace {

// Null, undefined and empty strings all show as 空. Numbers use up to 15 significant digits, so
// 12.5 stays "12.5" and 13.0 shows "13". Arrays and objects have no string value, so they also
// show as 空.
QString ValueText(const QJsonValue& v) {
    if (v.isNull() || v.isUndefined()) {
        return QStringLiteral("空");
    }
    if (v.isDouble()) {
        return QString::number(v.toDouble(), 'g', 15);
    }
    if (v.isBool()) {
        return v.toBool() ? QStringLiteral("是") : QStringLiteral("否");
    }
    const QString s = v.toString();
    return s.isEmpty() ? QStringLiteral("空") : s;
}

// The order people read a bill in; other fields follow by name.
int FieldRank(const QString& field) {
    static const QStringList order{
        QStringLiteral("bizdate"),   QStringLiteral("clientid"),  QStringLiteral("houseid"),
        QStringLiteral("deptid"),    QStringLiteral("salemanid"), QStringLiteral("wareid"),
        QStringLiteral("unitname"),  QStringLiteral("unitrate"),  QStringLiteral("qty"),
        QStringLiteral("price"),     QStringLiteral("discount"),  QStringLiteral("fund"),
        QStringLiteral("dlpayfund"), QStringLiteral("dldisfund"), QStringLiteral("totalfund")};
    // The lookup ignores case. A field not in the list ranks after all of them; for example
    // BizDate ranks 0, Qty 8 and Note 15.
    const int i = int(order.indexOf(field.toLower()));
    return i < 0 ? int(order.size()) : i;
}

// How a value of a field shows: a key as its name when one is known.
struct TValueShow {
    int Kind = -1;
    THistoryNames* Names = nullptr;

    QString operator()(const QString& field, const QJsonValue& v) const {
        // Only numeric values are treated as keys. The double is truncated to qint64 for the
        // lookup, and an unknown field or missing name falls back to the plain value.
        if (Names && v.isDouble()) {
            const QString name = Names->NameOf(Kind, field, qint64(v.toDouble()));
            if (!name.isEmpty()) {
                return name;
            }
        }
        return ValueText(v);
    }
};

// "单价: 12.5 → 13" for each [old, new] pair of the object
QStringList PairsText(const QJsonObject& o, const TValueShow& show) {
    QStringList keys = o.keys();
    // QJsonObject::keys() comes sorted by name and the sort is stable, so fields of equal rank
    // keep that alphabetical order.
    std::stable_sort(keys.begin(), keys.end(), [](const QString& a, const QString& b) {
        return FieldRank(a) < FieldRank(b);
    });
    QStringList out;
    for (const QString& key : keys) {
        // If a value is not a two-element array, at() returns Undefined for each missing side, and
        // ValueText shows that as 空.
        const QJsonArray pair = o.value(key).toArray();
        out << QStringLiteral("%1: %2 → %3")
                   .arg(THistoryQuery::FieldName(key), show(key, pair.at(0)),
                        show(key, pair.at(1)));
    }
    return out;
}

QString LineName(const QJsonObject& line) {
    // A line without an "l" label shows the generic word.
    const QString label = line.value(QStringLiteral("l")).toString();
    return label.isEmpty() ? QStringLiteral("明细") : label;
}

RHistoryRow ReadRow(const QSqlQuery& q, const TColumns& c) {
    RHistoryRow r;
    r.Id = q.value(c["Id"]).toInt();
    r.Kind = q.value(c["Kind"]).toInt();
    r.BillId = q.value(c["BillId"]).toInt();
    r.BillCode = q.value(c["BillCode"]).toString();
    r.Action = q.value(c["Action"]).toString();
    r.LoginId = q.value(c["LoginId"]).toString();
    r.Workstation = q.value(c["Workstation"]).toString();
    r.At = DateTimeOf(q.value(c["At"]));
    r.Changes = q.value(c["Changes"]).toString();
    return r;
}

QList<RHistoryRow> ReadAll(QSqlQuery& q) {
    QList<RHistoryRow> out;
    // A failed or never-run query gives an empty list instead of being read. TColumns is built
    // once per result and resolves the column names for every row.
    if (!q.isActive()) {
        return out;
    }
    const TColumns c(q);
    while (q.next()) {
        out << ReadRow(q, c);
    }
    return out;
}

// OfBill and ListSql both select these columns, so ReadRow finds every name it looks up.
const QString kColumns =
    QStringLiteral("Id, Kind, BillId, BillCode, Action, LoginId, Workstation, At, Changes");

} // namespace

THistoryNames::THistoryNames(TDatabase* db) : m_db(db) {}

QString THistoryNames::NameOf(int kind, const QString& field, qint64 id) {
    // the table and column behind a key; a few keys depend on the kind of bill
    const QString f = field.toLower();
    QString source;
    if (f == QLatin1String("clientid")) {
        source = QStringLiteral("client.Name");
    } else if (f == QLatin1String("salemanid") || f == QLatin1String("handmanid")) {
        source = QStringLiteral("employee.Name");
    } else if (f == QLatin1String("houseid") || f == QLatin1String("deptid")) {
        source = QStringLiteral("warehouse.Name");
    } else if (f == QLatin1String("bankid")) {
        source = QStringLiteral("fn_bank.Name");
    } else if (f == QLatin1String("wareid")) {
        source = QStringLiteral("ware.Code");
    } else if (f == QLatin1String("itemid") && (kind == 3 || kind == 7)) {
        source =
            kind == 3 ? QStringLiteral("shouldin_item.Name") : QStringLiteral("outlay_item.Name");
    } else if (f == QLatin1String("typeid") && (kind == 0 || kind == 1)) {
        source = kind == 0 ? QStringLiteral("orderfrmtype.Name") : QStringLiteral("saletype.Name");
    } else {
        return QString();
    }
    // Fields that share a source (houseid and deptid, salemanid and handmanid) read it once. On
    // the first miss the whole table is loaded; for example clientid runs "select Id, Name from
    // client". The result is cached even when empty, so later ids never query that table again
    // until Clear.
    auto it = m_tables.find(source);
    if (it == m_tables.end()) {
        const qsizetype dot = source.indexOf(QLatin1Char('.'));
        QHash<qint64, QString> names;
        QSqlQuery q = SessionOf(m_db).Query(
            QStringLiteral("select Id, %1 from %2").arg(source.mid(dot + 1), source.left(dot)));
        while (q.next()) {
            names.insert(q.value(0).toLongLong(), q.value(1).toString());
        }
        it = m_tables.insert(source, names);
    }
    // An id absent from the table gives an empty string, which makes TValueShow fall back to the
    // stored number.
    return it->value(id);
}

THistoryQuery::THistoryQuery(TDatabase* db) : m_db(db) {}

QList<RHistoryRow> THistoryQuery::OfBill(int kind, int billId) const {
    // Id desc breaks ties between rows written at the same At.
    QSqlQuery q = SessionOf(m_db).Query(
        QStringLiteral("select %1 from billhist where Kind=:Kind and BillId=:BillId "
                       "order by At desc, Id desc")
            .arg(kColumns),
        {DBParam(QStringLiteral("Kind"), kind), DBParam(QStringLiteral("BillId"), billId)});
    return ReadAll(q);
}

QString THistoryQuery::ListSql(const THistoryFilter& f, TDBParams& params) const {
    QStringList where;
    // params is cleared first, so it holds only the values for this filter's placeholders.
    params.clear();
    if (f.From.isValid()) {
        where << QStringLiteral("At>=:From");
        // From starts at midnight and is inclusive.
        params << DBParam(QStringLiteral("From"), QDateTime(f.From, QTime(0, 0)));
    }
    if (f.To.isValid()) {
        where << QStringLiteral("At<:To");
        // To becomes the next day's midnight compared with a strict <, so everything during the To
        // day is included.
        params << DBParam(QStringLiteral("To"), QDateTime(f.To.addDays(1), QTime(0, 0)));
    }
    if (!f.LoginId.trimmed().isEmpty()) {
        where << QStringLiteral("LoginId=:LoginId");
        params << DBParam(QStringLiteral("LoginId"), f.LoginId.trimmed());
    }
    if (!f.BillCode.trimmed().isEmpty()) {
        where << QStringLiteral("BillCode like :BillCode");
        // The trimmed code is wrapped in % so any bill code containing it matches.
        params << DBParam(QStringLiteral("BillCode"),
                          QLatin1Char('%') + f.BillCode.trimmed() + QLatin1Char('%'));
    }
    if (f.Kind >= 0) {
        where << QStringLiteral("Kind=:Kind");
        params << DBParam(QStringLiteral("Kind"), f.Kind);
    }
    // Action is compared as given, without trimming, unlike LoginId and BillCode.
    if (!f.Action.isEmpty()) {
        where << QStringLiteral("Action=:Action");
        params << DBParam(QStringLiteral("Action"), f.Action);
    }
    // With no conditions the where clause is left out entirely; otherwise the parts are joined
    // with and.
    return QStringLiteral("select %1 from billhist%2 order by At desc, Id desc")
        .arg(kColumns, where.isEmpty()
                           ? QString()
                           : QStringLiteral(" where ") + where.join(QStringLiteral(" and ")));
}

QList<RHistoryRow> THistoryQuery::List(const THistoryFilter& filter) const {
    TDBParams params;
    const QString sql = ListSql(filter, params);
    QSqlQuery q = SessionOf(m_db).Query(sql, params);
    return ReadAll(q);
}

bool THistoryQuery::BillExists(int kind, int billId) const {
    const THistoryKind* k = THistoryWriter::KindOf(kind);
    // An unknown kind gives false without a query. Otherwise the bill exists when the select on
    // the kind's master table yields a valid value.
    return k && SessionOf(m_db)
                    .ScalarValue(QStringLiteral("select Id from %1 where Id=:Id").arg(k->Master),
                                 {DBParam(QStringLiteral("Id"), billId)})
                    .isValid();
}

QString THistoryQuery::KindName(int kind) {
    // Kind numbers not listed give an empty name.
    switch (kind) {
    case 0:
        return QStringLiteral("订货单");
    case 1:
        return QStringLiteral("送货单");
    case 2:
        return QStringLiteral("收款单");
    case 3:
        return QStringLiteral("其他应收单");
    case 5:
        return QStringLiteral("报价单");
    case 6:
        return QStringLiteral("销售发票");
    case 7:
        return QStringLiteral("费用开支单");
    default:
        return QString();
    }
}

QString THistoryQuery::ActionName(const QString& action) {
    static const QHash<QString, QString> names{{HistoryAction::New, QStringLiteral("新增")},
                                               {HistoryAction::Save, QStringLiteral("修改")},
                                               {HistoryAction::Delete, QStringLiteral("删除")},
                                               {HistoryAction::Check, QStringLiteral("审核")},
                                               {HistoryAction::Uncheck, QStringLiteral("反审核")},
                                               {HistoryAction::Restore, QStringLiteral("恢复")}};
    // An unknown action code is shown as stored.
    return names.value(action, action);
}

QString THistoryQuery::FieldName(const QString& field) {
    static const QHash<QString, QString> names{
        {QStringLiteral("bizdate"), QStringLiteral("日期")},
        {QStringLiteral("oldcode"), QStringLiteral("原单号")},
        {QStringLiteral("clientid"), QStringLiteral("客户")},
        {QStringLiteral("salemanid"), QStringLiteral("业务员")},
        {QStringLiteral("houseid"), QStringLiteral("部门")},
        {QStringLiteral("deptid"), QStringLiteral("部门")},
        {QStringLiteral("handmanid"), QStringLiteral("经手人")},
        {QStringLiteral("totalfund"), QStringLiteral("金额合计")},
        {QStringLiteral("note"), QStringLiteral("备注")},
        {QStringLiteral("wareid"), QStringLiteral("货品")},
        {QStringLiteral("warecolor"), QStringLiteral("颜色")},
        {QStringLiteral("waresize"), QStringLiteral("尺码")},
        {QStringLiteral("wareprop"), QStringLiteral("属性")},
        {QStringLiteral("unitname"), QStringLiteral("单位")},
        {QStringLiteral("unitrate"), QStringLiteral("换算率")},
        {QStringLiteral("qty"), QStringLiteral("数量")},
        {QStringLiteral("price"), QStringLiteral("单价")},
        {QStringLiteral("fund"), QStringLiteral("金额")},
        {QStringLiteral("discount"), QStringLiteral("折扣")},
        {QStringLiteral("costprice"), QStringLiteral("成本价")},
        {QStringLiteral("innerprice"), QStringLiteral("内部价")},
        {QStringLiteral("profitrate"), QStringLiteral("提成比例")},
        {QStringLiteral("ordlid"), QStringLiteral("订单明细")},
        {QStringLiteral("dlnote"), QStringLiteral("明细备注")},
        {QStringLiteral("saleid"), QStringLiteral("送货单")},
        {QStringLiteral("salecode"), QStringLiteral("送货单号")},
        {QStringLiteral("saledlid"), QStringLiteral("送货明细")},
        {QStringLiteral("dlpayfund"), QStringLiteral("本次结算")},
        {QStringLiteral("dldisfund"), QStringLiteral("本次折让")},
        {QStringLiteral("prefund"), QStringLiteral("预收款")},
        {QStringLiteral("otherfund"), QStringLiteral("其他款")},
        {QStringLiteral("payfund"), QStringLiteral("结算金额")},
        {QStringLiteral("disfund"), QStringLiteral("折让金额")},
        {QStringLiteral("sign"), QStringLiteral("方向")},
        {QStringLiteral("bankid"), QStringLiteral("银行")},
        {QStringLiteral("itemid"), QStringLiteral("项目")},
        {QStringLiteral("invcode"), QStringLiteral("发票代码")},
        {QStringLiteral("invno"), QStringLiteral("发票号码")},
        {QStringLiteral("invdate"), QStringLiteral("开票日期")},
        {QStringLiteral("ordertype"), QStringLiteral("订单类型")},
        {QStringLiteral("typeid"), QStringLiteral("类型")},
        {QStringLiteral("saletype"), QStringLiteral("销售类型")},
        {QStringLiteral("shipdate"), QStringLiteral("交货日期")}};
    // Lookup uses the lowercase name, and an unknown field returns its stored name unchanged. For
    // example "Qty" gives 数量 and "Foo" gives Foo.
    return names.value(field.toLower(), field);
}

QString THistoryQuery::ChangesText(const QString& changesJson, int kind, THistoryNames* names) {
    // Blank text gives an empty result. Text that is not a JSON object parses to an empty object,
    // adds no parts and so also ends as an empty string.
    if (changesJson.trimmed().isEmpty()) {
        return QString();
    }
    const TValueShow show{kind, names};
    const QJsonObject o = QJsonDocument::fromJson(changesJson.toUtf8()).object();
    QStringList parts;
    // The parts come in this order, joined with "; ": line counts, head pairs, added lines,
    // removed lines, changed lines.
    if (o.contains(QStringLiteral("lines"))) {
        parts << QStringLiteral("明细 %1 行").arg(o.value(QStringLiteral("lines")).toInt());
    }
    // a deleted bill as kept for the recycle bin
    const QJsonArray deletedLines =
        o.value(QStringLiteral("deleted")).toObject().value(QStringLiteral("lines")).toArray();
    if (!deletedLines.isEmpty()) {
        parts << QStringLiteral("明细 %1 行").arg(deletedLines.size());
    }
    parts << PairsText(o.value(QStringLiteral("head")).toObject(), show);
    // Added lines show only the listed amounts and the unit, in this fixed order and as plain
    // values without name lookup. For example {"l":"A01","v":{"Qty":2,"Price":3.5}} gives 增加
    // A01(数量 2, 单价 3.5).
    for (const QJsonValue& v : o.value(QStringLiteral("added")).toArray()) {
        const QJsonObject line = v.toObject();
        const QJsonObject values = line.value(QStringLiteral("v")).toObject();
        QStringList shown;
        for (const char* key : {"Qty", "Price", "Fund", "UnitName", "dlPayFund", "dlDisFund"}) {
            const QString k = QLatin1String(key);
            if (values.contains(k)) {
                shown << FieldName(k) + QLatin1Char(' ') + ValueText(values.value(k));
            }
        }
        parts << QStringLiteral("增加 %1").arg(LineName(line)) +
                     (shown.isEmpty()
                          ? QString()
                          : QStringLiteral("(%1)").arg(shown.join(QStringLiteral(", "))));
    }
    // Removed lines show only their label.
    for (const QJsonValue& v : o.value(QStringLiteral("removed")).toArray()) {
        parts << QStringLiteral("删除 %1").arg(LineName(v.toObject()));
    }
    // Changed lines carry old/new pairs under "v". They are rendered like the head's pairs and
    // joined with commas after the line's label.
    for (const QJsonValue& v : o.value(QStringLiteral("changed")).toArray()) {
        const QJsonObject line = v.toObject();
        parts << QStringLiteral("%1 %2").arg(
            LineName(line),
            PairsText(line.value(QStringLiteral("v")).toObject(), show).join(QStringLiteral(", ")));
    }
    return parts.join(QStringLiteral("; "));
}
