#pragma once
#include "widgets/BaseFrm.h"

#include <memory>

class QListWidget;
class QPushButton;
class TOperatorEditorFrm;
class TOperatorSet;

// The operators and their rights (the super user is not shown).
class TOperatorsFrm : public TAInfoDlgFrm {
    Q_OBJECT
public:
    explicit TOperatorsFrm(QWidget* parent = nullptr);
    ~TOperatorsFrm() override;

    QListWidget* lvUsers1;
    QPushButton* btnProperty1;
    QPushButton* btnAdd1;
    QPushButton* btnDelete1;

    TOperatorEditorFrm* Editor() const { return m_editor; }
    TOperatorSet* Operators() const { return m_operators.get(); }

    void PropertyBtn1Click();
    void AddBtn1Click();
    void DeleteBtn1Click();

private:
    QString SelectedLoginId() const;
    void UpdateButtons();
    void AddEntry(const QString& loginId);

    TOperatorEditorFrm* m_editor;
    std::unique_ptr<TOperatorSet> m_operators;
};

// The operators window, modal (the caller has checked right 100001).
void ShowOperators(QWidget* owner);
