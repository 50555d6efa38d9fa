/*
 * Provides the base of the small modal record editors and helpers for their fields. TEditorFrm
 * lays out a form area above 确定 and 取消. 确定 runs OkBtn1Click, which calls the subclass's ApplyInput
 * and accepts only on success. PreviewKey sends Enter in the last field down the same path. The
 * free functions make named edits and report blank required fields.
 */
#include "master/ui/EditorBase.h"

#include "core/Common.h"
#include "core/Errors.h"
#include "core/Prompt.h"
#include "master/ui/MasterUi.h"
#include "widgets/Named.h"

#include <QApplication>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

TqzEdit* NewEdit(QWidget* parent, const char* name, int maxLength, TEditType type) {
    auto* e = NewNamed<TqzEdit>(name, parent);
    // A maxLength of 0 or less leaves the edit's default length.
    if (maxLength > 0) {
        e->setMaxLength(maxLength);
    }
    e->SetEditType(type);
    if (type != etFree) {
        e->setAlignment(Qt::AlignRight);
    }
    return e;
}

TEditorFrm::TEditorFrm(QWidget* parent) : TaFrm(parent) {
    SetDialogKeys(true);
    m_area = new QWidget(this);
    m_form = new QFormLayout(m_area);
    m_form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    btnOk1 = NewNamed<QPushButton>("btnOk1", QStringLiteral("确定"), this);
    btnCancel1 = NewNamed<QPushButton>("btnCancel1", QStringLiteral("取消"), this);
    // Autodefault is off, so Enter is not captured by a button; PreviewKey decides what Enter
    // does.
    btnOk1->setAutoDefault(false);
    btnCancel1->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnOk1);
    buttons->addWidget(btnCancel1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_area, 1);
    layout->addLayout(buttons);
    connect(btnOk1, &QPushButton::clicked, this, [this] { RunGuarded([this] { OkBtn1Click(); }); });
    // Cancel rejects directly, without ApplyInput.
    connect(btnCancel1, &QPushButton::clicked, this, &QDialog::reject);
}

QLabel* TEditorFrm::GridLabel(const QString& text) const {
    auto* l = new QLabel(text, m_area);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}

void TEditorFrm::AddGridRow(QGridLayout* grid, int row, const QString& caption, QWidget* field,
                            const QString& caption2, QWidget* field2) const {
    grid->addWidget(GridLabel(caption), row, 0);
    if (!field2) {
        // Without a second field the first one spans columns 1 to 3.
        grid->addWidget(field, row, 1, 1, 3);
        return;
    }
    grid->addWidget(field, row, 1);
    grid->addWidget(GridLabel(caption2), row, 2);
    grid->addWidget(field2, row, 3);
}

QHBoxLayout* TEditorFrm::PickBox(QWidget* field, QPushButton* button, std::function<void()> pick) {
    auto* box = new QHBoxLayout;
    box->setSpacing(2);
    box->addWidget(field, 1);
    box->addWidget(button);
    // pick is copied into the lambda, so it outlives the caller's argument.
    connect(button, &QPushButton::clicked, this, [pick] { RunGuarded(pick); });
    return box;
}

void TEditorFrm::SetTabChain(const QList<QWidget*>& order) {
    // Each adjacent pair is chained, so n widgets take n-1 calls; a list shorter than two does
    // nothing.
    for (int i = 1; i < order.size(); ++i) {
        setTabOrder(order[i - 1], order[i]);
    }
}

void TEditorFrm::PlaceWindow(bool firstShow) {
    if (firstShow) {
        CentreOn(parentWidget() ? parentWidget()->window() : MainForm());
    }
}

// EAbort is rethrown to the guard around the call, and any other exception also leaves here. An
// EQzError is shown and the editor stays open. accept() runs only when ApplyInput returns true.
void TEditorFrm::OkBtn1Click() {
    bool ok = false;
    try {
        ok = ApplyInput();
    } catch (const EAbort&) {
        throw;
    } catch (const EQzError& e) {
        ShowInfo(e.Message());
        return;
    }
    if (ok) {
        accept();
    }
}

QWidget* TEditorFrm::LastField() const {
    QWidget* last = nullptr;
    // The walk starts after m_area and stops when the chain comes back round to it. It keeps the
    // last qualifying widget in focus-chain order, which SetTabChain sets.
    for (QWidget* w = m_area->nextInFocusChain(); w && w != m_area; w = w->nextInFocusChain()) {
        if (m_area->isAncestorOf(w) && w->isVisibleTo(const_cast<TEditorFrm*>(this)) &&
            w->isEnabled() && (w->focusPolicy() & Qt::TabFocus) && !w->focusProxy()) {
            last = w;
        }
    }
    if (qobject_cast<QPlainTextEdit*>(last) || qobject_cast<QTextEdit*>(last)) {
        return nullptr;
    }
    return last;
}

bool TEditorFrm::PreviewKey(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Masking KeypadModifier lets keypad Enter count; Enter with Shift, Ctrl or Alt does not.
    if (enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        QWidget* focus = QApplication::focusWidget();
        QWidget* last = LastField();
        // Focus on a child of the last field, as in a composite control, also counts.
        if (last && (focus == last || last->isAncestorOf(focus))) {
            RunGuarded([this] { OkBtn1Click(); });
            return true;
        }
    }
    // Any other key goes to the base handling.
    return TaFrm::PreviewKey(event);
}

bool RequireName(QWidget* field, const QString& text, const QString& message) {
    // Whitespace-only text counts as blank.
    if (!text.trimmed().isEmpty()) {
        return true;
    }
    ShowInfo(message);
    field->setFocus();
    return false;
}

void ShowMustFill(QWidget* field, const QString& caption) {
    Prompt().Message(TPromptKind::Information, QStringLiteral("%1必须填写\t").arg(caption));
    field->setFocus();
}
