/*
 * A hidden notice label that, when shown, turns a trailing "刷新" into a link; activating the link
 * hides the label and runs OnRefresh. FollowChanges shows the fixed update text on each bill
 * change signal for which the given predicate answers true.
 */
#include "sales/ui/RefreshLine.h"

#include "sales/BillChanges.h"

TRefreshLine::TRefreshLine(QWidget* parent) : QLabel(parent) {
    setObjectName(QStringLiteral("lblRefresh1"));
    setTextFormat(Qt::RichText);
    setStyleSheet(
        QStringLiteral("QLabel { background: #fff4c2; color: #5a4500; border: 1px solid #e6cf73; "
                       "padding: 3px 8px; }"));
    // Any activated link runs Refresh; the href is not read.
    connect(this, &QLabel::linkActivated, this, [this] { Refresh(); });
    hide();
}

void TRefreshLine::ShowText(const QString& text) {
    m_text = text;
    const QString link = QStringLiteral("刷新");
    // The text is escaped because the label renders rich text; only a trailing 刷新 becomes an
    // anchor, and any other text is shown escaped as a whole.
    QString shown = text.toHtmlEscaped();
    if (text.endsWith(link)) {
        shown = text.left(text.size() - link.size()).toHtmlEscaped() +
                QStringLiteral("<a href=\"refresh\">%1</a>").arg(link);
    }
    setText(shown);
    show();
}

void TRefreshLine::Refresh() {
    hide();
    if (OnRefresh) {
        OnRefresh();
    }
}

void TRefreshLine::FollowChanges(std::function<bool()> listed) {
    connect(TBillChanges::Instance(), &TBillChanges::Changed, this,
            [this, listed = std::move(listed)](const TBillChange&) {
                // listed is asked on each change, not once when connecting.
                if (listed()) {
                    ShowText(QStringLiteral("数据已更新 — 刷新"));
                }
            });
}
