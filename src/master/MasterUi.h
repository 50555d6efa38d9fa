#pragma once
#include <functional>

class QWidget;

// Runs a window command: a refused right ends it silently, any other error goes to the
// application's error handler (slots must not let exceptions into the event loop).
void RunGuarded(const std::function<void()>& command);
