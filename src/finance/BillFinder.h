#pragma once
#include <QDate>

#include <QString>

class QObject;
class TDatabase;
class TDataSet;
class TField;

// Column groups of the money bills' lists, each added where it stands among the list's
// columns.

// Id, Code (20), BizDate 日期, ClientId, ClientName (50): the bill and its client.
struct TFnBillHeadFields {
    TField* IdFld = nullptr;
    TField* CodeFld = nullptr;
    TField* BizDateFld = nullptr;
    TField* ClientIdFld = nullptr;
    TField* ClientNameFld = nullptr;

    void AddFnBillHeadFields(TDataSet& set, const QString& codeCaption,
                             const QString& clientCaption);
};

// HandmanId, HandmanName 经手人, DeptId, DeptName 部门 (30 each).
struct THandmanDeptFields {
    TField* HandmanIdFld = nullptr;
    TField* HandmanNameFld = nullptr;
    TField* DeptIdFld = nullptr;
    TField* DeptNameFld = nullptr;

    void AddHandmanDeptFields(TDataSet& set);
};

// The result list of a bill finder window (receipts, outlays, other receivables). The window
// drives any of them alike: search by a date range, then walk the list with 上一单 / 下一单.
class IBillFinder {
public:
    virtual ~IBillFinder() = default;

    // Clears the criteria, sets each date only when it is given, searches again and returns
    // the number of bills found.
    virtual int Find(const QDate& beginDate, bool beginGiven, const QDate& endDate,
                     bool endGiven) = 0;
    // False, with nothing moved, while the list is not open or empty; otherwise one row back
    // (staying on the first row) and the Id of the row now current.
    virtual bool PriorRow(int& id) = 0;
    // The same one row forward (staying on the last row).
    virtual bool NextRow(int& id) = 0;
    // The Id of the current row; False while the list is not open or empty.
    virtual bool CurrentRow(int& id) = 0;

protected:
    IBillFinder() = default;
    IBillFinder(const IBillFinder&) = default;
    IBillFinder& operator=(const IBillFinder&) = default;
};

// The row movement the finders share: moves list by step (-1, 0 or 1) and reads idField of
// the row it is then on.
bool MoveFinderRow(TDataSet& list, const TField* idField, int step, int& id);

// The finder over a bill list TSet (with Where, Search and IdFld) whose criteria TWhere have
// a date range from Begin to End.
template <class TSet, class TWhere, TField* TWhere::*Begin, TField* TWhere::*End>
class TBillFinderOf : public TSet, public IBillFinder {
public:
    explicit TBillFinderOf(TDatabase* db = nullptr, QObject* parent = nullptr) : TSet(db, parent) {}

    int Find(const QDate& beginDate, bool beginGiven, const QDate& endDate,
             bool endGiven) override {
        TWhere& w = *this->Where;
        w.Clear();
        if (beginGiven) {
            (w.*Begin)->SetValue(beginDate.startOfDay());
        }
        if (endGiven) {
            (w.*End)->SetValue(endDate.startOfDay());
        }
        return this->Search();
    }
    bool PriorRow(int& id) override { return MoveFinderRow(*this, this->IdFld, -1, id); }
    bool NextRow(int& id) override { return MoveFinderRow(*this, this->IdFld, 1, id); }
    bool CurrentRow(int& id) override { return MoveFinderRow(*this, this->IdFld, 0, id); }
    using TSet::CurrentRow;
};
