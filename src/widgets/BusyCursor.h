#pragma once
#include <Qt>

// Shows a busy cursor for as long as it lives: the arrow with the hourglass while a bill window
// works, the hourglass alone while a report is built.
class TBusyCursor {
public:
    explicit TBusyCursor(Qt::CursorShape shape = Qt::BusyCursor);
    ~TBusyCursor();
    TBusyCursor(const TBusyCursor&) = delete;
    TBusyCursor& operator=(const TBusyCursor&) = delete;
};
