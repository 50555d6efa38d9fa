#pragma once
#include <QString>
#include <functional>

class QCheckBox;
class QComboBox;
class QKeyEvent;
class QLabel;
class QPushButton;
class QWidget;
class TaFrm;
class TqzDBGrid;
class TqzEdit;

// The parts the picker windows beside a bill window (deliveries, invoices, receipts) build
// alike.
namespace PickerParts {

// The window: its object name, "选择" as the title, not modal.
void Prepare(TaFrm* window, const QString& objectName);
// The client's name on the bar (lblClient1).
QLabel* ClientLabel(QWidget* parent, int minWidth);
// A bar button that leaves the focus where it is and is never the default one.
QPushButton* BarButton(QWidget* parent, const QString& caption, const char* objectName);
// The field box (cmbItem1) and the search text (edtValue1), in which Enter does not move on.
void SearchControls(QWidget* parent, int fieldWidth, QComboBox*& field, TqzEdit*& value);
// The search row in a panel of its own (pnlSearch1) that the window shows or hides.
QWidget* SearchPanel(QWidget* parent, QComboBox*& field, TqzEdit*& value);
// A read-only grid choosing one whole row: its keys go to the window's event filter, a double
// click picks.
TqzDBGrid* PickGrid(TaFrm* window, const char* objectName, const std::function<void()>& pick);
// "提示: 在表格中用上下键移动记录,回车或双击选入" (lblHint1).
QLabel* PickHint(QWidget* parent);
// The window's own keys (TSearchKeys::WindowKey); F3 shows the search panel first, when the
// window has one to show. True when the key was handled.
bool WindowKey(QKeyEvent* key, TqzEdit* value, QCheckBox* showSearch = nullptr);
// The search column remembered under key, 0 when there is none or it is not below count.
int RememberedColumn(int key, int count);

} // namespace PickerParts
