#pragma once
#include "reports/PreparedReport.h"
#include "reports/ReportTemplate.h"

#include <QDateTime>
#include <QStringList>
#include <QVariant>
#include <memory>

class TDataSet;

// What a report reads: named data sets ("d0", "d1", ...) and named values.
class TRptDataSource {
public:
    virtual ~TRptDataSource() = default;
    // nullptr for a name that is no data set.
    virtual TDataSet* FindDataSet(const QString& name) const = 0;
    // A variable ("u_Company") or a field of the user data set ("u.u_Company"); false for a
    // name that nobody knows.
    virtual bool FindValue(const QString& name, QVariant& value) const = 0;
};

// Lays a template out over its data. Two passes, so that [TotalPages] is known on every page
// and totals printed above their rows (group headers, the report title) are right.
//
// Bands are read in template order: a column header and group headers belong to the data
// band after them, group footers and a detail footer to the data band before them; a detail
// data band after a master data band runs once for every master row. Aggregates
// SUM/COUNT/AVG/MIN/MAX(expr[, DataBandName]) add up the rows of a data band (by default the
// band the holder belongs to, else the band of the data set the expression names) over the
// holder's scope: its group in group bands, one run of the data band in column headers and
// detail footers, the page in page headers and footers, the whole report elsewhere.
class TRptRenderer {
public:
    // A report longer than this is refused (EQzError): a band many pages tall or a runaway
    // template must not lay out without end.
    static constexpr int MaxPages = 10000;

    TRptRenderer(const TRptTemplate& tpl, const TRptDataSource& source);
    ~TRptRenderer();
    TRptRenderer(const TRptRenderer&) = delete;
    TRptRenderer& operator=(const TRptRenderer&) = delete;

    // The clock behind [Date] and [Time]; the current time by default.
    void SetNow(const QDateTime& now);
    // Raises EQzError for a template that cannot print: a data set that does not exist, an
    // expression nested too deep, more than MaxPages pages.
    TPreparedReport Render();
    // Names that nothing answered, bands without a data band, and the like.
    QStringList Warnings() const;

private:
    class TImpl;
    std::unique_ptr<TImpl> d;
};

// The program's named formats: "Qty", "Price" and "Money" become the current settings;
// anything else is returned as it is.
QString ResolveReportFormat(const QString& format);
