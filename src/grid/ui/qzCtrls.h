#pragma once
#include <QColor>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QVariant>
#include <functional>

class QCheckBox;

// The program's own input controls: they colour the control that has the focus, move on with
// Enter, keep numeric fields numeric and read and write typed values.

// Focus colours.
inline const QColor kColorAqua = QColor(0, 255, 255);
inline const QColor kColorYellow = QColor(255, 255, 0);
inline const QColor kColorWhite = QColor(255, 255, 255);

enum TEditType { etFree, etNumber, etInteger };

class TqzEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TqzEdit(QWidget* parent = nullptr);

    Qt::Alignment Alignment() const { return alignment(); }
    void SetAlignment(Qt::Alignment alignment) { setAlignment(alignment); }
    QColor ColorOnEnter = kColorAqua;
    QColor ColorOnReadOnly = kColorYellow;
    // The edit keeps its parent's colour while focused.
    bool ParentColor = false;
    // Enter moves the focus to the next control (Shift+Enter: the previous one).
    bool TabOnEnter = true;

    TEditType EditType() const { return m_editType; }
    void SetEditType(TEditType type) { m_editType = type; }

    // Empty text reads 0; a text that is no number raises "\"%s\" 不是有效的数字.".
    // Writing 0 empties the edit.
    double AsDouble() const;
    void SetAsDouble(double value);
    // The same for whole numbers ("\"%s\" 不是有效的整数.").
    int AsInteger() const;
    void SetAsInteger(int value);
    // yyyy-mm-dd; empty text reads null; "\"%s\" 不是有效的日期.".
    QVariant AsDate() const;
    void SetAsDate(const QVariant& value);
    // yyyy-mm-dd hh:nn:ss (a date alone is read as midnight).
    QVariant AsDateTime() const;
    void SetAsDateTime(const QVariant& value);
    // Null for an empty text, otherwise a number, a whole number or the text by EditType.
    QVariant AsVariant() const;
    void SetAsVariant(const QVariant& value);

    // Whether a typed character may join the text (the text outside the selection).
    static bool CharAllowed(TEditType type, const QString& text, QChar ch);

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    TEditType m_editType = etFree;
    QColor m_savedColor;
    bool m_colored = false;
};

// The base (background) colour of the control.
void SetBaseColor(QWidget* widget, const QColor& color);

// A control that is aqua while it has the focus (yellow if it is read only) and white after.
template <class TBase> class TqzFocusColor : public TBase {
public:
    using TBase::TBase;

protected:
    void focusInEvent(QFocusEvent* event) override {
        bool readOnly = false;
        if constexpr (requires(const TBase& b) { b.isReadOnly(); }) {
            readOnly = this->isReadOnly();
        }
        SetBaseColor(this, readOnly ? kColorYellow : kColorAqua);
        TBase::focusInEvent(event);
    }
    void focusOutEvent(QFocusEvent* event) override {
        SetBaseColor(this, kColorWhite);
        TBase::focusOutEvent(event);
    }
};

class TqzComboBox : public TqzFocusColor<QComboBox> {
    Q_OBJECT
public:
    explicit TqzComboBox(QWidget* parent = nullptr);

protected:
    // Enter moves the focus on; Delete empties the choice of a drop-down list.
    void keyPressEvent(QKeyEvent* event) override;
};

class TqzMemo : public TqzFocusColor<QPlainTextEdit> {
    Q_OBJECT
public:
    explicit TqzMemo(QWidget* parent = nullptr);
};

// A date or time picker; with a check box, an unchecked picker reads null.
class TqzDateTimePicker : public QDateTimeEdit {
    Q_OBJECT
public:
    enum TKind { dtkDate, dtkTime };
    explicit TqzDateTimePicker(QWidget* parent = nullptr);

    TKind Kind() const { return m_kind; }
    void SetKind(TKind kind);
    bool ShowCheckbox() const { return m_showCheckbox; }
    void SetShowCheckbox(bool show);
    bool Checked() const { return m_checked; }
    void SetChecked(bool checked);

    // Null when the picker has a check box and it is unchecked.
    QVariant AsDateTime() const;
    QVariant AsDate() const;
    QVariant AsTime() const;
    // A value sets the date-time (and ticks the check box); null sets now and unchecks.
    void SetAsDateTime(const QVariant& value);
    void SetAsDate(const QVariant& value) { SetAsDateTime(value); }
    // A value sets the time; null unchecks, or sets now without a check box.
    void SetAsTime(const QVariant& value);
    // Now, then null: a picker with a check box ends unchecked.
    void ClearDate();
    void SetFirstOfMonth();

    QCheckBox* CheckBox() const { return m_checkBox; }

signals:
    void checkedChanged(bool checked);

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void Layout();
    void ShowState();
    TKind m_kind = dtkDate;
    bool m_showCheckbox = false;
    bool m_checked = false;
    bool m_quiet = false;
    QCheckBox* m_checkBox;
};

class TqzPopupMenu : public QMenu {
    Q_OBJECT
public:
    explicit TqzPopupMenu(QWidget* parent = nullptr);

    // Puts the action into parent's items (or the top level) at index; -1 appends.
    QAction* AddActionItem(QAction* action, int index = -1, QMenu* parent = nullptr);
    // A new item with the caption whose click runs the handler (while sender lives).
    QAction* AddMenuItem(const QString& caption, bool atTop, std::function<void()> handler,
                         QObject* sender = nullptr);
    // A separator (the caption "-" of old) at index of parent's items (or the top level);
    // -1 appends.
    QAction* AddSeparator(int index = -1, QMenu* parent = nullptr);

private:
    static void InsertAt(QMenu* menu, QAction* action, int index);
};

// A picture that shows a second picture while the mouse is over it.
class TqzImgBtn : public QLabel {
    Q_OBJECT
public:
    explicit TqzImgBtn(QWidget* parent = nullptr);

    void SetPictures(const QPixmap& normal, const QPixmap& hover);
    const QPixmap& NormalPicture() const { return m_normal; }
    const QPixmap& HoverPicture() const { return m_hover; }
    // Swap the pictures with the mouse (on by default).
    bool Swap() const { return m_swap; }
    void SetSwap(bool swap) { m_swap = swap; }
    // Shows the hover or the normal picture.
    void ShowHover(bool hover);
    bool ShowsHover() const { return m_showsHover; }

signals:
    void mouseEnter();
    void mouseLeave();
    void clicked();

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QPixmap m_normal;
    QPixmap m_hover;
    bool m_swap = true;
    bool m_showsHover = false;
    bool m_pressed = false;
};
