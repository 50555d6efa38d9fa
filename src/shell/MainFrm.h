#pragma once
#include "admin/ui/Login.h"
#include "shell/DesktopLayout.h"

#include <QHash>
#include <QMainWindow>
#include <QPixmap>
#include <QStringList>

class QLabel;
class QMenu;
class TDesktopView;
class TqzImgBtn;
class TqzPopupMenu;

// What a desktop action opens, which decides who checks its right: master lists and reports
// are opened only after the main window's CheckRight; bill windows check their own rights.
enum class TActionKind { Master, Bill, Report, Nothing };

struct TActionDef {
    QString Name;
    QString Caption;
    QString Icon; // resource icon name
    QString Hint;
    int Right; // 0: none
    TActionKind Kind;
};

// The program's home: menus, a picture header, the desktop of icons that each operator
// arranges (stored per operator), re-login and the orderly shutdown.
class TmainFrm : public QMainWindow {
    Q_OBJECT
public:
    explicit TmainFrm(QWidget* parent = nullptr);
    ~TmainFrm() override;

    // Every action, in the order of the stored layout.
    static const QList<TActionDef>& ActionDefs();
    static QStringList ActionNames();
    // The icons of the sales page (ListView1) and of the master data (ListView2), in order.
    static QStringList DesktopActionNames();
    static QStringList MasterActionNames();
    // The icons of the finance page (money documents and their reports); the sales page
    // shows the other icons of ListView1.
    static QStringList FinanceActionNames();
    // Switches the desktop to the finance page or back to the sales page.
    void ShowPage(bool finance);
    bool FinancePage() const { return m_financePage; }
    QAction* Action(const QString& name) const { return m_actions.value(name); }

    // Logs in (Login.h) and, on success, builds the desktop of the operator. connect and
    // reconnect: the start-up's "连接设置..." (Login.h).
    bool Login(bool allowCommandLine, const QStringList& arguments = {},
               const TConnectSettings& connect = {}, bool* reconnect = nullptr);
    // "重新登陆": the dialog only; on success the desktop of the new operator.
    void Relogin();
    // The desktop of the logged-in operator, with the positions stored for him.
    void BuildDesktop();
    // After the window is shown at start: maximised; the company window for an operator with
    // right 10000 while the company is not set; the daily tips when they are switched on.
    void RunStartupActions();
    // The fixed items of the tools menu and then the user's own entries.
    void RebuildToolsMenu();

    // A desktop or menu action by name: its right (see TActionKind), then what it opens.
    void ExecuteAction(const QString& name);
    // A menu item without an action (company, operators, options, ...): its right, then its
    // opener. The name is the item's object name.
    void ExecuteItem(const QString& name);

    // The positions in memory (what closing will store).
    const TDesktopLayout& DesktopLayout() const { return m_layout; }
    // Takes the current icon positions of ListView1 into the layout.
    void RecordPositions();

    // Plays the login dialog of "重新登陆" (tests); empty: the modal dialog.
    TShowLoginDialog ShowLoginDialog;

    // Header
    QWidget* imgTop1;
    QLabel* imgLogo1;
    TqzImgBtn* imgTitle1;
    QLabel* lblVersion1;
    TqzImgBtn* imgExit1;
    // Navigation
    QWidget* imgNav1;
    TqzImgBtn* imgSale1;
    TqzImgBtn* imgFinance1;
    // Desktop
    QWidget* pnlDesktop1;
    TDesktopView* ListView1;
    TDesktopView* ListView2;
    TqzPopupMenu* PopupMenu1;
    // Footer
    QWidget* imgBtm1;
    QLabel* lblHint2;
    QLabel* lblOperator1;

    QMenu* mnuTools1;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildActions();
    void BuildHeader(QWidget* parent);
    void BuildNavigation(QWidget* parent);
    void BuildDesktopPanel(QWidget* parent);
    void BuildFooter(QWidget* parent);
    void BuildMenus();
    QAction* AddItem(QMenu* menu, const QString& name, const QString& caption,
                     const QString& icon = QString());
    void LoadNavPictures();
    void ShowDesktopMenu(const QPoint& pos);
    void ArrangeDesktop();
    void SaveLayout(const QString& loginId, const QString& text);
    void UpdateOperatorLabel();
    void StartNotepad();
    void StartCalculator();
    void OpenProgramFile(const QString& fileName);
    // Closes every other visible top-level window; false as soon as one refuses.
    bool CloseOtherWindows();
    void Shutdown();

    QHash<QString, QAction*> m_actions;
    QHash<QString, int> m_itemRights;
    TDesktopLayout m_layout;
    bool m_desktopBuilt = false;
    bool m_financePage = false;
    // the navigation pictures: normal, under the mouse, current page
    QPixmap m_tabs[2][3];
    bool m_closing = false;
    int m_fixedToolItems = 0;
};
