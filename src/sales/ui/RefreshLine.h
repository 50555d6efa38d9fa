#pragma once
#include <QLabel>
#include <functional>

struct TBillChange;

// A line above a window's contents saying that its data changed on another workstation,
// "… — 刷新", where 刷新 is a link that runs OnRefresh. Hidden until shown; it never asks or
// blocks anything: the user reads it and refreshes when it suits him.
class TRefreshLine : public QLabel {
    Q_OBJECT
public:
    explicit TRefreshLine(QWidget* parent);

    // The text ends with "刷新", which becomes the link.
    void ShowText(const QString& text);
    // The text shown; empty while hidden.
    QString Text() const { return isHidden() ? QString() : m_text; }
    // What the link does: hides the line and runs OnRefresh.
    void Refresh();
    std::function<void()> OnRefresh;

    // Finders and report windows: "数据已更新 — 刷新" on every bill changed elsewhere while
    // listed() answers true (the window shows rows read from the database).
    void FollowChanges(std::function<bool()> listed);

private:
    QString m_text;
};
