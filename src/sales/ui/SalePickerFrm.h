#pragma once
#include "master/MasterRecs.h"
#include "master/WareSet.h"
#include "widgets/BaseFrm.h"

#include <QStringList>
#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class TDataSet;
class TOrderProgress;
class TOrderWhere;
class TWareList;
class TWarecataTree;
class TqzDBGrid;
class TqzEdit;
struct ROrderProgress;

// "选择": stays beside the delivery window and feeds it lines, either any goods item ("其他
//发货") or an outstanding order line of the bill's client ("订单发货"). Keys: F3 to the
// search text, Down from there into the grid, Enter or a double click picks, typing in the
// order grid starts a new search.
class TSalePickerFrm : public TaFrm {
    Q_OBJECT
public:
    explicit TSalePickerFrm(QWidget* parent = nullptr);
    ~TSalePickerFrm() override;

    std::function<bool(const RWare&)> OnPick;
    std::function<bool(const ROrderProgress&)> OnPickOrder;

    // The client's name in lblClient1, its Id remembered; shows the window.
    void ShowForClient(const RClient& client);

    bool OrderMode() const;
    // The mode's rows (the goods list or the order progress).
    TDataSet* Rows() const;
    TWareList* Wares() const { return m_wares.get(); }
    TOrderProgress* Progress() const { return m_progress.get(); }
    // The client the order lines were last queried for (0: never).
    int QueriedClientId() const { return m_queriedClient; }

    QLabel* lblClient1;
    QRadioButton* rbOrder1;
    QRadioButton* rbOther1;
    QPushButton* btnPick1;
    QPushButton* btnRefresh1;
    QCheckBox* chkSearch1;
    QWidget* pnlSearch1;
    QComboBox* cmbItem1;
    TqzEdit* edtValue1;
    TWarecataTree* TreeView1;
    QStackedWidget* pgGrids1;
    TqzDBGrid* grdWare1;
    TqzDBGrid* grdOrder1;
    QCheckBox* chkShowCata1;
    QLabel* lblHint1;

    // "选入": the current row to the handler of the mode (nothing on an empty list).
    void PickClick();
    // "刷新": all goods again, or the order lines of the last queried client.
    void RefreshClick();
    // Enters a mode (the order lines are queried when the client changed since the last
    // query).
    void SetOrderMode(bool on);
    void ValueChanged();

protected:
    bool PreviewKey(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void PlaceWindow(bool firstShow) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void OpenWares();
    void QueryOrders();
    // The search columns of the mode; the remembered choice selected.
    void BuildColumns();
    // Category and search text as the list's filter.
    void Refilter();
    TWareSet::TSearch WareSearch() const;
    TqzDBGrid* Grid() const;

    std::unique_ptr<TWareList> m_wares;
    std::unique_ptr<TOrderProgress> m_progress;
    std::unique_ptr<TOrderWhere> m_orderWhere;
    int m_clientId = 0;
    QString m_clientName;
    int m_queriedClient = 0;
    QStringList m_columns;
    bool m_building = false;
};
