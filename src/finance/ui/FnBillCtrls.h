/*
 * Builders that create child widgets for the money-side bill windows and give each an object name
 * taken from a Latin-1 C string; the parent widget then owns the new widget through Qt's
 * parent-child tree.
 */
#pragma once
#include "grid/ui/qzCtrls.h"
#include "sales/BillStore.h"

#include <QPushButton>

// Small builders the money-side bill windows share.
namespace FnCtrls {

template <class C> C* Named(QWidget* parent, const char* name) {
    auto* c = new C(parent);
    c->setObjectName(QString::fromLatin1(name));
    return c;
}

inline QPushButton* PickButton(QWidget* parent, const char* name) {
    auto* b = new QPushButton(QStringLiteral("..."), parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

inline TqzEdit* NumberEdit(QWidget* parent, const char* name) {
    auto* e = Named<TqzEdit>(parent, name);
    e->SetEditType(etNumber);
    e->setAlignment(Qt::AlignRight);
    return e;
}

inline TqzDateTimePicker* DateEdit(QWidget* parent, const char* name) {
    auto* d = Named<TqzDateTimePicker>(parent, name);
    d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    d->setCalendarPopup(true);
    return d;
}

// Maps a key to an NInt: 5 gives 5, while 0 and -1 (the "none" value) give an NInt with no value.
inline NInt IdOrNone(int id) {
    return id > 0 ? NInt(id) : NInt();
}

// The number typed, 0 when the text is not one.
inline double NumberOf(const TqzEdit* edit) {
    bool ok = false;
    // For example "12.5" gives 12.5, while "" or "abc" fails the conversion and gives 0.
    const double v = edit->text().toDouble(&ok);
    return ok ? v : 0.0;
}

} // namespace FnCtrls
