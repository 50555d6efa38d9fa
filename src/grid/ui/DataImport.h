#pragma once
#include "grid/ImportMap.h"
#include "widgets/BaseFrm.h"

#include <QPointer>
#include <functional>
#include <memory>

class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QTableWidget;
class TDataSet;
class TqzDBGrid;

// "导入": the workbook (.xlsx, .xls or .csv), its sheet, the mapping of worksheet columns to
// the importer's target fields, the collected rows for review, and the importer's commit.
class TDataImportFrm : public TaFrm {
    Q_OBJECT
public:
    // importSet: the importer's set that receives the rows; reset drops its collected rows.
    TDataImportFrm(const TImportHandlers& handlers, TDataSet* importSet,
                   std::function<void()> reset, const QString& samplePath, int layoutKey,
                   QWidget* parent = nullptr);
    ~TDataImportFrm() override;

    int PageIndex() const;
    QStringList TableNames() const;
    // The columns of the chosen sheet.
    QStringList SourceColumns() const;
    // The mapping page: one row per target field (by display label) and its source column
    // (empty for none).
    QString MappedColumn(int targetRow) const;
    void SetMappedColumn(int targetRow, const QString& column);
    int MappingCount() const;

    void BrowseClick();
    void OpenSampleClick();
    void ChooseTable(int index);
    void NextClick();
    void PriorClick();
    // "删除" of the review grid: the selected rows after the question.
    void DeleteRowsClick();

    QStackedWidget* pgcMain1;
    QLineEdit* edtFile1;
    QPushButton* btnBrowse1;
    QLabel* lblSample1;
    QPushButton* btnOpenSample1;
    QListWidget* lstTables1;
    QTableWidget* grdPreview1;
    QTableWidget* grdMapping1;
    QProgressBar* pbCollect1;
    TqzDBGrid* grdReview1;
    QProgressBar* pbCommit1;
    QPushButton* btnPrior1;
    QPushButton* btnNext1;
    QPushButton* btnCancel1;

private:
    void ShowPage(int index);
    bool OpenWorkbook();
    void FillMapping();
    bool Collect();
    void Finish();

    TImportHandlers m_handlers;
    QPointer<TDataSet> m_set;
    std::function<void()> m_reset;
    QString m_samplePath;
    std::unique_ptr<class TSheetReader> m_reader;
    TSheetTable m_table;
    QList<TField*> m_targets;
    QList<int> m_chosen; // the mapped column of each target at the last collection
};
