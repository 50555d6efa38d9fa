#pragma once
#include <functional>

class QComboBox;
class QHBoxLayout;
class QKeyEvent;
class QWidget;
class TqzDBGrid;
class TqzEdit;

// The keys of a picker's search text and its grid, the same in every picker: F3 goes to the
// search text with its text selected; in the text, Enter picks the only row left (several:
// into the grid on the first; none: selects the text) and Down goes into the grid when it has
// rows; in the grid, Enter picks and (where typing searches) a typed character starts a new
// search with it; Escape closes the picker.
class TSearchKeys {
public:
    explicit TSearchKeys(TqzEdit* value) : m_value(value) {}

    // The search row every picker shows: "搜索(&L)" [field] "值为(F3)" [value]; the labels
    // belong to parent.
    static QHBoxLayout* SearchRow(QWidget* parent, QComboBox* field, TqzEdit* value);

    void FocusSearch();
    // The picker window's own keys: F3 goes to the search text, a bare Escape closes the
    // window (as its close button does). True when the key was handled.
    bool WindowKey(QKeyEvent* key);
    // True when the key was handled. rows: the rows the search leaves; without pick (a text
    // that does not filter) Enter only selects the text.
    bool ValueKey(QKeyEvent* key, TqzDBGrid* grid, const std::function<void()>& pick = {});
    bool GridKey(QKeyEvent* key, const std::function<void()>& pick, bool typingSearches);

private:
    TqzEdit* m_value;
};
