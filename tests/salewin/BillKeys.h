#pragma once
#include "sales/ui/OrderBillFrm.h"
#include "sales/ui/QuotationBillFrm.h"
#include "sales/ui/SaleBillFrm.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTest>
#include <memory>

// The keyboard as a user drives the bill windows: keys and text go where the focus is.
namespace BillKeys {

inline QWidget* Focus() {
    return QApplication::focusWidget();
}

// Whether the control (or a part of it, as a date box's text) has the focus.
inline bool HasFocus(const QWidget* control) {
    QWidget* f = Focus();
    return f && (f == control || control->isAncestorOf(f));
}

inline void Press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(Focus(), Qt::Key(key), modifiers);
}

// A character beyond ASCII comes as an input method gives it (no key code, the text only).
inline void Type(const QString& text) {
    for (const QChar ch : text) {
        if (ch.unicode() < 0x80) {
            QTest::keyClick(Focus(), ch.toLatin1());
        } else {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
            QApplication::sendEvent(Focus(), &press);
            QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(ch));
            QApplication::sendEvent(Focus(), &release);
        }
    }
}

// Text typed and Enter pressed, as a box is filled and left.
inline void Enter(const QString& text) {
    Type(text);
    Press(Qt::Key_Return);
}

} // namespace BillKeys

// The goods bill window of a kind: "sale", "order" or "quotation".
inline std::unique_ptr<TSalesBillFrm> MakeWindow(const QString& kind) {
    if (kind == QLatin1String("order")) {
        return std::make_unique<TOrderBillFrm>();
    }
    if (kind == QLatin1String("quotation")) {
        return std::make_unique<TQuotationBillFrm>();
    }
    return std::make_unique<TSaleBillFrm>();
}

// What the window's goods picker hands over.
inline bool PickWare(TSalesBillFrm& frm, const RWare& ware) {
    if (auto* s = dynamic_cast<TSaleBillFrm*>(&frm)) {
        return s->AddWareLine(ware);
    }
    if (auto* o = dynamic_cast<TOrderBillFrm*>(&frm)) {
        return o->AddWareLine(ware);
    }
    return static_cast<TQuotationBillFrm&>(frm).AddWareLine(ware);
}
