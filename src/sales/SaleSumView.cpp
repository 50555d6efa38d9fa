/*
 * Builds sales summaries per client, department, salesman, goods, category or district, split into
 * months, quarters, weekdays and a total. TSaleCords reads delivery lines under the TSaleWhere
 * criteria it shares with the view. Search loads one row per line, and SumByPeriod returns sums
 * per key, month and weekday in whole cents. Each TSaleSumView subclass declares its key and name
 * fields, names its ItemFld and calls DeclarePeriods. Its Calculate passes a list query of items
 * to Summarise. Summarise merges the grouped sums into the listed rows and appends a row for each
 * key the list lacks.
 */
#include "sales/SaleSumView.h"

#include "core/Common.h"
#include "core/Errors.h"
#include "data/Database.h"
#include "data/SqlDialect.h"
#include "data/SqliteRows.h"
#include "data/StampFields.h"
#include "sales/SalesOptions.h"
#include "sales/SumBy.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>
#include <array>
#include <cmath>
#include <sqlite3.h>
#include <vector>

namespace {
using K = TFieldKind;

// An absent value and a Null value are treated alike.
bool IsNull(const QVariant& v) {
    return !v.isValid() || v.isNull();
}

// The category (or district) criterion as a prefix match on a code column.
QString CodePrefix(const QString& column, const TField* code) {
    // Callers treat an empty result as "no code criterion".
    QString c;
    TCustomWhere::AddPrefix(c, column, code);
    return c;
}
} // namespace

// ---------------------------------------------------------------------------------- source lines

TSaleCords::TSaleCords(TDatabase* db, QObject* parent) : TQuerySet(db, parent) {
    BizDateFld = AddField(K::DateTime, QStringLiteral("BizDate"), -1, true, QStringLiteral("日期"));
    QtyFld = AddField(K::Float, QStringLiteral("Qty"), -1, true, QStringLiteral("数量"));
    FundFld = AddField(K::Float, QStringLiteral("Fund"), -1, true, QStringLiteral("金额"));
    CostFld = AddField(K::Float, QStringLiteral("Cost"), -1, false, QString());
    // Search fills Monthx from the parsed date rather than from a query column.
    MonthxFld = AddField(K::Integer, QStringLiteral("Monthx"), -1, true, QStringLiteral("Month"));
    MonthxFld->SetCalculated(true);
    WareIdFld = AddField(K::Integer, QStringLiteral("WareId"), -1, false, QString());
    HouseIdFld = AddField(K::Integer, QStringLiteral("HouseId"), -1, false, QString());
    SalemanIdFld = AddField(K::Integer, QStringLiteral("SalemanId"), -1, false, QString());
    ClientIdFld = AddField(K::Integer, QStringLiteral("ClientId"), -1, false, QString());
    WarecataCodeFld = AddField(K::WideString, QStringLiteral("WarecataCode"), 50, false, QString());
    DistCodeFld = AddField(K::WideString, QStringLiteral("DistCode"), 50, false, QString());
}

// The conditions assume the aliases m for the bill, d for its line and w for the goods. Each
// condition is appended as " and ...", and unset criteria add nothing.
QString TSaleCords::Conditions(TDatabase& db, TSaleWhere& w) const {
    QString c;
    TCustomWhere::AddDateFrom(c, db, QStringLiteral("m.BizDate"), w.BeginDateFld);
    TCustomWhere::AddDateTo(c, db, QStringLiteral("m.BizDate"), w.EndDateFld);
    TCustomWhere::AddKey(c, QStringLiteral("m.ClientId"), w.ClientIdFld);
    const QString district = CodePrefix(QStringLiteral("i.Code"), w.DistCodeFld);
    if (!district.isEmpty()) {
        // the client's district and every district below it
        c += QStringLiteral(" and m.ClientId in (select c.Id from client c inner join districts i "
                            "on i.Id=c.DistrictId where 1=1%1)")
                 .arg(district);
    }
    TCustomWhere::AddKey(c, QStringLiteral("m.HouseId"), w.HouseIdFld);
    TCustomWhere::AddKey(c, QStringLiteral("m.SalemanId"), w.SalemanIdFld);
    TCustomWhere::AddKey(c, QStringLiteral("m.TypeId"), w.TypeIdFld);
    TCustomWhere::AddKey(c, QStringLiteral("d.WareId"), w.WareIdFld);
    const QString category = CodePrefix(QStringLiteral("Code"), w.WareClassIdFld);
    if (!category.isEmpty()) {
        // the category and every category below it
        c += QStringLiteral(" and w.ClassId in (select Id from wareclass where 1=1%1)")
                 .arg(category);
    }
    TCustomWhere::AddContains(c, QStringLiteral("w.Code"), w.WareCodeXFld);
    TCustomWhere::AddContains(c, QStringLiteral("w.LookId"), w.WareLookIdXFld);
    TCustomWhere::AddContains(c, QStringLiteral("w.Name"), w.WareNameXFld);
    return c;
}

// The caller supplies the grouping key expression and any joins it needs. Each returned entry is
// one key, month and weekday with the rounded amounts summed. Without a shared criteria set, an
// empty TSaleWhere is used, which puts no limit on the lines.
QVector<TSaleCords::TPeriodSum> TSaleCords::SumByPeriod(const QString& key, const QString& joins) {
    TSaleWhere none;
    TSaleWhere& w = m_where ? *m_where : none;
    w.ApplyEdit();
    TDatabase& db = Db();
    const TEngine e = db.Engine();
    const QString month = TSqlDialect::MonthOf(e, QStringLiteral("m.BizDate"));
    const QString weekday = TSqlDialect::WeekdayOf(e, QStringLiteral("m.BizDate"));
    // quantity × price (the discount not applied), rounded per line as the walk over the
    // lines did
    const QString cents = TSqlDialect::Cents(e, QStringLiteral("t.Sign*d.Qty*d.Price"));
    const QString sql =
        QStringLiteral("select %1 as K, %2 as M, %3 as W, sum(%4) as C from sale m "
                       "inner join saledl d on m.Id=d.MastId inner join saletype t on "
                       "t.Id=m.TypeId inner join ware w on w.Id=d.WareId%5 where 1=1%6 "
                       "group by %1, %2, %3")
            .arg(key, month, weekday, cents, joins, Conditions(db, w));
    QVector<TPeriodSum> out;
    try {
        // A non-null handle selects the direct SQLite path. An integer key becomes an int, any
        // other non-null key becomes text, and a Null key stays invalid.
        if (TSqliteRows::HandleOf(db)) {
            // the file engine's rows straight from its library: no driver variants per value
            TSqliteRows q(db, sql, {});
            while (q.Next()) {
                TPeriodSum s;
                const int t = q.Type(0);
                if (t == SQLITE_INTEGER) {
                    s.Key = int(q.Int(0));
                } else if (t != SQLITE_NULL) {
                    s.Key = q.Text(0);
                }
                s.Month = int(q.Int(1));
                s.Weekday = int(q.Int(2));
                s.Cents = q.Int(3);
                out << s;
            }
            return out;
        }
        QSqlQuery q = db.Query(sql);
        while (q.next()) {
            TPeriodSum s;
            s.Key = IsNull(q.value(0)) ? QVariant() : q.value(0);
            s.Month = q.value(1).toInt();
            s.Weekday = q.value(2).toInt();
            // Some drivers return the sum as a double, so it is rounded back to whole cents.
            s.Cents = IsNull(q.value(3)) ? 0 : qint64(std::llround(q.value(3).toDouble()));
            out << s;
        }
        // A failure that only shows after the last row is raised here and reported through the
        // same catch.
        if (q.lastError().isValid()) {
            throw EDatabaseError(q.lastError().text(), sql);
        }
    } catch (const EQzError& e) {
        AbortWithSqlError(sql, e);
    }
    return out;
}

// Loads one row per delivery line matching the criteria and returns the row count. It also records
// each row's weekday for Weekday.
int TSaleCords::Search() {
    TSaleWhere none;
    TSaleWhere& w = m_where ? *m_where : none;
    w.ApplyEdit();
    TDatabase& db = Db();
    const QString c = Conditions(db, w);
    // The line's amount is quantity × price: the discount is not applied here. The category
    // and district codes come from the two small tables read once below: joining them to
    // every line costs the file engine more than the rest of the statement. The date comes as
    // text on both engines, so that each distinct date is converted once.
    const QString sql =
        QStringLiteral("select cast(m.BizDate as varchar) as BizDate, t.Sign*d.Qty as Qty, "
                       "t.Sign*d.Qty*d.Price as Fund, "
                       "0.01 as Cost, d.WareId, m.HouseId, m.ClientId, m.SalemanId, "
                       "w.ClassId from sale m inner join saledl d on m.Id=d.MastId "
                       "inner join saletype t on t.Id=m.TypeId "
                       "inner join ware w on w.Id=d.WareId where 1=1%1")
            .arg(c);
    QVector<QVector<QVariant>> rows;
    QVector<quint8> weekdays;
    try {
        // Rows with a Null code are dropped. A later lookup of their id then yields an invalid
        // QVariant, which leaves the field Null.
        auto codes = [&db](const QString& statement) {
            QHash<int, QVariant> out;
            QSqlQuery q = db.Query(statement);
            while (q.next()) {
                if (!IsNull(q.value(1))) {
                    out.insert(q.value(0).toInt(), QVariant(q.value(1).toString()));
                }
            }
            return out;
        };
        const QHash<int, QVariant> cataCode =
            codes(QStringLiteral("select Id, Code from wareclass"));
        const QHash<int, QVariant> distCode =
            codes(QStringLiteral("select c.Id, i.Code from client c inner join districts i on "
                                 "i.Id=c.DistrictId"));
        // a year of lines holds a few hundred dates: each text is parsed and placed once
        struct TDay {
            QVariant Date;
            QVariant Month;
            quint8 Weekday = 0;
        };
        // A value that does not parse leaves Date and Month Null and Weekday 0.
        auto dayOf = [](const QVariant& raw) {
            TDay day;
            const QDateTime dt = TDatabase::ParseDateTime(raw);
            if (dt.isValid()) {
                day.Date = dt;
                day.Month = dt.date().month();
                day.Weekday = quint8(dt.date().dayOfWeek());
            }
            return day;
        };
        QHash<QString, TDay> textDays;
        auto number = [](const QVariant& v) {
            return IsNull(v) ? QVariant() : QVariant(v.toDouble());
        };
        auto key = [](const QVariant& v) { return IsNull(v) ? QVariant() : QVariant(v.toInt()); };
        QSqlQuery q = db.Query(sql);
        const int n = FieldCount();
        while (q.next()) {
            const QVariant raw = q.value(0);
            TDay day;
            // Text dates are parsed once each and reused from textDays. Any other non-null value
            // is parsed on every row.
            if (raw.typeId() == QMetaType::QString) {
                const QString text = raw.toString();
                auto it = textDays.constFind(text);
                if (it == textDays.constEnd()) {
                    it = textDays.insert(text, dayOf(raw));
                }
                day = *it;
            } else if (!IsNull(raw)) {
                day = dayOf(raw);
            }
            QVector<QVariant> row(n);
            row[BizDateFld->Index()] = day.Date;
            row[MonthxFld->Index()] = day.Month;
            row[QtyFld->Index()] = number(q.value(1));
            row[FundFld->Index()] = number(q.value(2));
            row[CostFld->Index()] = number(q.value(3));
            row[WareIdFld->Index()] = key(q.value(4));
            row[HouseIdFld->Index()] = key(q.value(5));
            const QVariant client = key(q.value(6));
            row[ClientIdFld->Index()] = client;
            row[SalemanIdFld->Index()] = key(q.value(7));
            const QVariant classId = q.value(8);
            if (!IsNull(classId)) {
                // A class id missing from the table yields a Null code.
                row[WarecataCodeFld->Index()] = cataCode.value(classId.toInt());
            }
            if (!IsNull(client)) {
                row[DistCodeFld->Index()] = distCode.value(client.toInt());
            }
            rows << std::move(row);
            // m_weekdays stays parallel to the rows in load order, one entry per row.
            weekdays << day.Weekday;
        }
        if (q.lastError().isValid()) {
            throw EDatabaseError(q.lastError().text(), sql);
        }
    } catch (const EQzError& e) {
        // as every record set: show the statement and end the operation silently
        Close();
        AbortWithSqlError(sql, e);
    }
    m_weekdays = std::move(weekdays);
    // Controls are disabled around SetRows so attached views are not updated row by row.
    DisableControls();
    SetRows(std::move(rows));
    EnableControls();
    return RecordCount();
}

// Weekdays are stored by load position. The row is first mapped to its bookmark so that sorting or
// filtering does not shift it. An out-of-range position yields 0.
int TSaleCords::Weekday(int row) const {
    const TBookmark physical = BookmarkAt(row);
    return physical >= 0 && physical < m_weekdays.size() ? m_weekdays[physical] : 0;
}

// ---------------------------------------------------------------------------------- base view

TSaleSumView::TSaleSumView(TDatabase* db, QObject* parent)
    : TQzClientDataSet(parent), m_db(db), m_where(new TSaleWhere(this)),
      m_cords(new TSaleCords(db, this)) {
    // The cords read the view's own criteria, so editing Where() changes what Summarise sums.
    m_cords->SetWhere(m_where);
}

TDatabase& TSaleSumView::Db() const {
    return SessionOf(m_db);
}

// Subclasses call this after declaring their own fields, which puts the 24 period fields last.
// Indices 0-11 are the months, 12-15 the quarters, 16-22 Monday to Sunday and 23 the total.
// ShowColumns and Summarise both rely on this layout.
void TSaleSumView::DeclarePeriods() {
    static const char* const kNames[kPeriods] = {
        "JanFund", "FebFund", "MarFund", "AprFund", "MayFund", "JunFund", "JulFund", "AugFund",
        "SepFund", "OctFund", "NovFund", "DecFund", "SprFund", "SumFund", "AutFund", "WinFund",
        "MonFund", "TueFund", "WedFund", "ThuFund", "FriFund", "SatFund", "SunFund", "TotFund"};
    static const char* const kCaptions[kPeriods] = {
        "一月份|销售额",   "二月份|销售额",   "三月份|销售额", "四月份|销售额", "五月份|销售额",
        "六月份|销售额",   "七月份|销售额",   "八月份|销售额", "九月份|销售额", "十月份|销售额",
        "十一月份|销售额", "十二月份|销售额", "一季度",        "二季度",        "三季度",
        "四季度",          "星期一",          "星期二",        "星期三",        "星期四",
        "星期五",          "星期六",          "星期日",        "合计|销售额"};
    for (int i = 0; i < kPeriods; ++i) {
        m_period[i] = AddFieldDef(K::Float, QString::fromLatin1(kNames[i]),
                                  QString::fromUtf8(kCaptions[i]), true, 0);
    }
    TotFundFld = m_period[kPeriods - 1];
    CreateDataSet();
}

// The total column is always shown. The reset is signalled only while controls are enabled.
void TSaleSumView::ShowColumns(bool months, bool quarters, bool weekdays) {
    for (int i = 0; i < 12; ++i) {
        m_period[i]->SetVisible(months);
    }
    for (int i = 12; i < 16; ++i) {
        m_period[i]->SetVisible(quarters);
    }
    for (int i = 16; i < 23; ++i) {
        m_period[i]->SetVisible(weekdays);
    }
    TotFundFld->SetVisible(true);
    // the grid takes its columns anew
    if (!ControlsDisabled()) {
        emit modelReset();
    }
}

void TSaleSumView::Reset() {
    Close();
    CreateDataSet();
}

// Column i of listSql goes to listFields[i]. keyField must be among those fields so its value can
// be matched against the grouped keys.
void TSaleSumView::Summarise(const QString& listSql, const QList<TField*>& listFields,
                             TField* keyField, const QString& cordsKey, const QString& joins,
                             TField* sortField, TField* zeroField) {
    // The sums are read before Reset closes and recreates the dataset.
    const QVector<TSaleCords::TPeriodSum> groups = m_cords->SumByPeriod(cordsKey, joins);
    Reset();
    DisableControls();
    try {
        QVector<QVector<QVariant>> rows;
        {
            QSqlQuery q = Db().Query(listSql);
            while (q.next()) {
                QVector<QVariant> row(FieldCount());
                for (int i = 0; i < listFields.size(); ++i) {
                    row[listFields[i]->Index()] = q.value(i);
                }
                rows << std::move(row);
            }
        }
        if (sortField) {
            // by code in character order on both engines (the server would use its collation)
            const int s = sortField->Index();
            // QString comparison orders by character code. The stable sort keeps the Id order of
            // equal codes.
            std::stable_sort(rows.begin(), rows.end(),
                             [s](const QVector<QVariant>& a, const QVector<QVariant>& b) {
                                 return a[s].toString() < b[s].toString();
                             });
        }
        // One hash look-up per line instead of a locate: the same row is found.
        const bool textKey = keyField->Kind() != K::Integer;
        const int key = keyField->Index();
        QHash<int, int> byId;
        QHash<QString, int> byCode;
        int nullRow = -1;
        // Walking backwards lets earlier rows overwrite later ones. For example, rows 2 and 5 with
        // key 7 leave byId[7] = 2.
        for (int r = int(rows.size()) - 1; r >= 0; --r) { // the first of equal keys wins
            const QVariant& v = rows[r][key];
            if (IsNull(v)) {
                nullRow = r;
            } else if (textKey) {
                byCode.insert(v.toString(), r);
            } else {
                byId.insert(v.toInt(), r);
            }
        }
        const int listed = int(rows.size());
        std::vector<std::array<double, kPeriods>> sums(size_t(listed),
                                                       std::array<double, kPeriods>{});
        std::vector<quint32> touched(size_t(listed), 0);
        // A key the list lacks gets a new row appended, with the text "其他Id=" and the key in
        // ItemFld. All Null keys share one such row, shown as Id 0 when the key is an integer. A
        // -1 placeholder is inserted first so the new row's index can be written through the
        // pointer.
        auto rowOf = [&](const QVariant& v) {
            int* found = nullptr;
            if (IsNull(v)) {
                found = &nullRow;
            } else if (textKey) {
                auto it = byCode.find(v.toString());
                if (it == byCode.end()) {
                    it = byCode.insert(v.toString(), -1);
                }
                found = &*it;
            } else {
                auto it = byId.find(v.toInt());
                if (it == byId.end()) {
                    it = byId.insert(v.toInt(), -1);
                }
                found = &*it;
            }
            if (*found < 0) {
                QVector<QVariant> row(FieldCount());
                row[key] = IsNull(v) ? QVariant() : v;
                row[ItemFld->Index()] =
                    textKey ? QStringLiteral("其他Id=%1").arg(v.toString())
                            : QStringLiteral("其他Id=%1").arg(IsNull(v) ? 0 : v.toInt());
                if (zeroField) {
                    row[zeroField->Index()] = 0;
                }
                *found = int(rows.size());
                rows << std::move(row);
                sums.emplace_back();
                touched.push_back(0);
            }
            return *found;
        };

        // whole cents add up exactly; the figures are those of adding every line rounded
        std::vector<std::array<qint64, kPeriods>> cents(sums.size(),
                                                        std::array<qint64, kPeriods>{});
        const int count = int(groups.size());
        // For example, 250 groups give a step of 2, so progress is reported every second group and
        // at the end. Fewer than 200 groups report on every group.
        const int step = qMax(1, count / 100); // the caller's progress display, about 1 %
        for (int i = 0; i < count; ++i) {
            const TSaleCords::TPeriodSum& g = groups[i];
            const QVariant key = IsNull(g.Key) ? QVariant()
                                 : textKey     ? QVariant(g.Key.toString())
                                               : QVariant(g.Key.toInt());
            const int r = rowOf(key);
            // rowOf may have appended rows, so the cents table grows to match.
            if (cents.size() < sums.size()) {
                cents.resize(sums.size(), std::array<qint64, kPeriods>{});
            }
            auto& s = cents[size_t(r)];
            auto add = [&](int period) {
                s[size_t(period)] += g.Cents;
                // Each bit marks a period that received at least one group, and 24 bits fit in 32.
                touched[size_t(r)] |= 1u << period;
            };
            // For example, Month 5 with Weekday 3 adds to index 4 (the month), 12 + 4/3 = 13 (the
            // second quarter), 16 + 2 = 18 (the third weekday) and 23 (the total).
            if (g.Month > 0) { // lines without a date count in the total only
                add(g.Month - 1);
                add(12 + (g.Month - 1) / 3);
                if (g.Weekday > 0) {
                    add(16 + g.Weekday - 1);
                }
            }
            add(kPeriods - 1);
            if ((i + 1) % step == 0 || i + 1 == count) {
                DoProgress(count, i + 1, QString());
            }
        }
        cents.resize(sums.size(), std::array<qint64, kPeriods>{});
        for (size_t r = 0; r < sums.size(); ++r) {
            for (int p = 0; p < kPeriods; ++p) {
                // For example, 12345 cents become 123.45.
                sums[r][size_t(p)] = double(cents[r][size_t(p)]) / 100.0;
            }
        }
        for (int r = 0; r < int(rows.size()); ++r) {
            for (int p = 0; p < kPeriods; ++p) {
                // Periods with no sales stay Null rather than showing 0.
                if (touched[size_t(r)] & (1u << p)) {
                    rows[r][m_period[p]->Index()] = sums[size_t(r)][size_t(p)];
                }
            }
        }
        // the unlisted rows by key, so that both engines give them in one order
        std::stable_sort(rows.begin() + listed, rows.end(),
                         [key, textKey](const QVector<QVariant>& a, const QVector<QVariant>& b) {
                             if (IsNull(a[key]) || IsNull(b[key])) {
                                 return IsNull(a[key]) && !IsNull(b[key]);
                             }
                             return textKey ? a[key].toString() < b[key].toString()
                                            : a[key].toInt() < b[key].toInt();
                         });
        LoadRows(std::move(rows));
        m_cords->Close();
        First();
    } catch (...) {
        m_cords->Close();
        EnableControls();
        throw;
    }
    EnableControls();
}

// ---------------------------------------------------------------------------------- members

TSaleSumClient::TSaleSumClient(TDatabase* db, QObject* parent) : TSaleSumView(db, parent) {
    AddKeyNameDefs(*this, ClientIdFld, ClientNameFld, QStringLiteral("Client"), 50,
                   QStringLiteral("客户名称"));
    ClientLinkmanFld = AddFieldDef(K::WideString, QStringLiteral("ClientLinkman"),
                                   QStringLiteral("联系人"), true, 30);
    ClientLinktelFld = AddFieldDef(K::WideString, QStringLiteral("ClientLinktel"),
                                   QStringLiteral("联系电话"), true, 50);
    // The item column is the one that carries the "其他Id=" text for keys not listed.
    ItemFld = ClientNameFld;
    DeclarePeriods();
}

void TSaleSumClient::Calculate() {
    Where()->ApplyEdit();
    QString c;
    // The list holds only the chosen client when one is set, otherwise every client.
    TCustomWhere::AddKey(c, QStringLiteral("Id"), Where()->ClientIdFld);
    Summarise(
        QStringLiteral("select Id, Name, Linkman, Tel from client where 1=1%1 order by Id").arg(c),
        {ClientIdFld, ClientNameFld, ClientLinkmanFld, ClientLinktelFld}, ClientIdFld,
        QStringLiteral("m.ClientId"));
}

TSaleSumHouse::TSaleSumHouse(TDatabase* db, QObject* parent) : TSaleSumView(db, parent) {
    AddKeyNameDefs(*this, HouseIdFld, HouseNameFld, QStringLiteral("House"), 30,
                   QStringLiteral("仓库"));
    ItemFld = HouseNameFld;
    DeclarePeriods();
}

// The sums still obey the department criterion through TSaleCords::Conditions. Departments outside
// it are listed with empty period cells.
void TSaleSumHouse::Calculate() {
    // every department, whatever the criteria
    Summarise(QStringLiteral("select Id, Name from warehouse order by Id"),
              {HouseIdFld, HouseNameFld}, HouseIdFld, QStringLiteral("m.HouseId"));
}

TSaleSumSaleman::TSaleSumSaleman(TDatabase* db, QObject* parent) : TSaleSumView(db, parent) {
    AddKeyNameDefs(*this, SalemanIdFld, SalemanNameFld, QStringLiteral("Saleman"), 30,
                   QStringLiteral("业务员"));
    ItemFld = SalemanNameFld;
    DeclarePeriods();
}

void TSaleSumSaleman::Calculate() {
    Where()->ApplyEdit();
    QString c;
    TCustomWhere::AddKey(c, QStringLiteral("Id"), Where()->SalemanIdFld);
    Summarise(QStringLiteral("select Id, Name from employee where 1=1%1 order by Id").arg(c),
              {SalemanIdFld, SalemanNameFld}, SalemanIdFld, QStringLiteral("m.SalemanId"));
}

TSaleSumWare::TSaleSumWare(TDatabase* db, QObject* parent) : TSaleSumView(db, parent) {
    const TSalesOptions& o = SalesOptions();
    WareIdFld = AddFieldDef(K::Integer, QStringLiteral("WareId"), QString(), false, 0);
    WareCodeFld =
        AddFieldDef(K::WideString, QStringLiteral("WareCode"), QStringLiteral("货号"), true, 30);
    WareNameFld =
        AddFieldDef(K::WideString, QStringLiteral("WareName"), o.WareNameCaption, true, 50);
    WarePartNoFld =
        AddFieldDef(K::WideString, QStringLiteral("WarePartNo"), o.WarePartNoCaption, true, 200);
    WareBrandFld =
        AddFieldDef(K::WideString, QStringLiteral("WareBrand"), o.WareBrandCaption, true, 50);
    WarePackageFld =
        AddFieldDef(K::WideString, QStringLiteral("WarePackage"), o.WarePackageCaption, true, 50);
    WareUnitFld =
        AddFieldDef(K::WideString, QStringLiteral("WareUnit"), QStringLiteral("单位"), true, 10);
    ItemFld = WareNameFld;
    DeclarePeriods();
}

// The list follows the category, with its sub-categories, and the goods criteria. The rows are
// then reordered by goods code.
void TSaleSumWare::Calculate() {
    Where()->ApplyEdit();
    QString c;
    const QString cata = CodePrefix(QStringLiteral("Code"), Where()->WareClassIdFld);
    if (!cata.isEmpty()) {
        // goods of the category and of every category below it
        c += QStringLiteral(" and ClassId in (select Id from wareclass where 1=1%1)").arg(cata);
    }
    TCustomWhere::AddKey(c, QStringLiteral("Id"), Where()->WareIdFld);
    Summarise(QStringLiteral("select Id, Code, Name, PartNo, Brand, Package, [Unit] from ware "
                             "where 1=1%1 order by Id")
                  .arg(c),
              {WareIdFld, WareCodeFld, WareNameFld, WarePartNoFld, WareBrandFld, WarePackageFld,
               WareUnitFld},
              WareIdFld, QStringLiteral("d.WareId"), QString(), WareCodeFld);
}

TSaleSumWarecata::TSaleSumWarecata(TDatabase* db, QObject* parent) : TSaleSumView(db, parent) {
    WarecataIdFld = AddFieldDef(K::Integer, QStringLiteral("WarecataId"), QString(), false, 0);
    WarecataCodeFld =
        AddFieldDef(K::WideString, QStringLiteral("WarecataCode"), QString(), false, 50);
    WarecataNameFld = AddFieldDef(K::WideString, QStringLiteral("WarecataName"),
                                  QStringLiteral("类别"), true, 100);
    ItemFld = WarecataNameFld;
    DeclarePeriods();
}

// The key is the text code from l, the wareclass joined to each line's goods. Rows appended for
// codes not listed get 0 in WarecataId.
void TSaleSumWarecata::Calculate() {
    Where()->ApplyEdit();
    // the exact code is matched: a sub-category's sales stay on its own row
    Summarise(QStringLiteral("select Id, Code, Name from wareclass%1 order by Id")
                  .arg(TCustomWhere::WhereClause(
                      CodePrefix(QStringLiteral("Code"), Where()->WareClassIdFld))),
              {WarecataIdFld, WarecataCodeFld, WarecataNameFld}, WarecataCodeFld,
              QStringLiteral("l.Code"), QStringLiteral(" left join wareclass l on l.Id=w.ClassId"),
              WarecataCodeFld, WarecataIdFld);
}

TSaleSumDistrict::TSaleSumDistrict(TDatabase* db, QObject* parent) : TSaleSumView(db, parent) {
    DistIdFld = AddFieldDef(K::Integer, QStringLiteral("DistId"), QString(), false, 0);
    DistCodeFld = AddFieldDef(K::WideString, QStringLiteral("DistCode"), QString(), false, 50);
    DistNameFld =
        AddFieldDef(K::WideString, QStringLiteral("DistName"), QStringLiteral("地区"), true, 100);
    ItemFld = DistNameFld;
    DeclarePeriods();
}

// Lines are keyed by their client's district code. Lines whose client or district is missing fall
// into the single row for a Null key.
void TSaleSumDistrict::Calculate() {
    Where()->ApplyEdit();
    Summarise(QStringLiteral("select Id, Code, Name from districts%1 order by Id")
                  .arg(TCustomWhere::WhereClause(
                      CodePrefix(QStringLiteral("Code"), Where()->DistCodeFld))),
              {DistIdFld, DistCodeFld, DistNameFld}, DistCodeFld, QStringLiteral("i.Code"),
              QStringLiteral(" left join client c on c.Id=m.ClientId left join districts i on "
                             "i.Id=c.DistrictId"),
              DistCodeFld, DistIdFld);
}
