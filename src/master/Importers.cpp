/*
 * Imports worksheet rows as goods, clients or employees. Each importer owns a set opened empty
 * through OpenEmpty. ImportFile, or the wizard through Handlers, fills that set with one row per
 * sheet row, field by field. Commit then walks those rows and has SaveCurrent write each one as a
 * new record inside a single transaction. Subclasses choose the set, the sample workbook, the
 * layout key, the importable fields and how a row is saved, and TImporter adds a district lookup.
 */
#include "master/Importers.h"

#include "core/AppInfo.h"
#include "grid/ImportMappings.h"
#include "master/ClientSet.h"
#include "master/MasterSets.h"
#include "master/WareSet.h"

#include <QDir>
#include <QFileInfo>

TMasterImporter::TMasterImporter(std::unique_ptr<TMasterSet> set, const QString& sampleFile,
                                 int layoutKey)
    : m_set(std::move(set)), m_sampleFile(sampleFile), m_layoutKey(layoutKey) {}

TMasterImporter::~TMasterImporter() = default;

// Fields come back in the order of the names, which becomes the wizard's order.
QList<TField*> TMasterImporter::Fields(const QStringList& names) const {
    QList<TField*> out;
    for (const QString& n : names) {
        out << m_set->FieldByName(n);
    }
    return out;
}

void TMasterImporter::SetFieldValue(TField* field, const QVariant& value) {
    TImportMap::AssignValue(field, value);
}

bool TMasterImporter::Commit() {
    TDatabase& db = *Database;
    // Returning before tx.Commit leaves the transaction uncommitted, so a refused save keeps none
    // of the rows already written.
    TTransaction tx(db);
    TBatchKeys keys; // the table stays locked until the commit: keys counted on in memory
    // Controls are switched back on along every way out, the false return and a rethrown error
    // included, so a grid bound to the set is not left frozen.
    m_set->DisableControls();
    try {
        for (m_set->First(); !m_set->Eof(); m_set->Next()) {
            if (!SaveCurrent()) {
                m_set->EnableControls();
                return false; // rolled back by the transaction
            }
        }
    } catch (...) {
        m_set->EnableControls();
        throw;
    }
    m_set->EnableControls();
    tx.Commit();
    return true;
}

TImportHandlers TMasterImporter::Handlers() {
    TImportHandlers h;
    // The lambdas capture this, so the handlers are usable only while the importer lives.
    h.GetImportFields = [this] { return GetImportFields(); };
    h.SetFieldValue = [this](TField* f, const QVariant& v) { SetFieldValue(f, v); };
    h.Commit = [this] { return Commit(); };
    h.Kind = ImportKind();
    return h;
}

QString TMasterImporter::ImportKind() const {
    // The sample's base name joined to the layout key: "client.xlsx" with 116 gives "client-116".
    // TImporter inherits both from TClientImporter, so its remembered mappings share that kind.
    return QStringLiteral("%1-%2").arg(QFileInfo(m_sampleFile).completeBaseName()).arg(m_layoutKey);
}

QString TMasterImporter::SamplePath() const {
    return ShippedFilePath(m_sampleFile);
}

void TMasterImporter::Reset() {
    OpenEmpty();
}

int TMasterImporter::ImportFile(const QString& path, const QString& sheetName) {
    QString error;
    std::unique_ptr<TSheetReader> reader = TSheetReader::Open(path, &error);
    if (!reader) {
        throw EQzError(error);
    }
    int index = 0;
    if (!sheetName.isEmpty()) {
        // indexOf gives -1 for a sheet name the workbook lacks, which the next check turns into an
        // error.
        index = int(reader->SheetNames().indexOf(sheetName));
        if (index < 0) {
            throw EQzError(QStringLiteral("文件 %1 中没有名为“%2”的工作表.").arg(path, sheetName));
        }
    }
    const TSheetTable sheet = reader->ReadTable(index);
    const QList<TField*> targets = GetImportFields();
    const QList<int> columns = TImportMappings::Propose(ImportKind(), targets, sheet.Columns);
    // Every column at -1 means no sheet title matched any field; with no importable fields, all_of
    // over the empty list is true and this throws as well.
    if (std::all_of(columns.begin(), columns.end(), [](int c) { return c < 0; })) {
        QStringList labels;
        for (const TField* f : targets) {
            labels << f->DisplayLabel();
        }
        throw EQzError(QStringLiteral("源文件的列标题与可导入的字段都不相符. 可用的标题: %1")
                           .arg(labels.join(QStringLiteral(", "))));
    }
    // Drops rows from any earlier run, so only this sheet's rows are committed and counted.
    Reset();
    TImportMap::CollectRows(*m_set, Handlers(), sheet, targets, columns);
    if (!Commit()) {
        Reset();
        throw EQzError(QStringLiteral("导入失败, 数据没有保存."));
    }
    return m_set->RecordCount();
}

// ---------------------------------------------------------------- goods

TWareImporter::TWareImporter()
    : TMasterImporter(std::make_unique<TWareSet>(), QStringLiteral("ware.xlsx"), 114) {
    // a category by its number; one that is 0 or below means none
    m_set->FieldByName(QStringLiteral("ClassId"))->SetDisplayLabel(QStringLiteral("类别ID"));
    OpenEmpty();
}

void TWareImporter::OpenEmpty() {
    // Opens through the Id query with -1, leaving the set with its fields and no rows before
    // collecting.
    static_cast<TWareSet*>(m_set.get())->OpenById(-1);
}

QList<TField*> TWareImporter::GetImportFields() const {
    return Fields({"LookId", "Code", "Name", "PartNo", "Brand", "Package", "Barcode", "Unit",
                   "CostPrice", "InnerPrice", "SalePrice1", "SalePrice2", "SalePrice3", "Note",
                   "ClassId"});
}

bool TWareImporter::SaveCurrent() {
    RWare r;
    static_cast<TWareSet*>(m_set.get())->GetRec(r);
    // The Id is zeroed so each sheet row is saved as a new record.
    r.Id = 0;
    return TWareSet::SaveRec(r);
}

// ---------------------------------------------------------------- clients

TClientImporter::TClientImporter()
    : TMasterImporter(std::make_unique<TClientSet>(), QStringLiteral("client.xlsx"), 116) {
    OpenEmpty();
}

void TClientImporter::OpenEmpty() {
    static_cast<TClientSet*>(m_set.get())->OpenById(-1);
}

QList<TField*> TClientImporter::GetImportFields() const {
    return Fields({"LookId", "Name", "Linkman", "Tel", "Fax", "Addr", "Zip", "Bank", "BankId",
                   "Url", "Email", "Note"});
}

bool TClientImporter::SaveCurrent() {
    RClient r;
    static_cast<TClientSet*>(m_set.get())->GetRec(r);
    r.Id = 0;
    return TClientSet::SaveRec(r);
}

TImporter::TImporter() {
    m_set->FieldByName(QStringLiteral("DistCode"))->SetDisplayLabel(QStringLiteral("区域编码"));
}

QList<TField*> TImporter::GetImportFields() const {
    return Fields({"Name", "LookId", "TaxId", "Lawman", "Bank", "BankId", "Linkman", "Tel", "Fax",
                   "Addr", "Zip", "Url", "Email", "Note", "DistCode"});
}

std::optional<int> TImporter::DistrictOf(const QString& codeOrName) {
    // Trimmed before the cache lookup, so " 01 " and "01" share one entry.
    const QString key = codeOrName.trimmed();
    if (key.isEmpty()) {
        return std::nullopt;
    }
    auto it = m_districts.constFind(key);
    if (it != m_districts.constEnd()) {
        return *it;
    }
    std::optional<int> id;
    // The code is tried first and the name only when no code matches; with duplicates, the
    // ordering decides which Id comes first.
    for (const char* sql : {"select Id from districts where Code=:Key order by Id",
                            "select Id from districts where Name=:Key order by SlfId"}) {
        const QVariant v =
            Database->ScalarValue(QString::fromLatin1(sql), {DBParam(QStringLiteral("Key"), key)});
        if (!v.isNull()) {
            id = v.toInt();
            break;
        }
    }
    // Misses are stored too, as nullopt, so an unknown code or name is looked up only once per
    // importer.
    m_districts.insert(key, id);
    return id;
}

bool TImporter::SaveCurrent() {
    RClient r;
    static_cast<TClientSet*>(m_set.get())->GetRec(r);
    r.Id = 0;
    // The DistCode column holds what the sheet gave, a code or a name; it is turned into the
    // district Id, and an empty or unknown value leaves DistId empty.
    r.DistId = DistrictOf(r.DistCode);
    return TClientSet::SaveRec(r);
}

// ---------------------------------------------------------------- employees

TEmployeeImporter::TEmployeeImporter()
    : TMasterImporter(std::make_unique<TEmployeeSet>(), QStringLiteral("employee.xlsx"), 99) {
    OpenEmpty();
}

void TEmployeeImporter::OpenEmpty() {
    static_cast<TEmployeeSet*>(m_set.get())->OpenById(-1);
}

QList<TField*> TEmployeeImporter::GetImportFields() const {
    return Fields({"Name", "Sex", "Tel", "Addr", "Note"});
}

bool TEmployeeImporter::SaveCurrent() {
    REmployee r;
    static_cast<TEmployeeSet*>(m_set.get())->GetRec(r);
    r.Id = 0;
    return TEmployeeSet::SaveRec(r);
}
