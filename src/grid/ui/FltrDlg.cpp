/*
 * Runs a two-page modal filter dialog over one data set. The first page lists the set's visible,
 * non-calculated string and wide-string fields, showing each display label and keeping the field
 * name in the item. The second page takes a keyword. OkClick turns the chosen field and keyword
 * into a "like" expression, sets it on the set and switches filtering on, so the page order
 * matters: page 2 reads the selection made on page 1.
 */
#include "grid/ui/FltrDlg.h"

#include "data/DataSet.h"
#include "widgets/Named.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

TFltrDlgFrm::TFltrDlgFrm(TDataSet* dataSet, QWidget* parent)
    : TaFrm(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                        Qt::WindowStaysOnTopHint),
      m_dataSet(dataSet) {
    setObjectName(QStringLiteral("FltrDlgFrm"));
    setWindowTitle(QStringLiteral("过滤"));
    setModal(true);
    SetDialogKeys(true);

    pgcMain1 = NewNamed<QStackedWidget>("pgcMain1", this);

    // page 1: the field
    auto* page1 = new QWidget(pgcMain1);
    lblFields1 = new QLabel(QStringLiteral("请选择过滤项目"), page1);
    lblHint1 = NewNamed<QLabel>("lblHint1", QStringLiteral("双击选择快捷确认"), page1);
    lstFields1 = NewNamed<QListWidget>("lstFields1", page1);
    btnNext1 = NewNamed<QPushButton>("btnNext1", QStringLiteral("下一步"), page1);
    btnNext1->setDefault(true);
    btnCancel1 = NewNamed<QPushButton>("btnCancel1", QStringLiteral("取消"), page1);
    btnCancel1->setAutoDefault(false);
    auto* l1 = new QVBoxLayout(page1);
    l1->addWidget(lblFields1);
    l1->addWidget(lstFields1, 1);
    l1->addWidget(lblHint1);
    auto* b1 = new QHBoxLayout;
    b1->addStretch(1);
    b1->addWidget(btnNext1);
    b1->addWidget(btnCancel1);
    l1->addLayout(b1);

    // page 2: the keyword
    auto* page2 = new QWidget(pgcMain1);
    lblKeyword1 = new QLabel(QStringLiteral("请输入关键字"), page2);
    edtKeyword1 = NewNamed<QLineEdit>("edtKeyword1", page2);
    btnOk1 = NewNamed<QPushButton>("btnOk1", QStringLiteral("确定"), page2);
    btnOk1->setAutoDefault(false);
    btnCancel2 = NewNamed<QPushButton>("btnCancel2", QStringLiteral("取消"), page2);
    btnCancel2->setAutoDefault(false);
    auto* l2 = new QVBoxLayout(page2);
    l2->addWidget(lblKeyword1);
    l2->addWidget(edtKeyword1);
    l2->addStretch(1);
    auto* b2 = new QHBoxLayout;
    b2->addStretch(1);
    b2->addWidget(btnOk1);
    b2->addWidget(btnCancel2);
    l2->addLayout(b2);

    pgcMain1->addWidget(page1);
    pgcMain1->addWidget(page2);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(pgcMain1);
    resize(280, 320);

    // With no data set the list stays empty, so Next never enables and the dialog can only be
    // cancelled.
    if (dataSet) {
        for (int i = 0; i < dataSet->FieldCount(); ++i) {
            const TField* f = dataSet->Fields(i);
            if (f->Visible() && !f->Calculated() &&
                (f->Kind() == TFieldKind::String || f->Kind() == TFieldKind::WideString)) {
                auto* item = new QListWidgetItem(f->DisplayLabel(), lstFields1);
                // The list shows the display label, but the filter needs the real field name, so
                // it rides along in UserRole.
                item->setData(Qt::UserRole, f->FieldName());
            }
        }
    }
    // Next stays disabled until a row is current; the lambda below re-enables it for any row index
    // of 0 or more.
    btnNext1->setEnabled(false);
    connect(lstFields1, &QListWidget::currentRowChanged, this,
            [this](int row) { btnNext1->setEnabled(row >= 0); });
    connect(lstFields1, &QListWidget::itemDoubleClicked, this, [this] { NextClick(); });
    connect(btnNext1, &QPushButton::clicked, this, [this] { NextClick(); });
    connect(btnCancel1, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnCancel2, &QPushButton::clicked, this, &QDialog::reject);
    // btnOk1 is not an auto-default button, so Enter on page 2 reaches OkClick through
    // returnPressed rather than through a default button.
    connect(btnOk1, &QPushButton::clicked, this, [this] { OkClick(); });
    connect(edtKeyword1, &QLineEdit::returnPressed, this, [this] { OkClick(); });
}

QString TFltrDlgFrm::FilterText(const QString& fieldName, const QString& keyword) {
    QString k = keyword;
    // Quotes are doubled before building the expression, e.g. keyword O'Brien on field Name gives
    // Name like '%O''Brien%'.
    k.replace(QLatin1String("'"), QLatin1String("''"));
    return QStringLiteral("%1 like '%%2%'").arg(fieldName, k);
}

QString TFltrDlgFrm::SelectedField() const {
    const QListWidgetItem* item = lstFields1->currentItem();
    // Both the current item and a row of 0 or more are required; otherwise an empty name is
    // returned and callers treat that as "no field".
    return item && lstFields1->currentRow() >= 0 ? item->data(Qt::UserRole).toString() : QString();
}

void TFltrDlgFrm::NextClick() {
    if (SelectedField().isEmpty()) {
        return;
    }
    pgcMain1->setCurrentIndex(1);
    edtKeyword1->setFocus();
}

void TFltrDlgFrm::OkClick() {
    // m_dataSet is a QPointer, so it reads null once the set has been destroyed; the dialog then
    // closes as cancelled.
    if (!m_dataSet) {
        reject();
        return;
    }
    const QString field = SelectedField();
    const QString keyword = edtKeyword1->text();
    // An empty keyword or field clears the filter text, which shows every row, yet filtering is
    // still switched on below.
    if (!keyword.isEmpty() && !field.isEmpty()) {
        m_dataSet->SetFilter(FilterText(field, keyword));
    } else {
        m_dataSet->SetFilter(QString());
    }
    m_dataSet->SetFiltered(true);
    accept();
}
