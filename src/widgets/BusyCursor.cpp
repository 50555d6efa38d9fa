/*
 * Sets Qt's application override cursor on construction and restores it on destruction.
 */
#include "widgets/BusyCursor.h"

#include <QApplication>

TBusyCursor::TBusyCursor(Qt::CursorShape shape) {
    QApplication::setOverrideCursor(shape);
}

TBusyCursor::~TBusyCursor() {
    QApplication::restoreOverrideCursor();
}
