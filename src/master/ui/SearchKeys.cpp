/*
 * Shared key handling for a picker's search edit, its result grid and its window. Each handler
 * returns true when it consumed the key, so the caller can stop processing it. m_value, the search
 * edit given to the constructor, is where focus and typed text are sent. SearchRow only builds the
 * row layout.
 */
#include "master/ui/SearchKeys.h"

#include "data/DataSet.h"
#include "grid/ui/qzCtrls.h"
#include "grid/ui/qzDBGrids.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>

namespace {
// Return and keypad Enter both count as Enter.
bool IsEnter(const QKeyEvent* key) {
    return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
}
} // namespace

QHBoxLayout* TSearchKeys::SearchRow(QWidget* parent, QComboBox* field, TqzEdit* value) {
    auto* row = new QHBoxLayout;
    // The &L marker together with the buddy makes Alt+L move focus to the field combo.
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

bool TSearchKeys::ValueKey(QKeyEvent* key, TqzDBGrid* grid, const std::function<void()>& pick) {
    TDataSet* rows = grid->DataSet();
    // A missing or inactive data set counts as zero rows, so rows is only dereferenced once count
    // is at least 1.
    const int count = rows && rows->Active() ? rows->RecordCount() : 0;
    if (IsEnter(key)) {
        if (pick && count == 1) {
            rows->First();
            pick();
        } else if (pick && count > 1) {
            // the user chooses among the matches, starting on the first
            rows->First();
            grid->setFocus();
        } else {
            m_value->selectAll();
        }
        return true;
    }
    if (key->key() == Qt::Key_Down && count > 0) {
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
    // Only a printable first character starts a new search. Ctrl and Alt chords pass through as
    // shortcuts, and keys whose text is empty or not printable (Backspace, Tab) are left to the
    // grid.
    if (typingSearches && !text.isEmpty() && text.at(0).isPrint() &&
        !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        m_value->setFocus();
        // The typed character replaces the whole old search text, and the cursor goes after it.
        m_value->setText(text);
        m_value->setCursorPosition(int(m_value->text().size()));
        return true;
    }
    return false;
}
