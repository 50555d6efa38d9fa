#pragma once
#include "widgets/BaseFrm.h"

#include <QStringList>

class QCheckBox;
class QPushButton;
class QTextEdit;

// "每日一贴": one tip at random; "前一贴" and "后一贴" show another one.
class TTipsFrm : public TaFrm {
    Q_OBJECT
public:
    explicit TTipsFrm(QWidget* parent = nullptr);

    void AddTip(const QString& tip) { m_tips << tip; }
    // Shows a tip other than the current one (chosen at random).
    void ShowAnotherTip();
    QString CurrentTip() const;

    QTextEdit* memTip1;
    QPushButton* btnPrior1;
    QPushButton* btnNext1;
    QCheckBox* chkShowTips1;
    QPushButton* btnClose1;

private:
    QStringList m_tips;
    int m_current = -1;
};

// The tips window with the eight tips.
void ShowTips(QWidget* owner = nullptr);
