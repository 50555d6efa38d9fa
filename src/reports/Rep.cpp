/*
 * Implements the print job that links the report table in the database to the renderer. TRepSet
 * lists the templates of one group. TRep keeps the variables and named data sets, and Prepare
 * hands the job itself to the renderer, which then looks things up through FindDataSet and
 * FindValue. TRep also reads, writes, renames and files templates, all keyed by the tag.
 * LoadTemplate, SetTemplate or LoadTemplateFromFile must come before Prepare and SaveTemplate use
 * the template. TProjRep fills in the company and operator variables and checks the print right
 * before any print dialog opens.
 */
#include "reports/Rep.h"

#include "admin/Company.h"
#include "admin/Operator.h"
#include "core/Errors.h"
#include "data/BillNumber.h"
#include "data/Database.h"
#include "reports/ReportWindows.h"

#include <QFile>
#include <QSaveFile>

// ---------------------------------------------------------------- TRepSet

TRepSet::TRepSet(TDatabase* db, QObject* parent) : TRecordSet(db, parent) {
    IdField = AddField(TFieldKind::Integer, QStringLiteral("Id"), -1, true, QStringLiteral("Id"));
    TitleField =
        AddField(TFieldKind::WideString, QStringLiteral("Title"), 50, true, QStringLiteral("标题"));
}

// Returns whatever Open returns for the query.
int TRepSet::OpenGroup(int groupId) {
    return Open(QStringLiteral("select Id,Title from report where GrpId=:GroupId order by Title"),
                {DBParam(QStringLiteral("GroupId"), groupId)});
}

// ---------------------------------------------------------------- TRep

TRep::TRep(TDatabase* db) : m_db(db) {}

TRep::~TRep() = default;

TDatabase& TRep::Db() const {
    // Every database call of the job goes through this, so the session chosen at construction is
    // used throughout.
    return SessionOf(m_db);
}

void TRep::AddValue(const QString& name, const QString& value) {
    if (name.isEmpty()) {
        return;
    }
    // Names may repeat, and FindValue takes the first match through indexOf. After
    // AddValue("x","a") and then AddValue("x","b"), "x" still answers "a".
    m_names << name;
    m_values << (value.isEmpty() ? QStringLiteral(" ") : value);
}

void TRep::AddDataSet(const QString& name, TDataSet* dataSet) {
    // The QPointer makes data() return null once the data set is destroyed, so DataSetAt and
    // FindDataSet then give nullptr instead of a dangling pointer.
    m_dataSets << qMakePair(name, QPointer<TDataSet>(dataSet));
}

void TRep::SetDataSets(const QList<TDataSet*>& dataSets) {
    for (int i = 0; i < dataSets.size(); ++i) {
        // Names come from the position in this list only. A second call appends another "d0",
        // which FindDataSet never reaches because the first match wins.
        AddDataSet(QStringLiteral("d%1").arg(i), dataSets[i]);
    }
}

QStringList TRep::DataSetNames() const {
    QStringList out;
    for (const auto& d : m_dataSets) {
        out << d.first;
    }
    return out;
}

TDataSet* TRep::DataSetAt(int index) const {
    return index >= 0 && index < m_dataSets.size() ? m_dataSets[index].second.data() : nullptr;
}

TDataSet* TRep::FindDataSet(const QString& name) const {
    for (const auto& d : m_dataSets) {
        // Data set names match without regard to case, unlike variable names.
        if (d.first.compare(name, Qt::CaseInsensitive) == 0) {
            return d.second.data();
        }
    }
    return nullptr;
}

bool TRep::FindValue(const QString& name, QVariant& value) const {
    // Only the "u." prefix ignores case. For "U.u_Tel" the key is "u_Tel", looked up
    // case-sensitively. For "u.Foo" with no such variable, the answer is "Foo". A plain unknown
    // name returns false.
    const bool user = name.startsWith(QLatin1String("u."), Qt::CaseInsensitive);
    const QString key = user ? name.mid(2) : name;
    const qsizetype i = m_names.indexOf(key);
    if (i >= 0) {
        value = m_values[i];
        return true;
    }
    if (user) {
        // the user data set answers an unknown field with the field's own name
        value = key;
        return true;
    }
    return false;
}

void TRep::LoadTemplate(int id) {
    // All state is cleared first, so a missing row leaves an empty template with no title and
    // group 0, while the tag still becomes id.
    m_template = TRptTemplate();
    m_tag = id;
    m_title.clear();
    m_group = 0;
    QSqlQuery q = Db().Query(QStringLiteral("select * from report where Id=:Id"),
                             {DBParam(QStringLiteral("Id"), id)});
    if (!q.next()) {
        return;
    }
    m_title = q.value(QStringLiteral("Title")).toString();
    m_group = q.value(QStringLiteral("GrpId")).toInt();
    // Fr3File holds the template as JSON, the same form SaveTemplate writes.
    const QByteArray content = q.value(QStringLiteral("Fr3File")).toByteArray();
    m_template = TRptTemplate::FromJson(content);
}

TPreparedReport TRep::Prepare(QStringList* warnings) const {
    TRptRenderer renderer(m_template, *this);
    // An invalid m_now leaves the renderer on its own clock.
    if (m_now.isValid()) {
        renderer.SetNow(m_now);
    }
    TPreparedReport out = renderer.Render();
    // The caller's list is replaced, not appended to.
    if (warnings) {
        *warnings = renderer.Warnings();
    }
    return out;
}

void TRep::Preview(int id, QWidget* owner) {
    // Preview and Design reload from the database, so unsaved edits to the current template are
    // dropped.
    LoadTemplate(id);
    ReportWindows().ShowPreview(Prepare(), m_title, owner);
}

void TRep::Design(int id, QWidget* owner) {
    LoadTemplate(id);
    ReportWindows().RunDesigner(*this, owner);
}

int TRep::NewTemplate(const QString& title, int groupId) {
    TDatabase& db = Db();
    // The key is taken and the row inserted inside one transaction, committed only after the
    // insert. The row has no Fr3File, so loading it gives an empty template.
    TTransaction tr(db);
    const int id = NextKey(db, QStringLiteral("report"));
    db.Execute(QStringLiteral("insert into report(Id,GrpId,Title)values(:Id,:GroupId,:Title)"),
               {DBParam(QStringLiteral("Id"), id), DBParam(QStringLiteral("GroupId"), groupId),
                DBParam(QStringLiteral("Title"), title)});
    tr.Commit();
    return id;
}

void TRep::DeleteTemplate(int id) {
    Db().Execute(QStringLiteral("delete from report where Id=:Id"),
                 {DBParam(QStringLiteral("Id"), id)});
}

void TRep::RenameTemplate(int id, const QString& title) {
    Db().Execute(QStringLiteral("update report set Title=:Title where Id=:Id"),
                 {DBParam(QStringLiteral("Title"), title), DBParam(QStringLiteral("Id"), id)});
}

void TRep::SaveTemplate() {
    TDatabase& db = Db();
    // The template is stored under m_tag, whatever it was loaded from. A row that is missing is
    // inserted without GrpId or Title.
    const TxDBParams blob{{QStringLiteral("Fr3File"), m_template.ToJson()}};
    const TDBParams id{DBParam(QStringLiteral("Id"), m_tag)};
    // ScalarValue is invalid when no row matches, which selects the insert.
    if (db.ScalarValue(QStringLiteral("select 1 from report where Id=:Id"), id).isValid()) {
        db.Execute(QStringLiteral("update report set Fr3File=:Fr3File where Id=:Id"), id, blob);
    } else {
        db.Execute(QStringLiteral("insert into report (Fr3File,Id)values(:Fr3File,:Id)"), id, blob);
    }
}

void TRep::SaveTemplateToFile(const QString& path) const {
    // QSaveFile replaces the target only on commit, so a failed open, write or commit leaves any
    // existing file as it was.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(m_template.ToJson()) < 0 || !f.commit()) {
        throw EQzError(QStringLiteral("无法写入文件 %1.").arg(path));
    }
}

void TRep::LoadTemplateFromFile(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        throw EQzError(QStringLiteral("无法打开文件 %1.").arg(path));
    }
    // Only the template is replaced. Tag, title and group stay, so SaveTemplate stores the file
    // under the current template.
    m_template = TRptTemplate::FromJson(f.readAll());
}

// ---------------------------------------------------------------- TProjRep

TProjRep::TProjRep(TDatabase* db) : TRep(db) {
    // With no company or operator, each value is an empty string, which AddValue stores as " ".
    AddValue(QStringLiteral("u_Company"), Company ? Company->CompanyName : QString());
    AddValue(QStringLiteral("u_Tel"), Company ? Company->Tel : QString());
    AddValue(QStringLiteral("u_Fax"), Company ? Company->Fax : QString());
    AddValue(QStringLiteral("u_Address"), Company ? Company->Address : QString());
    AddValue(QStringLiteral("u_Zip"), Company ? Company->Zip : QString());
    AddValue(QStringLiteral("u_Operator"), Operator ? Operator->LoginId : QString());
}

void TProjRep::PrintDataSets(const QList<TDataSet*>& dataSets, int groupId, QWidget* owner) {
    // A logged-in operator is required before the right is checked.
    if (!Operator) {
        throw EQzError(QStringLiteral("没有登录的操作员."));
    }
    Operator->CheckRight(kRightPrint, true);
    // The job lives only for the dialog, so the data sets need to outlive this call only.
    TProjRep job;
    job.SetDataSets(dataSets);
    // The design right is passed as a flag; the job itself does not check it.
    ReportWindows().RunPrintDialog(job, groupId, Operator->HasRight(kRightDesign), owner);
}

void TProjRep::PrintJob(TRep& job, int groupId, QWidget* owner) {
    if (!Operator) {
        throw EQzError(QStringLiteral("没有登录的操作员."));
    }
    Operator->CheckRight(kRightPrint, true);
    ReportWindows().RunPrintDialog(job, groupId, Operator->HasRight(kRightDesign), owner);
}
