#pragma once
#include "finance/SingleBill.h"
#include "finance/ui/FnBillCtrls.h"
#include "master/ui/LookupCtrls.h"
#include "sales/SalesOptions.h"
#include "sales/ui/BillFrmOf.h"

#include <QGridLayout>
#include <QHash>
#include <QLabel>
#include <QList>
#include <utility>

// What a lookup of a money bill chooses from: how its combo loads, picks, selects and answers
// the chosen record (Id -1 when none).
struct TLookupKind {
    void (*Load)(TComboBox&);
    void (*Pick)(TComboBox&);
    void (*Select)(TComboBox&, int id);
    std::pair<int, QString> (*Chosen)(const TComboBox&);
};

namespace FnLookups {
extern const TLookupKind Clients;
extern const TLookupKind Employees;
extern const TLookupKind Houses;
extern const TLookupKind Banks;
extern const TLookupKind OutlayItems;
extern const TLookupKind ShldinItems;
} // namespace FnLookups

// A lookup combo at its fixed width.
void SizeLookup(TComboBox* combo);

// The window of a money bill without lines (other receivable, outlay): the window adds its
// controls in their tab order, each placed with its caption in the top grid; the record goes
// into the controls and back through that list, and the required captions come from the bill
// kind's definition.
template <class R, class TObj> class TSingleBillFrm : public TBillFrmOf<R, TObj> {
protected:
    TSingleBillFrm(TBillFrmDef def, QWidget* parent)
        : TBillFrmOf<R, TObj>(std::move(def), parent) {}

    // 日期, at (0, 0).
    TqzDateTimePicker* AddDate() {
        auto* d = FnCtrls::DateEdit(this->pnlTop1, "edtBizDate1");
        Add(
            0, 0, QStringLiteral("日期"), d, nullptr, 1,
            [d](const R& b) {
                d->setDateTime(b.BizDate.isValid() ? b.BizDate : QDateTime::currentDateTime());
            },
            [d](R& b) { b.BizDate = d->date().startOfDay(); });
        return d;
    }
    // A lookup named lkp<stem>1 with its pick button btn<stem>1.
    TComboBox* AddLookup(const char* stem, const TLookupKind& kind, int row, int column,
                         const QString& caption, NInt R::*id, QString R::*name,
                         QPushButton** button) {
        auto* c =
            FnCtrls::Named<TComboBox>(this->pnlTop1, (QByteArray("lkp") + stem + "1").constData());
        auto* b = FnCtrls::PickButton(this->pnlTop1, (QByteArray("btn") + stem + "1").constData());
        SizeLookup(c);
        kind.Load(*c);
        Add(
            row, column, caption, c, b, 1,
            [c, &kind, id](const R& r) { kind.Select(*c, (r.*id).value_or(-1)); },
            [c, &kind, id, name](R& r) {
                const auto [key, text] = kind.Chosen(*c);
                r.*id = FnCtrls::IdOrNone(key);
                r.*name = key > 0 ? text : QString();
            });
        this->AddPickButton(b, [c, &kind] { kind.Pick(*c); });
        *button = b;
        return c;
    }
    // 金额.
    TqzEdit* AddFund(int row, int column) {
        auto* e = FnCtrls::NumberEdit(this->pnlTop1, "edtFund1");
        Add(
            row, column, QStringLiteral("金额"), e, nullptr, 1,
            [e](const R& b) { e->SetAsDouble(b.Fund); },
            [e](R& b) { b.Fund = RoundMoney(FnCtrls::NumberOf(e)); });
        return e;
    }
    // 方向, the window's own control.
    void AddSign(int row, int column, QWidget* control) {
        Add(
            row, column, QStringLiteral("方向"), control, nullptr, 1,
            [this](const R& b) { ShowSign(b.Sign); }, [this](R& b) { b.Sign = ReadSign(); });
    }
    // 备注 across the row, the last control; then the grid stretches, the required captions
    // and the first (closed) state.
    TqzEdit* AddNote(int row, int width, int height) {
        auto* e = FnCtrls::Named<TqzEdit>(this->pnlTop1, "edtNote1");
        Add(
            row, 0, QStringLiteral("备注"), e, nullptr, 2, [e](const R& b) { e->setText(b.Note); },
            [e](R& b) { b.Note = e->text(); });
        QGridLayout* top = this->TopLayout();
        top->setColumnStretch(1, 1);
        top->setColumnStretch(4, 1);
        top->setRowStretch(row + 1, 1);
        this->WithoutLines();
        for (const TSingleRequired<R>& r : SingleBillDef<R>().Required) {
            this->AddRequired(m_labels.value(r.Caption), [this, given = r.Given] {
                R b;
                ReadControls(b);
                return given(b);
            });
        }
        this->resize(width, height);
        this->ClearCurrent();
        this->Showing([this] { this->ShowCurrent(); });
        this->SetEditState(esClosed);
        return e;
    }

    virtual void ShowSign(int sign) = 0;
    virtual int ReadSign() const = 0;

    void ShowRecord(const R& bill) override {
        for (const TSlot& s : std::as_const(m_slots)) {
            s.Show(bill);
        }
    }
    void ReadRecord(R& bill) override {
        ReadControls(bill);
        this->m_obj.PrepareSave(bill);
    }

private:
    struct TSlot {
        std::function<void(const R&)> Show;
        std::function<void(R&)> Read;
    };
    void Add(int row, int column, const QString& caption, QWidget* control, QWidget* button,
             int span, std::function<void(const R&)> show, std::function<void(R&)> read) {
        m_labels.insert(caption, TBillFrm::Place(this->TopLayout(), row, column, caption, control,
                                                 button, span));
        this->AddEditCtrl(control);
        m_slots.append({std::move(show), std::move(read)});
    }
    void ReadControls(R& bill) const {
        for (const TSlot& s : m_slots) {
            s.Read(bill);
        }
    }

    QList<TSlot> m_slots;
    QHash<QString, QLabel*> m_labels;
};
