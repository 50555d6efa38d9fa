#pragma once
#include "reports/ui/ReportsFrm.h"

// A report window TFrm that opens as a new window every time.
template <class TFrm> class TReportsFrmOf : public TReportsFrm {
public:
    // A new window, shown.
    static TFrm* Open(QWidget* owner = nullptr) { return ShowNew<TFrm>(owner); }

protected:
    using TReportsFrm::TReportsFrm;
};

// The same whose criteria are a where row of its own (TWhere), made with the window.
template <class TFrm, class TWhere> class TWhereReportsFrm : public TReportsFrmOf<TFrm> {
public:
    TWhere* Where() const { return m_where; }

protected:
    TWhereReportsFrm(QWidget* parent, const QString& name, const QString& caption,
                     const QString& title, const QString& picture)
        : TReportsFrmOf<TFrm>(parent, name, caption, title, picture), m_where(new TWhere(this)) {}

    TCustomWhere* Criteria() const override { return m_where; }

private:
    TWhere* m_where;
};
