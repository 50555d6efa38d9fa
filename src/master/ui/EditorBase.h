#pragma once
#include "grid/ui/qzCtrls.h"
#include "widgets/BaseFrm.h"
#include "widgets/ModalRunner.h"

#include <functional>

class QFormLayout;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QWidget;

// A small modal editor: a form of fields, "确定" and "取消". "确定" checks the input, builds
// the record and hands it to the caller's save handler; the editor closes when that accepts.
class TEditorFrm : public TaFrm {
    Q_OBJECT
public:
    explicit TEditorFrm(QWidget* parent = nullptr);

    QPushButton* btnOk1;
    QPushButton* btnCancel1;

    void OkBtn1Click();

protected:
    QFormLayout* Form() const { return m_form; }
    QWidget* FormArea() const { return m_area; }
    // The grid form of the larger editors: captions right-aligned before their fields.
    QLabel* GridLabel(const QString& text) const;
    // A row of the grid: one field over the whole width, or two fields side by side.
    void AddGridRow(QGridLayout* grid, int row, const QString& caption, QWidget* field,
                    const QString& caption2 = QString(), QWidget* field2 = nullptr) const;
    // A read-only field and its "..." button, which runs `pick` (guarded).
    QHBoxLayout* PickBox(QWidget* field, QPushButton* button, std::function<void()> pick);
    // The keyboard order of the controls, first to last.
    static void SetTabChain(const QList<QWidget*>& order);
    // The input check and the save; true closes with OK. Errors of the save are shown and
    // keep the editor open.
    virtual bool ApplyInput() = 0;
    // Centred on the window it was opened from (the list), not at the mouse.
    void PlaceWindow(bool firstShow) override;
    // Enter in the last field presses "确定", as in the password dialog.
    bool PreviewKey(QKeyEvent* event) override;
    // The last control of the form that takes the focus from the keyboard; a multi-line field
    // keeps Enter for its new lines and is none.
    QWidget* LastField() const;

private:
    QWidget* m_area;
    QFormLayout* m_form;
};

// A named edit of an editor's form; maxLength 0 leaves the length free, a numeric type aligns
// right.
TqzEdit* NewEdit(QWidget* parent, const char* name, int maxLength, TEditType type = etFree);

// Shows "\r\n名称不能为空\t" and focuses the field when the text is blank; true when it is not.
bool RequireName(QWidget* field, const QString& text,
                 const QString& message = QStringLiteral("名称不能为空"));

// "%s必须填写\t" with the field's caption, and the focus on the field.
void ShowMustFill(QWidget* field, const QString& caption);

// An editor of one kind of record R: the Id it edits and the caller's save handler.
template <class R, class TSaveFn = std::function<bool(R&)>>
class TRecEditorFrm : public TEditorFrm {
public:
    using TEditorFrm::TEditorFrm;
    using TSave = TSaveFn;

protected:
    // Opens an editor of the class modally, loaded with `args`; true when it closed with OK.
    template <class TFrm, class... Args>
    static bool Run(QWidget* owner, TSave save, const Args&... args) {
        TFrm frm(owner);
        frm.Load(args...);
        frm.m_save = std::move(save);
        return ExecModal(frm) == QDialog::Accepted;
    }
    // Hands the record to the save handler; true when it saved.
    bool Save(R r) { return m_save && m_save(r); }

    int m_id = 0;
    TSave m_save;
};
