// Printing from the command line: ready templates, documents and client statements to files
// (a statement without a file option is printed as a table).
#include "Cli.h"

#include "admin/Company.h"
#include "admin/KeyValue2.h"
#include "admin/Settings.h"
#include "data/DataSet.h"
#include "data/RecordSet.h"
#include "finance/ShldinBook.h"
#include "reports/PrintData.h"
#include "reports/ReadyTemplates.h"
#include "reports/Rep.h"
#include "reports/ReportExport.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSaveFile>

namespace {

// Company values and number formats as the program has them after its start-up; nothing is
// written to the database.
class TPrintSetup {
public:
    // Loads the company row into its own member and points the global Company at it, keeping the
    // earlier pointer. The quantity and price formats take the stored decimal counts, or 2 places
    // when a setting is absent.
    explicit TPrintSetup(TDatabase& db) : m_company(&db), m_previous(Company) {
        m_company.LoadCompany();
        Company = &m_company;
        TKeyValue2 settings(&db);
        QtyFormat =
            DecimalFormat(settings.Exists(skQtyDecimals) ? settings.GetInt(skQtyDecimals) : 2);
        PriceFormat =
            DecimalFormat(settings.Exists(skPriceDecimals) ? settings.GetInt(skPriceDecimals) : 2);
    }
    // Puts the earlier Company pointer back, so the global never outlives m_company; the setup
    // therefore has to live as long as anything reads Company.
    ~TPrintSetup() { Company = m_previous; }

private:
    TCompany m_company;
    TCompany* m_previous;
};

// The bill kind a document group prints (-1 for none).
int KindOfGroup(int group) {
    // Groups missing from the table give -1; for example, group 55 gives 5 and group 2 gives -1.
    // CmdPrint calls this only after TDocumentPrintData::IsDocumentGroup has accepted the group.
    static const QHash<int, int> kinds{{1, 1}, {48, 0}, {55, 5}, {5, 2}, {6, 3}, {59, 7}, {66, 6}};
    return kinds.value(group, -1);
}

// The template: the one of that title, or the group's first by title.
int FindTemplate(TDatabase& db, int groupId, const QString& title) {
    // Rows come sorted by Title. With no title asked for, the first row is the group's first
    // template by title; with a title, the first exact, case-sensitive match wins.
    TRepSet set(&db);
    set.OpenOrThrow(QStringLiteral("select Id,Title from report where GrpId=:GroupId order by "
                                   "Title"),
                    {DBParam(QStringLiteral("GroupId"), groupId)});
    for (int r = 0; r < set.RecordCount(); ++r) {
        if (title.isEmpty() || set.ValueAt(r, set.TitleField->Index()).toString() == title) {
            return set.ValueAt(r, set.IdField->Index()).toInt();
        }
    }
    // Reached only when no row matched: either the group has no templates and no title was asked
    // for, or none of its templates has the title asked for.
    if (title.isEmpty()) {
        throw EQzError(QStringLiteral("report group %1 has no template (qzsale-cli templates "
                                      "--install adds the ready ones)")
                           .arg(groupId));
    }
    throw EQzError(
        QStringLiteral("report group %1 has no template \"%2\"").arg(groupId).arg(title));
}

// Lays the job out and writes the one output the options ask for.
int WriteOutput(TCliContext& ctx, TRep& job, int groupId, const QString& baseName) {
    const QCommandLineParser& p = ctx.Options();
    // The format options are checked in this order, and a second one that is set is a usage error,
    // so --pdf a.pdf --html b.html fails before the database is read.
    const QStringList outputs{"pdf", "png", "xlsx", "html"};
    QString output;
    for (const QString& o : outputs) {
        if (p.isSet(o)) {
            if (!output.isEmpty()) {
                throw ECliUsage(QStringLiteral("give only one of --pdf, --png, --xlsx and --html"));
            }
            output = o;
        }
    }
    if (output.isEmpty()) {
        throw ECliUsage(
            QStringLiteral("give one of --pdf FILE, --png DIR, --xlsx FILE, --html FILE"));
    }
    // The value is a file name for pdf, xlsx and html, and the folder the images go into for png.
    const QString target = p.value(output);
    if (target.isEmpty()) {
        throw ECliUsage(QStringLiteral("--%1 needs a file name").arg(output));
    }
    // An empty --template value falls back to the group's first template by title.
    job.LoadTemplate(FindTemplate(ctx.Db(), groupId, p.value(QStringLiteral("template"))));
    if (job.Template().IsEmpty()) {
        // the preview shows such a template as one empty page; a file of it is no print
        throw EQzError(
            QStringLiteral("template \"%1\" is empty: nothing to print").arg(job.TemplateTitle()));
    }
    QStringList warnings;
    // Warnings from laying the job out do not stop the export. Each is written to standard error
    // with the template's title, which keeps standard output for the result lines.
    const TPreparedReport report = job.Prepare(&warnings);
    for (const QString& w : warnings) {
        QTextStream(stderr) << "qzsale-cli: template \"" << job.TemplateTitle() << "\": " << w
                            << "\n";
    }
    const QString title = job.TemplateTitle();
    if (output == QLatin1String("pdf")) {
        TRptExport::ToPdf(report, target, title);
        ctx.Out() << QStringLiteral("%1: %2 page(s) to %3\n")
                         .arg(title)
                         .arg(report.PageCount())
                         .arg(target);
    } else if (output == QLatin1String("xlsx")) {
        TRptExport::ToXlsx(report, target, title);
        ctx.Out() << QStringLiteral("%1: %2\n").arg(title, target);
    } else if (output == QLatin1String("html")) {
        TRptExport::ToHtml(report, target, title);
        ctx.Out() << QStringLiteral("%1: %2\n").arg(title, target);
    } else {
        // The files written are returned, and each is printed on its own line. baseName is what
        // the caller derived from the document code or the client id.
        const QStringList files = TRptExport::ToImages(report, target, baseName, "png");
        for (const QString& f : files) {
            ctx.Out() << f << '\n';
        }
    }
    return 0;
}

} // namespace

namespace {

// Every ready template as a template file "<group>-<title>.qzr", for the designer's "打开".
int ExportReadyTemplates(TCliContext& ctx, const QString& folder) {
    if (!QDir().mkpath(folder)) {
        throw EQzError(QStringLiteral("cannot create the folder %1").arg(folder));
    }
    int written = 0;
    for (const TReadyTemplate& t : ReadyTemplates()) {
        QString title = t.Title;
        // Characters that file systems refuse in names become underscores: a ready template of
        // group 5 titled "a/b" is written as 5-a_b plus the template file extension.
        title.replace(QRegularExpression(QStringLiteral("[/\\\\:*?\"<>|]")), QStringLiteral("_"));
        const QString path = QDir(folder).filePath(
            QStringLiteral("%1-%2.%3").arg(t.GroupId).arg(title, TRptTemplate::FileExtension()));
        // QSaveFile writes into a temporary file and renames it only on commit, so a failed write
        // leaves no half-written file under the name. One failure stops the whole export, and the
        // files written before it are kept.
        QSaveFile file(path);
        const QByteArray json = t.Build().ToJson();
        if (!file.open(QIODevice::WriteOnly) || file.write(json) != json.size() || !file.commit()) {
            throw EQzError(QStringLiteral("cannot write %1: %2").arg(path, file.errorString()));
        }
        ++written;
    }
    ctx.Out() << QStringLiteral("Wrote %1 template file(s) to %2.\n").arg(written).arg(folder);
    return 0;
}

} // namespace

int CmdTemplates(TCliContext& ctx) {
    if (ctx.Options().isSet(QStringLiteral("export"))) {
        // --export needs neither a login nor the database; it only writes out the built-in
        // templates.
        return ExportReadyTemplates(ctx, ctx.Options().value(QStringLiteral("export")));
    }
    // the list is what the print window offers; adding templates is designing them
    const bool install = ctx.Options().isSet(QStringLiteral("install"));
    // Installing asks for the design right; listing asks only for the print right.
    ctx.Login({install ? kRightDesign : kRightPrint});
    TDatabase& db = ctx.Db();
    if (install) {
        const int added = InstallReadyTemplates(db);
        ctx.Out() << QStringLiteral("Added %1 ready template(s); existing templates were left as "
                                    "they are.\n")
                         .arg(added);
        return 0;
    }
    QString sql = QStringLiteral("select Id, GrpId, Title, Fr3File from report");
    TDBParams params;
    if (ctx.Options().isSet(QStringLiteral("group"))) {
        // --group narrows the list to one group, passed as a bound parameter.
        sql += QStringLiteral(" where GrpId=:GrpId");
        params << DBParam(QStringLiteral("GrpId"), IntOption(ctx, QStringLiteral("group")));
    }
    sql += QStringLiteral(" order by GrpId, Title");
    QSqlQuery q = db.Query(sql, params);
    QList<QStringList> rows;
    while (q.next()) {
        rows << QStringList{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                            QString::number(q.value(3).toByteArray().size())};
    }
    ctx.PrintTable({QStringLiteral("id"), QStringLiteral("group"), QStringLiteral("title"),
                    QStringLiteral("bytes")},
                   rows);
    return 0;
}

int CmdPrint(TCliContext& ctx) {
    const int group = IntOption(ctx, QStringLiteral("group"));
    const int id = IntOption(ctx, QStringLiteral("id"));
    // The group is checked before the login, so a wrong group fails as a usage error without
    // asking for a password.
    if (!TDocumentPrintData::IsDocumentGroup(group)) {
        throw ECliUsage(QStringLiteral("--group: documents are printed with groups 1, 48, 55, 5, "
                                       "6, 59 and 66"));
    }
    // BillOpenRight gives 0 when the document kind needs no extra right; the print right alone is
    // then required.
    if (const int right = BillOpenRight(KindOfGroup(group))) {
        ctx.Login({right, kRightPrint});
    } else {
        ctx.Login({kRightPrint});
    }
    TDatabase& db = ctx.Db();
    // Lives until the command returns, so the company values and number formats stay set through
    // loading, layout and export.
    TPrintSetup setup(db);
    TDocumentPrintData data(&db);
    if (!data.Load(group, id)) {
        throw EQzError(QStringLiteral("no document %1 in report group %2").arg(id).arg(group));
    }
    TProjRep job(&db);
    job.SetDataSets(data.DataSets());
    // Output files are named after the document code, or after the id when the document has no
    // code.
    return WriteOutput(ctx, job, group, data.Code().isEmpty() ? QString::number(id) : data.Code());
}

int CmdStatement(TCliContext& ctx) {
    const int client = IntOption(ctx, QStringLiteral("client"));
    const QDate from = DateOption(ctx, QStringLiteral("from"));
    const QDate to = DateOption(ctx, QStringLiteral("to"));
    // Equal dates are allowed and give a one-day statement.
    if (to < from) {
        throw ECliUsage(QStringLiteral("--to lies before --from"));
    }
    const bool detail = ctx.Options().isSet(QStringLiteral("detail"));
    // The print right is asked for only when a file is to be written; a plain table needs the
    // receivables right alone.
    if (HasReportOutput(ctx)) {
        ctx.Login({kRightReceivables, kRightPrint});
    } else {
        ctx.Login({kRightReceivables});
    }
    TDatabase& db = ctx.Db();
    const QVariant name = db.ScalarValue(QStringLiteral("select Name from client where Id=:Id"),
                                         {DBParam(QStringLiteral("Id"), client)});
    // A client id with no row gives an invalid QVariant, which is reported before any book is
    // opened.
    if (!name.isValid()) {
        throw EQzError(QStringLiteral("no client %1").arg(client));
    }
    TPrintSetup setup(db);
    std::unique_ptr<TQzClientDataSet> book;
    // Both the detail book and the summary book are held as TQzClientDataSet, so the table print
    // and the report job below each accept either one.
    if (detail) {
        auto dl = std::make_unique<TShldinBookdl>(&db);
        dl->OpenBook(client, from, to);
        book = std::move(dl);
    } else {
        auto summary = std::make_unique<TShldinBook>(&db);
        summary->OpenBook(client, from, to);
        book = std::move(summary);
    }
    if (!HasReportOutput(ctx)) {
        PrintDataSet(ctx, *book);
        return 0;
    }
    TProjRep job(&db);
    // The report reads the client name and both dates as named values, with the dates passed as
    // yyyy-MM-dd text.
    job.AddValue(QStringLiteral("ClientName"), name.toString());
    job.AddValue(QStringLiteral("BeginDate"), from.toString(QStringLiteral("yyyy-MM-dd")));
    job.AddValue(QStringLiteral("EndDate"), to.toString(QStringLiteral("yyyy-MM-dd")));
    job.SetDataSets({book.get()});
    // The template group follows the book: 50 for the detail book and 12 for the summary. Files
    // are named statement- followed by the client id.
    return WriteOutput(ctx, job, detail ? 50 : 12, QStringLiteral("statement-%1").arg(client));
}
