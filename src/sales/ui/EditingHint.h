#pragma once
#include <QDateTime>
#include <QPointer>
#include <QString>
#include <functional>

class QLabel;

// The "who is editing what" part of a bill window: registers the bill while the window
// modifies it, renews the entry on the window's own edits at most once a minute (no timer
// ever writes), releases it when the window saves, cancels, closes or shows another bill,
// and shows in the status line who else is editing the bill shown. Every database error of
// the hint is swallowed: it must never stand in the way of the user's work.
class TEditingHint {
public:
    // kind: the bill kind the entries carry; label: the status line's text for the hint.
    TEditingHint(QString kind, QLabel* label);
    ~TEditingHint();

    // After every state change: editingId is the bill being modified (0: none), shownId the
    // bill on screen (0: none). Registers / releases and refreshes the hint.
    void Follow(int editingId, int shownId);
    // One of the window's own edits while modifying.
    void Edited();
    // The window goes away.
    void Release();

    const QString& Kind() const { return m_kind; }
    int RegisteredId() const { return m_editingId; }
    QString Text() const;
    // The clock renewals are measured by (tests move it).
    std::function<QDateTime()> Clock = [] { return QDateTime::currentDateTimeUtc(); };

    static constexpr int kRenewSeconds = 60;

private:
    void ShowOthers(int billId);

    QString m_kind;
    QPointer<QLabel> m_label;
    int m_editingId = 0;
    QDateTime m_renewed;
};
