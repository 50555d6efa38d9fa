#pragma once
#include "admin/Operator.h"
#include "data/Database.h"
#include "sales/ui/BillFrm.h"

#include <utility>

// The business hooks of a bill window for a bill class with the usual interface: LoadBill(id,
// R&), SaveBill(R&, message), DropBill(const R&, message), CheckBill(R&), GetPriorId /
// GetNextId / GetLastId. R has Id, Code, Billman, BillTime, Checkman, CheckTime, usually BizDate,
// and when the bill has lines, Lines with dlId. The bill window supplies ShowRecord / ReadRecord
// (controls and line set) and the defaults of a new bill. TBase is TBillFrm or a class
// between it and the bill window that holds controls several windows share.
template <class R, class TObj, class TBase = TBillFrm> class TBillFrmOf : public TBase {
public:
    // Takes the record as the current bill and shows it; the state follows from the record:
    // Id 0 or less new, CheckTime Null browse, otherwise checked.
    void ShowBill(const R& bill) {
        m_bill = bill;
        this->ShowCurrentBill();
    }
    const R& CurrentBill() const { return m_bill; }
    const TObj& BillObject() const { return m_obj; }

protected:
    TBillFrmOf(TBillFrmDef def, QWidget* parent) : TBase(std::move(def), parent) {}

    // The record into the controls (and its lines into the line set), and back.
    virtual void ShowRecord(const R& bill) = 0;
    virtual void ReadRecord(R& bill) = 0;
    // Defaults of a new bill besides Id, date, maker and making time.
    virtual void InitNew(R& bill) { Q_UNUSED(bill); }

    QString HistoryTable() const override {
        if constexpr (requires { m_obj.MasterTable(); }) {
            return m_obj.MasterTable();
        } else {
            return QString();
        }
    }
    int CurrentId() const override { return m_bill.Id; }
    QString CurrentCode() const override { return m_bill.Code; }
    QString CurrentMaker() const override { return m_bill.Billman; }
    bool CurrentChecked() const override { return m_bill.CheckTime.isValid(); }
    bool LoadCurrent(int id) override {
        R r;
        if (id <= 0 || !m_obj.LoadBill(id, r)) {
            return false;
        }
        m_bill = std::move(r);
        return true;
    }
    void ShowCurrent() override { ShowWithStatus(m_bill); }
    void ShowFresh(bool copy) override {
        R r = copy ? m_bill : R();
        r.Id = 0;
        r.Code.clear();
        if constexpr (requires { r.BizDate; }) {
            r.BizDate = Database->ServerNow().date().startOfDay();
        }
        r.Billman = Operator ? Operator->LoginId : QString();
        r.BillTime = Database->ServerNow();
        if constexpr (requires { r.Lines; }) {
            for (auto& line : r.Lines) {
                line.dlId = 0;
            }
        }
        if (!copy) {
            InitNew(r);
        }
        ShowWithStatus(r);
    }
    void ClearCurrent() override { m_bill = R(); }
    bool StoreBill(bool asNew, QString& message) override {
        R r;
        if (asNew) {
            r.Billman = Operator ? Operator->LoginId : QString();
            r.BillTime = Database->ServerNow();
        } else {
            r = m_bill;
        }
        ReadRecord(r);
        if (!SaveObject(r, message)) {
            return false;
        }
        m_bill = std::move(r);
        // the rows stay as typed; only their new keys are taken, so that saving again
        // updates the lines instead of replacing them; the status line shows the number and
        // stamps the save gave
        this->Showing([this] {
            AfterSave(m_bill);
            this->ShowStatus(m_bill.Code, m_bill.Billman, m_bill.BillTime, m_bill.Checkman,
                             m_bill.CheckTime);
        });
        return true;
    }
    bool DropCurrent(QString& message) override {
        // bills saved by a single statement answer only true or false, without a text
        if constexpr (requires { m_obj.DropBill(m_bill, message); }) {
            return m_obj.DropBill(m_bill, message);
        } else {
            message.clear();
            return m_obj.DropBill(m_bill);
        }
    }
    // The business object's save (with or without a returned text).
    virtual bool SaveObject(R& r, QString& message) {
        if constexpr (requires { m_obj.SaveBill(r, message); }) {
            return m_obj.SaveBill(r, message);
        } else {
            message.clear();
            return m_obj.SaveBill(r);
        }
    }
    bool CheckCurrent() override { return m_obj.CheckBill(m_bill); }
    int NeighbourId(bool next) override {
        return next ? m_obj.GetNextId(m_bill) : m_obj.GetPriorId(m_bill);
    }
    bool LastId(int& id) override { return m_obj.GetLastId(id); }
    // After a save: the saved record's line keys into the line set.
    virtual void AfterSave(const R& saved) { Q_UNUSED(saved); }

    R m_bill;
    TObj m_obj;

private:
    void ShowWithStatus(const R& r) {
        ShowRecord(r);
        this->ShowStatus(r.Code, r.Billman, r.BillTime, r.Checkman, r.CheckTime);
    }
};
