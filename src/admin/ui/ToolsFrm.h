#pragma once
#include "widgets/BaseFrm.h"

class QListWidget;
class QMenu;
class QPushButton;

// "工具菜单设置": the user's own entries of the tools menu.
class TToolsFrm : public TAInfoDlgFrm {
    Q_OBJECT
public:
    explicit TToolsFrm(QWidget* parent = nullptr);

    // Titles in Id order; each item carries its Id (Qt::UserRole).
    void LoadLinks();

    QListWidget* lstLinks1;
    QPushButton* btnNew1;
    QPushButton* btnProps1;
    QPushButton* btnDelete1;

private:
    void NewBtn1Click();
    void PropsBtn1Click();
    void DeleteBtn1Click();
    // The selected entry's Id; otherwise says so and gives 0.
    int SelectedId();
};

// The tools window for the process-wide Database.
void ShowTools(QWidget* owner = nullptr);
// One item per entry after the fixed items of the tools menu.
void AddLinkItems(QMenu* menu);
// Loads the entry; when it is still there, opens or starts it.
void RunLink(int id);
