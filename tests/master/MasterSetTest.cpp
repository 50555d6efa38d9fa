/*
 * Tests the master-data sets against a fresh fixture database. Each test builds a TMasterWorld,
 * checks it with QZ_REQUIRE_WORLD and seeds rows with SQL. It then drives either the static
 * SaveRec, DeleteRec, FindById and SaveTree calls or an opened set's filter and search methods,
 * and compares the rows that result. Table-driven cases come from the *_data slots, whose columns
 * the matching test fetches by name. Saver and Deleter map a table name to that set's static save
 * or delete, so one test body covers every kind. Several tests end by checking that no transaction
 * was left open, after a success as well as after a failure.
 */
#include "DataRows.h"
#include "MasterFixture.h"
#include "TestRegistry.h"
#include "core/Errors.h"
#include "master/ClientSet.h"
#include "master/MasterSets.h"
#include "master/TreeSets.h"
#include "master/WareSet.h"
#include "sales/SaledlSet.h"

#include <QHash>
#include <QRegularExpression>
#include <functional>

namespace {

// Sorting makes the comparison independent of the order the set holds its rows in. A missing field
// would dereference a null from FieldByName, so callers pass only field names the set has.
QStringList Codes(TDataSet& set, const QString& field = QStringLiteral("Code")) {
    QStringList out;
    const int col = set.FieldByName(field)->Index();
    for (int r = 0; r < set.RecordCount(); ++r) {
        out << set.ValueAt(r, col).toString();
    }
    out.sort();
    return out;
}

// Saves a row of the set by name and Id (0: a new one) with what else the kind needs;
// answers the set's result and leaves the row's Id in id.
template <class Rec, class Set>
std::function<bool(const QString&, int&)> SaverOf(void (*fill)(Rec&) = nullptr) {
    // The lambda captures only the fill pointer. Rec is default-constructed on every call, so any
    // member other than Id and Name comes from fill or from the record's own defaults.
    return [fill](const QString& n, int& id) {
        Rec r;
        r.Id = id;
        r.Name = n;
        if (fill) {
            fill(r);
        }
        // Id 0 asks SaveRec for a new row and it writes the assigned Id back into r. For a given
        // Id it updates that row, and it answers false when no row had it.
        const bool ok = Set::SaveRec(r);
        // The Id is copied back whatever the result. A failed update leaves it as given, so the
        // tests see 77 stay 77.
        id = r.Id;
        return ok;
    };
}

using TSaver = std::function<bool(const QString&, int&)>;

// The saver of each table's set.
TSaver Saver(const QString& table) {
    // The map is built once, on the first call. The fill lambdas capture nothing, so they convert
    // to the void(*)(Rec&) parameter. "unit" has a saver but no deleter, and "orderfrmtype" a
    // deleter but no saver.
    static const QHash<QString, TSaver> savers = {
        {"ware", SaverOf<RWare, TWareSet>([](RWare& r) { r.SalePrice1 = 2.5; })},
        {"client", SaverOf<RClient, TClientSet>()},
        {"employee", SaverOf<REmployee, TEmployeeSet>()},
        {"warehouse", SaverOf<RHouse, THouseSet>()},
        {"unit", SaverOf<RUnit, TUnitSet>([](RUnit& r) { r.Rate = 12; })},
        {"fn_bank", SaverOf<RBank, TBankSet>()},
        {"shouldin_item", SaverOf<RShldinItem, TShldinItemSet>()},
        {"outlay_item", SaverOf<ROutlayItem, TOutlayItemSet>()},
    };
    // For a table not in the map, value() returns an empty std::function, which the tests catch
    // with QVERIFY(save) before calling it.
    return savers.value(table);
}

// The guarded or plain delete of each table's set.
std::function<bool(int)> Deleter(const QString& table) {
    // Guarded and plain deletes share one signature: the row's Id in, a bool out. The plain ones
    // report a referenced row by throwing instead (see DeleteReferencedRow).
    static const QHash<QString, std::function<bool(int)>> deleters = {
        {"ware", TWareSet::DeleteRec},
        {"client", TClientSet::DeleteRec},
        {"employee", TEmployeeSet::DeleteRec},
        {"warehouse", THouseSet::DeleteRec},
        {"fn_bank", TBankSet::DeleteRec},
        {"shouldin_item", TShldinItemSet::DeleteRec},
        {"outlay_item", TOutlayItemSet::DeleteRec},
        {"orderfrmtype", TOrderTypeSet::DeleteRec},
    };
    return deleters.value(table);
}

} // namespace

class MasterSetTest : public QObject {
    Q_OBJECT
private slots:
    // Every set: the first row of an empty table gets Id 1, the next 2; an update keeps the
    // Id and changes the row; an update of a row that is gone affects nothing and says so.
    void SaveRecAssignsIds_data() {
        // The only column is the kind, and each data row is tagged with the kind's own name.
        QTest::addColumn<QString>("kind");
        for (const char* k : {"ware", "client", "employee", "warehouse", "unit", "fn_bank",
                              "shouldin_item", "outlay_item"}) {
            AddRow(k, QString::fromLatin1(k));
        }
    }
    void SaveRecAssignsIds() {
        QFETCH(QString, kind);
        TMasterWorld w;
        QZ_REQUIRE_WORLD(w);
        // Emptying the table first means the first save must get Id 1, whatever starting rows the
        // fixture put there.
        w.Db().Execute("delete from " + kind);
        const TSaver save = Saver(kind);
        QVERIFY(save);
        int a = 0;
        QVERIFY(save("甲", a));
        QCOMPARE(a, 1);
        int b = 0;
        QVERIFY(save("乙", b));
        QCOMPARE(b, 2);
        // Id 1 with a new name is an update of the first row: its Id stays 1 and no third row
        // appears.
        int again = 1;
        QVERIFY(save("甲改", again));
        QCOMPARE(again, 1);
        QCOMPARE(w.Column("select Name from " + kind + " order by Id"),
                 QStringList({"甲改", "乙"}));
        // No row 77 exists, so the update matches nothing. The save answers false, leaves the Id
        // untouched, and the count stays at the two rows saved before.
        int gone = 77;
        QVERIFY(!save("无", gone));
        QCOMPARE(gone, 77);
        QCOMPARE(w.Count(kind), 2);
        // Neither the successful saves nor the failed update may leave a transaction open.
        QVERIFY(!w.Db().InTransaction());
    }

    // A ClassId of 0 or below is written as NULL, and a positive one as given.
    void WareClassIdNotAboveZeroIsNull_data() {
        AddColumns<int, bool>({"classId", "stored"});
        AddRow("zero", 0, false);
        AddRow("special node", -1, false);
        AddRow("category", 2, true);
    }
    void WareClassIdNotAboveZeroIsNull() {
        QFETCH(int, classId);
        QFETCH(bool, stored);
        TMasterWorld w;
        QZ_REQUIRE_WORLD(w);
        RWare r;
        r.ClassId = classId;
        r.Name = "螺丝";
        r.CostPrice = 1.25;
        QVERIFY(TWareSet::SaveRec(r));
        // This reads the column straight from the table, so NULL and 0 can be told apart, which
        // RWare alone would not show.
        const QVariant v = w.Scalar("select ClassId from ware where Id=:Id", {DBParam("Id", r.Id)});
        QCOMPARE(v.isNull(), !stored);
        if (stored) {
            QCOMPARE(v.toInt(), classId);
        }
        // the other nullable members: a price given, the rest stay null
        QCOMPARE(w.Scalar("select CostPrice from ware").toDouble(), 1.25);
        QVERIFY(w.Scalar("select SalePrice2 from ware").isNull());
        QVERIFY(w.Scalar("select ProfitRate from ware").isNull());
        // and read back through the set unchanged
        RWare back;
        QVERIFY(TWareSet::FindById(r.Id, back));
        // The nullable members are std::optional. A NULL column comes back empty, and a stored
        // price comes back engaged with the same value.
        QCOMPARE(back.CostPrice, std::optional<double>(1.25));
        QVERIFY(!back.SalePrice2);
        QCOMPARE(back.ClassId.has_value(), stored);
    }

    // A row still used by a document: a plain delete raises and the row stays; a guarded
    // delete shows the integrity message and gives false; without the reference both delete.
    void DeleteReferencedRow_data() {
        // Each reference row points at Id 7, the row the test makes referenced. The statements are
        // split on ";", so none may contain one itself.
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("reference"); // statements separated by ";"
        QTest::addColumn<bool>("guarded");
        // the reason after "系统描述": the documents in the user's words, never table names
        QTest::addColumn<QString>("reason");
        // With a head row present, the message names the document kind and its Code.
        AddRow("goods on a delivery line", "ware",
               "insert into sale(Id,Code) values(1,'FH12010001');"
               "insert into saledl(dlId,MastId,WareId,Qty) values(1,1,7,1)",
               false, "该资料已被发货单 FH12010001 引用.");
        // Two referencing quotations give the count "等 2 张单据". The code named is BJ12010001,
        // though the row with that code was inserted second.
        AddRow("goods on quotation lines of two quotations", "ware",
               "insert into quotationfrm(Id,Code) values(1,'BJ12010002'),(2,'BJ12010001');"
               "insert into quotationfrmdl(dlId,MastId,WareId,Qty) values(1,1,7,1),(2,2,7,1)",
               false, "该资料已被报价单 BJ12010001 等 2 张单据引用.");
        // A line whose head row is missing still blocks the delete, but the message can name no
        // code.
        AddRow("goods on a line without its head", "ware",
               "insert into saledl(dlId,MastId,WareId,Qty) values(1,1,7,1)", false,
               "该资料已被发货单引用.");
        AddRow("client on an order", "client",
               "insert into orderfrm(Id,Code,ClientId) values(1,'X',7)", false,
               "该资料已被销售订单 X 引用.");
        AddRow("employee handling a receipt", "employee",
               "insert into receipt(Id,Code,HandmanId) values(1,'X',7)", false,
               "该资料已被收款单 X 引用.");
        AddRow("department of an outlay", "warehouse",
               "insert into outlay(Id,Code,HouseId) values(1,'X',7)", false,
               "该资料已被费用单 X 引用.");
        AddRow("bank of a receipt", "fn_bank",
               "insert into receipt(Id,Code,BankId) values(1,'X',7)", false,
               "该资料已被收款单 X 引用.");
        // The last three kinds are guarded: their delete shows a prompt and answers false instead
        // of throwing.
        AddRow("receivable item", "shouldin_item",
               "insert into shouldin(Id,Code,ItemId) values(1,'X',7)", true,
               "该资料已被其他应收单 X 引用.");
        AddRow("expense item", "outlay_item", "insert into outlay(Id,Code,ItemId) values(1,'X',7)",
               true, "该资料已被费用单 X 引用.");
        AddRow("order type", "orderfrmtype", "insert into orderfrm(Id,Code,TypeId) values(1,'X',7)",
               true, "该资料已被销售订单 X 引用.");
    }
    void DeleteReferencedRow() {
        QFETCH(QString, table);
        QFETCH(QString, reference);
        QFETCH(bool, guarded);
        QFETCH(QString, reason);
        TMasterWorld w;
        QZ_REQUIRE_WORLD(w);
        // Records every prompt shown while it lives, so the test can count them and read the last
        // one's text.
        TPromptGuard prompt;
        // Every table in the data has Id and Name columns. Row 7 gets the reference and row 8
        // stays free.
        w.Db().Execute("insert into " + table + "(Id,Name) values(7,'被引用'),(8,'空闲')");
        for (const QString& sql : reference.split(';')) {
            w.Db().Execute(sql);
        }
        const std::function<bool(int)> del = Deleter(table);
        QVERIFY(del);
        if (guarded) {
            // The guarded delete shows exactly one prompt. It carries the integrity phrase, then
            // "原文描述:", two CRLFs and the reason.
            QVERIFY(!del(7));
            QCOMPARE(prompt->Entries().size(), 1);
            QVERIFY(prompt->LastText().contains("为了数据的完整性"));
            QVERIFY2(prompt->LastText().contains("原文描述:\r\n\r\n" + reason),
                     qPrintable(prompt->LastText()));
        } else {
            // The plain delete must throw an EQzError whose message is the reason alone, and it
            // shows no prompt.
            try {
                del(7);
                QFAIL("the delete went through");
            } catch (const EQzError& e) {
                QCOMPARE(e.Message(), reason);
            }
            QVERIFY(prompt->Entries().isEmpty());
        }
        // Either way, the referenced row is still there.
        QCOMPARE(w.Scalar("select count(*) from " + table + " where Id=7").toInt(), 1);
        // The unreferenced row goes through the same function, which answers true.
        QVERIFY(del(8));
        QCOMPARE(w.Scalar("select count(*) from " + table + " where Id=8").toInt(), 0);
        QVERIFY(!w.Db().InTransaction());
    }

    // A goods caption emptied in the options is empty wherever the column shows, in the
    // goods sets and on the lines of the documents; never the column's name.
    void EmptiedGoodsCaptionStaysEmpty() {
        TMasterWorld w;
        QZ_REQUIRE_WORLD(w);
        // By the trailing comments, the keys after skWareNameCaption are the other goods captions:
        // +1 is 规格 (PartNo) and +8 is 基本单位 (Unit).
        KeyValue2->SetStr(skWareNameCaption, QStringLiteral("名称"));
        KeyValue2->SetStr(skWareNameCaption + 1, QString()); // 规格
        KeyValue2->SetStr(skWareNameCaption + 8, QString()); // 基本单位
        // The settings are loaded before the sets below are constructed, and the checks read the
        // labels of those sets.
        LoadSettings(*KeyValue2);
        TWareSet goods;
        QCOMPARE(goods.FieldByName("Name")->DisplayLabel(), QString("名称"));
        QCOMPARE(goods.FieldByName("PartNo")->DisplayLabel(), QString(""));
        QCOMPARE(goods.FieldByName("Unit")->DisplayLabel(), QString(""));
        // Brand's caption was not touched, so it keeps its default 品牌.
        QCOMPARE(goods.FieldByName("Brand")->DisplayLabel(), QString("品牌"));
        TSaledlSet lines;
        // The document lines show the goods columns under Ware-prefixed names with the same
        // captions, so an emptied caption stays empty there too.
        QCOMPARE(lines.FieldByName("WareName")->DisplayLabel(), QString("名称"));
        QCOMPARE(lines.FieldByName("WarePartNo")->DisplayLabel(), QString(""));
        // a field declared without a caption still shows its name
        QCOMPARE(lines.FieldByName("dlId")->DisplayLabel(), QString("dlId"));
    }

    void WareFilterTokens_data() {
        AddColumns<QString, QStringList>({"token", "codes"});
        // "sys-all" and an empty token show all five goods. "sys-classed" shows those with a
        // ClassId, and "sys-nulled" only E-none.
        AddRow("all", "sys-all", QStringList{"A-3", "B-35", "C-13", "D-30", "E-none"});
        AddRow("empty", "", QStringList{"A-3", "B-35", "C-13", "D-30", "E-none"});
        AddRow("classed", "sys-classed", QStringList{"A-3", "B-35", "C-13", "D-30"});
        AddRow("nulled", "sys-nulled", QStringList{"E-none"});
        // A category code takes itself and the codes below it. "13." and "30." do not begin with
        // "3.", so they are left out.
        AddRow("3. and below, not 13. or 30.", "3.", QStringList{"A-3", "B-35"});
        AddRow("leaf", "3.5.", QStringList{"B-35"});
        AddRow("13.", "13.", QStringList{"C-13"});
    }
    void WareFilterTokens() {
        QFETCH(QString, token);
        QFETCH(QStringList, codes);
        TMasterWorld w;
        QZ_REQUIRE_WORLD(w);
        w.AddCategoryGoods();
        TWareSet set;
        set.OpenAll();
        // On an open set, the setter applies the filter at once.
        set.SetClassId(token);
        QCOMPARE(Codes(set), codes);
    }

    void WareFilterPiecesCombine() {
        TMasterWorld w;
        QZ_REQUIRE_WORLD(w);
        w.AddCategoryGoods();
        TWareSet set;
        // set while closed: stored, not applied
        set.SetWareName("螺");
        set.OpenAll();
        QCOMPARE(set.RecordCount(), 5);
        // the next setter applies both pieces
        set.SetClassId("3.");
        QCOMPARE(Codes(set), QStringList({"A-3", "B-35"}));
        // The code is matched by containment: "35" is found in B-35 only.
        set.SetWareCode("35");
        QCOMPARE(Codes(set), QStringList({"B-35"}));
        set.SetWareCode("");
        set.SetWareName("");
        // "lS" matches A-3's look-up code LS but not B-35's LM.
        set.SetLookId("lS"); // contains, any case
        QCOMPARE(Codes(set), QStringList({"A-3"}));
        set.SetLookId("");
        // With the code, name and look-up pieces emptied, "sys-all" leaves no condition and all 5
        // rows return.
        set.SetClassId("sys-all");
        QCOMPARE(set.RecordCount(), 5);
    }

    // The pickers' search runs in the database: category node, column, text; a typed % or _
    // is no wildcard, letter case does not count on either engine.
    void WareSearchByTheDatabase_data() {
        AddColumns<QString, QString, QString, QStringList>({"node", "column", "text", "codes"});
        // Five codes are added to the fixture's five. They contain %, _, ! and a backslash, so a
        // wildcard leaking into the SQL would match extra rows.
        const QStringList all{"A-3",    "A_1", "AX1",  "B!%", "B-35",
                              "C-13",   "D-30", "E-none", "K\\1", "P%1"};
        // With no node, column or text, the search has no condition at all.
        AddRow("nothing asked", "", "", "", all);
        AddRow("all, text empty", "sys-all", "Code", "", all);
        AddRow("category and below", "3.", "", "", QStringList{"A-3", "B-35"});
        // Rows 6 to 10 are inserted without a ClassId, so they join E-none under "sys-nulled".
        AddRow("without category", "sys-nulled", "", "",
               QStringList{"A_1", "AX1", "B!%", "E-none", "K\\1", "P%1"});
        AddRow("with a category", "sys-classed", "", "",
               QStringList{"A-3", "B-35", "C-13", "D-30"});
        AddRow("category and text", "3.", "Name", "母", QStringList{"B-35"});
        // The node and the text are both applied: "母" is only in B-35, which is under 3., not 13.
        AddRow("category without the text", "13.", "Name", "母", QStringList{});
        AddRow("code, any case", "", "Code", "ax", QStringList{"AX1"});
        AddRow("look-up code, any case", "", "LookId", "lm", QStringList{"B-35"});
        AddRow("barcode", "", "Barcode", "0004", QStringList{"D-30"});
        AddRow("part number", "", "PartNo", "平方", QStringList{"C-13"});
        // "%" taken as a wildcard would match all ten codes. As a character it matches only B!%
        // and P%1.
        AddRow("percent is a character", "", "Code", "%", QStringList{"B!%", "P%1"});
        // "_" taken as a wildcard would also match AX1. As a character it matches only A_1.
        AddRow("underscore is a character", "", "Code", "A_", QStringList{"A_1"});
        // From the case name, "!" is the escape character. Typed into the text it is still a plain
        // character, so "!%" finds B!% alone.
        AddRow("the escape character itself", "", "Code", "!%", QStringList{"B!%"});
        // A quote in the text must not break the statement; no row matches it.
        AddRow("quote in the text", "", "Name", "o'clock", QStringList{});
        AddRow("backslash is a character", "", "Code", "\\", QStringList{"K\\1"});
        // A % inside a node code is literal too, so "3%" matches no category and no goods.
        AddRow("category code with a percent", "3%", "", "", QStringList{});
    }
    void WareSearchByTheDatabase() {
        QFETCH(QString, node);
        QFETCH(QString, column);
        QFETCH(QString, text);
        QFETCH(QStringList, codes);
        // The expected codes are sorted, because Codes returns them sorted.
        codes.sort();
        TMasterWorld w;
        QZ_REQUIRE_WORLD(w);
        w.AddCategoryGoods();
        w.Db().Execute("insert into ware(Id,ClassId,Code,Name) values (6,null,'P%1','百分'),"
                       "(7,null,'AX1','叉'),(8,null,'A_1','下划'),(9,null,'B!%','感叹')");
        // The backslash code goes in through a bound parameter, so no SQL literal escaping decides
        // what is stored.
        w.Db().Execute("insert into ware(Id,Code,Name) values (10,:C,'反斜')",
                       {DBParam("C", QStringLiteral("K\\1"))});
        TWareSet set;
        set.OpenSearchInParts({node, column, text});
        QCOMPARE(Codes(set), codes);
        // The search filters in the SQL rather than through the set's filter, so the set does not
        // report itself filtered.
        QVERIFY(!set.Filtered());
    }

    // A search that finds many reads them part by part, every part only what it finds; a
    // column that cannot be searched is refused.
    void WareSearchInParts() {
        TMasterWorld w;
        QZ_REQUIRE_WORLD(w);
        QStringList values;
        // Every third Id (i % 3 == 0) gets a Z code, 333 in all. Names are zero-padded to four
        // digits, so name order equals Id order.
        for (int i = 1; i <= 1000; ++i) {
            values << QStringLiteral("(%1,'%2','%3')")
                          .arg(i)
                          .arg(i % 3 == 0 ? QStringLiteral("Z%1").arg(i)
                                          : QStringLiteral("Y%1").arg(i))
                          .arg(QStringLiteral("货品%1").arg(i, 4, 10, QLatin1Char('0')));
        }
        w.Db().Execute("insert into ware(Id,Code,Name) values " + values.join(','));
        TWareSet set;
        // "z" matches the Z codes in either case. The first part holds 300 rows, and ReadMore
        // fetches the other 33.
        set.OpenSearchInParts({"", "Code", "z"});
        QCOMPARE(set.RecordCount(), 300);
        QVERIFY(set.CanReadMore());
        set.ReadMore();
        QCOMPARE(set.RecordCount(), 333);
        QVERIFY(!set.CanReadMore());
        const QStringList codes = Codes(set);
        QCOMPARE(codes.filter(QRegularExpression("^Z")).size(), 333);
        // in the list's order: by name, so the key order of the parts holds
        QCOMPARE(set.ValueAt(0, set.FieldByName("Code")->Index()).toString(), QString("Z3"));
        QCOMPARE(set.ValueAt(332, set.FieldByName("Code")->Index()).toString(), QString("Z999"));
        // Price is not a searchable column, and opening a search on it throws EQzError.
        QVERIFY_THROWS_EXCEPTION(EQzError, set.OpenSearchInParts({"", "Price", "1"}));
    }

    void WareQuickSearch_data() {
        AddColumns<QString, QStringList>({"text", "codes"});
        AddRow("empty shows all", "", QStringList{"A-3", "B-35", "C-13", "D-30", "E-none"});
        AddRow("name inside", "线", QStringList{"C-13"});
        // "-3" is inside A-3, B-35 and D-30, but C-13 has "-1" before the 3.
        AddRow("code", "-3", QStringList{"A-3", "B-35", "D-30"});
        AddRow("look-up code, any case", "kg", QStringList{"D-30"});
        AddRow("part number", "平方", QStringList{"C-13"});
        AddRow("barcode", "0004", QStringList{"D-30"});
        AddRow("quote in the text", "o'clock", QStringList{});
        AddRow("nothing", "不存在", QStringList{});
    }
    void WareQuickSearch() {
        QFETCH(QString, text);
        QFETCH(QStringList, codes);
        TMasterWorld w;
        QZ_REQUIRE_WORLD(w);
        w.AddCategoryGoods();
        TWareSet set;
        set.OpenAll();
        set.QuickSearch(text);
        QCOMPARE(Codes(set), codes);
        // QuickSearch works as a filter on the opened set: any non-empty text sets Filtered, and
        // empty text clears it.
        QCOMPARE(set.Filtered(), !text.isEmpty());
    }

    void ClientSearchAndDistricts() {
        TMasterWorld w;
        QZ_REQUIRE_WORLD(w);
        // The districts mirror the category tree. Client 4 has a NULL DistrictId and client 5 has
        // -1.
        w.Db().Execute("insert into districts(Id,Code,Name,SlfId,PrtId) values "
                       "(1,'3.','华东',3,0),(2,'3.4.','浙江',4,3),(3,'13.','华南',13,0)");
        w.Db().Execute("insert into client(Id,Name,Tel,Linkman,Fax,DistrictId) values "
                       "(1,'东海电子','0574-1','陈东','',1),(2,'西湖五金','0571-2','吴西','',2),"
                       "(3,'南山机电','020-3','林南','88',3),(4,'无区域','','','',null),"
                       "(5,'全部下','','','',-1)");
        TClientSet set;
        set.OpenAll();
        auto names = [&] { return Codes(set, "Name"); };
        // "3." takes district 3. and 3.4. below it, so clients 1 and 2.
        set.DistFilter("3.");
        QCOMPARE(names(), QStringList({"东海电子", "西湖五金"}));
        set.DistFilter("sys-nulled");
        QCOMPARE(names(), QStringList({"无区域"}));
        // -1 (added under "全部") is classed, yet in no district
        set.DistFilter("sys-classed");
        // The expected names are in Codes' code-point sort order, not the order of their readings.
        QCOMPARE(names(), QStringList({"东海电子", "全部下", "南山机电", "西湖五金"}));
        set.DistFilter("sys-all");
        QCOMPARE(set.RecordCount(), 5);
        // "sys-all" removes the district filter altogether rather than filtering for everything.
        QVERIFY(!set.Filtered());
        // QuickSearch also looks in Linkman ("陈" finds 东海电子) and Fax ("88" finds 南山机电).
        set.QuickSearch("陈");
        QCOMPARE(names(), QStringList({"东海电子"}));
        set.QuickSearch("88");
        QCOMPARE(names(), QStringList({"南山机电"}));
        set.QuickSearch("");
        QCOMPARE(set.RecordCount(), 5);

        RClient r;
        // FindById fills the district's code and name from the district row the client points at.
        QVERIFY(TClientSet::FindById(2, r));
        QCOMPARE(r.DistCode, QString("3.4."));
        QCOMPARE(r.DistName, QString("浙江"));
        QCOMPARE(r.Linkman, QString("吴西"));
        // A missing Id answers false and resets the record, so its Id reads 0.
        QVERIFY(!TClientSet::FindById(99, r));
        QCOMPARE(r.Id, 0);
        int first = 0;
        // With clients 1 to 5 present this yields 1. On an empty table it answers false.
        QVERIFY(TClientSet::GetFirstClientId(first));
        QCOMPARE(first, 1);
        w.Db().Execute("delete from client");
        QVERIFY(!TClientSet::GetFirstClientId(first));
    }

    // A client saved without a district keeps DistrictId 0; under "全部" -1; never null.
    void ClientDistrictIdStoredAsGiven() {
        TMasterWorld w;
        QZ_REQUIRE_WORLD(w);
        // Unlike a ware's ClassId, a client's DistrictId is stored as given: 0, -1 or a district's
        // Id, never NULL.
        for (int dist : {0, -1, 3}) {
            RClient r;
            r.Name = "客户";
            r.DistId = dist;
            QVERIFY(TClientSet::SaveRec(r));
            QCOMPARE(w.Scalar("select DistrictId from client where Id=:Id", {DBParam("Id", r.Id)})
                         .toInt(),
                     dist);
        }
    }

    void SetRecShowsSavedRow() {
        TMasterWorld w;
        QZ_REQUIRE_WORLD(w);
        w.AddCategoryGoods();
        TWareSet set;
        set.OpenAll();
        set.SetClassId("3.");
        RWare r;
        QVERIFY(TWareSet::FindById(3, r));
        r.Name = "电缆";
        // Goods 3 is under 13., so the filter hides it, but SetRec still writes the new name into
        // its row.
        set.SetRec(r); // a row outside the filter is updated in place
        QVERIFY(set.Locate("Id", 1));
        RWare n;
        n.Id = 9;
        n.Name = "新货";
        n.Code = "N-9";
        n.ClassId = 1;
        n.CataCode = "3.";
        // The new Id 9 is added to the set. Its CataCode 3. matches the current filter, so it
        // shows next to A-3 and B-35.
        set.SetRec(n);
        QCOMPARE(Codes(set), QStringList({"A-3", "B-35", "N-9"}));
        set.SetClassId("sys-all");
        // Once the filter is cleared, row 3 is visible again and carries the name given through
        // SetRec.
        QVERIFY(set.Locate("Id", 3));
        QCOMPARE(set.NameFld()->AsString(), QString("电缆"));
    }

    void PriceStatistics() {
        TMasterWorld w;
        QZ_REQUIRE_WORLD(w);
        w.AddCategoryGoods();
        w.Db().Execute("insert into sale(Id,Code,BizDate) values "
                       "(1,'S1','2024-01-05 00:00:00'),(2,'S2','2024-03-01 00:00:00'),"
                       "(3,'S3','2024-02-01 00:00:00')");
        // Goods 1 has three lines at 10, 12.34567 and 8. Goods 2 has one at 3, and goods 4 has
        // none.
        w.Db().Execute("insert into saledl(dlId,MastId,WareId,Qty,Price) values "
                       "(1,1,1,1,10),(2,2,1,1,12.34567),(3,3,1,1,8),(4,1,2,1,3)");
        TWareSet set;
        set.OpenAll();
        QVERIFY(set.Locate("Id", 1));
        // The highest and last prices come back rounded to four places (12.34567 gives 12.3457),
        // while the average is not rounded.
        QCOMPARE(set.LowestInPrice(), 8.0);
        QCOMPARE(set.HighestInPrice(), 12.3457);
        // The last price is taken by bill date. S2 is the latest, so 12.34567 wins over the 8 on
        // dlId 3, though that line was added later.
        QCOMPARE(set.LastInPrice(), 12.3457); // the latest bill date
        QVERIFY(qAbs(set.AvgInPrice() - (10 + 12.34567 + 8) / 3) < 1e-9);
        QVERIFY(set.Locate("Id", 4));
        // A goods with no lines gets 0 for the last and average prices.
        QCOMPARE(set.LastInPrice(), 0.0);
        QCOMPARE(set.AvgInPrice(), 0.0);
    }

    // Nodes missing from the saved tree are deleted and their goods lose the category; new
    // nodes get Ids after the largest one; an empty tree empties the table.
    void SaveTreeRemovesAndInserts() {
        TMasterWorld w;
        QZ_REQUIRE_WORLD(w);
        w.AddCategoryGoods();
        // Ids 1 and 4 are kept and Id 0 is new. Ids 2 (3.5.) and 3 (13.) are not in the list, so
        // SaveTree deletes them.
        RWareCatas items(3);
        items[0].Id = 1; // keep 3. as 1.
        items[0].Name = "三类";
        items[0].Code = "1.";
        items[0].SlfId = 1;
        items[1].Id = 0; // new child
        items[1].Name = "新类";
        items[1].Code = "1.2.";
        items[1].SlfId = 2;
        items[1].PrtId = 1;
        items[2].Id = 4; // keep 30.
        items[2].Name = "三十类";
        items[2].Code = "3.";
        items[2].SlfId = 3;
        QVERIFY(TWareCataSet::SaveTree(items));
        // The new node gets 5, one past the largest existing Id (4). SaveTree writes it back into
        // the list.
        QCOMPARE(items[1].Id, 5);
        QCOMPARE(w.Column("select Code from wareclass order by SlfId"),
                 QStringList({"1.", "1.2.", "3."}));
        // 3.5. and 13. are gone; their goods are uncategorised, the others kept
        QCOMPARE(w.Column("select ClassId from ware order by Id"),
                 QStringList({"1", "<null>", "<null>", "4", "<null>"}));
        TWareCataSet set;
        set.OpenAll();
        RWareCata r;
        // The first row is 三类. It has no parent, so its Path is its own name alone.
        set.GetRec(r);
        QCOMPARE(r.Path, QString("三类"));

        RWareCatas none;
        // An empty list deletes every category and clears ClassId on all goods.
        QVERIFY(TWareCataSet::SaveTree(none));
        QCOMPARE(w.Count("wareclass"), 0);
        QCOMPARE(w.Scalar("select count(*) from ware where ClassId is not null").toInt(), 0);
    }

    void SaveTreeFailureRollsBack() {
        TMasterWorld w;
        QZ_REQUIRE_WORLD(w);
        w.Db().Execute(
            "insert into districts(Id,Code,Name,SlfId,PrtId) values (1,'1.','华东',1,0)");
        w.Db().Execute("insert into client(Id,Name,DistrictId) values (1,'甲',1)");
        // Item 0 is new. Item 1 carries Id 42, which no row has, so its update fails and SaveTree
        // throws. District 1 is absent from the list, so the save would delete it.
        RDistricts items(2);
        items[0].Id = 0;
        items[0].Name = "新区";
        items[0].Code = "1.";
        items[0].SlfId = 1;
        items[1].Id = 42; // another workstation deleted it meanwhile
        items[1].Name = "旧区";
        items[1].Code = "2.";
        items[1].SlfId = 2;
        try {
            TDistrictSet::SaveTree(items);
            QFAIL("no error");
        } catch (const EQzError& e) {
            QCOMPARE(e.Message(), QString("保存失败, 没有返回成功值."));
        }
        // Nothing of the failed save remains: item 0 gets no Id, 华东 is still stored, and client 1
        // keeps district 1.
        QCOMPARE(items[0].Id, 0);
        QCOMPARE(w.Column("select Name from districts"), QStringList({"华东"}));
        QCOMPARE(w.Scalar("select DistrictId from client").toInt(), 1);
        QVERIFY(!w.Db().InTransaction());
    }
};

// Q_OBJECT is declared in this .cpp, so the moc output is included here.
QZ_REGISTER_TEST(MasterSetTest)
#include "MasterSetTest.moc"
