#pragma once
#include "widgets/BaseFrm.h"

#include <QPoint>
#include <QRect>
#include <QSize>

class QAction;
class QLabel;
class QListWidget;
class QPushButton;
class QToolBar;
class TRep;

// The print dialog (打印): the templates of a report group by title; preview one, or, with
// the design right, make, rename, delete and design templates of the group.
class TReporterFrm : public TaFrm {
    Q_OBJECT
public:
    explicit TReporterFrm(QWidget* parent = nullptr);

    int GroupId() const { return m_groupId; }
    // Setting it reloads the list.
    void SetGroupId(int groupId);
    TRep* Reper() const { return m_rep; }
    void SetReper(TRep* rep) { m_rep = rep; }
    // Enables the four design buttons.
    void SetCanDesign(bool canDesign);

    // Where the dialog goes for a pointer position on a screen (see PlaceWindow).
    static QPoint PlaceNearPointer(QSize dialog, QPoint pointer, QRect screen);

    QLabel* lblHint1;
    QListWidget* lstReports1;
    QPushButton* btnPreview1;
    QPushButton* btnClose1;
    QToolBar* tbDesign1;
    QAction* acNew1;
    QAction* acDelete1;
    QAction* acRename1;
    QAction* acDesign1;

    void PreviewBtn1Click();
    void NewBtn1Click();
    void DeleteBtn1Click();
    void RenameBtn1Click();
    void DesignBtn1Click();

protected:
    void PlaceWindow(bool firstShow) override;

private:
    // Reloads the titles; selects the template with that Id, or the first one.
    void Reload(int selectId = 0);
    // The selected template's Id, or 0 after telling the user to choose one.
    int SelectedId();
    QString SelectedTitle() const;

    int m_groupId = 0;
    TRep* m_rep = nullptr;
};
