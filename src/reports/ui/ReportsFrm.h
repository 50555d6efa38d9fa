#pragma once
#include "grid/GridModel.h"
#include "widgets/BaseFrm.h"
#include "widgets/BusyCursor.h"

#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>

class QAction;
class QCheckBox;
class QCloseEvent;
class QComboBox;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QProgressBar;
class QPushButton;
class TComboBox;
class TCustomWhere;
class TDataSet;
class TEdit;
class TField;
class TQueryRun;
class TQueryRunner;
class TqzDBGrid;
class TqzDateTimePicker;
class TqzEdit;
class TRefreshLine;

// The result window of the analysis lists: picture and title, an area for criteria and
// buttons, the result grid with its popup menu, and a status panel with a progress bar.
// Shown maximised, freed when closed. The kind in use adds its entries to the grid's menu
// (marked, so that the next kind removes exactly them).
class TTblFrm : public TWinFrm {
    Q_OBJECT
public:
    QLabel* imgTitle1;
    QLabel* lblTitle1;
    QWidget* pnlTop1;        // criteria and buttons
    QHBoxLayout* layResult1; // the grid, and what a window puts beside it
    TqzDBGrid* grdMain1;
    QPushButton* btnFunc1; // "功能 ▼"
    QLabel* lblHint1;
    QLabel* lblTime1;
    QProgressBar* pbProgress1;
    QPushButton* btnCancel1; // "取消", shown while a query runs
    // Above the result: "数据已更新 — 刷新" when bills changed elsewhere after the result was
    // read (a window with kinds queries again by the link).
    TRefreshLine* lblRefresh1;

    // The progress handler of the query objects: equal values reset and hide the bar,
    // otherwise the bar shows position of count. The window repaints meanwhile. Called on the
    // query's own thread, it only leaves the figures for the status line (and ends a
    // cancelled query).
    void Progress(int count, int position);
    void ProgressHint(int count, int position, const QString& hint);

    // Entries of the kind in use in the grid's menu, before the grid's own commands.
    QAction* AddKindEntry(const QString& caption, std::function<void()> handler);
    void AddKindSeparator();
    void RemoveKindEntries();
    QList<QAction*> KindEntries() const;

    // Binds the grid to the kind's result under its layout with footer sums on the fields
    // (counted: their sums over the set's rows as they are, taken as they stand).
    using TCountedSums = QHash<const TField*, TqzGridModel::TFooterSum>;
    void BindGrid(TDataSet* set, int layout, const QList<TField*>& sums, bool multiSelect = false,
                  const TCountedSums* counted = nullptr);
    // The ready layout of a grid position the operator has not arranged and saved: the named
    // fields first, in that order, then the others; hidden ones stay in the column chooser.
    void SetReadyLayout(int layout, const QStringList& first, const QStringList& hidden = {});
    // What a double click on a data row does (nothing when empty).
    std::function<void()> OnDblClick;
    // Opens the grid's menu at the mouse (the double click of some kinds).
    void PopupAtMouse();

    // True when the grid shows a result of a query; otherwise the grid's message "请先打开数据
    // 再操作" (a computed result is an open but empty table before its first query).
    bool CheckResult();
    // Whether the grid shows a result of a query, without a message.
    bool HasResult() const;
    void MarkResult(const TDataSet* set) { m_results.insert(set); }

    // "打印": the result as d0 and the criteria as d1 with the report group; without an open
    // result the grid says so.
    void PrintResult(TDataSet* criteria, int group);
    // "调出单据": the bill of the current row in its window.
    void OpenBillOfRow(int kind, const TField* idField);

    // Runs the business objects' reading on the window's query runner (its own thread and
    // connection) while the window stays alive: the grid is let go meanwhile and bound again
    // afterwards, the status line shows the rows read and the time, "取消" and Esc stop it.
    // True when the work completed; false when it was cancelled. Not re-entrant.
    bool RunQuery(const std::function<void()>& work);
    bool QueryRunning() const;
    void CancelQuery();
    TQueryRunner* Runner() const;

protected:
    TTblFrm(QWidget* parent, const QString& name, const QString& caption, const QString& title,
            const QString& picture);
    void PlaceWindow(bool firstShow) override;
    // A line of criteria at the top (rows of label and control pairs).
    QGridLayout* layCriteria1;
    // Right of the criteria: the kind line above the buttons.
    QHBoxLayout* layKind1;
    QHBoxLayout* layButtons1;
    // The elapsed time of a calculation, as the time label shows it.
    void ShowElapsed(double seconds);
    // Controls that must not touch the results while a query fills them are disabled
    // (running) and enabled again; windows add their own.
    virtual void QueryBusy(bool running);
    bool PreviewKey(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    // Closed while a query ran: closes when the query's caller has returned.
    bool Closing() const { return m_closeAfter; }

private:
    struct TReadyLayout {
        QStringList First;
        QStringList Hidden;
    };
    void ApplyReadyLayout(const TReadyLayout& ready);
    QHash<int, TReadyLayout> m_ready;
    QAction* m_firstGridCommand = nullptr;
    QSet<const TDataSet*> m_results;
    QElapsedTimer m_repaint;
    // what BindGrid bound last, to bind again after a query
    struct TBound {
        QPointer<TDataSet> Set; // a window may free a set it no longer shows
        int Layout = 0;
        QList<TField*> Sums;
        bool MultiSelect = false;
    } m_bound;
    TQueryRun* m_run;
    bool m_closeAfter = false;
};

// A report window with kinds: the kind box (a set-up and a query action per kind), criteria
// controls that "查找" copies into the criteria record and "重置" empties, a second criteria
// panel behind "更多条件", and the grid menu behind "功能 ▼".
class TReportsFrm : public TTblFrm {
    Q_OBJECT
public:
    QComboBox* cbxKind1;
    QPushButton* btnFind1;
    QPushButton* btnReset1;
    QCheckBox* chkMore1;
    QWidget* pnlMore1;

    struct TReportKind {
        QString Name;
        std::function<void()> Setup;
        std::function<void()> Query; // on the query runner's thread: business objects only
        std::function<void()> Done;  // on the window's, after a query that completed
    };
    void AddKind(const QString& name, std::function<void()> setup, std::function<void()> query,
                 std::function<void()> done = {});
    void ChooseKind(int index);
    int KindIndex() const;

    // "查找": clear the criteria record, copy the controls into it, run the kind's query. While
    // a query runs, it cancels that query and starts again when it has ended.
    void FindClick();
    // "重置": every criterion control empty, date pickers unchecked.
    virtual void ResetClick();

protected:
    TReportsFrm(QWidget* parent, const QString& name, const QString& caption, const QString& title,
                const QString& picture);

    // The criteria record "查找" clears and fills (may be null).
    virtual TCustomWhere* Criteria() const = 0;
    // Copies every criterion control into the field it was added for; windows add their
    // own criteria after calling it.
    virtual void FillCriteria();
    // The same into any criteria record (windows whose record comes with the query object).
    void FillInto(TCustomWhere& where) const;

    // Criterion controls, placed in reading order on the first panel or under "更多条件",
    // each written into the named field of the criteria record by "查找" (when it has one).
    TqzDateTimePicker* AddDate(const char* name, const QString& label, const QString& field,
                               bool more = false);
    TqzEdit* AddText(const char* name, const QString& label, const QString& field,
                     bool more = false);
    enum class TList {
        Houses,
        Employees,
        SaleTypes,
        OrderTypes,
        InvoiceStates,
        Signs,
        Items,
        Banks
    };
    // The field takes the chosen record's Id (or the invoice state / direction).
    TComboBox* AddCombo(const char* name, const QString& label, TList list, const QString& field,
                        bool more = false);
    enum class TPick { Client, Ware, WareCata };
    // Client: ClientId; goods: WareId; category: the field takes its code.
    TEdit* AddPicked(const char* name, const QString& label, TPick pick, const QString& field,
                     bool more = false);
    QCheckBox* AddCheck(const char* name, const QString& caption, const QString& field,
                        bool more = false);
    // The criteria most windows share: "时间段" / "截止" (BeginDate, EndDate) and "客户",
    // "部门", "销售员" (ClientId, HouseId, SalemanId).
    void AddPeriod();
    void AddParties();

    // Builds the window under the busy cursor and shows it.
    template <class T> static T* ShowNew(QWidget* owner) {
        TBusyCursor busy(Qt::WaitCursor);
        auto* w = new T(owner);
        w->show();
        return w;
    }

    // Field helpers: a key (Null unless above 0), a text (Null when empty).
    static void SetKey(TField* field, int id);
    static void SetText(TField* field, const QString& text);

    QList<TReportKind> m_kinds;
    void QueryBusy(bool running) override;

private:
    bool m_findAgain = false;
    int m_setUp = -1; // the kind whose set-up ran
    using TFill = std::function<void(TCustomWhere& where)>;
    void Place(const QString& label, QWidget* control, bool more);
    void Bind(QWidget* control, const QString& field, TFill fill);
    QGridLayout* m_more = nullptr;
    int m_count[2] = {0, 0};
    QList<QWidget*> m_criteria;
    QList<TFill> m_fills;
};
