#pragma once
#include "widgets/BaseFrm.h"

#include <QList>

class QLabel;
class QListWidget;
class QListWidgetItem;
class TqzEdit;

// One right the editor offers: its caption and number.
struct TRightDef {
    QString Caption;
    int Right;
};

// The properties of one operator: names, password (typed twice) and the rights.
class TOperatorEditorFrm : public TADlgFrm {
    Q_OBJECT
public:
    explicit TOperatorEditorFrm(QWidget* parent = nullptr);

    // The 41 rights in the order the editor lists them.
    static const QList<TRightDef>& RightList();

    // Fills the editor with an operator; existing disables the login name. The password
    // fields start empty (only a hash is stored); left empty they keep an existing password.
    void SetOperator(const QString& loginId, const QString& name, const QString& contact,
                     const QString& note, const QString& rights, bool existing);
    // Everything empty, no right checked, the login name enabled.
    void Clear();

    QString LoginId() const;
    QString OperatorName() const;
    QString Contact() const;
    QString Note() const;
    QString Password() const;
    // ",n," for every checked right, in the list's order.
    QString Rights() const;

    TqzEdit* edtLoginId1;
    TqzEdit* edtName1;
    TqzEdit* edtContact1;
    TqzEdit* edtNote1;
    TqzEdit* edtPassword1;
    TqzEdit* edtPassword2;
    QLabel* lblPasswordHint1;
    QListWidget* lstRights1;

protected:
    void OkBtn1Click() override;

private:
    void SetLoginEnabled(bool enabled);
};
