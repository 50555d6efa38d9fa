/*
 * Fills an empty database with repeatable random demonstration data inside one transaction. It
 * writes master data first (warehouses, employees, order types, two operators, districts, goods
 * categories, packing units, goods and clients), then quotations, orders and delivery bills. The
 * deliveries draw on open order lines held in memory, and their totals feed GenerateMoneyDemo for
 * the money documents. Most values come from one TRandom seeded with opt.Seed, so the order of its
 * draws fixes the data; dates and the money side use generators seeded from opt.Seed plus an
 * offset. A company row goes in before the commit, and ANALYZE follows it; the row counts come
 * back in a TDemoSummary.
 */
#include "sales/DemoData.h"

#include "finance/FinanceDemo.h"
#include "sales/DemoSupport.h"

#include "admin/Operator.h"
#include "core/Errors.h"
#include "data/Database.h"
#include "data/Schema.h"
#include "data/SqlDialect.h"

#include <QHash>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QVector>
#include <cmath>

namespace {

using namespace demo;

// A packing unit: Rate multiplies a base-unit price into a price per pack.
struct TUnit {
    QString Name;
    double Rate;
};

// Prices kept in memory so lines can be priced and costed without reading the goods back; Units
// holds indexes into the units list.
struct TWare {
    int Id;
    double Cost;
    double Inner;
    double Sale;
    int Profit;
    QList<int> Units; // indexes into the packing units that suit it
};

// A client with its salesman and that salesman's warehouse, copied onto each of its bills.
struct TClient {
    int Id;
    int Saleman;
    int House;
};

// An order line as deliveries see it; Delivered rises with deliveries and falls with returns, so
// Qty minus Delivered is what is still open.
struct TOrderLine {
    int dlId;
    int Ware;
    QString UnitName;
    double Rate;
    double Qty;
    double Price;
    double Discount;
    double Delivered = 0; // in the line's unit
    QDate Date;
    int Client;
};

// An order's lines sit contiguously in orderLines, from FirstLine for Lines entries.
struct TOrder {
    int Id;
    QDate Date;
    int Client;
    QString Code;
    int FirstLine;
    int Lines;
};

const QList<QString> kSurnames{"王", "李", "张", "刘", "陈", "杨", "黄", "赵", "吴", "周",
                               "徐", "孙", "马", "朱", "胡", "郭", "何", "林", "高", "罗"};
const QList<QString> kGiven{"伟",   "芳",   "娜",   "敏",   "静", "强", "磊",   "洋", "艳", "勇",
                            "军",   "杰",   "娟",   "涛",   "明", "超", "秀英", "华", "平", "刚",
                            "建国", "晓东", "志强", "海燕", "丽", "鹏", "春梅", "文"};

// A surname followed by a given name, each drawn at random from the lists above.
QString PersonName(TRandom& rnd) {
    return rnd.Pick(kSurnames) + rnd.Pick(kGiven);
}

} // namespace

// Spans three years ending today (addDays(1) makes the span exactly three years inclusive), unless
// the bill count needs more days. For 9000 bills, needed is 31 + 31 = 62 days, so three years are
// used. For 1,000,000 bills, needed is 3445 + 31 = 3476 days, which exceeds three years, so the
// first day moves back to today minus 3475 days.
QDate DemoFirstDay(int bills, const QDate& today) {
    const QDate threeYears = today.addYears(-3).addDays(1);
    // 9000 a month on average leaves room for the longer months and the random spread
    const qint64 needed = qint64(std::ceil(double(bills) * 31.0 / 9000.0)) + 31;
    return threeYears.daysTo(today) + 1 < needed ? today.addDays(-(needed - 1)) : threeYears;
}

// Splits the span into count equal slices and places bill i at random inside slice i, so the dates
// never decrease with i. With 10 bills over 5 days, each slice is half a day, and bill 3 falls at
// (3 + u) × 0.5, which is day offset 1. A count of 0 or less gives an empty vector.
QVector<QDate> SpreadDemoDates(int count, const QDate& first, const QDate& last, quint64 seed) {
    TRandom rnd(seed);
    QVector<QDate> out(qMax(0, count));
    const qint64 days = first.daysTo(last) + 1;
    for (int i = 0; i < count; ++i) {
        // bill i falls in the i-th slice of the span
        const double at = (i + rnd.Unit()) * double(days) / double(count);
        // The clamp keeps the last slice's date inside the span.
        out[i] = first.addDays(qMin<qint64>(days - 1, qint64(at)));
    }
    return out;
}

TDemoSummary GenerateDemoData(TDatabase& db, const TDemoOptions& opt,
                              const std::function<void(const QString&)>& progress) {
    auto say = [&](const QString& text) {
        if (progress) {
            progress(text);
        }
    };
    // Zero bills is allowed; then only master data and the company are written.
    if (opt.Clients < 1 || opt.Goods < 1 || opt.Bills < 0) {
        throw EQzError(QStringLiteral("demo: at least one client and one goods item are needed"));
    }
    if (!TSchema::HasTables(db)) {
        say(QStringLiteral("creating the tables"));
        TSchema::Create(db);
    }
    // Any row in one of these tables stops the run before the transaction starts, so demo data is
    // never mixed with existing data.
    for (const char* table :
         {"ware", "client", "sale", "orderfrm", "quotationfrm", "receipt", "shouldin", "outlay",
          "slinvfrm", "fn_bank", "shouldin_item", "outlay_item"}) {
        if (db.ScalarValue(QStringLiteral("select count(*) from %1").arg(QLatin1String(table)))
                .toLongLong() > 0) {
            throw EQzError(QStringLiteral("demo: the database already holds data (table %1); "
                                          "use an empty database")
                               .arg(QLatin1String(table)));
        }
    }

    // Most draws below come from this generator in program order, so adding or moving a draw
    // changes every value after it.
    TRandom rnd(opt.Seed);
    TDemoSummary sum;
    const QDate today = opt.Today;
    const QDate first = DemoFirstDay(opt.Bills, today);

    // Everything up to Commit belongs to one transaction, so a throw anywhere leaves the database
    // with no demo rows.
    TTransaction tr(db);

    // ---------------------------------------------------------------- master data
    say(QStringLiteral("master data"));
    const QStringList houses{"销售一部", "销售二部", "华东分部", "华南分部", "华北分部", "门市部"};
    {
        // Warehouse Ids 1 to 6 follow the list order, and houseOf refers to them.
        TBulkInsert ins(db, QStringLiteral("warehouse"),
                        QStringLiteral("Id, Name, Mgr, Tel, Addr, [Note]"));
        for (int i = 0; i < houses.size(); ++i) {
            ins.Add({Lit(i + 1), Lit(houses[i]), Lit(PersonName(rnd)),
                     Lit(QStringLiteral("0571-8") + Digits(rnd, 7)), Lit(QString("")),
                     Lit(QString(""))});
        }
        ins.Flush();
    }
    // One employee per 15 clients, kept between 8 and 60: 300 clients give 20, 60 clients give 8,
    // and 3000 clients give 60.
    const int employees = qMax(8, qMin(60, opt.Clients / 15));
    // Indexed by employee Id, 1 to employees; entry 0 is unused.
    QVector<int> houseOf(employees + 1);
    {
        TBulkInsert ins(db, QStringLiteral("employee"),
                        QStringLiteral("Id, Name, Sex, Tel, Addr, [Note]"));
        for (int i = 1; i <= employees; ++i) {
            // Employees take the warehouses round-robin: with six warehouses, employee 7 belongs
            // to warehouse 1.
            houseOf[i] = 1 + (i - 1) % int(houses.size());
            ins.Add({Lit(i), Lit(PersonName(rnd)),
                     Lit(rnd.Chance(0.6) ? QStringLiteral("男") : QStringLiteral("女")),
                     Lit(QStringLiteral("13") + Digits(rnd, 9)), Lit(QString("")),
                     Lit(QString(""))});
        }
        ins.Flush();
    }
    db.Execute(QStringLiteral("insert into orderfrmtype(Id, Name) values (2, '加急订单')"));
    db.Execute(QStringLiteral("insert into orderfrmtype(Id, Name) values (3, '框架订单')"));
    {
        // Both demo operators receive the same rights string.
        const QString rights =
            TOperator::BuildRights({16, 17, 36, 53, 54, 55, 58, 59, 66, 67, 68, 71, 10002});
        TBulkInsert ins(
            db, QStringLiteral("operator"),
            QStringLiteral("LoginId, [Password], Name, Contact, [Note], Rights, Menus"));
        ins.Add({Lit(QStringLiteral("wangli")), Lit(QString("")), Lit(QStringLiteral("王丽")),
                 Lit(QString("")), Lit(QStringLiteral("演示操作员")), Lit(rights),
                 Lit(QString(""))});
        ins.Add({Lit(QStringLiteral("zhaomin")), Lit(QString("")), Lit(QStringLiteral("赵敏")),
                 Lit(QString("")), Lit(QStringLiteral("演示操作员")), Lit(rights),
                 Lit(QString(""))});
        ins.Flush();
    }
    // Each generated bill draws its maker from these three logins.
    const QStringList billmen{"sa", "wangli", "zhaomin"};

    // districts: regions and their cities
    const QList<QPair<QString, QStringList>> regions{
        {"华东", {"上海", "杭州", "宁波", "南京", "苏州", "合肥", "福州"}},
        {"华南", {"广州", "深圳", "东莞", "佛山", "厦门", "南宁"}},
        {"华北", {"北京", "天津", "石家庄", "太原", "济南", "青岛"}},
        {"华中", {"武汉", "长沙", "郑州", "南昌"}},
        {"西南", {"成都", "重庆", "昆明", "贵阳"}},
        {"东北", {"沈阳", "大连", "长春", "哈尔滨"}}};
    struct TCity {
        int Id;
        QString Name;
    };
    QList<TCity> cities;
    {
        TBulkInsert ins(db, QStringLiteral("districts"),
                        QStringLiteral("Id, Code, Name, [Note], SlfId, PrtId"));
        // Ids run consecutively over regions and their cities: region 1 is Id 1 and its seven
        // cities are 2 to 8, so region 2 is Id 9. Codes nest as "1." and "1.3.", and PrtId is 0
        // for a region.
        int id = 0;
        for (int r = 0; r < regions.size(); ++r) {
            const int regionId = ++id;
            const QString code = QStringLiteral("%1.").arg(r + 1);
            ins.Add({Lit(regionId), Lit(code), Lit(regions[r].first), Lit(QString("")),
                     Lit(regionId), Lit(0)});
            for (int c = 0; c < regions[r].second.size(); ++c) {
                const int cityId = ++id;
                ins.Add({Lit(cityId), Lit(code + QStringLiteral("%1.").arg(c + 1)),
                         Lit(regions[r].second[c]), Lit(QString("")), Lit(cityId), Lit(regionId)});
                cities << TCity{cityId, regions[r].second[c]};
            }
        }
        ins.Flush();
    }

    // goods categories: groups, kinds below them, and for two groups a third level
    const QList<QPair<QString, QStringList>> groups{
        {"电子元件", {"电阻", "电容", "电感", "二极管", "三极管", "集成电路"}},
        {"五金工具", {"扳手", "螺丝刀", "钳子", "电钻", "量具"}},
        {"电工器材", {"电线", "开关", "插座", "断路器"}},
        {"办公用品", {"纸张", "文具", "装订用品"}},
        {"包装材料", {"纸箱", "胶带", "缠绕膜", "气泡袋"}},
        {"劳保用品", {"手套", "口罩", "安全帽", "工作服"}}};
    struct TKind {
        int Id;
        QString Name;
        QString Unit;
    };
    QList<TKind> kinds;
    const QStringList baseUnits{"个", "只", "件", "米", "卷", "套", "把", "包"};
    {
        TBulkInsert ins(db, QStringLiteral("wareclass"),
                        QStringLiteral("Id, Code, Name, [Note], SlfId, PrtId"));
        // Ids run consecutively across groups, kinds and subkinds, the same way as districts.
        int id = 0;
        for (int g = 0; g < groups.size(); ++g) {
            const int groupId = ++id;
            const QString code = QStringLiteral("%1.").arg(g + 1);
            ins.Add({Lit(groupId), Lit(code), Lit(groups[g].first), Lit(QString("")), Lit(groupId),
                     Lit(0)});
            for (int k = 0; k < groups[g].second.size(); ++k) {
                const int kindId = ++id;
                const QString kindCode = code + QStringLiteral("%1.").arg(k + 1);
                ins.Add({Lit(kindId), Lit(kindCode), Lit(groups[g].second[k]), Lit(QString("")),
                         Lit(kindId), Lit(groupId)});
                // The base unit cycles through baseUnits by position, so group 1, kind 2 takes
                // index 5.
                const QString unit = baseUnits[(g * 3 + k) % baseUnits.size()];
                // The first two kinds of the first two groups get two subkinds each, coded 1 and 2
                // under the kind. Goods then attach to the subkinds and not to the parent kind.
                if (g < 2 && k < 2) {
                    for (const char* sub : {"常规", "精密"}) {
                        const int subId = ++id;
                        ins.Add({Lit(subId),
                                 Lit(kindCode + QStringLiteral("%1.").arg(subId - kindId)),
                                 Lit(QString::fromUtf8(sub) + groups[g].second[k]),
                                 Lit(QString("")), Lit(subId), Lit(kindId)});
                        kinds << TKind{subId, QString::fromUtf8(sub) + groups[g].second[k], unit};
                    }
                } else {
                    kinds << TKind{kindId, groups[g].second[k], unit};
                }
            }
        }
        ins.Flush();
    }

    // Unit Ids are index plus one; the two units sharing a name differ in Rate.
    const QList<TUnit> units{{"盒", 10}, {"包", 20},  {"箱", 12}, {"打", 12},
                             {"箱", 50}, {"捆", 100}, {"袋", 2.5}};
    {
        TBulkInsert ins(db, QStringLiteral("unit"), QStringLiteral("Id, Name, Rate, [NoteX]"));
        for (int i = 0; i < units.size(); ++i) {
            ins.Add({Lit(i + 1), Lit(units[i].Name), Lit(units[i].Rate),
                     Lit(QStringLiteral("%1%2").arg(units[i].Rate).arg(QStringLiteral("个装")))});
        }
        ins.Flush();
    }

    say(QStringLiteral("%1 goods").arg(opt.Goods));
    const QStringList brands{"华星", "德力西", "正泰", "得力", "晨光", "世达",
                             "长城", "飞利浦", "三和", "国巨", "风华", "宏发"};
    const QStringList packages{"散装", "盒装", "卷装", "袋装", "编带", "管装"};
    QVector<TWare> wares;
    wares.reserve(opt.Goods);
    {
        TBulkInsert ins(db, QStringLiteral("ware"),
                        QStringLiteral("Id, ClassId, Code, Name, LookId, PartNo, Brand, Package, "
                                       "Barcode, [Unit], [Note], CostPrice, InnerPrice, "
                                       "SalePrice1, SalePrice2, SalePrice3, ProfitRate"));
        for (int i = 1; i <= opt.Goods; ++i) {
            // Goods take the leaf kinds round-robin, so every leaf kind has goods once Goods is at
            // least the number of leaf kinds.
            const TKind& kind = kinds[(i - 1) % kinds.size()];
            // The product of two uniform draws skews costs toward the cheap end of 0.5 to about
            // 400.5.
            const double cost = Round2(0.5 + rnd.Unit() * rnd.Unit() * 400);
            // The inner price is 5–15% above cost and the sale price 20–70% above, with price
            // levels 2 and 3 at 95% and 90% of the sale price.
            const double inner = Round2(cost * (1.05 + rnd.Unit() * 0.1));
            const double sale = Round2(cost * (1.2 + rnd.Unit() * 0.5));
            const int profit = rnd.Between(1, 8);
            TWare w{i, cost, inner, sale, profit, {}};
            for (int u = 0; u < units.size(); ++u) {
                // Each packing unit suits a ware with 30% chance, so some goods have none and sell
                // only in the base unit.
                if (rnd.Chance(0.3)) {
                    w.Units << u;
                }
            }
            wares << w;
            const QString spec =
                QStringLiteral("%1-%2%3")
                    .arg(QChar(u'A' + rnd.Below(26)))
                    .arg(rnd.Between(10, 999))
                    .arg(rnd.Chance(0.5) ? QStringLiteral("型") : QStringLiteral("规格"));
            ins.Add({Lit(i), Lit(kind.Id),
                     Lit(QStringLiteral("W%1").arg(i, 5, 10, QLatin1Char('0'))),
                     Lit(rnd.Pick(brands) + kind.Name + QString::number(rnd.Between(1, 99))),
                     Lit(QStringLiteral("HX%1").arg(i, 5, 10, QLatin1Char('0'))), Lit(spec),
                     Lit(rnd.Pick(brands)), Lit(rnd.Pick(packages)),
                     Lit(QStringLiteral("69") + Digits(rnd, 11)), Lit(kind.Unit), Lit(QString("")),
                     Lit(cost), Lit(inner), Lit(sale), Lit(Round2(sale * 0.95)),
                     Lit(Round2(sale * 0.9)), Lit(profit)});
        }
        ins.Flush();
        sum.Goods = ins.Rows();
    }

    say(QStringLiteral("%1 clients").arg(opt.Clients));
    const QStringList trades{"电子", "机电", "五金",   "科技", "贸易",
                             "实业", "电器", "自动化", "包装", "办公设备"};
    const QStringList forms{"有限公司", "股份有限公司", "商行", "经营部"};
    QVector<TClient> clients;
    clients.reserve(opt.Clients);
    {
        TBulkInsert ins(db, QStringLiteral("client"),
                        QStringLiteral("Id, Name, LookId, Linkman, Tel, Fax, Addr, Zip, Url, "
                                       "Email, Lawman, TaxId, Bank, BankId, [Note], DistrictId"));
        for (int i = 1; i <= opt.Clients; ++i) {
            // The client's warehouse is its salesman's, looked up through houseOf.
            const TCity& city = cities[rnd.Below(int(cities.size()))];
            const int saleman = 1 + rnd.Below(employees);
            clients << TClient{i, saleman, houseOf[saleman]};
            const QString name = city.Name + rnd.Pick(kSurnames) + rnd.Pick(kGiven) +
                                 rnd.Pick(trades) + rnd.Pick(forms) +
                                 (i > 400 ? QString::number(i) : QString());
            ins.Add(
                {Lit(i), Lit(name), Lit(QStringLiteral("KH%1").arg(i, 4, 10, QLatin1Char('0'))),
                 Lit(PersonName(rnd)), Lit(QStringLiteral("0") + Digits(rnd, 10)),
                 Lit(QStringLiteral("0") + Digits(rnd, 10)),
                 Lit(city.Name +
                     QStringLiteral("市%1路%2号").arg(rnd.Pick(kGiven)).arg(rnd.Between(1, 999))),
                 Lit(Digits(rnd, 6)), Lit(QString("")), Lit(QString("")), Lit(PersonName(rnd)),
                 Lit(Digits(rnd, 15)), Lit(QStringLiteral("工商银行")), Lit(Digits(rnd, 19)),
                 Lit(QString("")), Lit(city.Id)});
        }
        ins.Flush();
        sum.Clients = ins.Rows();
    }

    // A goods line: the base unit mostly, a packing unit sometimes; prices near the suggested
    // price of the unit.
    struct TLine {
        int Ware;
        QString UnitName;
        double Rate;
        double Qty;
        double Price;
        double Discount;
    };
    // Draws a random ware. When the ware has packing units, 30% of lines use one with 1–20 packs;
    // otherwise the base unit, with 20% of lines at 100–1000 and the rest at 1–100. The price is
    // the sale price times Rate times 0.90–1.05, so a sale price of 10 and a 12-piece box gives
    // 108 to 126.
    auto makeLine = [&](bool withDiscount) {
        const TWare& w = wares[rnd.Below(int(wares.size()))];
        TLine l{w.Id, QString(), 1.0, 0, 0, 1.0};
        if (!w.Units.isEmpty() && rnd.Chance(0.3)) {
            const TUnit& u = units[w.Units[rnd.Below(int(w.Units.size()))]];
            l.UnitName = u.Name;
            l.Rate = u.Rate;
            l.Qty = rnd.Between(1, 20);
        } else {
            l.Qty = rnd.Chance(0.2) ? rnd.Between(100, 1000) : rnd.Between(1, 100);
        }
        l.Price = Round2(w.Sale * l.Rate * (0.9 + rnd.Unit() * 0.15));
        // Only when withDiscount is set, 15% of lines get 0.95 or 0.9.
        if (withDiscount && rnd.Chance(0.15)) {
            l.Discount = rnd.Chance(0.5) ? 0.95 : 0.9;
        }
        return l;
    };

    // ---------------------------------------------------------------- quotations
    const int quotCount = opt.Bills / 5;
    say(QStringLiteral("%1 quotations").arg(quotCount));
    {
        TBulkInsert head(db, QStringLiteral("quotationfrm"),
                         QStringLiteral("Id, Code, OldCode, BizDate, ClientId, SalemanId, HouseId, "
                                        "TotalFund, TimeLimit, Billman, BillTime, Checkman, "
                                        "CheckTime, [Note]"));
        TBulkInsert lines(db, QStringLiteral("quotationfrmdl"),
                          QStringLiteral("dlId, MastId, WareId, WareColor, [WareSize], WareProp, "
                                         "UnitName, UnitRate, Qty, Price, Fund, dlNote"));
        TNumbers numbers(QStringLiteral("CD"));
        const QVector<QDate> dates = SpreadDemoDates(quotCount, first, today, opt.Seed + 1);
        // Line keys run on across all quotations.
        int dlId = 0;
        for (int i = 0; i < quotCount; ++i) {
            const TClient& c = clients[rnd.Below(int(clients.size()))];
            const int n = rnd.Between(1, 6);
            double total = 0;
            for (int k = 0; k < n; ++k) {
                const TLine l = makeLine(false);
                const double fund = Round2(l.Qty * l.Price);
                total += fund;
                lines.Add({Lit(++dlId), Lit(i + 1), Lit(l.Ware), Lit(QString("")), Lit(QString("")),
                           Lit(QString("")), Lit(l.UnitName), Lit(l.Rate), Lit(l.Qty), Lit(l.Price),
                           Lit(fund), Lit(QString(""))});
            }
            // Eleven values for the head columns up to BillTime; AddCheck then supplies Checkman
            // and CheckTime, and the note closes the row.
            QStringList v{Lit(i + 1),
                          Lit(numbers.Next(dates[i])),
                          Lit(QString("")),
                          Lit(dates[i].startOfDay()),
                          Lit(c.Id),
                          Lit(c.Saleman),
                          Lit(c.House),
                          Lit(Round2(total)),
                          Lit(dates[i].addDays(30).startOfDay()),
                          Lit(billmen[rnd.Below(3)]),
                          Lit(WorkTime(rnd, dates[i]))};
            AddCheck(rnd, dates[i], today, v);
            v << Lit(QString(""));
            head.Add(v);
        }
        head.Flush();
        lines.Flush();
        sum.Quotations = head.Rows();
        sum.QuotationLines = lines.Rows();
    }

    // ---------------------------------------------------------------- orders
    const int orderCount = opt.Bills / 4;
    say(QStringLiteral("%1 orders").arg(orderCount));
    QVector<TOrder> orders;
    QVector<TOrderLine> orderLines;
    orders.reserve(orderCount);
    {
        TBulkInsert head(db, QStringLiteral("orderfrm"),
                         QStringLiteral("Id, Code, OldCode, BizDate, ClientId, SalemanId, HouseId, "
                                        "TypeId, TotalFund, TimeLimit, Billman, BillTime, "
                                        "Checkman, CheckTime, [Note]"));
        TBulkInsert lines(db, QStringLiteral("orderfrmdl"),
                          QStringLiteral("dlId, MastId, WareId, WareColor, [WareSize], WareProp, "
                                         "UnitName, UnitRate, Qty, Price, Discount, Fund, dlNote"));
        TNumbers numbers(QStringLiteral("CD"));
        const QVector<QDate> dates = SpreadDemoDates(orderCount, first, today, opt.Seed + 2);
        for (int i = 0; i < orderCount; ++i) {
            const TClient& c = clients[rnd.Below(int(clients.size()))];
            const int n = rnd.Between(1, 7);
            // FirstLine is the current length of orderLines, so each order's lines follow each
            // other there.
            TOrder o{i + 1, dates[i], c.Id, numbers.Next(dates[i]), int(orderLines.size()), n};
            double total = 0;
            for (int k = 0; k < n; ++k) {
                const TLine l = makeLine(true);
                const double fund = Round2(l.Qty * l.Price * l.Discount);
                total += fund;
                // dlId is the position plus one, so orderLines[dlId - 1] finds a line again, as
                // the returns below do.
                const int dlId = int(orderLines.size()) + 1;
                orderLines << TOrderLine{dlId,    l.Ware,     l.UnitName, l.Rate,   l.Qty,
                                         l.Price, l.Discount, 0,          dates[i], c.Id};
                lines.Add({Lit(dlId), Lit(o.Id), Lit(l.Ware), Lit(QString("")), Lit(QString("")),
                           Lit(QString("")), Lit(l.UnitName), Lit(l.Rate), Lit(l.Qty), Lit(l.Price),
                           Lit(l.Discount), Lit(fund), Lit(QString(""))});
            }
            // 20% of orders have no time limit; the literal NULL goes into the row in place of a
            // Lit value.
            const bool noLimit = rnd.Chance(0.2);
            QStringList v{
                Lit(o.Id),
                Lit(o.Code),
                Lit(rnd.Chance(0.4) ? QStringLiteral("PO") + Digits(rnd, 6) : QString("")),
                Lit(o.Date.startOfDay()),
                Lit(c.Id),
                Lit(c.Saleman),
                Lit(c.House),
                Lit(rnd.Chance(0.85) ? 1 : rnd.Between(2, 3)),
                Lit(Round2(total)),
                noLimit ? QStringLiteral("NULL")
                        : Lit(o.Date.addDays(rnd.Between(7, 45)).startOfDay()),
                Lit(billmen[rnd.Below(3)]),
                Lit(WorkTime(rnd, o.Date))};
            AddCheck(rnd, o.Date, today, v);
            v << Lit(QString(""));
            head.Add(v);
            orders << o;
        }
        head.Flush();
        lines.Flush();
        sum.Orders = head.Rows();
        sum.OrderLines = lines.Rows();
    }

    // ---------------------------------------------------------------- deliveries
    say(QStringLiteral("%1 delivery bills").arg(opt.Bills));
    TDemoMoneyInput money;
    money.Today = today;
    money.Employees = employees;
    money.Houses = int(houses.size());
    money.Clients = opt.Clients;
    money.Billmen = billmen;
    money.Sales.reserve(opt.Bills);
    {
        TBulkInsert head(
            db, QStringLiteral("sale"),
            QStringLiteral("Id, Code, OldCode, BizDate, ClientId, SalemanId, HouseId, "
                           "TypeId, TotalFund, DiscountFund, Conveyancer, Transcosts, "
                           "Transcode, Billman, BillTime, Checkman, CheckTime, [Note]"));
        TBulkInsert lines(db, QStringLiteral("saledl"),
                          QStringLiteral("dlId, MastId, WareId, WareColor, [WareSize], WareProp, "
                                         "UnitName, UnitRate, Qty, Price, Discount, Fund, dlNote, "
                                         "OrdlId, CostPrice, InnerPrice, ProfitRate"));
        TNumbers numbers(QStringLiteral("CG"));
        const QVector<QDate> dates = SpreadDemoDates(opt.Bills, first, today, opt.Seed + 3);
        const QStringList carriers{"顺丰速运", "德邦物流", "中通快递", "佳吉快运", "自提"};
        int dlId = 0;
        // Both the bill dates and the order dates never decrease, so hi only moves forward past
        // orders dated up to the bill, and lo past orders more than 60 days older.
        int lo = 0; // orders[lo..hi) were made in the 60 days up to the bill's date
        int hi = 0;
        // Keys of order lines delivered lately; past 500 entries, the oldest 250 are dropped.
        QVector<int> recent; // order lines delivered lately, for returns against orders
        for (int i = 0; i < opt.Bills; ++i) {
            const QDate date = dates[i];
            while (hi < orders.size() && orders[hi].Date <= date) {
                ++hi;
            }
            while (lo < hi && orders[lo].Date.daysTo(date) > 60) {
                ++lo;
            }
            struct TOut {
                int Ware;
                QString UnitName;
                double Rate, Qty, Price, Discount;
                int OrdlId;
            };
            QVector<TOut> out;
            int client = 0;
            int typeId = 1;
            // 3% of bills are returns, type 2.
            if (rnd.Chance(0.03)) {
                // a return: part of a line delivered against an order, or goods sent back
                typeId = 2;
                ++sum.Returns;
                if (!recent.isEmpty() && rnd.Chance(0.6)) {
                    // A return against an order takes back at most what was delivered, 1 to 5
                    // units. A line already fully returned gives back 0, and the bill falls
                    // through to returning a random goods line.
                    TOrderLine& ol = orderLines[recent[rnd.Below(int(recent.size()))] - 1];
                    const double back = qMin(ol.Delivered, double(rnd.Between(1, 5)));
                    if (back > 0) {
                        ol.Delivered -= back;
                        out << TOut{ol.Ware,  ol.UnitName, ol.Rate, back,
                                    ol.Price, ol.Discount, ol.dlId};
                        client = ol.Client;
                    }
                }
                if (out.isEmpty()) {
                    const TLine l = makeLine(true);
                    out << TOut{l.Ware,  l.UnitName, l.Rate, double(rnd.Between(1, 10)),
                                l.Price, l.Discount, 0};
                }
            } else if (hi > lo && rnd.Chance(0.4)) {
                // against an order: its open lines, in full mostly, part or more sometimes
                for (int attempt = 0; attempt < 3 && out.isEmpty(); ++attempt) {
                    const TOrder& o = orders[lo + rnd.Below(hi - lo)];
                    for (int k = 0; k < o.Lines; ++k) {
                        TOrderLine& ol = orderLines[o.FirstLine + k];
                        const double open = ol.Qty - ol.Delivered;
                        if (open <= 0) {
                            continue;
                        }
                        double qty = open;
                        if (rnd.Chance(0.25)) {
                            qty = qMax(1.0, std::floor(open * (0.3 + rnd.Unit() * 0.5)));
                        } else if (rnd.Chance(0.03)) {
                            qty = open + rnd.Between(1, 5);
                        }
                        ol.Delivered += qty;
                        out << TOut{ol.Ware,  ol.UnitName, ol.Rate, qty,
                                    ol.Price, ol.Discount, ol.dlId};
                        recent << ol.dlId;
                        if (recent.size() > 500) {
                            recent.remove(0, 250);
                        }
                    }
                    if (!out.isEmpty()) {
                        client = o.Client;
                    }
                }
            }
            // A bill with no order behind it sells 2–9 random lines, or 6–12 in 10% of cases.
            if (out.isEmpty()) {
                const int n = rnd.Chance(0.1) ? rnd.Between(6, 12) : rnd.Between(2, 9);
                for (int k = 0; k < n; ++k) {
                    const TLine l = makeLine(true);
                    out << TOut{l.Ware, l.UnitName, l.Rate, l.Qty, l.Price, l.Discount, 0};
                }
            }
            // A bill tied to an order or a return keeps that client; client Ids are index plus
            // one.
            const TClient& c =
                client > 0 ? clients[client - 1] : clients[rnd.Below(int(clients.size()))];
            double total = 0;
            TDemoDelivery sold;
            sold.FirstLine = int(money.Lines.size());
            sold.Lines = int(out.size());
            for (const TOut& l : out) {
                // Goods Ids are index plus one, so this reads the ware of the line.
                const TWare& w = wares[l.Ware - 1];
                const double fund = Round2(l.Qty * l.Price * l.Discount);
                total += fund;
                // dlId + 1 is the key that Lit(++dlId) writes on the next line, so the money
                // side's line keys match saledl.
                money.Lines << TDemoDeliveryLine{dlId + 1, fund};
                lines.Add({Lit(++dlId), Lit(i + 1), Lit(l.Ware), Lit(QString("")), Lit(QString("")),
                           Lit(QString("")), Lit(l.UnitName), Lit(l.Rate), Lit(l.Qty), Lit(l.Price),
                           Lit(l.Discount), Lit(fund), Lit(QString("")), LitOpt(l.OrdlId),
                           Lit(w.Cost), Lit(w.Inner), Lit(w.Profit)});
            }
            // Only sales can get a discount or freight: 5% of them get 1% off, and 30% ship with
            // freight from 10 to 200 in steps of 5.
            const double discount = typeId == 1 && rnd.Chance(0.05) ? Round2(total * 0.01) : 0.0;
            const bool shipped = typeId == 1 && rnd.Chance(0.3);
            const double freight = shipped ? double(rnd.Between(2, 40) * 5) : 0.0;
            sold.Id = i + 1;
            sold.Code = numbers.Next(date);
            sold.Date = date;
            sold.Client = c.Id;
            sold.Saleman = c.Saleman;
            sold.House = c.House;
            sold.Sign = typeId == 1 ? 1 : -1;
            // Lines minus discount plus freight: lines of 1000 with a discount of 10 and freight
            // of 50 give 1040.
            sold.Total = Round2(total - discount + freight);
            money.Sales << sold;
            QStringList v{
                Lit(i + 1),
                Lit(sold.Code),
                Lit(rnd.Chance(0.2) ? QStringLiteral("SH") + Digits(rnd, 6) : QString("")),
                Lit(date.startOfDay()),
                Lit(c.Id),
                Lit(c.Saleman),
                Lit(c.House),
                Lit(typeId),
                Lit(sold.Total),
                Lit(discount),
                Lit(shipped ? rnd.Pick(carriers) : QString("")),
                Lit(freight),
                Lit(shipped ? Digits(rnd, 12) : QString("")),
                Lit(billmen[rnd.Below(3)]),
                Lit(WorkTime(rnd, date))};
            AddCheck(rnd, date, today, v);
            v << Lit(typeId == 2 ? QStringLiteral("退货") : QString(""));
            head.Add(v);
            // Progress is reported every 20,000 bills.
            if ((i + 1) % 20000 == 0) {
                say(QStringLiteral("  %1 bills").arg(i + 1));
            }
        }
        head.Flush();
        lines.Flush();
        sum.Bills = head.Rows();
        sum.BillLines = lines.Rows();
    }

    // ---------------------------------------------------------------- terminated lines
    {
        TBulkInsert ins(db, QStringLiteral("ordercom"), QStringLiteral("OrdlId"));
        for (const TOrderLine& ol : orderLines) {
            // An order line still open and dated more than 60 days back, beyond the window
            // deliveries draw from, is marked terminated with 30% chance.
            if (ol.Qty - ol.Delivered > 0 && ol.Date.daysTo(today) > 60 && rnd.Chance(0.3)) {
                ins.Add({Lit(ol.dlId)});
            }
        }
        ins.Flush();
        sum.Terminated = ins.Rows();
    }

    // ---------------------------------------------------------------- money side
    say(QStringLiteral("receipts, other receivables, outlays and invoices"));
    {
        // a generator of its own, so that the goods documents stay as they were
        TRandom moneyRnd(opt.Seed + 4);
        // The money side reads the delivery totals and line funds collected in money.
        sum.Money = GenerateMoneyDemo(db, moneyRnd, money);
    }

    // ---------------------------------------------------------------- the company
    // a demonstration database prints a company line and asks for no company at start
    say(QStringLiteral("company"));
    // Rows without a company name are removed; a named company already present is kept, and the
    // demo company is inserted only when none remains.
    db.Execute(QStringLiteral("delete from company where CompanyName is null or CompanyName=''"));
    if (db.ScalarValue(QStringLiteral("select count(*) from company")).toLongLong() == 0) {
        db.Execute(
            QStringLiteral(
                "insert into company(Id, CompanyName, Manager, Tel, Fax, Address, Zip, Profile, "
                "Updated) values (1, '澜拓演示商贸有限公司', '陈明', '0574-87654321', "
                "'0574-87654322', '浙江省宁波市江东区中山东路 188 号', '315040', "
                "'电子元器件与五金配件的批发销售(演示数据)', :Updated)"),
            {DBParam(QStringLiteral("Updated"), false)});
    }

    // All demo rows become visible at once; ANALYZE runs after the commit.
    tr.Commit();
    say(QStringLiteral("analysing"));
    // planner statistics for the freshly loaded tables
    db.Execute(QStringLiteral("ANALYZE"));
    return sum;
}
