/*
 * Loads, searches, filters and saves goods rows from ware, with the category's code and name
 * joined in from wareclass. Every query starts from SelectSql. OpenAll and OpenSearchInParts list
 * goods in one order, OpenById and FindByCode fetch a single item, and GetRec and SetRec move the
 * current row to and from an RWare. SetFilterPiece keeps five filter texts in m_pieces and joins
 * them into the client-side filter whenever the set is open. The price figures and line counts
 * each run a query keyed on the current row's Id and return 0 when the set is closed or empty.
 */
#include "master/WareSet.h"

#include "admin/Settings.h"
#include "core/Errors.h"

#include <cmath>

namespace {
// The separator that every filter piece starts with.
const QString kAnd = QStringLiteral(" and ");

// The joined pieces with the first " and " dropped.
QString JoinPieces(const QString& joined) {
    // For example, " and LookId like '%a%' and Name like '%b%'" becomes "LookId like '%a%' and
    // Name like '%b%'". Text that does not start with the separator is returned unchanged,
    // including an empty string.
    return joined.startsWith(kAnd) ? joined.mid(kAnd.size()) : joined;
}
} // namespace

TWareSet::TWareSet(TDatabase* db, QObject* parent) : TMasterSet(db, parent) {
    using K = TFieldKind;
    m_id = Add(K::Integer, QStringLiteral("Id"), 0, true, QStringLiteral("ID"));
    m_classId = Add(K::Integer, QStringLiteral("ClassId"), 0, false, QString());
    // CataCode and CataName come from the joined wareclass row, not from ware itself.
    m_cataCode = Add(K::WideString, QStringLiteral("CataCode"), 50, false, QString());
    m_cataName = Add(K::WideString, QStringLiteral("CataName"), 50, true, QStringLiteral("类别"));
    m_code = Add(K::WideString, QStringLiteral("Code"), 30, true, WareCodeCaption);
    m_name = Add(K::WideString, QStringLiteral("Name"), 30, true, WareNameCaption);
    m_lookId = Add(K::WideString, QStringLiteral("LookId"), 30, true, QStringLiteral("助查码"));
    m_partNo = Add(K::WideString, QStringLiteral("PartNo"), 200, true, WarePartNoCaption);
    m_brand = Add(K::WideString, QStringLiteral("Brand"), 30, true, WareBrandCaption);
    m_package = Add(K::WideString, QStringLiteral("Package"), 30, true, WarePackageCaption);
    m_barcode = Add(K::WideString, QStringLiteral("Barcode"), 30, true, WareBarcodeCaption);
    m_unit = Add(K::WideString, QStringLiteral("Unit"), 30, true, WareUnitCaption);
    m_note = Add(K::WideString, QStringLiteral("Note"), 50, true, QStringLiteral("备注"));
    m_costPrice = Add(K::Float, QStringLiteral("CostPrice"), 0, true, QStringLiteral("入库成本价"));
    m_innerPrice =
        Add(K::Float, QStringLiteral("InnerPrice"), 0, true, QStringLiteral("对内结算价"));
    m_salePrice1 =
        Add(K::Float, QStringLiteral("SalePrice1"), 0, true, QStringLiteral("销售建议价1"));
    m_salePrice2 =
        Add(K::Float, QStringLiteral("SalePrice2"), 0, true, QStringLiteral("销售建议价2"));
    m_salePrice3 =
        Add(K::Float, QStringLiteral("SalePrice3"), 0, true, QStringLiteral("销售建议价3"));
    m_profitRate =
        Add(K::Integer, QStringLiteral("ProfitRate"), 0, true, QStringLiteral("销售提成率"));
    // the goods captions are whatever their settings hold, also when empty (before the
    // settings are loaded their variables hold the defaults)
}

const QString& TWareSet::SelectSql() {
    // Built once on first use. It ends in a space so callers can append a where or order clause
    // directly. The left join keeps goods without a category, whose CataCode and CataName come
    // back null.
    static const QString sql =
        QStringLiteral("select w.*, c.Code as CataCode, c.Name as CataName from ware w left join "
                       "wareclass c on c.Id=w.ClassId ");
    return sql;
}

void TWareSet::OpenAll() {
    // This order matches OpenSearchInParts apart from that method's trailing w.Id.
    Open(SelectSql() + QStringLiteral(" order by w.ClassId,w.Name,PartNo,Brand,Package,Unit"));
}

void TWareSet::OpenSearchInParts(const TSearch& search) {
    // Only names from this list ever reach the SQL text, so the requested Column is never pasted
    // in as given.
    static const QStringList searchable{QStringLiteral("Code"),   QStringLiteral("Name"),
                                        QStringLiteral("LookId"), QStringLiteral("PartNo"),
                                        QStringLiteral("Brand"),  QStringLiteral("Barcode")};
    // a typed % or _ is a character like any other
    const auto literal = [](QString t) {
        // '!' is doubled first; if it came later, it would also double the escapes added for % and
        // _. For example, "50%_a!" becomes "50!%!_a!!".
        t.replace(QLatin1Char('!'), QLatin1String("!!"));
        t.replace(QLatin1Char('%'), QLatin1String("!%"));
        t.replace(QLatin1Char('_'), QLatin1String("!_"));
        return t;
    };
    QStringList where;
    TDBParams params;
    const QString& node = search.CataNode;
    // The two markers test whether the joined category exists. Any other non-empty node except
    // "sys-all" is matched as a code prefix.
    if (node == QLatin1String("sys-nulled")) {
        where << QStringLiteral("c.Code is null");
    } else if (node == QLatin1String("sys-classed")) {
        where << QStringLiteral("c.Code is not null");
    } else if (!node.isEmpty() && node != QLatin1String("sys-all")) {
        where << QStringLiteral("c.Code like :Cata escape '!'");
        // For example, node "01" becomes the pattern "01%", which matches the codes of that
        // category and of every category under it.
        params << DBParam(QStringLiteral("Cata"), literal(node) + QLatin1Char('%'));
    }
    if (!search.Text.isEmpty()) {
        const qsizetype column = searchable.indexOf(search.Column);
        if (column < 0) {
            // An unknown column is refused with an error rather than ignored.
            throw EQzError(QStringLiteral("货品没有可查找的栏目“%1”").arg(search.Column));
        }
        // the file engine's like ignores the case of Latin letters already
        where << QStringLiteral("w.%1 %2 :Text escape '!'")
                     .arg(searchable[column],
                          Db().IsSqlServer() ? QStringLiteral("ilike") : QStringLiteral("like"));
        // The text is wrapped in % on both sides, so it matches anywhere in the column.
        params << DBParam(QStringLiteral("Text"),
                          QLatin1Char('%') + literal(search.Text) + QLatin1Char('%'));
    }
    // the list's order with the key last, so that every part starts where the last ended; an
    // index in this order reads a part without sorting the catalogue
    constexpr int kPartRows = 300;
    // With no conditions the where clause is omitted entirely. The rows are fetched kPartRows,
    // that is 300, at a time.
    OpenInParts(SelectSql() +
                    (where.isEmpty()
                         ? QString()
                         : QStringLiteral(" where ") + where.join(QStringLiteral(" and "))) +
                    QStringLiteral(" order by w.ClassId,w.Name,PartNo,Brand,Package,Unit,w.Id"),
                params, kPartRows);
}

bool TWareSet::OpenById(int id) {
    // Open returns the row count, which is compared with 1.
    return Open(SelectSql() + QStringLiteral(" where w.Id=:Id"),
                {DBParam(QStringLiteral("Id"), id)}) == 1;
}

void TWareSet::GetRec(RWare& r) const {
    // The record is reset first, so a closed or empty set gives a default RWare. ClassId, the
    // prices and ProfitRate go through OptInt or OptFloat into the record's optional members.
    r = RWare();
    if (!Active() || IsEmpty()) {
        return;
    }
    r.Id = m_id->AsInteger();
    r.ClassId = OptInt(m_classId);
    r.CataCode = m_cataCode->AsString();
    r.CataName = m_cataName->AsString();
    r.Code = m_code->AsString();
    r.Name = m_name->AsString();
    r.LookId = m_lookId->AsString();
    r.PartNo = m_partNo->AsString();
    r.Brand = m_brand->AsString();
    r.Package = m_package->AsString();
    r.Barcode = m_barcode->AsString();
    r.Unit = m_unit->AsString();
    r.CostPrice = OptFloat(m_costPrice);
    r.InnerPrice = OptFloat(m_innerPrice);
    r.SalePrice1 = OptFloat(m_salePrice1);
    r.SalePrice2 = OptFloat(m_salePrice2);
    r.SalePrice3 = OptFloat(m_salePrice3);
    r.ProfitRate = OptInt(m_profitRate);
    r.Note = m_note->AsString();
}

void TWareSet::SetRec(const RWare& r) {
    // CataCode and CataName are written from the record as well, so the row shows the category
    // text the record carries.
    EditOrAppend(r.Id, [&] {
        m_id->SetValue(r.Id);
        m_classId->SetValue(Opt(r.ClassId));
        m_cataCode->SetValue(r.CataCode);
        m_cataName->SetValue(r.CataName);
        m_code->SetValue(r.Code);
        m_name->SetValue(r.Name);
        m_lookId->SetValue(r.LookId);
        m_partNo->SetValue(r.PartNo);
        m_brand->SetValue(r.Brand);
        m_package->SetValue(r.Package);
        m_barcode->SetValue(r.Barcode);
        m_unit->SetValue(r.Unit);
        m_note->SetValue(r.Note);
        m_costPrice->SetValue(Opt(r.CostPrice));
        m_innerPrice->SetValue(Opt(r.InnerPrice));
        m_salePrice1->SetValue(Opt(r.SalePrice1));
        m_salePrice2->SetValue(Opt(r.SalePrice2));
        m_salePrice3->SetValue(Opt(r.SalePrice3));
        m_profitRate->SetValue(Opt(r.ProfitRate));
    });
}

bool TWareSet::SaveRec(RWare& r) {
    // The reset also changes the caller's record, since r is a reference. For example, a ClassId
    // of 0 or -1 leaves both the record and the stored row without a category.
    if (r.ClassId && *r.ClassId <= 0) {
        r.ClassId.reset();
    }
    const QString update = QStringLiteral(
        "update Ware set "
        "ClassId=:ClassId,Code=:Code,Name=:Name,PartNo=:PartNo,Brand=:Brand,Package=:Package,"
        "Barcode=:Barcode,LookId=:LookId,Unit=:Unit,[Note]=:Note,CostPrice=:CostPrice, "
        "InnerPrice=:InnerPrice, SalePrice1=:SalePrice1,SalePrice2=:SalePrice2, "
        "SalePrice3=:SalePrice3, ProfitRate=:ProfitRate  where Id=:Id");
    const QString insert = QStringLiteral(
        "insert into "
        "Ware(ClassId,Code,Name,PartNo,Brand,Package,Barcode,LookId,Unit,[Note],CostPrice,"
        "InnerPrice,SalePrice1,SalePrice2,SalePrice3,ProfitRate,Id)values(:ClassId,:Code,:Name,"
        ":PartNo,:Brand,:Package,:Barcode,:LookId,:Unit,:Note,:CostPrice,:InnerPrice,"
        ":SalePrice1,:SalePrice2,:SalePrice3,:ProfitRate,:Id)");
    // Both statements share these parameters. Id is not among them: it reaches SaveRow as r.Id,
    // and r.Id != 0 selects update over insert.
    const TDBParams params{
        DBParam(QStringLiteral("ClassId"), Opt(r.ClassId)),
        DBParam(QStringLiteral("Code"), r.Code),
        DBParam(QStringLiteral("Name"), r.Name),
        DBParam(QStringLiteral("PartNo"), r.PartNo),
        DBParam(QStringLiteral("Brand"), r.Brand),
        DBParam(QStringLiteral("Package"), r.Package),
        DBParam(QStringLiteral("Barcode"), r.Barcode),
        DBParam(QStringLiteral("LookId"), r.LookId),
        DBParam(QStringLiteral("Unit"), r.Unit),
        DBParam(QStringLiteral("Note"), r.Note),
        DBParam(QStringLiteral("CostPrice"), Opt(r.CostPrice)),
        DBParam(QStringLiteral("InnerPrice"), Opt(r.InnerPrice)),
        DBParam(QStringLiteral("SalePrice1"), Opt(r.SalePrice1)),
        DBParam(QStringLiteral("SalePrice2"), Opt(r.SalePrice2)),
        DBParam(QStringLiteral("SalePrice3"), Opt(r.SalePrice3)),
        DBParam(QStringLiteral("ProfitRate"), Opt(r.ProfitRate)),
    };
    return SaveRow(QStringLiteral("ware"), r.Id, r.Id != 0, update, insert, params);
}

bool TWareSet::DeleteRec(int id) {
    // Goes straight to DeleteRow with the ware table name and the statement; nothing here catches
    // its errors.
    return DeleteRow(QStringLiteral("ware"), QStringLiteral("delete from Ware where Id=:Id"), id);
}

bool TWareSet::FindById(int id, RWare& r) {
    // The lookup is handed to the shared FindRec template, instantiated for this set.
    return FindRec<TWareSet>(id, r);
}

bool TWareSet::FindByCode(const QString& code, RWare& r, TDatabase* db) {
    r = RWare();
    // An empty code finds nothing and leaves r at its default.
    if (code.isEmpty()) {
        return false;
    }
    // A local set on the given database, so the lookup does not disturb any open list.
    TWareSet set(db);
    set.SetKeepStatement(true); // every scanned code asks again
    // each term of the "or" has its own index; the order prefers the goods code
    const int rows = set.Open(
        SelectSql() + QStringLiteral("where w.Code=:C1 or w.Barcode=:C2 or w.LookId=:C3 or "
                                     "w.PartNo=:C4 order by case when w.Code=:C5 then 0 "
                                     "when w.Barcode=:C6 then 1 when w.LookId=:C7 then 2 "
                                     "else 3 end, w.Id limit 1"),
        {DBParam(QStringLiteral("C1"), code), DBParam(QStringLiteral("C2"), code),
         DBParam(QStringLiteral("C3"), code), DBParam(QStringLiteral("C4"), code),
         DBParam(QStringLiteral("C5"), code), DBParam(QStringLiteral("C6"), code),
         DBParam(QStringLiteral("C7"), code)});
    // No match leaves r as the default record set at the start.
    if (rows < 1) {
        return false;
    }
    set.GetRec(r);
    return true;
}

void TWareSet::QuickSearch(const QString& text) {
    // Matches the text against these five columns of the rows already loaded; Brand is not among
    // them.
    FilterAnyContains(text, {"Name", "Code", "LookId", "PartNo", "Barcode"});
}

void TWareSet::SetFilterPiece(int index, const QString& value) {
    // An index outside 0 to 4 is ignored, and m_pieces stays as it was.
    if (index < 0 || index > 4) {
        return;
    }
    QString piece;
    if (index == 0) {
        // Index 0 takes the same node values as OpenSearchInParts. Here, though, the category code
        // is matched by a prefix like on CataCode, e.g. "01" becomes " and CataCode like '01%'".
        if (value == QLatin1String("sys-nulled")) {
            piece = QStringLiteral(" and ClassId = null");
        } else if (value == QLatin1String("sys-classed")) {
            piece = QStringLiteral(" and ClassId<>null");
        } else if (!value.isEmpty() && value != QLatin1String("sys-all")) {
            piece = QStringLiteral(" and CataCode like '%1%'").arg(FilterQuote(value));
        }
    } else if (!value.isEmpty()) {
        // Entry 0 is a placeholder so the other indexes map straight to their columns. For
        // example, index 2 with "bolt" gives " and Name like '%bolt%'".
        static const char* const columns[] = {"", "LookId", "Name", "PartNo", "Code"};
        piece = QStringLiteral(" and %1 like '%%2%'")
                    .arg(QLatin1String(columns[index]), FilterQuote(value));
    }
    // The piece is stored even while the set is closed, and it takes effect with the next call
    // after opening. An empty or "sys-all" value clears it.
    m_pieces[index] = piece;
    if (!Active()) {
        return;
    }
    QString joined;
    // Pieces are joined in index order. When all are empty, the filter becomes an empty string.
    for (const QString& p : m_pieces) {
        joined += p;
    }
    // Filtering is switched off before the new text is set and back on afterward, so the new
    // filter is applied at once.
    SetFiltered(false);
    SetFilter(JoinPieces(joined));
    SetFiltered(true);
}

double TWareSet::RoundCurrency(double v) {
    // Rounds to four decimals. For example, 12.345678 becomes 123456.78, rounds to 123457 and
    // returns 12.3457.
    return std::round(v * 10000.0) / 10000.0;
}

double TWareSet::PriceFigure(const QString& sql) const {
    // A closed or empty set, or a null result such as goods with no delivery lines, gives 0.
    if (!Active() || IsEmpty()) {
        return 0;
    }
    const QVariant v =
        Db().ScalarValue(sql, {DBParam(QStringLiteral("WareId"), m_id->AsInteger())});
    return v.isNull() ? 0.0 : v.toDouble();
}

double TWareSet::LowestInPrice() const {
    return RoundCurrency(
        PriceFigure(QStringLiteral("select min(Price) from saledl where WareId=:WareId")));
}

double TWareSet::HighestInPrice() const {
    return RoundCurrency(
        PriceFigure(QStringLiteral("select max(Price) from saledl where WareId=:WareId")));
}

double TWareSet::LastInPrice() const {
    // Delivery lines are joined to their bills and sorted newest first: by BizDate, then by the
    // larger bill Id within one date.
    return RoundCurrency(
        PriceFigure(QStringLiteral("select d.Price from saledl d, sale m where d.MastId=m.Id and "
                                   "d.WareId=:WareId order by m.BizDate desc, m.Id desc")));
}

double TWareSet::AvgInPrice() const {
    // The average comes back as the database computes it, without RoundCurrency.
    return PriceFigure(QStringLiteral("select avg(Price) from saledl where WareId=:WareId"));
}

TWareSet::TLineCounts TWareSet::LineCounts() const {
    // A closed or empty set returns all three counts as 0. Otherwise the three count queries share
    // the one WareId parameter.
    TLineCounts c;
    if (!Active() || IsEmpty()) {
        return c;
    }
    const TDBParams p{DBParam(QStringLiteral("WareId"), m_id->AsInteger())};
    c.Quotations =
        Db().ScalarValue(QStringLiteral("select count(*) from quotationfrmdl where WareId=:WareId"),
                         p)
            .toInt();
    c.Orders =
        Db().ScalarValue(QStringLiteral("select count(*) from orderfrmdl where WareId=:WareId"), p)
            .toInt();
    c.Deliveries =
        Db().ScalarValue(QStringLiteral("select count(*) from saledl where WareId=:WareId"), p)
            .toInt();
    return c;
}
