#pragma once
#include <QMainWindow>

class QLabel;

// The main window: caption with the product title and edition, the menus and the desktop.
class TmainFrm : public QMainWindow {
    Q_OBJECT
public:
    explicit TmainFrm(QWidget* parent = nullptr);

private:
    void BuildMenus();
    QLabel* m_dbLabel = nullptr;
};
