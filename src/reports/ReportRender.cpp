/*
 * Lays out a report template against its data sets as prepared pages of positioned primitives.
 * Compile turns the template's bands into CBand records and groups each data band with its column
 * header, group headers, group footers and detail footer into a tree of CSection entries. It also
 * binds every name and aggregate in texts and group conditions to slots, fields, data-source
 * values or CAgg entries. Render then lays the report out twice: the first pass counts pages and
 * records each aggregate's value at the end of every occurrence, and the second prints TotalPages
 * and lets headers show totals of rows that come after them. Within a pass, RunSection walks the
 * rows, opens and closes groups and feeds aggregates, PrintBand evaluates and places bands, and
 * StartPage and FinishPage print the page furniture and repeat the headers of sections still
 * running.
 */
#include "reports/ReportRender.h"

#include "admin/Settings.h"
#include "core/Errors.h"
#include "data/DataSet.h"
#include "data/Database.h"
#include "reports/Barcode.h"
#include "reports/ReportExpr.h"

#include <QHash>
#include <QSet>
#include <cmath>

// Maps the named formats Qty, Price and Money, in any letter case, to number formats. Qty and
// Price fall back to "0.##" and "0.00" when QtyFormat or PriceFormat is empty; any other text, an
// empty one included, is returned unchanged and used as the format itself.
QString ResolveReportFormat(const QString& format) {
    if (format.compare(QLatin1String("Qty"), Qt::CaseInsensitive) == 0) {
        return QtyFormat.isEmpty() ? QStringLiteral("0.##") : QtyFormat;
    }
    if (format.compare(QLatin1String("Price"), Qt::CaseInsensitive) == 0) {
        return PriceFormat.isEmpty() ? QStringLiteral("0.00") : PriceFormat;
    }
    if (format.compare(QLatin1String("Money"), Qt::CaseInsensitive) == 0) {
        return QStringLiteral(",0.00");
    }
    return format;
}

namespace {

// Tolerance for comparing positions, so a band that overshoots the bottom by less than 0.01 mm
// still counts as fitting.
constexpr double kEps = 0.01; // millimetres
constexpr double kVPad = 0.5; // above and below a growing text

// Meanings stored in a resolved name node's Slot. nkField and nkValue use Sub as an index into
// m_fields or m_values, and nkLine uses Sub as a data band index or -1.
enum TNameKind { nkUnknown, nkPage, nkTotalPages, nkDate, nkTime, nkLine, nkField, nkValue };
enum TAggFunc { afSum, afCount, afAvg, afMin, afMax };
// When an aggregate restarts: scGroup at each new group of its key header, scSection at each run
// of its key section, scPage on each new page, and scNever only when a pass starts.
enum TAggScope { scNever, scGroup, scSection, scPage };
// How a band is printed: content breaks pages and marks the page as used; a lead band
// (column or group header) may break pages but leaves the page fresh; fixed bands (title,
// page header) and repeats never break.
enum TPrintMode { pmContent, pmLead, pmFixed, pmRepeat, pmBottom };

// A template object ready to print: Text and Barcode objects have their text split into parts
// once, and Picture objects have their image decoded once.
struct CObject {
    const TRptObject* Src = nullptr;
    QList<TRptTextPart> Parts;
    QImage Image;
};

struct CBand {
    const TRptBand* Src = nullptr;
    QVector<CObject> Objects;
    int Slot = -1;         // data bands: the data set; -1 prints once
    TRptExprPtr Condition; // group headers
    // Index of the section this band belongs to (its data band, column header, group bands or
    // detail footer); it stays -1 for title, page and summary bands.
    int Section = -1;
    // Index into the owning section's GroupHeaders and GroupFooters, set only for group bands.
    int GroupLevel = -1;
    QVector<int> Aggs; // aggregates fed by the rows of this data band
};

// One data band and the bands that frame it. Sections form a tree through Parent and Children,
// with each detail band placed under the last master band before it in the template.
struct CSection {
    int Data = -1;
    int Header = -1;
    QVector<int> GroupHeaders; // outer to inner
    QVector<int> GroupFooters; // per level, -1 for none
    int Footer = -1;
    QVector<int> Children;
    int Parent = -1;
    // state while printing
    bool Active = false;
    // Group levels whose header has printed and whose footer has not; StartPage repeats headers
    // only for these levels.
    int OpenGroups = 0;
    // 1-based number of the row being printed, read by the name Line.
    int Line = 0;
    // Group condition texts of the previous row, compared with the current row to find the
    // outermost level that changed.
    QStringList GroupValues;
};

// One aggregate call in a text, fed by the rows printed by band Source.
struct CAgg {
    TAggFunc Func = afSum;
    // Points into the parsed tree held by a text part or group condition; it stays null for
    // COUNT(Band), which counts rows without evaluating anything.
    TRptExprNode* Expr = nullptr;
    int Source = -1;
    TAggScope Scope = scNever;
    // Band index of the group header (scGroup) or of the section's data band (scSection) whose
    // restart also restarts this aggregate; -1 otherwise.
    int Key = -1;
    // Set for bands printed before the rows they total; in the final pass such aggregates read
    // Finals instead of the running value.
    bool LookAhead = false;
    double Sum = 0;
    double Count = 0;
    double Min = 0;
    double Max = 0;
    // How often the aggregate has restarted in this pass; it indexes Finals, so a header in the
    // second pass finds the total its occurrence reached in the first.
    int Occurrence = 0;
    QVector<double> Finals; // first pass: the value at the end of each occurrence

    // With no rows fed, every function yields 0: Clear zeroes the fields, and Avg guards against
    // division by zero.
    double Value() const {
        switch (Func) {
        case afCount:
            return Count;
        case afAvg:
            return Count > 0 ? Sum / Count : 0;
        case afMin:
            return Min;
        case afMax:
            return Max;
        default:
            return Sum;
        }
    }
    // Leaves Occurrence and Finals untouched, so a restart keeps what earlier occurrences
    // recorded.
    void Clear() { Sum = Count = Min = Max = 0; }
};

// A data set used by the template. Row is the row that names read now; Initial is the set's
// current row at compile time (at least 0), or -1 when it has no rows, and every pass starts from
// it.
struct CSlot {
    TDataSet* Data = nullptr;
    QString Name;
    int Row = -1;
    int Initial = -1;
};

// A data-set field that a dotted name resolved to, with its column in the set.
struct CField {
    int Slot = -1;
    int Column = -1;
    const TField* Field = nullptr;
};

// One evaluation of a band: per object its text, its value (kept only for numbers and dates), its
// number format and its height, plus the band's resulting height.
struct TBandOut {
    double Height = 0;
    QVector<QString> Texts;
    QVector<QVariant> Values;
    QVector<QString> Formats;
    QVector<double> Heights;
};

// A data set that was never opened has no rows to print.
int Rows(const TDataSet* ds) {
    return ds && ds->Active() ? ds->RecordCount() : 0;
}

// Converts a raw cell to its field kind. Null integer, float, currency and boolean cells become 0,
// 0.0 and false so arithmetic on empty cells works, and null text becomes an empty string. A date
// that is null, or that TDatabase::ParseDateTime cannot read, becomes an invalid QVariant.
QVariant TypedValue(const QVariant& raw, TFieldKind kind) {
    const bool null = raw.isNull() || !raw.isValid();
    switch (kind) {
    case TFieldKind::Integer:
        return null ? QVariant(qlonglong(0)) : QVariant(raw.toLongLong());
    case TFieldKind::Float:
    case TFieldKind::Currency:
        return null ? QVariant(0.0) : QVariant(raw.toDouble());
    case TFieldKind::Boolean:
        return null ? QVariant(false) : QVariant(raw.toBool());
    case TFieldKind::DateTime: {
        if (null) {
            return QVariant();
        }
        const QDateTime dt = TDatabase::ParseDateTime(raw);
        return dt.isValid() ? QVariant(dt) : QVariant();
    }
    default:
        return null ? QVariant(QString()) : QVariant(raw.toString());
    }
}

} // namespace

// Holds the compiled template and all layout state; as a TRptEvaluator it answers names and
// aggregates for Eval from the current rows, the page and the aggregate state.
class TRptRenderer::TImpl : public TRptEvaluator {
public:
    // Keeps references, so the template and the data source must outlive the renderer.
    TImpl(const TRptTemplate& tpl, const TRptDataSource& source) : m_tpl(tpl), m_src(source) {}

    const TRptTemplate& m_tpl;
    const TRptDataSource& m_src;
    // The moment Date and Time report, taken at construction unless SetNow replaces it.
    QDateTime m_now = QDateTime::currentDateTime();
    QStringList m_warnings;
    QSet<QString> m_warned;

    QVector<CBand> m_bands;
    QVector<CSection> m_sections;
    QVector<int> m_top; // top-level sections in order
    // Data sets in the order the template first uses them, matched by name case-insensitively.
    QVector<CSlot> m_slots;
    QVector<CField> m_fields;
    // Data-source values, each fetched once when its name is compiled; name nodes with nkValue
    // index this list.
    QVector<QVariant> m_values;
    QVector<CAgg> m_aggs;
    // The first band of each page-level kind, or -1 when the template has none.
    int m_title = -1, m_pageHeader = -1, m_pageFooter = -1, m_summary = -1;

    // layout state
    TPreparedReport m_out;
    // True during the second pass, which turns off RecordFinal and lets look-ahead aggregates read
    // Finals.
    bool m_final = false;
    // Zero during the first pass, so TotalPages prints 0 until the page count is known.
    int m_totalPages = 0;
    int m_pageNo = 0;
    // Next free position on the page in millimetres from the paper's top, margin included.
    double m_y = 0;
    // Lowest position content may reach: above the bottom margin and the space reserved for the
    // page footer.
    double m_bottom = 0;
    // True while the page holds only fixed, lead or repeated bands; a band that does not fit then
    // is split rather than moved to yet another page.
    bool m_fresh = true;
    // Keeps FinishPage from printing the footer of a page twice.
    bool m_pageOpen = false;
    // The band Evaluate is working on, -1 outside it.
    int m_curBand = -1;
    QVector<int> m_active; // running sections, outer to inner
    // Measured text heights keyed by text and layout, since the same text is measured again on
    // each retry and in both passes.
    QHash<QString, double> m_heightCache;

    void Warn(const QString& text) {
        // Each distinct message is listed once, in the order it first occurred.
        if (!m_warned.contains(text)) {
            m_warned.insert(text);
            m_warnings << text;
        }
    }

    // ------------------------------------------------------------------ compiling

    int SlotFor(const QString& name) {
        // Returns the slot of a set already in use, compared case-insensitively; otherwise asks
        // the data source and adds a slot. An unknown set returns -1 and adds nothing.
        for (int i = 0; i < m_slots.size(); ++i) {
            if (m_slots[i].Name.compare(name, Qt::CaseInsensitive) == 0) {
                return i;
            }
        }
        TDataSet* ds = m_src.FindDataSet(name);
        if (!ds) {
            return -1;
        }
        CSlot s;
        s.Data = ds;
        s.Name = name;
        // The set's current row when the renderer starts is what title and summary fields read
        // before any section moves it; a negative current row is read as row 0.
        s.Initial = Rows(ds) > 0 ? qMax(0, ds->CurrentRow()) : -1;
        s.Row = s.Initial;
        m_slots << s;
        return int(m_slots.size()) - 1;
    }

    int DataBandByName(const QString& name) const {
        // First data band whose name matches case-insensitively; it tells a band argument of an
        // aggregate apart from a field name.
        for (int i = 0; i < m_bands.size(); ++i) {
            if (m_bands[i].Src->IsData() &&
                m_bands[i].Src->Name.compare(name, Qt::CaseInsensitive) == 0) {
                return i;
            }
        }
        return -1;
    }

    void ResolveName(TRptExprNode& n, int holder) {
        // Fixes what a name means at compile time: Page, TotalPages, Date, Time and Line or Line#
        // in any case are built in; "set.field" binds to a field when the set is known; anything
        // else is asked from the data source.
        const QString name = n.Text;
        const QString lower = name.toLower();
        if (lower == QLatin1String("page")) {
            n.Slot = nkPage;
        } else if (lower == QLatin1String("totalpages")) {
            n.Slot = nkTotalPages;
        } else if (lower == QLatin1String("date")) {
            n.Slot = nkDate;
        } else if (lower == QLatin1String("time")) {
            n.Slot = nkTime;
        } else if (lower == QLatin1String("line") || lower == QLatin1String("line#")) {
            n.Slot = nkLine;
            // Inside a data band, Line counts that band's rows; elsewhere Sub stays -1 and
            // NameValue uses the innermost section that is running.
            n.Sub = m_bands[holder].Src->IsData() ? holder : -1;
        } else {
            const qsizetype dot = name.indexOf(QLatin1Char('.'));
            // A dot at position 0 does not split the name; when the part before the dot names no
            // data set, the whole dotted name is still tried as a data-source value below.
            if (dot > 0) {
                const int slot = SlotFor(name.left(dot));
                if (slot >= 0) {
                    TField* f = m_slots[slot].Data->FindField(name.mid(dot + 1));
                    // A known set without the field warns and marks the name unknown, which
                    // Compile then prints as the literal bracket text.
                    if (!f) {
                        Warn(QStringLiteral("数据集 %1 没有字段 %2")
                                 .arg(name.left(dot), name.mid(dot + 1)));
                        n.Slot = nkUnknown;
                        return;
                    }
                    m_fields << CField{slot, f->Index(), f};
                    n.Slot = nkField;
                    n.Sub = int(m_fields.size()) - 1;
                    return;
                }
            }
            QVariant v;
            if (m_src.FindValue(name, v)) {
                m_values << v;
                n.Slot = nkValue;
                n.Sub = int(m_values.size()) - 1;
            } else {
                Warn(QStringLiteral("不认识的名称: %1").arg(name));
                n.Slot = nkUnknown;
            }
        }
    }

    // The data band an aggregate adds up when the template does not name one.
    int DefaultSource(int holder, TRptExprNode* expr) {
        // The aggregate totals this band's own rows when the band is a data band.
        const CBand& hb = m_bands[holder];
        if (hb.Src->IsData()) {
            return holder;
        }
        // Column headers, group bands and detail footers total the data band of their own section.
        if (hb.Section >= 0) {
            return m_sections[hb.Section].Data;
        }
        // For title, summary and page bands, the source is the data band bound to the same data
        // set as the first field in the expression, e.g. [SUM(d1.Fund)] in the summary totals the
        // band reading d1. This reads resolved name slots, which is why CompileExpr resolves names
        // before it builds aggregates.
        int fieldSlot = -1;
        if (expr) {
            expr->Visit([&](TRptExprNode& n) {
                if (fieldSlot < 0 && n.Kind == TRptExprNode::Name && n.Slot == nkField) {
                    fieldSlot = m_fields[n.Sub].Slot;
                }
            });
        }
        int last = -1;
        for (int i = 0; i < m_bands.size(); ++i) {
            if (!m_bands[i].Src->IsData()) {
                continue;
            }
            if (fieldSlot >= 0 && m_bands[i].Slot == fieldSlot) {
                return i;
            }
            last = i;
        }
        // Without a matching field, the last data band in the template is used; -1 when there is
        // none, so the aggregate is never fed and stays 0.
        return last;
    }

    void CompileExpr(TRptExprNode& root, int holder) {
        // names first (aggregate arguments included), then the aggregates themselves
        QList<TRptExprNode*> aggs;
        // Collects aggregate nodes while resolving every name, those inside aggregate arguments
        // and nested calls included.
        std::function<void(TRptExprNode&)> walk = [&](TRptExprNode& n) {
            if (n.Kind == TRptExprNode::Name) {
                ResolveName(n, holder);
                return;
            }
            if (n.IsAggregate()) {
                aggs << &n;
                const bool count = n.Text == QLatin1String("COUNT");
                // COUNT(Band) names the band; SUM(expr, Band) names it second
                for (int i = 0; i < n.Args.size(); ++i) {
                    TRptExprNode& a = *n.Args[i];
                    // A band argument is argument 1 of any aggregate, or argument 0 of COUNT, that
                    // names a data band; it is skipped so it is not resolved and reported as an
                    // unknown name.
                    const bool bandArg = a.Kind == TRptExprNode::Name &&
                                         DataBandByName(a.Text) >= 0 &&
                                         (i == 1 || (count && i == 0));
                    if (!bandArg) {
                        walk(a);
                    }
                }
                return;
            }
            for (const TRptExprPtr& a : n.Args) {
                walk(*a);
            }
        };
        walk(root);
        for (TRptExprNode* n : aggs) {
            CAgg a;
            const QString& f = n->Text;
            // Every aggregate function other than COUNT, AVG, MIN and MAX is summed.
            a.Func = f == QLatin1String("COUNT") ? afCount
                     : f == QLatin1String("AVG") ? afAvg
                     : f == QLatin1String("MIN") ? afMin
                     : f == QLatin1String("MAX") ? afMax
                                                 : afSum;
            int named = -1;
            for (int i = 0; i < n->Args.size(); ++i) {
                const TRptExprNode& arg = *n->Args[i];
                if (arg.Kind == TRptExprNode::Name && DataBandByName(arg.Text) >= 0 &&
                    (i == 1 || (a.Func == afCount && i == 0))) {
                    named = DataBandByName(arg.Text);
                } else if (i == 0) {
                    // The first argument that is not a band name is the value that rows feed.
                    a.Expr = n->Args[0].get();
                }
            }
            a.Source = named >= 0 ? named : DefaultSource(holder, a.Expr);
            const CBand& hb = m_bands[holder];
            switch (hb.Src->Kind) {
            case TRptBandKind::GroupHeader:
            case TRptBandKind::GroupFooter:
                if (hb.Section >= 0 && hb.GroupLevel >= 0) {
                    a.Scope = scGroup;
                    // Group header and group footer of one level share the header's band index as
                    // key, so both restart together when a new group opens.
                    a.Key = m_sections[hb.Section].GroupHeaders[hb.GroupLevel];
                }
                break;
            case TRptBandKind::ColumnHeader:
            case TRptBandKind::DetailFooter:
                if (hb.Section >= 0) {
                    a.Scope = scSection;
                    a.Key = m_sections[hb.Section].Data;
                }
                break;
            case TRptBandKind::PageHeader:
            case TRptBandKind::PageFooter:
                a.Scope = scPage;
                break;
            default:
                break;
            }
            // These bands print before the rows they total. Example: a group header [SUM(d1.Qty)]
            // over rows with Qty 2 and 3 records Finals[k] = 5 in the first pass when the next
            // group restarts it; in the second pass the header, at occurrence k, prints 5 before
            // its rows.
            a.LookAhead = hb.Src->Kind == TRptBandKind::GroupHeader ||
                          hb.Src->Kind == TRptBandKind::ColumnHeader ||
                          hb.Src->Kind == TRptBandKind::ReportTitle ||
                          hb.Src->Kind == TRptBandKind::PageHeader;
            // From here the aggregate node's Slot indexes m_aggs, which AggregateValue reads.
            n->Slot = int(m_aggs.size());
            if (a.Source >= 0) {
                // Registering with the source band makes Accumulate feed the aggregate once for
                // each printed row of that band.
                m_bands[a.Source].Aggs << n->Slot;
            }
            m_aggs << a;
        }
    }

    void BuildSections() {
        // Scans the bands in template order: column headers and group headers wait for the next
        // data band, which claims them into a new section.
        int pendingHeader = -1;
        QVector<int> pendingGroups;
        int master = -1;
        int last = -1;
        // Per section, the innermost group level that no footer has claimed yet; a group footer
        // claims it and moves one level outward.
        QVector<int> footerLevel; // next group level a footer closes, per section
        for (int i = 0; i < m_bands.size(); ++i) {
            const TRptBand& b = *m_bands[i].Src;
            switch (b.Kind) {
            case TRptBandKind::ColumnHeader:
                // A second column header before any data band replaces the first, which is then
                // never printed.
                if (pendingHeader >= 0) {
                    Warn(QStringLiteral("栏头 %1 后面没有数据区")
                             .arg(m_bands[pendingHeader].Src->Name));
                }
                pendingHeader = i;
                break;
            case TRptBandKind::GroupHeader:
                pendingGroups << i;
                break;
            case TRptBandKind::MasterData:
            case TRptBandKind::DetailData: {
                CSection s;
                s.Data = i;
                s.Header = pendingHeader;
                s.GroupHeaders = pendingGroups;
                s.GroupFooters = QVector<int>(pendingGroups.size(), -1);
                s.GroupValues = QStringList();
                const int index = int(m_sections.size());
                // A detail band after a master becomes its child section; a detail band before any
                // master is a top-level section.
                if (b.Kind == TRptBandKind::DetailData && master >= 0) {
                    s.Parent = master;
                    m_sections[master].Children << index;
                } else {
                    m_top << index;
                }
                m_sections << s;
                footerLevel << int(pendingGroups.size()) - 1;
                if (b.Kind == TRptBandKind::MasterData) {
                    master = index;
                }
                m_bands[i].Section = index;
                if (pendingHeader >= 0) {
                    m_bands[pendingHeader].Section = index;
                }
                for (int g = 0; g < pendingGroups.size(); ++g) {
                    m_bands[pendingGroups[g]].Section = index;
                    m_bands[pendingGroups[g]].GroupLevel = g;
                }
                pendingHeader = -1;
                pendingGroups.clear();
                last = index;
                break;
            }
            case TRptBandKind::GroupFooter: {
                // A footer closes a level of the last section; a section with every level claimed
                // passes it on to its parent. Example: headers G0 and G1, data, then two footers:
                // the first closes level 1 and the second level 0.
                int s = last;
                while (s >= 0 && footerLevel[s] < 0) {
                    s = m_sections[s].Parent;
                }
                if (s < 0) {
                    Warn(QStringLiteral("分组页脚 %1 没有对应的分组页眉").arg(b.Name));
                    break;
                }
                // Post-decrement: the footer takes the current level, and the next footer gets the
                // one outside it.
                const int level = footerLevel[s]--;
                m_sections[s].GroupFooters[level] = i;
                m_bands[i].Section = s;
                m_bands[i].GroupLevel = level;
                break;
            }
            case TRptBandKind::DetailFooter: {
                int s = last;
                // A detail footer goes to the last section without one, else to the nearest
                // ancestor without one.
                while (s >= 0 && m_sections[s].Footer >= 0) {
                    s = m_sections[s].Parent;
                }
                if (s < 0) {
                    Warn(QStringLiteral("数据脚 %1 前面没有数据区").arg(b.Name));
                    break;
                }
                m_sections[s].Footer = i;
                m_bands[i].Section = s;
                break;
            }
            case TRptBandKind::ReportTitle:
            case TRptBandKind::PageHeader:
            case TRptBandKind::PageFooter:
            case TRptBandKind::ReportSummary: {
                // the first band of each of these kinds counts
                int& first = b.Kind == TRptBandKind::ReportTitle  ? m_title
                             : b.Kind == TRptBandKind::PageHeader ? m_pageHeader
                             : b.Kind == TRptBandKind::PageFooter ? m_pageFooter
                                                                  : m_summary;
                if (first < 0) {
                    first = i;
                }
                break;
            }
            }
        }
        if (pendingHeader >= 0 || !pendingGroups.isEmpty()) {
            Warn(QStringLiteral("模板末尾的栏头或分组页眉没有数据区, 不会打印"));
        }
    }

    void Compile() {
        for (const TRptBand& b : m_tpl.Bands) {
            CBand cb;
            cb.Src = &b;
            if (b.IsData() && !b.DataSet.isEmpty()) {
                // A data band with an empty DataSet gets no slot and prints once, without rows.
                cb.Slot = SlotFor(b.DataSet);
                if (cb.Slot < 0) {
                    // printing it without its rows would look like a report without data
                    throw EQzError(
                        QStringLiteral("报表模板的数据区 %1 使用的数据集 %2 不存在, "
                                       "无法打印.")
                            .arg(b.Name.isEmpty() ? QStringLiteral("?") : b.Name, b.DataSet));
                }
            }
            for (const TRptObject& o : b.Objects) {
                CObject co;
                co.Src = &o;
                if (o.Kind == TRptObjectKind::Text || o.Kind == TRptObjectKind::Barcode) {
                    // ParseText raises EQzError for a text nested too deep, which stops compiling.
                    co.Parts = TRptExpr::ParseText(o.Text);
                } else if (o.Kind == TRptObjectKind::Picture && !o.Picture.isEmpty()) {
                    co.Image = QImage::fromData(o.Picture);
                }
                cb.Objects << co;
            }
            m_bands << cb;
        }
        // Sections must exist before expressions compile, because aggregate scope and default
        // source read each band's Section and GroupLevel.
        BuildSections();
        for (int i = 0; i < m_bands.size(); ++i) {
            if (m_bands[i].Src->Kind == TRptBandKind::GroupHeader &&
                !m_bands[i].Src->Condition.trimmed().isEmpty()) {
                QString cond = m_bands[i].Src->Condition.trimmed();
                // A condition written in brackets like a report text is accepted as well.
                if (cond.startsWith(QLatin1Char('[')) && cond.endsWith(QLatin1Char(']'))) {
                    cond = cond.mid(1, cond.size() - 2);
                }
                QString error;
                bool tooDeep = false;
                m_bands[i].Condition = TRptExpr::Parse(cond, &error, &tooDeep);
                if (tooDeep) {
                    throw EQzError(QStringLiteral("报表模板中的分组条件不能使用: %1.").arg(error));
                }
                // A condition that does not parse only warns and leaves the header without a
                // condition, which GroupValue reads as one group for every row.
                if (!m_bands[i].Condition) {
                    Warn(QStringLiteral("分组条件 %1 不正确: %2").arg(cond, error));
                } else {
                    CompileExpr(*m_bands[i].Condition, i);
                }
            }
            for (CObject& co : m_bands[i].Objects) {
                for (TRptTextPart& p : co.Parts) {
                    if (!p.Expr) {
                        continue;
                    }
                    CompileExpr(*p.Expr, i);
                    // a name nobody knows stays visible as written, so that a mistake in the
                    // template shows on the paper instead of leaving a silent gap
                    bool unknown = false;
                    p.Expr->Visit([&](TRptExprNode& n) {
                        unknown = unknown || (n.Kind == TRptExprNode::Name && n.Slot == nkUnknown);
                    });
                    if (unknown) {
                        p.Literal = QLatin1Char('[') + p.Source + QLatin1Char(']');
                        p.Expr = nullptr;
                    }
                }
            }
        }
    }

    // ------------------------------------------------------------------ values

    QVariant FieldValue(const CField& f) const {
        // Outside the set's rows the field reads as the typed empty value: 0, false, an empty
        // string or an invalid date.
        const CSlot& s = m_slots[f.Slot];
        if (s.Row < 0 || s.Row >= Rows(s.Data)) {
            return TypedValue(QVariant(), f.Field->Kind());
        }
        return TypedValue(s.Data->ValueAt(s.Row, f.Column), f.Field->Kind());
    }

    QVariant NameValue(const TRptExprNode& n) override {
        switch (n.Slot) {
        case nkPage:
            return m_pageNo;
        case nkTotalPages:
            return m_totalPages;
        case nkDate:
            return m_now.date();
        case nkTime:
            // Time is returned as text, not as a time value, so it formats as written.
            return m_now.time().toString(QStringLiteral("HH:mm:ss"));
        case nkLine: {
            int band = n.Sub;
            if (band < 0 && !m_active.isEmpty()) {
                band = m_sections[m_active.last()].Data;
            }
            // Line reads the counter of the band's section; a band outside any section reads 0.
            return band >= 0 && m_bands[band].Section >= 0 ? m_sections[m_bands[band].Section].Line
                                                           : 0;
        }
        case nkField:
            return FieldValue(m_fields[n.Sub]);
        case nkValue:
            return m_values[n.Sub];
        default:
            return QVariant();
        }
    }

    QVariant AggregateValue(const TRptExprNode& n) override {
        // An aggregate node without a compiled slot reads as 0.
        if (n.Slot < 0) {
            return 0.0;
        }
        const CAgg& a = m_aggs[n.Slot];
        // Look-ahead applies only in the final pass and only when the first pass recorded this
        // occurrence; otherwise the running value is returned.
        if (m_final && a.LookAhead && a.Occurrence < a.Finals.size()) {
            return a.Finals[a.Occurrence];
        }
        return a.Value();
    }

    void Accumulate(int band) {
        // COUNT counts rows without evaluating anything; other functions turn the expression into
        // a number through ToNumber, and the first row fed seeds Min and Max.
        for (int slot : m_bands[band].Aggs) {
            CAgg& a = m_aggs[slot];
            double v = 0;
            if (a.Func != afCount) {
                v = a.Expr ? TRptExpr::ToNumber(Eval(*a.Expr)) : 0;
            }
            if (a.Count == 0) {
                a.Min = a.Max = v;
            } else {
                a.Min = qMin(a.Min, v);
                a.Max = qMax(a.Max, v);
            }
            a.Sum += v;
            a.Count += 1;
        }
    }

    void RecordFinal(CAgg& a) {
        // Finals are written only in the first pass; the second pass reads them.
        if (m_final) {
            return;
        }
        // Finals grows to the occurrence being closed, so entries exist for every occurrence up to
        // it.
        if (a.Finals.size() <= a.Occurrence) {
            a.Finals.resize(a.Occurrence + 1);
        }
        a.Finals[a.Occurrence] = a.Value();
    }

    void ResetAggs(TAggScope scope, int key) {
        for (CAgg& a : m_aggs) {
            // Page aggregates match any key. Each match records the value its occurrence reached,
            // moves to the next occurrence and starts again from zero.
            if (a.Scope == scope && (scope == scPage || a.Key == key)) {
                RecordFinal(a);
                ++a.Occurrence;
                a.Clear();
            }
        }
    }

    // ------------------------------------------------------------------ bands

    QString PartText(const TRptTextPart& part, const TRptObject& o, QVariant& value,
                     QString& format) {
        // Returns the printed text and sets value; a zero hidden by HideZeros returns before
        // format is resolved.
        value = Eval(*part.Expr);
        if (o.HideZeros && TRptExpr::IsNumber(value) && std::fabs(value.toDouble()) < 1e-9) {
            return QString();
        }
        format = ResolveReportFormat(o.Format);
        // A part that is one field reads its raw cell: an empty cell prints nothing, even with a
        // number format set; without an object format the field formats itself, and its
        // DisplayFormat becomes the format handed on to the prim.
        if (part.Expr->Kind == TRptExprNode::Name && part.Expr->Slot == nkField) {
            const CField& f = m_fields[part.Expr->Sub];
            const CSlot& s = m_slots[f.Slot];
            if (s.Row < 0 || s.Row >= Rows(s.Data)) {
                return QString();
            }
            const QVariant& raw = s.Data->ValueAt(s.Row, f.Column);
            // a field without a value prints nothing, also where a number format is set
            if (raw.isNull() || !raw.isValid()) {
                return QString();
            }
            if (format.isEmpty()) {
                format = f.Field->DisplayFormat();
                return f.Field->FormatValue(raw);
            }
        }
        return TRptExpr::Format(value, format);
    }

    double MeasuredHeight(const QString& text, const TRptObject& o) {
        // The width left inside the padding is at least 1 mm. The key holds every input that
        // changes the layout, and the 0x1f separators keep the text from running into the number
        // that follows.
        const double width = qMax(1.0, o.Width - 2 * o.Padding);
        const QString key = text + QChar(0x1f) + QString::number(width) + QChar(0x1f) +
                            QString::number(o.Font.Size) + (o.Font.Bold ? u'b' : u'-') +
                            (o.WordWrap ? u'w' : u'-') + o.Font.Family;
        auto it = m_heightCache.constFind(key);
        if (it != m_heightCache.constEnd()) {
            return *it;
        }
        // 2 * kVPad adds 1 mm, so a text laid out 5 mm high takes 6 mm.
        const double h = TRptPaint::TextHeight(text, o.Font, width, o.WordWrap) + 2 * kVPad;
        m_heightCache.insert(key, h);
        return h;
    }

    void Evaluate(int bandIndex, TBandOut& out) {
        const CBand& b = m_bands[bandIndex];
        m_curBand = bandIndex;
        const int n = int(b.Objects.size());
        out.Texts.resize(n);
        out.Values.resize(n);
        out.Formats.resize(n);
        out.Heights.resize(n);
        // The band starts at its designed height and grows only when CanGrow is set; it never
        // shrinks.
        out.Height = b.Src->Height;
        for (int i = 0; i < n; ++i) {
            const CObject& co = b.Objects[i];
            const TRptObject& o = *co.Src;
            QString text;
            QVariant value;
            QString format;
            // A text that is one expression keeps its value for the prim when it is a number or a
            // date, so the value travels with its format; mixed texts carry only the joined
            // string.
            if (co.Parts.size() == 1 && co.Parts[0].Expr) {
                text = PartText(co.Parts[0], o, value, format);
                if (!TRptExpr::IsNumber(value) && !TRptExpr::IsDate(value)) {
                    value = QVariant();
                }
            } else {
                for (const TRptTextPart& p : co.Parts) {
                    if (p.Expr) {
                        QVariant v;
                        QString f;
                        text += PartText(p, o, v, f);
                    } else {
                        text += p.Literal;
                    }
                }
            }
            out.Texts[i] = text;
            out.Values[i] = value;
            out.Formats[i] = format;
            double h = o.Height;
            // Only Text objects with something to print are measured, and a measured height never
            // goes below the designed one.
            if (o.AutoHeight && o.Kind == TRptObjectKind::Text && !text.isEmpty()) {
                h = qMax(h, MeasuredHeight(text, o));
            }
            out.Heights[i] = h;
            if (b.Src->CanGrow) {
                out.Height = qMax(out.Height, o.Top + h);
            }
        }
        m_curBand = -1;
    }

    // The height an object takes in its band.
    double ObjectHeight(const TRptObject& o, const TBandOut& out, int i) const {
        // A StretchToBand object reaches down to the band's bottom but never becomes shorter than
        // its own height.
        return o.StretchToBand ? qMax(out.Heights[i], out.Height - o.Top) : out.Heights[i];
    }

    // Emits the band at y; with a slice [from, to) of a band taller than a page, only the
    // objects whose top lies in it, moved up by from and cut at clip (the page's bottom).
    void Emit(int bandIndex, const TBandOut& out, double y, bool repeated, double from = 0,
              double to = -1, double clip = -1) {
        const CBand& b = m_bands[bandIndex];
        const bool slice = to >= 0;
        TRptPreparedPage& page = m_out.Pages.last();
        TRptPreparedBand pb;
        pb.Kind = b.Src->Kind;
        pb.Name = b.Src->Name;
        pb.Top = y;
        // For a slice, the band is as tall as the part shown on this page: from the slice start
        // down to the clip or the band's end, whichever comes first.
        pb.Height = slice ? qMin(out.Height, clip) - from : out.Height;
        // First and Count mark the range of page prims that belong to this band.
        pb.First = int(page.Prims.size());
        pb.Repeated = repeated;
        const double x0 = m_tpl.Page.MarginLeft;
        for (int i = 0; i < b.Objects.size(); ++i) {
            const CObject& co = b.Objects[i];
            const TRptObject& o = *co.Src;
            double h = ObjectHeight(o, out, i);
            if (slice) {
                // An object belongs to the slice its top lies in, so each object is printed on
                // exactly one page.
                if (o.Top < from - kEps || o.Top >= to - kEps) {
                    continue;
                }
                h = qMin(h, clip - o.Top);
            }
            TRptPrim p = StyledPrim(o, QRectF(x0 + o.Left, y + o.Top - from, o.Width, h));
            switch (o.Kind) {
            case TRptObjectKind::Text:
                p.Text = out.Texts[i];
                p.Value = out.Values[i];
                p.NumberFormat = out.Formats[i];
                break;
            case TRptObjectKind::Line:
                // A Line runs from its top-left to its bottom-right corner; with StretchToBand it
                // reaches the band's bottom, and in a slice it stops at the clip.
                p.Rect = QRectF(QPointF(x0 + o.Left, y + o.Top - from),
                                QPointF(x0 + o.Left + o.Width,
                                        y + o.Top - from +
                                            qMin(o.StretchToBand ? out.Height - o.Top : o.Height,
                                                 slice ? clip - o.Top : 1e9)));
                break;
            case TRptObjectKind::Rect:
                break;
            case TRptObjectKind::Picture:
                p.Image = co.Image;
                break;
            case TRptObjectKind::Barcode:
                // The barcode is encoded from the evaluated text, and that text is shown under it
                // only with ShowText.
                p.Bars = TCode128::Encode(out.Texts[i]);
                p.Text = o.ShowText ? out.Texts[i] : QString();
                break;
            }
            page.Prims << p;
        }
        pb.Count = int(page.Prims.size()) - pb.First;
        page.Bands << pb;
    }

    void PrintBand(int bandIndex, TPrintMode mode) {
        // Band indexes of -1, such as a missing title or header, print nothing.
        if (bandIndex < 0) {
            return;
        }
        const TRptBand& src = *m_bands[bandIndex].Src;
        const bool canBreak = mode == pmContent || mode == pmLead || mode == pmBottom;
        // StartNewPage is ignored on a fresh page, so it never leaves an empty page behind.
        if (canBreak && src.StartNewPage && !m_fresh) {
            NewPage();
        }
        TBandOut out;
        Evaluate(bandIndex, out);
        // A band that does not fit moves to a new page and is evaluated again there, because Page
        // and page aggregates have changed.
        if (canBreak && m_y + out.Height > m_bottom + kEps && !m_fresh) {
            NewPage();
            Evaluate(bandIndex, out);
        }
        // Still too tall on a fresh page, the band is spread over as many pages as it needs.
        if (canBreak && m_y + out.Height > m_bottom + kEps) {
            SplitBand(bandIndex, out);
            m_fresh = false;
            return;
        }
        double y = m_y;
        if (mode == pmBottom) {
            // A bottom band is pushed down so its bottom meets m_bottom, but never above the
            // content already printed.
            y = qMax(m_y, m_bottom - out.Height);
        }
        Emit(bandIndex, out, y, mode == pmRepeat);
        m_y = y + out.Height;
        // Lead, fixed and repeated bands leave the page fresh, so a header alone never counts as
        // content that forces another break.
        if (mode == pmContent || mode == pmBottom) {
            m_fresh = false;
        }
    }

    // A band taller than a whole page goes on as many pages as it needs: each page takes the
    // objects that fit on it whole, the next page starts with the first that did not; only an
    // object taller than a page itself is cut at the page's bottom.
    void SplitBand(int bandIndex, const TBandOut& out) {
        const CBand& b = m_bands[bandIndex];
        double from = 0;
        for (;;) {
            // Each page shows the band from 'from' down to 'to', at least 1 mm further, so the
            // loop always advances.
            const double to = from + qMax(m_bottom - m_y, 1.0);
            double cut = qMin(to, out.Height);
            for (int i = 0; i < b.Objects.size(); ++i) {
                const TRptObject& o = *b.Objects[i].Src;
                // An object that starts in the slice but runs past its end moves the cut up to its
                // top and goes whole to the next page, unless it starts at the slice's top; such
                // an object is taller than a page and is clipped instead. Example: room 250, an
                // object at 200 that is 100 high: the cut becomes 200 and the next page starts at
                // 200.
                if (o.Top >= from - kEps && o.Top < cut - kEps &&
                    o.Top + ObjectHeight(o, out, i) > to + kEps && o.Top > from + kEps) {
                    cut = o.Top;
                }
            }
            Emit(bandIndex, out, m_y, false, from, cut, to);
            // Once the cut reaches the band's end, m_y moves past the part shown on this last
            // page.
            if (cut >= out.Height - kEps) {
                m_y += out.Height - from;
                return;
            }
            from = cut;
            NewPage();
        }
    }

    double BandHeight(int bandIndex) {
        // Measures by evaluating the band against the current rows; the output is discarded.
        if (bandIndex < 0) {
            return 0;
        }
        TBandOut out;
        Evaluate(bandIndex, out);
        return out.Height;
    }

    // Breaks the page when the height does not fit and would fit on a new page.
    void EnsureRoom(double height) {
        // On a fresh page nothing happens, so a block taller than a page starts where it is and
        // splits later.
        if (!m_fresh && m_y + height > m_bottom + kEps) {
            NewPage();
        }
    }

    // ------------------------------------------------------------------ pages

    void StartPage() {
        // The page limit stops layout of a band that could otherwise add pages without end.
        if (m_pageNo >= TRptRenderer::MaxPages) {
            throw EQzError(QStringLiteral("报表超过了 %1 页, 已停止排版. 请检查模板中的区域高度"
                                          "或缩小打印范围.")
                               .arg(TRptRenderer::MaxPages));
        }
        TRptPreparedPage page;
        page.Width = m_tpl.Page.Width();
        page.Height = m_tpl.Page.Height();
        m_out.Pages << page;
        ++m_pageNo;
        m_pageOpen = true;
        m_y = m_tpl.Page.MarginTop;
        // The page footer's designed height is reserved up front, since the footer is printed only
        // when the page closes.
        m_bottom = page.Height - m_tpl.Page.MarginBottom -
                   (m_pageFooter >= 0 ? m_bands[m_pageFooter].Src->Height : 0);
        m_fresh = true;
        // Page aggregates restart before anything is printed on the new page.
        ResetAggs(scPage, -1);
        // The title prints only on the first page, above the page header.
        if (m_pageNo == 1) {
            PrintBand(m_title, pmFixed);
        }
        PrintBand(m_pageHeader, pmFixed);
        // Running sections repeat, outer to inner, their column header and their open group
        // headers, each only where its Repeat flag is set.
        for (int s : m_active) {
            const CSection& sec = m_sections[s];
            if (sec.Header >= 0 && m_bands[sec.Header].Src->Repeat) {
                PrintBand(sec.Header, pmRepeat);
            }
            for (int g = 0; g < sec.OpenGroups; ++g) {
                if (m_bands[sec.GroupHeaders[g]].Src->Repeat) {
                    PrintBand(sec.GroupHeaders[g], pmRepeat);
                }
            }
        }
    }

    void FinishPage() {
        if (!m_pageOpen) {
            return;
        }
        // The footer is evaluated while its page is still current, so Page and page aggregates
        // describe this page and not the next.
        if (m_pageFooter >= 0) {
            TBandOut out;
            Evaluate(m_pageFooter, out);
            // the footer keeps its designed height: the space was reserved for it
            out.Height = m_bands[m_pageFooter].Src->Height;
            // The footer is placed at the same reserved position on every page, whatever content
            // ends above it.
            Emit(m_pageFooter, out,
                 m_out.Pages.last().Height - m_tpl.Page.MarginBottom - out.Height, false);
        }
        m_pageOpen = false;
    }

    void NewPage() {
        // The old page closes before the new one opens, since StartPage resets page aggregates
        // that the footer reads.
        FinishPage();
        StartPage();
    }

    // ------------------------------------------------------------------ data

    int RowCount(const CBand& b) const {
        // A data band without a data set runs exactly once.
        if (b.Slot < 0) {
            return 1;
        }
        return Rows(m_slots[b.Slot].Data);
    }

    void SetRow(const CBand& b, int row) {
        if (b.Slot >= 0) {
            m_slots[b.Slot].Row = row;
        }
    }

    QString GroupValue(int headerBand) {
        const CBand& b = m_bands[headerBand];
        // Groups compare conditions as text; without a condition every row gives the same empty
        // text, so the group opens once.
        if (!b.Condition) {
            return QString();
        }
        return TRptExpr::ToText(Eval(*b.Condition));
    }

    // Height of one data row with everything printed under it (details of a master).
    double MeasureRow(int s, int row) {
        // Adds up the data band for the row and, for each child section, its column header, its
        // detail footer and every child row, measured recursively.
        const CSection& sec = m_sections[s];
        const CBand& data = m_bands[sec.Data];
        SetRow(data, row);
        double h = BandHeight(sec.Data);
        for (int c : sec.Children) {
            const CSection& child = m_sections[c];
            const CBand& cd = m_bands[child.Data];
            // Measuring moves the child's row, so it is saved here and restored after the child
            // rows.
            const int saved = cd.Slot >= 0 ? m_slots[cd.Slot].Row : -1;
            h += BandHeight(child.Header) + BandHeight(child.Footer);
            const int rows = RowCount(cd);
            for (int r = 0; r < rows; ++r) {
                h += MeasureRow(c, r);
            }
            SetRow(cd, saved);
        }
        // Set again after the children, which may read the same data set, so the caller keeps this
        // row.
        SetRow(data, row);
        return h;
    }

    // Rows from 'from' on that stay in the group of the given level.
    int GroupEnd(int s, int level, int from, int rows) {
        // Returns the first row past the group: from row 2 with conditions A, A, B on rows 2 to 4
        // it returns 4. Levels outside this one must match too, and the row is set back to 'from'.
        const CSection& sec = m_sections[s];
        const CBand& data = m_bands[sec.Data];
        QStringList first;
        SetRow(data, from);
        for (int g = 0; g <= level; ++g) {
            first << GroupValue(sec.GroupHeaders[g]);
        }
        int r = from + 1;
        for (; r < rows; ++r) {
            SetRow(data, r);
            bool same = true;
            for (int g = 0; g <= level && same; ++g) {
                same = GroupValue(sec.GroupHeaders[g]) == first[g];
            }
            if (!same) {
                break;
            }
        }
        SetRow(data, from);
        return r;
    }

    void CloseGroups(int s, int downTo) {
        CSection& sec = m_sections[s];
        while (sec.OpenGroups > downTo) {
            const int level = sec.OpenGroups - 1;
            // OpenGroups is lowered before the footer prints, so a page break inside the footer
            // does not repeat the header of the group being closed.
            sec.OpenGroups = level;
            if (sec.GroupFooters[level] >= 0) {
                PrintBand(sec.GroupFooters[level], pmContent);
            }
        }
    }

    void RunSection(int s) {
        const int dataBand = m_sections[s].Data;
        const CBand& data = m_bands[dataBand];
        const int rows = RowCount(data);
        const int levels = int(m_sections[s].GroupHeaders.size());
        // Section aggregates, keyed by the data band, restart each time the section runs, i.e.
        // once per master row for a detail section.
        ResetAggs(scSection, dataBand);
        m_sections[s].Line = 0;
        m_sections[s].OpenGroups = 0;
        m_sections[s].GroupValues = QStringList();
        if (rows > 0) {
            SetRow(data, 0);
        }
        // the column header stays with the first row
        if (m_sections[s].Header >= 0) {
            // The column header asks for room for itself, the first row's group headers and the
            // first row, so it does not end up alone at a page's bottom.
            double need = BandHeight(m_sections[s].Header);
            if (rows > 0) {
                for (int g = 0; g < levels; ++g) {
                    need += BandHeight(m_sections[s].GroupHeaders[g]);
                }
                need += BandHeight(dataBand);
            }
            EnsureRoom(need);
            // The column header prints even when the section has no rows.
            PrintBand(m_sections[s].Header, pmLead);
        }
        m_sections[s].Active = true;
        // Marked as running before the rows, so page breaks inside them repeat this section's
        // headers.
        m_active << s;
        for (int r = 0; r < rows; ++r) {
            SetRow(data, r);
            // groups: the outermost level whose value changed, and everything inside it
            QStringList values;
            for (int g = 0; g < levels; ++g) {
                values << GroupValue(m_sections[s].GroupHeaders[g]);
            }
            int changed = levels;
            for (int g = 0; g < levels; ++g) {
                // On the first row every level opens; afterwards the outermost level whose text
                // changed opens, together with all levels inside it.
                if (r == 0 || values[g] != m_sections[s].GroupValues.value(g)) {
                    changed = g;
                    break;
                }
            }
            if (r > 0 && changed < levels) {
                // footers see the last row of the group that ends
                SetRow(data, r - 1);
                CloseGroups(s, changed);
                SetRow(data, r);
            }
            for (int g = changed; g < levels; ++g) {
                const int gh = m_sections[s].GroupHeaders[g];
                ResetAggs(scGroup, gh);
                const TRptBand& hb = *m_bands[gh].Src;
                if (hb.StartNewPage && !m_fresh) {
                    NewPage();
                }
                // Each group header asks at least for room for itself and one data row.
                double need = BandHeight(gh) + BandHeight(dataBand);
                if (hb.KeepTogether) {
                    const int end = GroupEnd(s, g, r, rows);
                    double whole = BandHeight(gh);
                    for (int k = r; k < end; ++k) {
                        whole += MeasureRow(s, k);
                    }
                    SetRow(data, end - 1);
                    const int footer = m_sections[s].GroupFooters[g];
                    whole += BandHeight(footer);
                    SetRow(data, r);
                    // A whole group is kept together only when it fits between the page's top
                    // margin and m_bottom; a larger group just gets room for the header and its
                    // first row.
                    const double usable = m_bottom - m_tpl.Page.MarginTop;
                    if (whole <= usable) {
                        need = whole;
                    }
                }
                EnsureRoom(need);
                PrintBand(gh, pmLead);
                // The level opens only after its header printed, so a break during the header does
                // not repeat it.
                m_sections[s].OpenGroups = g + 1;
            }
            m_sections[s].GroupValues = values;
            m_sections[s].Line = r + 1;
            // Keeping a master row with its details applies only when the whole block fits on a
            // page.
            if (data.Src->KeepTogether && !m_sections[s].Children.isEmpty()) {
                const double whole = MeasureRow(s, r);
                if (whole <= m_bottom - m_tpl.Page.MarginTop) {
                    EnsureRoom(whole);
                }
            }
            PrintBand(dataBand, pmContent);
            // Rows are fed after the row prints, so group and detail footers printed later include
            // this row.
            Accumulate(dataBand);
            for (int c : m_sections[s].Children) {
                // Each master row runs all detail sections under it with the master's row still
                // current.
                RunSection(c);
            }
            // Set again after the children, which may share this data set, before the next row.
            SetRow(data, r);
        }
        if (rows > 0) {
            // Footers read the last row, like the group footers closed inside the loop.
            SetRow(data, rows - 1);
        }
        CloseGroups(s, 0);
        // the totals row still belongs to the table: on a new page the column header comes first
        const int footer = m_sections[s].Footer;
        if (footer >= 0) {
            PrintBand(footer, m_bands[footer].Src->PrintOnBottom ? pmBottom : pmContent);
        }
        m_active.removeLast();
        m_sections[s].Active = false;
    }

    void ResetState() {
        // Finals survive the reset, so the second pass can read what the first recorded.
        m_out = TPreparedReport();
        m_pageNo = 0;
        m_pageOpen = false;
        m_active.clear();
        for (CSlot& s : m_slots) {
            s.Row = s.Initial;
        }
        for (CSection& s : m_sections) {
            s.Active = false;
            s.OpenGroups = 0;
            s.Line = 0;
            s.GroupValues.clear();
        }
        for (CAgg& a : m_aggs) {
            a.Clear();
            a.Occurrence = 0;
        }
    }

    void RunPass() {
        // Both passes start from the same rows, section state and aggregates, so they repeat the
        // same layout.
        ResetState();
        StartPage();
        for (int s : m_top) {
            RunSection(s);
        }
        if (m_summary >= 0) {
            PrintBand(m_summary, m_bands[m_summary].Src->PrintOnBottom ? pmBottom : pmContent);
        }
        FinishPage();
        // Records the occurrence each aggregate is in when the report ends, e.g. grand totals in
        // the title and the last group's totals.
        for (CAgg& a : m_aggs) {
            RecordFinal(a);
        }
    }

    TPreparedReport Render() {
        // Compile runs even for a template without bands, so its warnings are still collected.
        Compile();
        // A template without bands gives one blank page of the template's size.
        if (m_tpl.Bands.isEmpty()) {
            TPreparedReport empty;
            TRptPreparedPage page;
            page.Width = m_tpl.Page.Width();
            page.Height = m_tpl.Page.Height();
            empty.Pages << page;
            return empty;
        }
        m_final = false;
        m_totalPages = 0;
        // The first pass fixes the page count and aggregate finals; the second repeats the layout
        // with both known.
        RunPass();
        m_totalPages = m_out.PageCount();
        m_final = true;
        RunPass();
        // The prepared report is moved out, leaving m_out empty behind.
        return std::move(m_out);
    }
};

TRptRenderer::TRptRenderer(const TRptTemplate& tpl, const TRptDataSource& source)
    : d(std::make_unique<TImpl>(tpl, source)) {}

TRptRenderer::~TRptRenderer() = default;

void TRptRenderer::SetNow(const QDateTime& now) {
    // Date and Time print this moment; it must be set before Render to take effect.
    d->m_now = now;
}

TPreparedReport TRptRenderer::Render() {
    return d->Render();
}

QStringList TRptRenderer::Warnings() const {
    // Distinct warnings from compiling and layout, in the order they first occurred.
    return d->m_warnings;
}
