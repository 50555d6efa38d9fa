#pragma once
#include "master/MasterRecs.h"
#include "widgets/BaseFrm.h"

#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class TWareList;
class TWarecataTree;
class TqzDBGrid;
class TqzEdit;

using TPickEvent = std::function<void(const RWare&)>;

// "选择": stays open beside an order or quotation and hands every chosen goods item to the
// bill (OnPick). Keyboard: Enter picks in the grid, typing in the grid starts a new search,
// Down goes from the search text to the grid, F3 back to the search text.
class TWarePickerFrm : public TaFrm {
    Q_OBJECT
public:
    explicit TWarePickerFrm(QWidget* parent = nullptr);
    ~TWarePickerFrm() override;

    TPickEvent OnPick;
    TWareList* List() const { return m_wares.get(); }
    TWarecataTree* CataTree() const { return m_cataTree; }

    QComboBox* cbxField1;
    TqzEdit* edtValue1;
    QPushButton* btnPick1;
    QPushButton* btnOther1;
    TqzDBGrid* grdMain1;
    QGroupBox* grpRef1;
    QLabel* lblQuot1;
    QLabel* lblOrder1;
    QLabel* lblSale1;
    QLabel* lblHint1;
    QCheckBox* chkShowCata1;
    QCheckBox* chkShowRef1;

    // "选入": nothing on an empty list; the row to OnPick (the picker stays open), or OK.
    void PickClick();
    // The category, column and text as the database's search.
    void Search();
    void FieldChanged(int index);
    void ShowCataToggled(bool on);
    // The reference panel's counts for the current goods item.
    void UpdateReference();

protected:
    bool PreviewKey(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void PlaceWindow(bool firstShow) override;
    void changeEvent(QEvent* event) override;

private:
    std::unique_ptr<TWareList> m_wares;
    TWarecataTree* m_cataTree;
    QStringList m_fieldNames;
};
