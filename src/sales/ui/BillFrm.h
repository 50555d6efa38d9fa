#pragma once
#include "widgets/BaseFrm.h"
#include "widgets/BusyCursor.h"

#include <QList>
#include <QPointer>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

class QAbstractButton;
class QAction;
class QGridLayout;
class QLabel;
class QPushButton;
class QToolBar;
class QToolButton;
class QVBoxLayout;
class TBillFinderFrm;
class TDataSet;
class TEditingHint;
class TRefreshLine;
class TqzBillGrid;
class TqzEdit;
struct TBillChange;

// The five edit states of a bill window and the word each shows in the title.
enum TEditState { esNew = 0, esModify = 1, esBrowse = 2, esClosed = 3, esChecked = 4 };

// What a bill window tells its frame: captions and rights.
struct TBillFrmDef {
    QString ObjectName;  // "SaleBillFrm"
    QString Caption;     // "销售发货单": the window's caption before a state is set
    QString TitleFormat; // "销售发货单 - %1": the title with the state's word
    int OpenRight = 0;   // checked when the window opens; 0: none
    int CreateRight = 0; // checked by New and Copy; 0: none
};

// The pattern every bill window follows: tool bar, header / lines / footer / status line,
// the five edit states with their table of enabled actions, cream for locked controls, dirty
// tracking, required header items, and New / Copy / Save / Cancel / Drop / Check / UnChk /
// Print / Find / Prior / Next / close with the save question. A bill window fills the panels
// with its controls, registers them (AddEditCtrl, AddPickButton, AddRequired, SetLineSet) and
// supplies its business object through the hooks below (TBillFrmOf does most of them for a
// bill class with the usual LoadBill / SaveBill / DropBill / CheckBill interface).
class TBillFrm : public TWinFrm {
    Q_OBJECT
public:
    ~TBillFrm() override;

    TEditState EditState() const { return m_state; }
    // Enables the actions by the state's row of the table, locks or unlocks the controls and
    // sets the title.
    void SetEditState(TEditState state);
    static QString StateWord(TEditState state);
    const TBillFrmDef& Def() const { return m_def; }

    // Loads the bill and shows it; a missing bill gives "\r\n对不起,找不到单据(%d),请刷新检查."
    // and answers false (the window stays as it was).
    bool ShowBillById(int id);
    // Shows the window on a bill (0 or less: the last one) or closed when there is none;
    // answers whether the bill was found. The caller has checked the right to open.
    bool OpenOn(int id);

    // Places the window 30 pixels right of and below another window (a bill made from it)
    // and brings it up.
    void ShowBeside(QWidget* other);
    // The open window of the kind (its object name) that shows the bill, nullptr when none: a
    // bill is shown in one window only. A window that began a new bill shows none.
    static TBillFrm* ShowingBill(const QString& objectName, int id);
    void BringToFront();

    // The dirty tracking: in browse state the first change switches to modify.
    void EditCtrlChanged();

    void NewAction1Execute();
    void CopyAction1Execute();
    // Answers whether the bill was saved.
    bool SaveAction1Execute();
    void CancelAction1Execute();
    void DropAction1Execute();
    void CheckAction1Execute();
    void UnChkAction1Execute();
    void PrintAction1Execute();
    void FindAction1Execute();
    void PriorAction1Execute();
    void NextAction1Execute();
    void DetailsAddAction1Execute();
    void DetailsDeleteAction1Execute();
    // 修改记录: the change history of the shown bill.
    void HistoryAction1Execute();
    void DeletedAction1Execute();

    QToolBar* ToolBar1;
    QAction* HelpAction1;
    QToolButton* tbSetting1;
    QAction* DropAction1;
    QAction* CopyAction1;
    QAction* NewAction1;
    QAction* CancelAction1;
    QAction* SaveAction1;
    QToolButton* tbCheck1;
    QAction* CheckAction1;
    QAction* UnChkAction1;
    QAction* PrintAction1;
    QAction* FindAction1;
    QAction* PriorAction1;
    QAction* NextAction1;
    QAction* ExitAction1;
    QAction* DetailsAddAction1;
    QAction* DetailsDeleteAction1;
    QAction* HistoryAction1;
    QAction* AllHistoryAction1; // the change history of all bills, with criteria
    QAction* DeletedAction1;    // the deleted bills, to restore one

    QWidget* pnlTop1;
    QWidget* pnlBody1;
    TqzBillGrid* DBGrid1;
    QWidget* pnlRight1;
    QPushButton* btnAddLine1;
    QPushButton* btnDelLine1;
    QWidget* pnlBottom1;
    QWidget* Panel4;
    QLabel* txtCode1;
    QLabel* txtBillman1;
    QLabel* txtBillTime1;
    QLabel* txtCheckman1;
    QLabel* txtCheckTime1;
    // Status line: who else is editing the bill shown; a passing notice (e.g. of the code box).
    QLabel* txtEditing1;
    QLabel* txtNotice1;
    // Above the header: "此单据已被 %s 修改 — 刷新" when another workstation changed the bill
    // shown. A browsed bill is shown again at once; a modified one only by the link.
    TRefreshLine* lblRefresh1;
    // How long after the notice a browsed bill is read again.
    static constexpr int kReloadDelayMs = 250;

    // Who is editing what: registered while the bill is modified, shown in txtEditing1.
    TEditingHint& EditingHint() const { return *m_editing; }
    // The bill kind the editing hints carry: the object name without "BillFrm" ("sale").
    QString HintKind() const;
    void ShowNotice(const QString& text);

    // The cursor to the first control of the window's key order (New and Copy do this).
    void FocusFirst();

    // Locked controls are painted in this colour.
    static QColor Cream();
    // The bill's total as the window computes it: a right-aligned number that cannot be
    // edited or focused, painted in Cream.
    static TqzEdit* TotalEdit(QWidget* parent, const char* name);
    // A right-aligned label and a control (and a "..." button) in a row of a grid layout, at
    // a column triple (label, control, button) of a grid of such triples.
    static QLabel* Place(QGridLayout* layout, int row, int column, const QString& caption,
                         QWidget* control, QWidget* button = nullptr, int span = 1);

protected:
    TBillFrm(TBillFrmDef def, QWidget* parent);

    // ---- building (in the bill window's constructor)
    // The header and footer take their controls in grid layouts.
    QGridLayout* TopLayout() const { return m_topLayout; }
    // A bill without lines: the header takes the room, and the 设置 menu holds the history
    // only (the grid's sorting, columns and exports would have nothing to work on).
    void WithoutLines();
    QGridLayout* BottomLayout() const { return m_bottomLayout; }
    // A button of the right panel under the line buttons; with checkedOnly it is enabled
    // exactly in the checked state (a document made from the checked bill).
    void AddRightButton(QPushButton* button, bool checkedOnly = false);
    // A header or footer control: its change calls EditCtrlChanged; it is locked (cream) in
    // the closed and checked states.
    void AddEditCtrl(QWidget* control);
    // A "..." button: enabled only while the bill can be edited.
    void AddPickButton(QAbstractButton* button);
    // The same, with what its click does (run as a bill command).
    void AddPickButton(QAbstractButton* button, std::function<void()> pick);
    // The order in which Enter (Shift+Enter: backwards) and Tab walk the controls: the header,
    // then the code box and the grid, then the footer. Enter moves on from every control of
    // the list but the grid and the code box, which keep their own Enter; Up and Down in a
    // closed combo of the list move to the previous or next control instead of changing its
    // choice. An empty grid is passed over.
    void SetKeyOrder(const QList<QWidget*>& order);
    // A required header item: Save names the label's caption when filled answers false.
    void AddRequired(QLabel* label, std::function<bool()> filled);
    // The line set shown in DBGrid1: its state changes are edits, its sums update the total;
    // postHook is the set's before-post handler, which the frame attaches to LinePost.
    void SetLineSet(TDataSet* lines, std::function<void(TDataSet&)>* postHook);
    TDataSet* LineSet() const { return m_lines; }

    // ---- the business side of the bill window
    // The bill's master table for its change history; empty: the window has none.
    virtual QString HistoryTable() const { return QString(); }
    virtual int CurrentId() const = 0;
    virtual QString CurrentCode() const = 0;
    virtual QString CurrentMaker() const = 0;
    virtual bool CurrentChecked() const = 0;
    // Reads the bill into the current bill; false when it is missing.
    virtual bool LoadCurrent(int id) = 0;
    // The current bill into the controls and the line set.
    virtual void ShowCurrent() = 0;
    // A new empty bill (copy false) or a copy of the current bill into the controls; the
    // current bill stays.
    virtual void ShowFresh(bool copy) = 0;
    // An empty current bill.
    virtual void ClearCurrent() = 0;
    // The record from the controls (asNew: a new bill, else a copy of the current one), then
    // the business object's save; on success it becomes the current bill.
    virtual bool StoreBill(bool asNew, QString& message) = 0;
    virtual bool DropCurrent(QString& message) = 0;
    // Checks or unchecks the current bill; false when nothing changed.
    virtual bool CheckCurrent() = 0;
    // The neighbouring bill's Id, 0 when there is none; the last bill's Id.
    virtual int NeighbourId(bool next) = 0;
    virtual bool LastId(int& id) = 0;
    virtual void PrintCurrent() = 0;
    // The finder, created by the first Find and kept: Prior and Next walk its last result.
    // None by default.
    virtual TBillFinderFrm* CreateFinder() { return nullptr; }
    TBillFinderFrm* FinderFrm() const;
    virtual void AddLines() {}
    // The total after the lines or the footer changed.
    virtual void UpdateTotal() {}
    // A state was set (extra buttons of a window follow it here).
    virtual void StateChanged(TEditState) {}

    // ---- hooks for windows that differ from the sales bill windows (money-side windows)
    // 查找: by default the finder is created once (CreateFinder), kept and shown again.
    virtual void RunFinder();
    // false: every 查找 opens a new finder window, freed when it closes (the window keeps
    // only the list Prior / Next walk).
    virtual bool KeepsFinder() const { return true; }
    // 上一单 / 下一单 through the finder's list; false (no finder yet, an empty list) falls back
    // to the Id order. By default the kept finder's PriorRow / NextRow.
    virtual bool FinderStep(bool next, int& id);
    // false: the window has no copy handler and 复制 stays disabled in every state.
    virtual bool CanCopy() const { return true; }
    // A bill that cannot be loaded; by default the warning
    // "\r\n对不起,找不到单据(%d),请刷新检查.".
    virtual void ReportMissing(int id);
    // Checks after the required items and the empty-lines check, before the record is saved;
    // false (after its message) stops the save.
    virtual bool CheckBeforeSave() { return true; }
    // A failed save; the default shows the error box with the returned text.
    virtual void SaveFailed(const QString& message);
    // ---- end of hooks

    // A save from a copy older than the stored bill: the refusal, and the stored bill read
    // again on request.
    void OfferReload(const QString& message);
    // The shown bill read again as stored, the edits dropped.
    void ReloadShown();

    // Shows the current bill with the line-post handler detached and sets the state that
    // follows from it: new (Id 0), browse or checked.
    void ShowCurrentBill();
    // Runs show with the line-post handler detached and without dirty tracking.
    void Showing(const std::function<void()>& show);
    bool IsShowing() const { return m_showing > 0; }
    // The handler run before a line is posted; detached while a bill is shown.
    std::function<void(TDataSet&)> LinePost;
    // The status line.
    void ShowStatus(const QString& code, const QString& maker, const QDateTime& billTime,
                    const QString& checker, const QDateTime& checkTime);
    // Whether the grid and the controls are writable in the current state.
    bool Writable() const;

    void closeEvent(QCloseEvent* event) override;
    bool PreviewKey(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Positions the window the first time (cascading from the last bill window).
    void PlaceWindow(bool firstShow) override;

private:
    void BuildFrame();
    void OtherChanged(const TBillChange& change);
    void RefreshClick();
    void Lock(QWidget* control, bool locked);
    // The required items; false (after the message) when one is missing.
    bool CheckRequired();
    void AttachLinePost(bool attach);
    // The entry of the key order that is the control or holds it; -1 when none.
    int KeyOrderIndex(const QWidget* control) const;
    // The cursor to the next control of the key order from at in the direction step that can
    // take it; false when there is none.
    bool StepFocus(int at, int step);

    TBillFrmDef m_def;
    TEditState m_state = esClosed;
    int m_showing = 0;
    bool m_placed = false;
    QGridLayout* m_topLayout;
    QGridLayout* m_bottomLayout;
    QVBoxLayout* m_rightLayout;
    QList<QPointer<QWidget>> m_editCtrls;
    QList<QPointer<QWidget>> m_keyOrder;
    QList<QPointer<QAbstractButton>> m_pickButtons;
    QList<QPointer<QPushButton>> m_checkedButtons;
    struct TRequired {
        QPointer<QLabel> Label;
        std::function<bool()> Filled;
    };
    QList<TRequired> m_required;
    QPointer<TDataSet> m_lines;
    std::function<void(TDataSet&)>* m_postHook = nullptr;
    QPointer<TBillFinderFrm> m_finder;
    std::unique_ptr<TEditingHint> m_editing;
};

// A line set whose posting runs a handler first (the bill window's line rule).
template <class TLines> class THookedLines : public TLines {
public:
    std::function<void(TDataSet&)> OnBeforePost;

protected:
    void BeforePost() override {
        if (OnBeforePost) {
            OnBeforePost(*this);
        }
    }
};

// Runs a command of a bill window: a refused right ends silently, other errors go to the
// application's error handler.
void RunBillCommand(const std::function<void()>& command);

// OpenBillWindow of a bill window class (which has a static Definition()): the right to open,
// then a new window on the bill (0 or less: the last one), shown closed when the bill is not
// found. Answers whether it was found.
void RequireOpenRight(const TBillFrmDef& def);
template <class TFrm> bool OpenBillWindowOf(QWidget* owner, int id) {
    RequireOpenRight(TFrm::Definition());
    TBusyCursor busy;
    if constexpr (requires(TFrm & f) { f.BillObject(); }) {
        if (id <= 0) {
            int last = 0;
            using TObj = std::remove_cvref_t<decltype(std::declval<TFrm&>().BillObject())>;
            if (TObj().GetLastId(last)) {
                id = last;
            }
        }
    }
    // the bill shown already: its window comes to the front, no second one
    if (TBillFrm* shown = TBillFrm::ShowingBill(TFrm::Definition().ObjectName, id)) {
        shown->BringToFront();
        return true;
    }
    auto* frm = new TFrm(owner);
    return frm->OpenOn(id);
}

// OpenBillWindow of the bill window class TFrm, which inherits it beside its base.
template <class TFrm> struct TBillWindowOpener {
    static bool OpenBillWindow(QWidget* owner, int id) { return OpenBillWindowOf<TFrm>(owner, id); }
};
