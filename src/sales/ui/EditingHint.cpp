/*
 * Keeps one entry in the editors table, through TBillEditors, for the bill this window is
 * modifying, and fills the status label with the others editing the shown bill. Follow moves the
 * entry when the modified bill changes, Edited renews it at most once per kRenewSeconds, and
 * Release drops it (the destructor calls it too). Every database call goes through Quietly, so a
 * failure leaves the window working.
 */
#include "sales/ui/EditingHint.h"

#include "sales/BillEditors.h"
#include <exception>

#include <QLabel>
#include <QStringList>

namespace {

// Runs a write or read of the hint; a failure (table missing on an old database, server
// gone for a moment) is ignored.
template <class F> bool Quietly(F&& f) {
    try {
        f();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace

TEditingHint::TEditingHint(QString kind, QLabel* label) : m_kind(std::move(kind)), m_label(label) {}

TEditingHint::~TEditingHint() {
    Release();
}

QString TEditingHint::Text() const {
    return m_label ? m_label->text() : QString();
}

void TEditingHint::Follow(int editingId, int shownId) {
    if (editingId != m_editingId) {
        Release();
        // The id is recorded only when Register succeeded; after a failure m_editingId stays 0,
        // and Edited and Release then do nothing.
        if (editingId > 0 && Quietly([&] { TBillEditors().Register(m_kind, editingId); })) {
            m_editingId = editingId;
            m_renewed = Clock();
        }
    }
    ShowOthers(shownId);
}

void TEditingHint::Edited() {
    if (m_editingId <= 0) {
        return;
    }
    const QDateTime now = Clock();
    // With kRenewSeconds 60, an edit 59 seconds after the last renewal is skipped and one at 60
    // seconds writes; an invalid m_renewed always writes.
    if (m_renewed.isValid() && m_renewed.secsTo(now) < kRenewSeconds) {
        return;
    }
    m_renewed = now;
    Quietly([&] { TBillEditors().Renew(m_kind, m_editingId); });
}

void TEditingHint::Release() {
    if (m_editingId > 0) {
        // The id is cleared before the write, so the entry is forgotten here even when the release
        // fails.
        const int id = m_editingId;
        m_editingId = 0;
        Quietly([&] { TBillEditors().Release(m_kind, id); });
    }
}

void TEditingHint::ShowOthers(int billId) {
    QStringList hints;
    if (billId > 0) {
        QList<RBillEditor> others;
        Quietly([&] { others = TBillEditors().OthersEditing(m_kind, billId); });
        for (const RBillEditor& e : std::as_const(others)) {
            const QString who = e.Name.isEmpty() ? e.LoginId : e.Name;
            hints << QStringLiteral("正在由 %1 在 %2 修改, 自 %3")
                         .arg(who, e.Workstation, e.Since.toString(QStringLiteral("hh:mm")));
        }
    }
    if (m_label) {
        m_label->setText(hints.join(QStringLiteral("; ")));
        m_label->setToolTip(m_label->text());
        m_label->setVisible(!hints.isEmpty());
    }
}
