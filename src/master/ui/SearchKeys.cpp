#include "master/ui/SearchKeys.h"

#include "grid/ui/qzCtrls.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>

namespace {
bool IsEnter(const QKeyEvent* key) {
    return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
}
} // namespace

QHBoxLayout* TSearchKeys::SearchRow(QWidget* parent, QComboBox* field, TqzEdit* value) {
    auto* row = new QHBoxLayout;
    auto* label = new QLabel(QStringLiteral("搜索(&L)"), parent);
    label->setBuddy(field);
    row->addWidget(label);
    row->addWidget(field);
    row->addWidget(new QLabel(QStringLiteral("值为(F3)"), parent));
    row->addWidget(value, 1);
    return row;
}

void TSearchKeys::FocusSearch() {
    m_value->setFocus();
    m_value->selectAll();
}

bool TSearchKeys::WindowKey(QKeyEvent* key) {
    if (key->key() == Qt::Key_F3) {
        FocusSearch();
        return true;
    }
    if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier) {
        m_value->window()->close();
        return true;
    }
    return false;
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
