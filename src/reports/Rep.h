#pragma once
#include "data/RecordSet.h"
#include "reports/PreparedReport.h"
#include "reports/ReportRender.h"
#include "reports/ReportTemplate.h"

#include <QDateTime>
#include <QList>
#include <QPointer>
#include <QStringList>

class QWidget;

// Rights of printing: to print at all, and to design templates.
constexpr int kRightPrint = 10002;
constexpr int kRightDesign = 10003;

// The templates of one report group.
class TRepSet : public TRecordSet {
    Q_OBJECT
public:
    explicit TRepSet(TDatabase* db = nullptr, QObject* parent = nullptr);
    // "select Id,Title from report where GrpId=:GroupId order by Title"
    int OpenGroup(int groupId);

    TField* IdField;
    TField* TitleField;
};

// One print job: the data sets it prints ("d0", "d1", ...), its variables, and the template
// being worked on (its Id is the tag). Templates refer to the variables by name
// ("[u_Company]") and through the user data set "u" ("[u.u_Company]"), which answers a name
// it does not know with the name itself.
class TRep : public TRptDataSource {
public:
    // db: the session; nullptr means the process-wide Database.
    explicit TRep(TDatabase* db = nullptr);
    virtual ~TRep();
    TRep(const TRep&) = delete;
    TRep& operator=(const TRep&) = delete;

    // An empty name is ignored; an empty value is stored as " ".
    void AddValue(const QString& name, const QString& value);
    // The data set is not owned; it must outlive the job.
    void AddDataSet(const QString& name, TDataSet* dataSet);
    // "d0", "d1", ... in order.
    void SetDataSets(const QList<TDataSet*>& dataSets);

    // Reads the template; a missing row or an empty Fr3File leaves the template empty.
    void LoadTemplate(int id);
    // The template laid out over the job's data, and its preview window (print, export).
    virtual void Preview(int id, QWidget* owner = nullptr);
    // The designer on the template; windows that stay on top are made normal meanwhile.
    virtual void Design(int id, QWidget* owner = nullptr);

    // A new, empty template of the group; returns its Id.
    int NewTemplate(const QString& title, int groupId);
    void DeleteTemplate(int id);
    void RenameTemplate(int id, const QString& title);
    // The designer's save: the template into Fr3File of the template being worked on (an
    // update, or an insert of the row when it is gone).
    void SaveTemplate();
    // Files of the designer. Opening keeps the tag, so that the next save stores the file's
    // content under the template being worked on.
    void SaveTemplateToFile(const QString& path) const;
    void LoadTemplateFromFile(const QString& path);

    TRptTemplate& Template() { return m_template; }
    const TRptTemplate& Template() const { return m_template; }
    void SetTemplate(const TRptTemplate& t) { m_template = t; }
    int Tag() const { return m_tag; }
    void SetTag(int id) { m_tag = id; }
    const QString& TemplateTitle() const { return m_title; }
    int TemplateGroup() const { return m_group; }

    // The current template over the job's data.
    TPreparedReport Prepare(QStringList* warnings = nullptr) const;
    // Fixes [Date] and [Time] (tests); invalid: the clock.
    void SetNow(const QDateTime& now) { m_now = now; }

    const QStringList& VarNames() const { return m_names; }
    const QStringList& VarValues() const { return m_values; }
    QStringList DataSetNames() const;
    TDataSet* DataSetAt(int index) const;

    TDataSet* FindDataSet(const QString& name) const override;
    bool FindValue(const QString& name, QVariant& value) const override;

protected:
    TDatabase& Db() const;

private:
    TDatabase* m_db;
    QStringList m_names;
    QStringList m_values;
    QList<QPair<QString, QPointer<TDataSet>>> m_dataSets;
    TRptTemplate m_template;
    int m_tag = 0;
    QString m_title;
    int m_group = 0;
    QDateTime m_now;
};

// The job used throughout the program: the company's values and the operator's name.
class TProjRep : public TRep {
public:
    // u_Company, u_Tel, u_Fax, u_Address, u_Zip (company information), u_Operator (login).
    explicit TProjRep(TDatabase* db = nullptr);

    // Right 10002 (without it the refusal is shown and nothing else happens), then the print
    // dialog of the group over the data sets; the design buttons need right 10003.
    static void PrintDataSets(const QList<TDataSet*>& dataSets, int groupId,
                              QWidget* owner = nullptr);
    // The same for a job the caller prepared (extra variables or data sets) and frees.
    static void PrintJob(TRep& job, int groupId, QWidget* owner = nullptr);
};
