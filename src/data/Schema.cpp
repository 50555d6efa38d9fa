#include "data/Schema.h"

#include "data/Database.h"
#include "reports/ReadyTemplates.h"

#include <QSet>
#include <algorithm>

namespace {

using K = TColumnKind;

TColumnDef Int(const char* name) {
    return {QLatin1String(name), K::Int, 0};
}
TColumnDef Flt(const char* name) {
    return {QLatin1String(name), K::Float, 0};
}
TColumnDef Txt(const char* name, int size) {
    return {QLatin1String(name), K::Text, size};
}
TColumnDef Memo(const char* name) {
    return {QLatin1String(name), K::Memo, 0};
}
TColumnDef Dt(const char* name) {
    return {QLatin1String(name), K::DateTime, 0};
}
TColumnDef Bool(const char* name) {
    return {QLatin1String(name), K::Bool, 0};
}
TColumnDef Blob(const char* name) {
    return {QLatin1String(name), K::Blob, 0};
}
TColumnDef AutoKey(const char* name) {
    return {QLatin1String(name), K::AutoKey, 0};
}
TColumnDef RowKey(const char* name) {
    return {QLatin1String(name), K::RowKey, 0};
}
TColumnDef Later(TColumnDef c) {
    c.AddedLater = true;
    return c;
}
bool EngineKey(const TColumnDef& c) {
    return c.Kind == K::AutoKey || c.Kind == K::RowKey;
}

// Every document master: key, bill number, date, maker and checker, note.
QList<TColumnDef> BillHead(bool withBizDate = true) {
    QList<TColumnDef> c{Int("Id"), Txt("Code", 20)};
    if (withBizDate) {
        c << Dt("BizDate");
    }
    c << Txt("Billman", 20) << Dt("BillTime") << Txt("Checkman", 20) << Dt("CheckTime")
      << Txt("Note", 50);
    // raised by every save, check and uncheck: a save from an older copy is refused (Null on
    // bills written before it, read as 0)
    c << Later(Int("Revision"));
    return c;
}

// Every goods line of quotations, orders and deliveries.
QList<TColumnDef> GoodsLine() {
    return {Int("dlId"),         Int("MastId"),       Int("WareId"),       Txt("WareColor", 10),
            Txt("WareSize", 10), Txt("WareProp", 10), Txt("UnitName", 20), Flt("UnitRate"),
            Flt("Qty"),          Flt("Price"),        Flt("Fund"),         Txt("dlNote", 50)};
}

// Columns that analysis queries join or filter on; each gets an index wherever it occurs.
const QStringList& IndexedColumns() {
    static const QStringList cols{"MastId",   "OrdlId",  "SaleId",  "SaledlId", "WareId",
                                  "ClientId", "BizDate", "InvDate", "Code"};
    return cols;
}

TTableDef Table(const char* name, QList<TColumnDef> columns, QList<TIndexDef> indexes = {}) {
    TTableDef t;
    t.Name = QLatin1String(name);
    t.Columns = std::move(columns);
    for (const TColumnDef& c : t.Columns) {
        if (EngineKey(c)) {
            t.PrimaryKey = {c.Name};
        }
    }
    if (t.PrimaryKey.isEmpty()) {
        if (t.Column(QStringLiteral("Id"))) {
            t.PrimaryKey = {QStringLiteral("Id")};
        } else if (t.Column(QStringLiteral("dlId"))) {
            t.PrimaryKey = {QStringLiteral("dlId")};
        }
    }
    t.Indexes = std::move(indexes);
    for (const QString& col : IndexedColumns()) {
        if (t.Column(col) && !t.PrimaryKey.contains(col)) {
            t.Indexes << TIndexDef{{col}, false};
        }
    }
    return t;
}

QList<TTableDef> BuildTables() {
    QList<TTableDef> t;
    // master data
    t << Table("ware",
               {Int("Id"), Int("ClassId"), Txt("Code", 30), Txt("Name", 30), Txt("LookId", 30),
                Txt("PartNo", 200), Txt("Brand", 30), Txt("Package", 30), Txt("Barcode", 30),
                Txt("Unit", 30), Txt("Note", 50), Flt("CostPrice"), Flt("InnerPrice"),
                Flt("SalePrice1"), Flt("SalePrice2"), Flt("SalePrice3"), Int("ProfitRate")},
               // line entry by code or scanner finds goods by any of these (and Code) at once;
               // the goods picker reads its list in parts in the last one's order
               {{{"Barcode"}, false, true},
                {{"LookId"}, false, true},
                {{"PartNo"}, false, true},
                {{"ClassId", "Name", "PartNo", "Brand", "Package", "Unit", "Id"}, false, true}});
    const QList<TColumnDef> tree{Int("Id"),       Txt("Code", 50), Txt("Name", 30),
                                 Txt("Note", 50), Int("SlfId"),    Int("PrtId")};
    t << Table("wareclass", tree);
    t << Table("districts", tree);
    t << Table("client", {Int("Id"), Txt("Name", 50), Txt("LookId", 20), Txt("Linkman", 30),
                          Txt("Tel", 50), Txt("Fax", 50), Txt("Addr", 50), Txt("Zip", 6),
                          Txt("Url", 50), Txt("Email", 50), Txt("Lawman", 20), Txt("TaxId", 30),
                          Txt("Bank", 50), Txt("BankId", 30), Memo("Note"), Int("DistrictId")});
    t << Table("employee", {Int("Id"), Txt("Name", 30), Txt("Sex", 2), Txt("Tel", 30),
                            Txt("Addr", 50), Memo("Note")});
    t << Table("warehouse", {Int("Id"), Txt("Name", 20), Txt("Mgr", 30), Txt("Tel", 50),
                             Txt("Addr", 50), Txt("Note", 50)});
    t << Table("fn_bank", {Int("Id"), Txt("Name", 30), Txt("Note", 50)});
    t << Table("unit", {Int("Id"), Txt("Name", 30), Flt("Rate"), Txt("NoteX", 50)});
    t << Table("saletype", {Int("Id"), Txt("Name", 20), Int("Sign")});
    t << Table("orderfrmtype", {Int("Id"), Txt("Name", 20)});
    t << Table("outlay_item", {Int("Id"), Txt("Name", 30), Txt("Note", 50)});
    t << Table("shouldin_item", {Int("Id"), Txt("Name", 30), Txt("Note", 50)});

    // system tables
    t << Table("company", {Int("Id"), Txt("CompanyName", 100), Txt("Manager", 30), Txt("Tel", 50),
                           Txt("Fax", 50), Txt("Address", 100), Txt("Zip", 10), Memo("Profile"),
                           Bool("Updated")});
    t << Table("keyvalue", {Int("KeyId"), Int("Vint"), Memo("Vstr"), Flt("Vfloat"), Bool("Vbool")},
               {{{"KeyId"}, true}});
    t << Table("options", {Int("Key"), Memo("List")}, {{{"Key"}, true}});
    t << Table("operator",
               // the password column holds "pbkdf2$rounds$salt$hash"
               {Txt("LoginId", 20), Txt("Password", 128), Txt("Name", 30), Txt("Contact", 50),
                Txt("Note", 50), Memo("Rights"), Memo("Menus")},
               {{{"LoginId"}, true}});
    t << Table("link", {AutoKey("Id"), Int("GroupId"), Txt("Title", 50), Txt("lpFile", 255),
                        Txt("lpParameters", 255), Txt("Note", 100)});
    t << Table("report", {Int("Id"), Int("GrpId"), Txt("Title", 50), Blob("Fr3File")},
               {{{"GrpId"}, false}});
    t << Table("syscols", {Int("F02"), Memo("F06")}, {{{"F02"}, true}});
    t << Table("upgrade", {Int("Id"), Txt("Version", 50), Memo("SqlText")});
    t << Table("backup", {Int("TypeId"), Txt("BackDir", 255)});

    // business documents
    t << Table("quotationfrm",
               BillHead() + QList<TColumnDef>{Txt("OldCode", 30), Int("ClientId"), Int("SalemanId"),
                                              Int("HouseId"), Flt("TotalFund"), Dt("TimeLimit")});
    t << Table("quotationfrmdl", GoodsLine());
    t << Table("orderfrm",
               BillHead() + QList<TColumnDef>{Txt("OldCode", 30), Int("ClientId"), Int("SalemanId"),
                                              Int("HouseId"), Int("TypeId"), Flt("TotalFund"),
                                              Dt("TimeLimit")});
    t << Table("orderfrmdl", GoodsLine() << Flt("Discount"));
    t << Table("ordercom", {Int("OrdlId")});
    t << Table("sale",
               BillHead() + QList<TColumnDef>{Txt("OldCode", 30), Int("ClientId"), Int("SalemanId"),
                                              Int("HouseId"), Int("TypeId"), Flt("TotalFund"),
                                              Flt("DiscountFund"), Txt("Conveyancer", 50),
                                              Flt("Transcosts"), Txt("Transcode", 50)});
    t << Table("saledl",
               GoodsLine() + QList<TColumnDef>{Flt("Discount"), Int("OrdlId"), Flt("CostPrice"),
                                               Flt("InnerPrice"), Int("ProfitRate")});
    t << Table("slinvfrm", BillHead(false) + QList<TColumnDef>{Txt("InvCode", 50), Txt("InvNo", 50),
                                                               Dt("InvDate"), Int("ClientId"),
                                                               Flt("TotalFund"), Int("HandmanId")});
    t << Table("slinvfrmdl", {Int("dlId"), Int("MastId"), Int("SaledlId"), Txt("dlNote", 50)});
    t << Table("receipt",
               BillHead() + QList<TColumnDef>{Int("ClientId"), Flt("Prefund"), Flt("OtherFund"),
                                              Flt("PayFund"), Flt("DisFund"), Int("Sign"),
                                              Int("BankId"), Int("HandmanId"), Int("DeptId")});
    // receipt lines name their delivery by its number: a client's settled amounts are found
    // through it instead of reading every receipt
    t << Table("receiptdl",
               {Int("dlId"), Int("MastId"), Int("SaleId"), Txt("SaleCode", 20), Flt("dlPayFund"),
                Flt("dlDisFund"), Txt("dlNote", 50)},
               {TIndexDef{{QStringLiteral("SaleCode")}, false, true}});
    t << Table("shouldin",
               BillHead() + QList<TColumnDef>{Int("ClientId"), Int("ItemId"), Flt("Fund"),
                                              Int("Sign"), Int("HandmanId"), Int("DeptId")});
    t << Table("outlay",
               BillHead() + QList<TColumnDef>{Int("Sign"), Int("ItemId"), Int("BankId"),
                                              Flt("Fund"), Int("HouseId"), Int("SalemanId"),
                                              Int("ClientId"), Int("HandmanId")});
    // sales plans: only emptied by data clearing; a plain plan head and goods lines
    t << Table("planfrm",
               BillHead() + QList<TColumnDef>{Int("ClientId"), Int("SalemanId"), Int("HouseId"),
                                              Dt("BeginDate"), Dt("EndDate"), Flt("TotalFund")});
    t << Table("planfrmdl",
               {Int("dlId"), Int("MastId"), Int("WareId"), Txt("UnitName", 20), Flt("UnitRate"),
                Flt("Qty"), Flt("Price"), Flt("Fund"), Txt("dlNote", 50)});

    // tables added by later versions: AddMissingTables creates them on older databases
    const auto later = [&t](TTableDef table) {
        table.AddedLater = true;
        t << table;
    };
    // the closing date: bills dated on or before ClosedTo are no longer changed (one row at
    // most)
    later(Table("periodclose", {Dt("ClosedTo"), Txt("LoginId", 20), Dt("At")}));
    // the import wizard's remembered column mappings, per import kind and workbook layout
    later(Table("importmap",
                {Txt("Kind", 20), Txt("Layout", 40), Memo("Titles"), Memo("Mapping"), Dt("Saved")},
                {{{"Kind", "Layout"}, true}}));
    // the change history of the bills: one row per save, delete, check and uncheck, written
    // with the save itself, so as few pages as can be (bill numbers are searched by parts,
    // which no index serves)
    later(Table("billhist",
                {RowKey("Id"), Int("Kind"), Int("BillId"), Txt("BillCode", 20), Txt("Action", 10),
                 Txt("LoginId", 20), Txt("Workstation", 64), Dt("At"), Memo("Changes")},
                {{{"Kind", "BillId"}, false}, {{"At"}, false}}));
    // who is editing which bill: hints only, nothing locks; Renewed older than the stale time
    // no longer counts
    later(Table("billedit",
                {Txt("Kind", 20), Int("BillId"), Txt("LoginId", 20), Txt("Workstation", 64),
                 Dt("Since"), Dt("Renewed")},
                {{{"Kind", "BillId", "Workstation", "LoginId"}, true}}));
    // the restore mark: a new Generation with every restore; sessions compare it with what they
    // read at login at the start of each transaction
    later(Table("dbstate", {Txt("Generation", 40), Dt("RestoredAt"), Txt("Workstation", 64)}));
    return t;
}

// Text widths on the server engine: the program caps input at the described width; the column
// takes twice that, so that imported or pasted text a little longer fails on neither engine
// (the file engine never limits text).
int ServerTextWidth(int size) {
    return qMax(2 * size, 20);
}

QString Ident(TEngine engine, const QString& name) {
    // every identifier quoted: reserved words need it, and the server engine gets lower case
    // names that unquoted statements in any case reach
    return QLatin1Char('"') + (engine == TEngine::Postgres ? name.toLower() : name) +
           QLatin1Char('"');
}

QString ColumnType(TEngine engine, const TColumnDef& c) {
    const bool pg = engine == TEngine::Postgres;
    switch (c.Kind) {
    case K::Int:
        // An "INTEGER" primary key becomes SQLite's row id: the program still assigns every
        // key, and joins on the key then find the row in one look-up instead of two (an index
        // and then the table), which makes the year-long analyses two to three times faster
        return pg ? QStringLiteral("integer") : QStringLiteral("INTEGER");
    case K::Float:
        return pg ? QStringLiteral("double precision") : QStringLiteral("REAL");
    case K::Text:
        return pg ? QStringLiteral("varchar(%1)").arg(ServerTextWidth(c.Size))
                  : QStringLiteral("TEXT");
    case K::Memo:
        return pg ? QStringLiteral("text") : QStringLiteral("TEXT");
    case K::DateTime:
        // the file engine keeps 'yyyy-MM-dd HH:mm:ss' text, which sorts and compares as dates
        return pg ? QStringLiteral("timestamp(0) without time zone") : QStringLiteral("TEXT");
    case K::Bool:
        return pg ? QStringLiteral("boolean") : QStringLiteral("INTEGER");
    case K::Blob:
        return pg ? QStringLiteral("bytea") : QStringLiteral("BLOB");
    case K::AutoKey:
        return pg ? QStringLiteral("serial PRIMARY KEY")
                  : QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT");
    case K::RowKey:
        return pg ? QStringLiteral("serial PRIMARY KEY") : QStringLiteral("INTEGER PRIMARY KEY");
    }
    return QString();
}

QString CreateTable(TEngine engine, const TTableDef& t) {
    QStringList parts;
    bool inlineKey = false;
    for (const TColumnDef& c : t.Columns) {
        const bool inKey = t.PrimaryKey.contains(c.Name);
        QString col = Ident(engine, c.Name) + QLatin1Char(' ') + ColumnType(engine, c);
        if (EngineKey(c)) {
            inlineKey = true;
        } else if (inKey) {
            col += QLatin1String(" NOT NULL");
        }
        parts << col;
    }
    if (!t.PrimaryKey.isEmpty() && !inlineKey) {
        QStringList key;
        for (const QString& k : t.PrimaryKey) {
            key << Ident(engine, k);
        }
        parts << QStringLiteral("PRIMARY KEY (%1)").arg(key.join(QLatin1String(", ")));
    }
    return QStringLiteral("CREATE TABLE %1 (%2)")
        .arg(Ident(engine, t.Name), parts.join(QLatin1String(", ")));
}

QString IndexName(const TTableDef& t, const TIndexDef& ix) {
    return QStringLiteral("%1_%2_%3")
        .arg(ix.Unique ? QLatin1String("ux") : QLatin1String("ix"), t.Name,
             ix.Columns.join(QLatin1Char('_')))
        .toLower();
}

QString CreateIndex(TEngine engine, const TTableDef& t, const TIndexDef& ix) {
    QStringList cols;
    for (const QString& c : ix.Columns) {
        cols << Ident(engine, c);
    }
    const QString name = IndexName(t, ix);
    return QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)")
        .arg(ix.Unique ? QLatin1String("UNIQUE ") : QLatin1String(), Ident(engine, name),
             Ident(engine, t.Name), cols.join(QLatin1String(", ")));
}

QStringList TableExtras(TEngine engine, const TTableDef& t) {
    QStringList out;
    for (const TIndexDef& ix : t.Indexes) {
        out << CreateIndex(engine, t, ix);
    }
    if (engine == TEngine::Sqlite && t.PrimaryKey.size() == 1 &&
        t.Column(t.PrimaryKey.first())->Kind == K::Int) {
        // A row-id key left out of an insert would be numbered by SQLite itself (it reads
        // as -1 here); every key is the program's, so such an insert is refused as on the
        // server engine.
        const QString key = t.PrimaryKey.first();
        out << QStringLiteral("CREATE TRIGGER %1 BEFORE INSERT ON %2 WHEN NEW.%3=-1 BEGIN "
                              "SELECT RAISE(ABORT, 'NOT NULL constraint failed: %4.%5'); END")
                   .arg(Ident(engine, QStringLiteral("tr_%1_key").arg(t.Name)),
                        Ident(engine, t.Name), Ident(engine, key), t.Name, key);
    }
    return out;
}

void InsertStartingRows(TDatabase& db) {
    const QString saleType =
        QStringLiteral("insert into saletype(Id,Name,Sign) values(:Id,:Name,:Sign)");
    db.Execute(saleType,
               {DBParam("Id", 1), DBParam("Name", QStringLiteral("销售")), DBParam("Sign", 1)});
    db.Execute(saleType,
               {DBParam("Id", 2), DBParam("Name", QStringLiteral("退货")), DBParam("Sign", -1)});
    db.Execute(QStringLiteral("insert into orderfrmtype(Id,Name) values(:Id,:Name)"),
               {DBParam("Id", 1), DBParam("Name", QStringLiteral("普通订单"))});
    db.Execute(QStringLiteral("insert into operator(LoginId,[Password],Name,Contact,[Note],Rights,"
                              "Menus) values(:LoginId,:Password,:Name,'','','','')"),
               {DBParam("LoginId", QStringLiteral("sa")), DBParam("Password", QString("")),
                DBParam("Name", QStringLiteral("系统管理员"))});
    // the three pick lists (units, special characters, carriers), keyed as the options window
    // would number them when it makes them itself
    for (int key = 1; key <= 3; ++key) {
        db.Execute(QStringLiteral("insert into options([Key],List) values(:Key,'')"),
                   {DBParam("Key", key)});
    }
    db.Execute(QStringLiteral("insert into [backup](TypeId,BackDir) values(0,'')"));
}

} // namespace

const TColumnDef* TTableDef::Column(const QString& name) const {
    for (const TColumnDef& c : Columns) {
        if (c.Name.compare(name, Qt::CaseInsensitive) == 0) {
            return &c;
        }
    }
    return nullptr;
}

QStringList TTableDef::ColumnNames() const {
    QStringList out;
    for (const TColumnDef& c : Columns) {
        out << c.Name;
    }
    return out;
}

const QList<TTableDef>& TSchema::Tables() {
    static const QList<TTableDef> tables = BuildTables();
    return tables;
}

const TTableDef* TSchema::Table(const QString& name) {
    for (const TTableDef& t : Tables()) {
        if (t.Name.compare(name, Qt::CaseInsensitive) == 0) {
            return &t;
        }
    }
    return nullptr;
}

QStringList TSchema::TableNames() {
    QStringList out;
    for (const TTableDef& t : Tables()) {
        out << t.Name;
    }
    return out;
}

QStringList TSchema::ColumnNames(const QString& table) {
    const TTableDef* t = Table(table);
    return t ? t->ColumnNames() : QStringList();
}

bool TSchema::IsReservedName(const QString& name) {
    static const QSet<QString> reserved{"note",     "password", "key",   "unit",
                                        "waresize", "notex",    "backup"};
    return reserved.contains(name.toLower());
}

QString TSchema::SqlName(const QString& name) {
    return IsReservedName(name) ? QLatin1Char('[') + name + QLatin1Char(']') : name;
}

QStringList TSchema::CreateStatements(TEngine engine) {
    QStringList out;
    for (const TTableDef& t : Tables()) {
        out << CreateTable(engine, t);
    }
    for (const TTableDef& t : Tables()) {
        out << TableExtras(engine, t);
    }
    return out;
}

bool TSchema::HasTables(TDatabase& db) {
    return !db.Tables().isEmpty();
}

bool TSchema::Create(TDatabase& db) {
    if (HasTables(db)) {
        return false;
    }
    TTransaction tr(db);
    // two workstations starting on the same empty database: the second waits here and then
    // finds the tables of the first
    db.LockTable(QStringLiteral("qz_schema"));
    if (HasTables(db)) {
        return false;
    }
    for (const QString& sql : CreateStatements(db.Engine())) {
        db.Execute(sql);
    }
    InsertStartingRows(db);
    // a ready template for every report group, so that every print button prints
    AddReadyTemplates(db);
    tr.Commit();
    return true;
}

namespace {

bool HasIndex(TDatabase& db, const QString& name) {
    const QString sql =
        db.Engine() == TEngine::Postgres
            ? QStringLiteral("select count(*) from pg_indexes where indexname=:N")
            : QStringLiteral("select count(*) from sqlite_master where type='index' and name=:N");
    return db.ScalarValue(sql, {DBParam(QStringLiteral("N"), name)}).toInt() > 0;
}

// Indexes later versions added to the first version's tables.
void AddMissingIndexes(TDatabase& db) {
    for (const TTableDef& t : TSchema::Tables()) {
        for (const TIndexDef& ix : t.Indexes) {
            if (!ix.AddedLater || t.AddedLater || HasIndex(db, IndexName(t, ix))) {
                continue;
            }
            TTransaction tr(db);
            db.LockTable(QStringLiteral("qz_schema"));
            if (!HasIndex(db, IndexName(t, ix))) {
                db.Execute(CreateIndex(db.Engine(), t, ix));
            }
            tr.Commit();
        }
    }
}

bool HasColumn(TDatabase& db, const QString& table, const QString& column) {
    const QString sql =
        db.Engine() == TEngine::Postgres
            ? QStringLiteral("select count(*) from information_schema.columns where "
                             "table_schema=current_schema() and table_name=:T and column_name=:C")
            : QStringLiteral("select count(*) from pragma_table_info(:T) where lower(name)=:C");
    return db.ScalarValue(sql, {DBParam(QStringLiteral("T"), table.toLower()),
                                DBParam(QStringLiteral("C"), column.toLower())})
               .toInt() > 0;
}

// Columns later versions added to the first version's tables.
void AddMissingColumns(TDatabase& db) {
    for (const TTableDef& t : TSchema::Tables()) {
        if (t.AddedLater) {
            continue;
        }
        for (const TColumnDef& c : t.Columns) {
            if (!c.AddedLater || HasColumn(db, t.Name, c.Name)) {
                continue;
            }
            TTransaction tr(db);
            db.LockTable(QStringLiteral("qz_schema"));
            if (!HasColumn(db, t.Name, c.Name)) {
                db.Execute(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3")
                               .arg(Ident(db.Engine(), t.Name), Ident(db.Engine(), c.Name),
                                    ColumnType(db.Engine(), c)));
            }
            tr.Commit();
        }
    }
}

} // namespace

QStringList TSchema::AddMissingTables(TDatabase& db) {
    {
        const QStringList have = db.Tables();
        const bool ours = std::all_of(Tables().begin(), Tables().end(), [&](const TTableDef& t) {
            return t.AddedLater || have.contains(t.Name, Qt::CaseInsensitive);
        });
        if (ours) {
            AddMissingColumns(db);
            AddMissingIndexes(db);
        }
    }
    const auto missing = [&db] {
        QSet<QString> have;
        for (const QString& name : db.Tables()) {
            have.insert(name.toLower());
        }
        QList<const TTableDef*> out;
        for (const TTableDef& t : Tables()) {
            if (!t.AddedLater && !have.contains(t.Name)) {
                return QList<const TTableDef*>(); // not a database of ours: never touched
            }
            if (t.AddedLater && !have.contains(t.Name)) {
                out << &t;
            }
        }
        return out;
    };
    if (missing().isEmpty()) {
        return {};
    }
    TTransaction tr(db);
    db.LockTable(QStringLiteral("qz_schema"));
    const QList<const TTableDef*> tables = missing(); // another workstation may have been first
    QStringList created;
    for (const TTableDef* t : tables) {
        db.Execute(CreateTable(db.Engine(), *t));
        for (const QString& sql : TableExtras(db.Engine(), *t)) {
            db.Execute(sql);
        }
        created << t->Name;
    }
    tr.Commit();
    return created;
}

void TSchema::WidenColumn(TDatabase& db, const QString& table, const QString& column) {
    if (db.Engine() != TEngine::Postgres) {
        return; // the file engine never limits text
    }
    const TTableDef* t = Table(table);
    const TColumnDef* c = t ? t->Column(column) : nullptr;
    if (!c || c->Kind != TColumnKind::Text) {
        return;
    }
    const int wanted = ServerTextWidth(c->Size);
    const QVariant width = db.ScalarValue(
        QStringLiteral("select character_maximum_length from information_schema.columns "
                       "where table_schema=current_schema() and table_name=:T and "
                       "column_name=:C"),
        {DBParam(QStringLiteral("T"), table.toLower()),
         DBParam(QStringLiteral("C"), column.toLower())});
    if (!width.isNull() && width.toInt() < wanted) {
        db.Execute(QStringLiteral("alter table %1 alter column %2 type varchar(%3)")
                       .arg(Ident(TEngine::Postgres, table), Ident(TEngine::Postgres, column))
                       .arg(wanted));
    }
}
