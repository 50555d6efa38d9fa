#include "master/ui/SearchKeys.h"

#include "grid/ui/qzCtrls.h"

#include <QKeyEvent>

namespace {
bool IsEnter(const QKeyEvent* key) {
    return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
}
} // namespace

void TSearchKeys::FocusSearch() {
    m_value->setFocus();
    m_value->selectAll();
}

bool TSearchKeys::ValueKey(QKeyEvent* key, QWidget* grid, bool gridHasRows) {
    if (IsEnter(key)) {
        m_value->selectAll();
        return true;
    }
    if (key->key() == Qt::Key_Down && gridHasRows) {
        grid->setFocus();
        return true;
    }
    return false;
}

bool TSearchKeys::GridKey(QKeyEvent* key, const std::function<void()>& pick, bool typingSearches) {
    if (IsEnter(key)) {
        pick();
        return true;
    }
    const QString text = key->text();
    if (typingSearches && !text.isEmpty() && text.at(0).isPrint() &&
        !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        m_value->setFocus();
        m_value->setText(text);
        m_value->setCursorPosition(int(m_value->text().size()));
        return true;
    }
    return false;
}
