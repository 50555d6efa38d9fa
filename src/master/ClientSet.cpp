/*
 * Maps the client table, with its district joined in, onto a record set and an RClient record. The
 * constructor declares the fields in grid order. OpenAll and OpenById run one shared select, and
 * GetRec and SetRec copy between the current row and an RClient. The static SaveRec, DeleteRec and
 * FindById work on the database by Id. QuickSearch and DistFilter only set the filter over rows
 * already loaded.
 */
#include "master/ClientSet.h"

namespace {
// The left join keeps clients without a district, whose DistCode and DistName come back null;
// DistId repeats DistrictId under the name the DistId field and DistFilter use.
const QString kSelect = QStringLiteral(
    "select c.*, d.Code as DistCode, d.Name as DistName, c.DistrictId as DistId from client c "
    "left join districts d on d.Id=c.DistrictId");
}

TClientSet::TClientSet(TDatabase* db, QObject* parent) : TMasterSet(db, parent) {
    using K = TFieldKind;
    // Each Add returns the field kept for the accessors and for GetRec/SetRec; the last argument
    // is the grid caption, and DistId and DistCode get none.
    m_id = Add(K::Integer, QStringLiteral("Id"), 0, true, QStringLiteral("ID"));
    m_lookId = Add(K::WideString, QStringLiteral("LookId"), 20, true, QStringLiteral("助查码"));
    m_name = Add(K::WideString, QStringLiteral("Name"), 50, true, QStringLiteral("客户名称"));
    m_linkman = Add(K::WideString, QStringLiteral("Linkman"), 30, true, QStringLiteral("联系人"));
    m_tel = Add(K::WideString, QStringLiteral("Tel"), 50, true, QStringLiteral("联系电话"));
    m_fax = Add(K::WideString, QStringLiteral("Fax"), 50, true, QStringLiteral("传真号码"));
    m_addr = Add(K::WideString, QStringLiteral("Addr"), 50, true, QStringLiteral("联系地址"));
    m_zip = Add(K::WideString, QStringLiteral("Zip"), 6, true, QStringLiteral("邮编"));
    m_url = Add(K::WideString, QStringLiteral("Url"), 50, true, QStringLiteral("网址"));
    m_email = Add(K::WideString, QStringLiteral("Email"), 50, true, QStringLiteral("电子信箱"));
    m_lawman = Add(K::WideString, QStringLiteral("Lawman"), 20, true, QStringLiteral("法人代表"));
    m_taxId = Add(K::WideString, QStringLiteral("TaxId"), 30, true, QStringLiteral("税号"));
    m_bank = Add(K::WideString, QStringLiteral("Bank"), 50, true, QStringLiteral("开户银行"));
    m_bankId = Add(K::WideString, QStringLiteral("BankId"), 30, true, QStringLiteral("银行帐号"));
    m_note = Add(K::Memo, QStringLiteral("Note"), 0, false, QStringLiteral("备注"));
    m_distId = Add(K::Integer, QStringLiteral("DistId"), 0, false, QString());
    m_distCode = Add(K::WideString, QStringLiteral("DistCode"), 50, false, QString());
    m_distName = Add(K::WideString, QStringLiteral("DistName"), 50, true, QStringLiteral("区域"));
}

void TClientSet::OpenAll() {
    Open(kSelect);
}

// True only when Open reports exactly one row; an Id with no client, such as the -1 the importers
// pass, leaves the set open and empty and returns false.
bool TClientSet::OpenById(int id) {
    return Open(kSelect + QStringLiteral("  where c.Id=:Id"),
                {DBParam(QStringLiteral("Id"), id)}) == 1;
}

void TClientSet::GetRec(RClient& r) const {
    // The record is cleared first, so a closed or empty set hands back a default record instead of
    // the caller's old values.
    r = RClient();
    if (!Active() || IsEmpty()) {
        return;
    }
    r.Id = m_id->AsInteger();
    r.Name = m_name->AsString();
    r.LookId = m_lookId->AsString();
    r.TaxId = m_taxId->AsString();
    r.LawMan = m_lawman->AsString();
    r.Bank = m_bank->AsString();
    r.BankId = m_bankId->AsString();
    r.Linkman = m_linkman->AsString();
    r.Tel = m_tel->AsString();
    r.Fax = m_fax->AsString();
    r.Addr = m_addr->AsString();
    r.Zip = m_zip->AsString();
    r.Url = m_url->AsString();
    r.Email = m_email->AsString();
    r.Note = m_note->AsString();
    // OptInt keeps a missing district apart from a number, matching the optional DistId that
    // SaveRec writes through Opt.
    r.DistId = OptInt(m_distId);
    r.DistCode = m_distCode->AsString();
    r.DistName = m_distName->AsString();
}

void TClientSet::SetRec(const RClient& r) {
    EditOrAppend(r.Id, [&] {
        m_id->SetValue(r.Id);
        m_name->SetValue(r.Name);
        m_lookId->SetValue(r.LookId);
        m_taxId->SetValue(r.TaxId);
        m_lawman->SetValue(r.LawMan);
        m_bank->SetValue(r.Bank);
        m_bankId->SetValue(r.BankId);
        m_linkman->SetValue(r.Linkman);
        m_tel->SetValue(r.Tel);
        m_fax->SetValue(r.Fax);
        m_addr->SetValue(r.Addr);
        m_zip->SetValue(r.Zip);
        m_url->SetValue(r.Url);
        m_email->SetValue(r.Email);
        m_note->SetValue(r.Note);
        m_distId->SetValue(Opt(r.DistId));
        m_distCode->SetValue(r.DistCode);
        m_distName->SetValue(r.DistName);
    });
}

bool TClientSet::SaveRec(RClient& r) {
    const QString update = QStringLiteral(
        "update Client set "
        "Name=:Name,LookId=:LookId,TaxId=:TaxId,Lawman=:Lawman,Bank=:Bank,BankId=:BankId,"
        "Linkman=:Linkman,Tel=:Tel,Fax=:Fax,Addr=:Addr,Zip=:Zip,Url=:Url,Email=:Email,[Note]=:"
        "Note, DistrictId=:DistrictId where Id=:Id");
    const QString insert = QStringLiteral(
        "insert into Client(Name,LookId,TaxId, "
        "LawMan,Bank,BankId,Linkman,Tel,Fax,Addr,Zip,Url,Email,[Note],DistrictId,Id)values(:"
        "Name,:LookId,:TaxId,:LawMan,:Bank,:BankId,:Linkman,:Tel,:Fax,:Addr,:Zip,:Url,:Email,:"
        "Note,:DistrictId,:Id)");
    // Both Lawman and LawMan are bound to the same value because the update names the parameter
    // :Lawman and the insert names it :LawMan; the Id is not in this list but goes to SaveRow
    // separately.
    const TDBParams params{
        DBParam(QStringLiteral("Name"), r.Name),
        DBParam(QStringLiteral("LookId"), r.LookId),
        DBParam(QStringLiteral("TaxId"), r.TaxId),
        DBParam(QStringLiteral("Lawman"), r.LawMan),
        DBParam(QStringLiteral("LawMan"), r.LawMan),
        DBParam(QStringLiteral("Bank"), r.Bank),
        DBParam(QStringLiteral("BankId"), r.BankId),
        DBParam(QStringLiteral("Linkman"), r.Linkman),
        DBParam(QStringLiteral("Tel"), r.Tel),
        DBParam(QStringLiteral("Fax"), r.Fax),
        DBParam(QStringLiteral("Addr"), r.Addr),
        DBParam(QStringLiteral("Zip"), r.Zip),
        DBParam(QStringLiteral("Url"), r.Url),
        DBParam(QStringLiteral("Email"), r.Email),
        DBParam(QStringLiteral("Note"), r.Note),
        DBParam(QStringLiteral("DistrictId"), Opt(r.DistId)),
    };
    // The fourth argument is true only for an Id above zero: 12 gives true, while 0, which every
    // importer sets, gives false.
    return SaveRow(QStringLiteral("client"), r.Id, r.Id > 0, update, insert, params);
}

bool TClientSet::DeleteRec(int id) {
    return DeleteRow(QStringLiteral("client"), QStringLiteral("delete from Client where Id=:Id"),
                     id);
}

bool TClientSet::FindById(int id, RClient& r) {
    return FindRec<TClientSet>(id, r);
}

bool TClientSet::GetFirstClientId(int& id) {
    // min over an empty table is null, read as 0, so the result is false; it is also false when
    // the smallest Id is 0 or below.
    const QVariant v = Database->ScalarValue(QStringLiteral("select min(Id) from client"));
    id = v.isNull() ? 0 : v.toInt();
    return id >= 1;
}

void TClientSet::QuickSearch(const QString& text) {
    FilterAnyContains(text, {"Name", "Tel", "LookId", "TaxId", "BankId", "Linkman", "Fax"});
}

void TClientSet::DistFilter(const QString& code) {
    QString cond;
    if (code == QLatin1String("sys-nulled")) {
        cond = QStringLiteral(" and DistId=null");
    } else if (code == QLatin1String("sys-classed")) {
        cond = QStringLiteral(" and DistId<>null");
    } else if (!code.isEmpty() && code != QLatin1String("sys-all")) {
        // A prefix match: code "01" becomes " and DistCode like '01%'", which also takes codes
        // such as "0101" and "0102".
        cond = QStringLiteral(" and DistCode like '%1%'").arg(FilterQuote(code));
    }
    // Every condition starts with the five characters " and ", so cutting them leaves "DistCode
    // like '01%'"; for an empty condition qMin gives 0 and nothing is removed.
    cond.remove(0, qMin<qsizetype>(cond.size(), 5)); // the leading " and "
    // Filtering is switched off before the text changes and back on only for a non-empty
    // condition, so "sys-all" or an empty code shows all rows.
    SetFiltered(false);
    SetFilter(cond);
    if (!cond.isEmpty()) {
        SetFiltered(true);
    }
}
