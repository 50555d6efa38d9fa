#pragma once
#include "sales/ui/ReportsFrmOf.h"

#include <QDate>

class TShldinBook;
class TShldinBookdl;
class TQzClientDataSet;
struct RClient;

// 应收账: the client statement and the detailed statement of one client for a period.
class TShldinBookFrm : public TReportsFrmOf<TShldinBookFrm> {
    Q_OBJECT
public:
    explicit TShldinBookFrm(QWidget* parent = nullptr);
    // The statement of the client for the period, searched.
    static TShldinBookFrm* OpenForClient(QWidget* owner, const RClient& client,
                                         const QDate& beginDate, const QDate& endDate);

    TEdit* edtClient1;
    TqzDateTimePicker* dtpBegin1;
    TqzDateTimePicker* dtpEnd1;

    TShldinBook* Book() const { return m_book; }
    TShldinBookdl* BookDl() const { return m_bookdl; }
    // The statement of the chosen kind (null before its first choice).
    TQzClientDataSet* Current() const;

protected:
    TCustomWhere* Criteria() const override { return nullptr; }
    void FillCriteria() override;

private:
    void Query();
    // the criteria as "查找" read them, for the query's own thread
    int m_kind = 0;
    int m_clientId = 0;
    QDate m_begin;
    QDate m_end;
    void PrintClick(int group);
    void OpenRowBill();
    TShldinBook* m_book = nullptr;
    TShldinBookdl* m_bookdl = nullptr;
};
