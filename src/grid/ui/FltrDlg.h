#pragma once
#include "data/DataSet.h"
#include "widgets/BaseFrm.h"

#include <QPointer>

class QLabel;
class QLineEdit;
class QListWidget;
class QStackedWidget;

// The filter dialog: pick one of the set's visible text fields, type a keyword; the set then
// shows the rows whose field contains the keyword (all rows for an empty keyword).
class TFltrDlgFrm : public TaFrm {
    Q_OBJECT
public:
    explicit TFltrDlgFrm(TDataSet* dataSet, QWidget* parent = nullptr);

    // "Name like '%keyword%'"; quotes in the keyword are doubled so they stay text.
    static QString FilterText(const QString& fieldName, const QString& keyword);

    // Page 1 -> page 2 (when a field is selected).
    void NextClick();
    // Sets the filter, switches filtering on and closes with OK.
    void OkClick();
    // The field name of the selected list row, empty when none.
    QString SelectedField() const;

    QStackedWidget* pgcMain1;
    QLabel* lblFields1;
    QLabel* lblHint1;
    QListWidget* lstFields1;
    QPushButton* btnNext1;
    QPushButton* btnCancel1;
    QLabel* lblKeyword1;
    QLineEdit* edtKeyword1;
    QPushButton* btnOk1;
    QPushButton* btnCancel2;

private:
    QPointer<TDataSet> m_dataSet;
};
