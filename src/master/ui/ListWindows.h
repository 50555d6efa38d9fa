#pragma once
#include <QSize>
#include <QString>

class QTableView;
class QWidget;

// The list windows opened from the menu. One window per list: choosing the list again brings
// the open window to the front. A list opens at least at 760 × 560, wider where the screen
// allows so that its columns fit, or at the size the operator last left it at.
namespace ListWindows {

// The open window of the list, raised, activated and restored when minimised; false when the
// list is not open.
bool BringToFront(const QString& key);
// Registers the new window under the key, gives it its size and shows it. grid: the view whose
// columns the width should fit.
void Show(const QString& key, QWidget* window, QTableView* grid);

// The size to open with: the columns' width plus the rest of the window (extraWidth), at
// least 760 × 560, at most the screen.
QSize FitSize(int columnsWidth, int extraWidth, QSize screen);

// The size remembered for the list and operator; invalid when none is.
QSize RememberedSize(const QString& key, const QString& loginId);
void RememberSize(const QString& key, const QString& loginId, QSize size);

} // namespace ListWindows
