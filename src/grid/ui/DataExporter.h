#pragma once
#include "data/DataSet.h"
#include "widgets/BaseFrm.h"

#include <QPointer>

class QButtonGroup;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QRadioButton;
class QStackedWidget;

// The export wizard: page "选择数据列" picks the columns and their order, page "输出" the
// format (text, spreadsheet, web page, CSV) and the file.
class TDataExporterFrm : public TaFrm {
    Q_OBJECT
public:
    // Offers the set's visible fields by their captions.
    explicit TDataExporterFrm(TDataSet* dataSet, QWidget* parent = nullptr);
    // Offers these columns instead (field index and the caption the grid shows), in order.
    void OfferColumns(const QList<QPair<int, QString>>& columns);

    // The format the last export used; a new wizard starts with it (-1: none yet).
    static int LastFormat;

    // The chosen labels, in order. Writing moves each listed label that is still available
    // to the end of the chosen list.
    QStringList SelectedFields() const;
    void SetSelectedFields(const QStringList& labels);
    QStringList AvailableFields() const;

    // -1 while no format is chosen.
    int FormatIndex() const;
    void SetFormatIndex(int index);
    static QString FormatFilter(int index);
    static QString FormatExtension(int index);
    // The file name with its extension replaced (or added).
    static QString ChangeFileExt(const QString& fileName, const QString& extension);

    int PageIndex() const;
    void AddClick();
    void RemoveClick();
    // ">>" and "<<": every column, or none.
    void AddAllClick();
    void RemoveAllClick();
    void UpClick();
    void DownClick();
    void PriorClick();
    // Next page; on the last page the checks, the file and the offer to open it.
    void NextClick();
    void BrowseClick();
    // The OK step; true when the file was written and the window closed.
    bool Finish();

    QStackedWidget* pgcMain1;
    QListWidget* lstAvailable1;
    QListWidget* lstSelected1;
    QPushButton* btnAdd1;
    QPushButton* btnRemove1;
    QPushButton* btnAddAll1;
    QPushButton* btnRemoveAll1;
    QPushButton* btnUp1;
    QPushButton* btnDown1;
    QLabel* lblHint1;
    QGroupBox* grpFormat1;
    QButtonGroup* rgpFormat1;
    QGroupBox* grpFile1;
    QLineEdit* edtFile1;
    QPushButton* btnBrowse1;
    QPushButton* btnPrior1;
    QPushButton* btnNext1;
    QPushButton* btnCancel1;
    QPushButton* btnHelp1;

private:
    void MoveItem(QListWidget* from, QListWidget* to);
    void UpdateButtons();
    void ShowPage(int index);
    void FormatChosen(int index);
    QPointer<TDataSet> m_dataSet;
};
