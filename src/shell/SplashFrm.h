#pragma once
#include <QFrame>

class QLabel;

// The window shown while the program connects and loads: the picture "splash.jpg" from the
// program's folder and a status line below it.
class TSplashFrm : public QFrame {
    Q_OBJECT
public:
    // programDir: the program's folder splash.jpg is shipped with; empty for this program's.
    explicit TSplashFrm(QWidget* parent = nullptr, const QString& programDir = QString());

    // A text replaces the status line; an empty text appends "." (a progress tick). The line
    // is repainted at once, without waiting for the event loop.
    void ShowHint(const QString& text);

    QLabel* Image1;
    QLabel* Label1;
};
