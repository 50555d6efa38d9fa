/*
 * Small builders shared by the picker windows. Each one creates a widget under the given parent,
 * gives it the object name the windows look it up by, and sets the behaviour all pickers share. A
 * pick grid passes its keys to the window's event filter, and WindowKey handles the window's own
 * keys through TSearchKeys. RememberedColumn gives back a stored search column index and falls
 * back to 0.
 */
#include "sales/ui/PickerParts.h"

#include "admin/KeyValue2.h"
#include "grid/ui/qzCtrls.h"
#include "grid/ui/qzDBGrids.h"
#include "master/ui/MasterUi.h"
#include "master/ui/SearchKeys.h"
#include "widgets/BaseFrm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

namespace PickerParts {

void Prepare(TaFrm* window, const QString& objectName) {
    window->setObjectName(objectName);
    window->setWindowTitle(QStringLiteral("选择"));
    window->setModal(false);
}

QLabel* ClientLabel(QWidget* parent, int minWidth) {
    auto* label = new QLabel(parent);
    label->setObjectName(QStringLiteral("lblClient1"));
    label->setMinimumWidth(minWidth);
    return label;
}

QPushButton* BarButton(QWidget* parent, const QString& caption, const char* objectName) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QLatin1String(objectName));
    // The button neither takes the focus nor becomes the default, so Enter in the search text or
    // the grid never clicks it.
    button->setFocusPolicy(Qt::NoFocus);
    button->setAutoDefault(false);
    return button;
}

void SearchControls(QWidget* parent, int fieldWidth, QComboBox*& field, TqzEdit*& value) {
    field = new QComboBox(parent);
    field->setObjectName(QStringLiteral("cmbItem1"));
    field->setMinimumWidth(fieldWidth);
    value = new TqzEdit(parent);
    value->setObjectName(QStringLiteral("edtValue1"));
    // Enter stays in the search text instead of moving the focus on.
    value->TabOnEnter = false;
}

QWidget* SearchPanel(QWidget* parent, QComboBox*& field, TqzEdit*& value) {
    auto* panel = new QWidget(parent);
    panel->setObjectName(QStringLiteral("pnlSearch1"));
    SearchControls(panel, 110, field, value);
    QHBoxLayout* row = TSearchKeys::SearchRow(panel, field, value);
    // Zero margins let the panel line up with the rest of the bar when it is shown or hidden.
    row->setContentsMargins(0, 0, 0, 0);
    panel->setLayout(row);
    return panel;
}

TqzDBGrid* PickGrid(TaFrm* window, const char* objectName, const std::function<void()>& pick) {
    auto* grid = new TqzDBGrid(window);
    grid->setObjectName(QLatin1String(objectName));
    grid->SetReadOnly(true);
    grid->SetMultiSelect(false);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->installEventFilter(window);
    // pick is captured by copy, so the caller's function need not outlive the grid. A double click
    // runs it through RunGuarded.
    QObject::connect(grid, &QAbstractItemView::doubleClicked, window, [pick] { RunGuarded(pick); });
    return grid;
}

QLabel* PickHint(QWidget* parent) {
    auto* label =
        new QLabel(QStringLiteral("提示: 在表格中用上下键移动记录,回车或双击选入"), parent);
    label->setObjectName(QStringLiteral("lblHint1"));
    return label;
}

bool WindowKey(QKeyEvent* key, TqzEdit* value, QCheckBox* showSearch) {
    if (showSearch && key->key() == Qt::Key_F3) {
        // The panel is made visible before WindowKey handles F3; the result still comes from
        // WindowKey alone.
        showSearch->setChecked(true); // the search text shows first
    }
    return TSearchKeys(value).WindowKey(key);
}

int RememberedColumn(int key, int count) {
    // 0 when there is no KeyValue2 store or nothing is stored under the key.
    if (!KeyValue2 || !KeyValue2->Exists(key)) {
        return 0;
    }
    const int index = KeyValue2->GetInt(key);
    // Only an index from 0 to count-1 is kept: with count 5, a stored 3 gives 3, while a stored 7
    // or -1 gives 0.
    return index < 0 || index >= count ? 0 : index;
}

} // namespace PickerParts
