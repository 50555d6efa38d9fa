/*
 * Implements the form controls. These are an edit that filters typed characters by its edit type
 * and converts its text to numbers, dates or variants; a combo and a memo; a date-time picker with
 * an optional tick box drawn inside it; a menu with inserts at a position; and an image label used
 * as a button. Enter in the edit and the combo moves the focus on like Tab, through MoveFocus. The
 * edit (unless ParentColor is set) and the picker change their background colour while focused.
 * Text that is not a number or date raises EQzError, while blank text reads as 0 or null.
 */
#include "grid/ui/qzCtrls.h"

#include "core/Errors.h"
#include "widgets/Named.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLocale>
#include <QStyle>

namespace {

// Dates are written in these zero-padded formats; reading also accepts shorter forms without
// leading zeros.
const QString kDateFormat = QStringLiteral("yyyy-MM-dd");
const QString kDateTimeFormat = QStringLiteral("yyyy-MM-dd hh:mm:ss");

bool IsEnter(const QKeyEvent* event) {
    return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
}

// Moves the focus like Tab / Shift+Tab would.
void MoveFocus(QWidget* from, bool backwards) {
    QWidget* next = backwards ? from->previousInFocusChain() : from->nextInFocusChain();
    // skip controls that take no focus from the keyboard, and our own children
    for (int guard = 0; next && next != from && guard < 500; ++guard) {
        // Like Tab, the target must take Tab focus. Children of from, such as a combo's own line
        // edit, and controls of other windows are skipped.
        if (next->isVisibleTo(from->window()) && next->isEnabled() &&
            (next->focusPolicy() & Qt::TabFocus) && !from->isAncestorOf(next) &&
            next->window() == from->window()) {
            next->setFocus(backwards ? Qt::BacktabFocusReason : Qt::TabFocusReason);
            return;
        }
        next = backwards ? next->previousInFocusChain() : next->nextInFocusChain();
    }
}

QDate ReadDate(const QString& text) {
    QDate d = QDate::fromString(text, kDateFormat);
    if (!d.isValid()) {
        // "2026-1-5" fails the padded format and is then read here as 5 January 2026.
        d = QDate::fromString(text, QStringLiteral("yyyy-M-d"));
    }
    return d;
}

QDateTime ReadDateTime(const QString& text) {
    // Formats are tried from the strictest. A text with only a date falls back to that date at the
    // start of the day.
    for (const QString& f :
         {kDateTimeFormat, QStringLiteral("yyyy-M-d h:m:s"), QStringLiteral("yyyy-M-d h:m")}) {
        const QDateTime dt = QDateTime::fromString(text, f);
        if (dt.isValid()) {
            return dt;
        }
    }
    const QDate d = ReadDate(text);
    return d.isValid() ? d.startOfDay() : QDateTime();
}

QDateTime ToDateTime(const QVariant& value) {
    if (value.typeId() == QMetaType::QDate) {
        return value.toDate().startOfDay();
    }
    if (value.typeId() == QMetaType::QTime) {
        // A bare time is placed on today's date.
        return QDateTime(QDate::currentDate(), value.toTime());
    }
    return value.toDateTime();
}

// Digits typed over a date picker's whole text fill the date from its first part on
// (20260101 gives 2026-01-01): each part full moves on to the next.
class TDateTyping : public QObject {
public:
    explicit TDateTyping(QDateTimeEdit* picker) : QObject(picker), m_picker(picker) {
        picker->installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == m_picker && event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            const QString typed = key->text();
            const QLineEdit* edit = m_picker->findChild<QLineEdit*>();
            // Only a plain digit (no Ctrl or Alt) typed while the whole non-empty text is
            // selected, as after the picker's selectAll on focus, sends the editing back to the
            // first section.
            if (typed.size() == 1 && typed.at(0).isDigit() &&
                !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) && edit &&
                !edit->text().isEmpty() && edit->selectedText() == edit->text()) {
                m_picker->setCurrentSectionIndex(0);
                m_picker->setSelectedSection(m_picker->sectionAt(0));
            }
        }
        // Returning false lets the key still reach the picker, which types the digit into the
        // section just selected.
        return false;
    }

private:
    QDateTimeEdit* m_picker;
};

// The date (or date and time) that `read` makes of the text: null when blank; a text that is
// no date raises EQzError.
template <class TRead> QVariant DateOf(const QString& text, TRead read) {
    // Blank or whitespace-only text is null, not an error; the error message quotes the untrimmed
    // text.
    const QString t = text.trimmed();
    if (t.isEmpty()) {
        return QVariant();
    }
    const auto d = read(t);
    if (!d.isValid()) {
        throw EQzError(QStringLiteral("\"%1\" 不是有效的日期.").arg(text));
    }
    return d;
}

} // namespace

void SetBaseColor(QWidget* widget, const QColor& color) {
    QPalette pal = widget->palette();
    // Both Base and Button are set, so the colour applies whichever of the two roles the widget's
    // style fills its field with.
    pal.setColor(QPalette::Base, color);
    pal.setColor(QPalette::Button, color);
    widget->setPalette(pal);
}

// ---------------------------------------------------------------- TqzEdit

TqzEdit::TqzEdit(QWidget* parent) : QLineEdit(parent) {}

bool TqzEdit::CharAllowed(TEditType type, const QString& text, QChar ch) {
    switch (type) {
    case etFree:
        return true;
    case etInteger:
        // Only ASCII digits are accepted; other digits that pass isDigit, such as full-width ones,
        // are refused.
        return ch.isDigit() && ch.unicode() < 0x80;
    case etNumber:
        if (ch == QLatin1Char('.')) {
            // A point needs a digit before it and no other point. "" refuses ".", "12" takes it,
            // and "1.5" refuses a second one.
            return !text.isEmpty() && !text.contains(QLatin1Char('.'));
        }
        if (ch == QLatin1Char('0')) {
            // Leading zeros are blocked while fractions are allowed: with text "0" another "0" is
            // refused, but with "0." it is accepted, so "0.05" can be typed.
            return text.contains(QLatin1Char('.')) || !text.startsWith(QLatin1Char('0'));
        }
        // Any other character, including '-' or 'e', is refused for numbers.
        return ch.isDigit() && ch.unicode() < 0x80;
    }
    return true;
}

void TqzEdit::focusInEvent(QFocusEvent* event) {
    // m_colored keeps a second focus-in from saving the focus colour as the original. It is set
    // even when ParentColor skips the colouring, so focusOutEvent then re-applies the saved
    // colour.
    if (!m_colored) {
        m_savedColor = palette().color(QPalette::Base);
        m_colored = true;
        if (!ParentColor) {
            SetBaseColor(this, isReadOnly() ? ColorOnReadOnly : ColorOnEnter);
        }
    }
    QLineEdit::focusInEvent(event);
}

void TqzEdit::focusOutEvent(QFocusEvent* event) {
    if (m_colored) {
        SetBaseColor(this, m_savedColor);
        m_colored = false;
    }
    QLineEdit::focusOutEvent(event);
}

void TqzEdit::keyPressEvent(QKeyEvent* event) {
    if (IsEnter(event)) {
        // the edit's own handling first (returnPressed), then on to the next control
        QLineEdit::keyPressEvent(event);
        // With TabOnEnter off, Enter is left to the edit alone; Shift+Enter moves backwards.
        if (TabOnEnter && parentWidget()) {
            MoveFocus(this, event->modifiers() & Qt::ShiftModifier);
            event->accept();
        }
        return;
    }
    const QString typed = event->text();
    const bool shortcut = event->modifiers() & (Qt::ControlModifier | Qt::AltModifier);
    // The check uses the text as it would be once typing replaces the selection. With "1.5" all
    // selected, "." is judged against "" and refused. Keys that print nothing, such as arrows and
    // backspace, and shortcuts always pass.
    if (m_editType != etFree && !shortcut && typed.size() == 1 && typed.at(0).isPrint()) {
        QString rest = text();
        if (hasSelectedText()) {
            rest.remove(selectionStart(), selectedText().size());
        }
        if (!CharAllowed(m_editType, rest, typed.at(0))) {
            event->accept();
            return;
        }
    }
    QLineEdit::keyPressEvent(event);
}

double TqzEdit::AsDouble() const {
    const QString t = text().trimmed();
    if (t.isEmpty()) {
        return 0;
    }
    bool ok = false;
    // The C locale takes "." as the decimal separator whatever the user's locale, matching what
    // etNumber lets the user type.
    const double v = QLocale::c().toDouble(t, &ok);
    if (!ok) {
        throw EQzError(QStringLiteral("\"%1\" 不是有效的数字.").arg(text()));
    }
    return v;
}

void TqzEdit::SetAsDouble(double value) {
    // Zero shows as empty text, which AsDouble reads back as 0. FloatingPointShortest writes 0.1
    // as "0.1" rather than a long binary expansion.
    setText(value == 0 ? QString() : QString::number(value, 'g', QLocale::FloatingPointShortest));
}

int TqzEdit::AsInteger() const {
    const QString t = text().trimmed();
    if (t.isEmpty()) {
        return 0;
    }
    bool ok = false;
    // A value outside int's range, such as 3000000000, fails here and raises the error.
    const int v = t.toInt(&ok);
    if (!ok) {
        throw EQzError(QStringLiteral("\"%1\" 不是有效的整数.").arg(text()));
    }
    return v;
}

void TqzEdit::SetAsInteger(int value) {
    setText(value == 0 ? QString() : QString::number(value));
}

QVariant TqzEdit::AsDate() const {
    return DateOf(text(), [](const QString& t) { return ReadDate(t); });
}

void TqzEdit::SetAsDate(const QVariant& value) {
    // ToDateTime accepts a QDate, a QTime or a date-time; only the date part is written, as
    // yyyy-MM-dd.
    setText(value.isNull() ? QString() : ToDateTime(value).date().toString(kDateFormat));
}

QVariant TqzEdit::AsDateTime() const {
    return DateOf(text(), [](const QString& t) { return ReadDateTime(t); });
}

void TqzEdit::SetAsDateTime(const QVariant& value) {
    setText(value.isNull() ? QString() : ToDateTime(value).toString(kDateTimeFormat));
}

QVariant TqzEdit::AsVariant() const {
    // Blank text gives null for every edit type, unlike AsDouble and AsInteger, which give 0.
    if (text().trimmed().isEmpty()) {
        return QVariant();
    }
    switch (m_editType) {
    case etNumber:
        return AsDouble();
    case etInteger:
        return AsInteger();
    case etFree:
        break;
    }
    return text();
}

void TqzEdit::SetAsVariant(const QVariant& value) {
    // A null value clears the text; a zero in a number type also shows blank, through SetAsDouble
    // or SetAsInteger.
    if (value.isNull()) {
        clear();
        return;
    }
    switch (m_editType) {
    case etNumber:
        SetAsDouble(value.toDouble());
        return;
    case etInteger:
        SetAsInteger(value.toInt());
        return;
    case etFree:
        break;
    }
    setText(value.toString());
}

// ---------------------------------------------------------------- TqzComboBox

TqzComboBox::TqzComboBox(QWidget* parent) : TqzFocusColor(parent) {}

void TqzComboBox::keyPressEvent(QKeyEvent* event) {
    QComboBox::keyPressEvent(event);
    // The combo handles the key first. Enter always moves the focus here, with no TabOnEnter
    // switch, and Delete on a non-editable combo clears the choice to no item.
    if (IsEnter(event)) {
        MoveFocus(this, event->modifiers() & Qt::ShiftModifier);
        event->accept();
    } else if (event->key() == Qt::Key_Delete && !isEditable()) {
        setCurrentIndex(-1);
        event->accept();
    }
}

// ---------------------------------------------------------------- TqzMemo

TqzMemo::TqzMemo(QWidget* parent) : TqzFocusColor(parent) {
    // Tab leaves the memo instead of inserting a tab character.
    setTabChangesFocus(true);
}

// ---------------------------------------------------------------- TqzDateTimePicker

TqzDateTimePicker::TqzDateTimePicker(QWidget* parent) : QDateTimeEdit(parent) {
    m_checkBox = NewNamed<QCheckBox>("chkDate1", this);
    // The box is a child drawn over the picker's left edge; NoFocus keeps it out of the Tab chain,
    // so the focus stays on the date.
    m_checkBox->setFocusPolicy(Qt::NoFocus);
    m_checkBox->hide();
    // SetChecked blocks the box's signals while ticking it, so the box and the picker do not call
    // each other back.
    connect(m_checkBox, &QCheckBox::toggled, this, [this](bool on) { SetChecked(on); });
    // a date set by the user or the program ticks the box, as the platform's picker does
    connect(this, &QDateTimeEdit::dateTimeChanged, this, [this] {
        if (!m_quiet) {
            SetChecked(true);
        }
    });
    SetKind(dtkDate);
    // m_quiet keeps the initial date, today's, from ticking the box.
    m_quiet = true;
    setDateTime(QDateTime::currentDateTime());
    m_quiet = false;
    new TDateTyping(this);
}

void TqzDateTimePicker::SetKind(TKind kind) {
    m_kind = kind;
    // The time kind shows only hh:mm:ss and has no calendar popup.
    setDisplayFormat(kind == dtkDate ? kDateFormat : QStringLiteral("hh:mm:ss"));
    setCalendarPopup(kind == dtkDate);
}

void TqzDateTimePicker::SetShowCheckbox(bool show) {
    m_showCheckbox = show;
    m_checkBox->setVisible(show);
    Layout();
    ShowState();
}

void TqzDateTimePicker::SetChecked(bool checked) {
    // Returning early on no change keeps checkedChanged from firing for a value that did not
    // change.
    if (m_checked == checked) {
        return;
    }
    m_checked = checked;
    const QSignalBlocker block(m_checkBox);
    m_checkBox->setChecked(checked);
    ShowState();
    emit checkedChanged(checked);
}

void TqzDateTimePicker::ShowState() {
    // an unchecked picker shows its date greyed out
    QPalette pal = lineEdit()->palette();
    // The text is grey only when the box is shown and unticked; without the box, the date always
    // reads as set.
    pal.setColor(QPalette::Text, m_showCheckbox && !m_checked
                                     ? palette().color(QPalette::Disabled, QPalette::Text)
                                     : palette().color(QPalette::Active, QPalette::Text));
    lineEdit()->setPalette(pal);
}

void TqzDateTimePicker::Layout() {
    // The text starts after the box's width plus 4 pixels; the box itself sits at x 4, centred
    // vertically.
    const int w = m_showCheckbox ? m_checkBox->sizeHint().width() + 4 : 0;
    lineEdit()->setTextMargins(w, 0, 0, 0);
    m_checkBox->move(4, (height() - m_checkBox->sizeHint().height()) / 2);
    m_checkBox->resize(m_checkBox->sizeHint());
}

void TqzDateTimePicker::resizeEvent(QResizeEvent* event) {
    QDateTimeEdit::resizeEvent(event);
    Layout();
}

void TqzDateTimePicker::focusInEvent(QFocusEvent* event) {
    // The previous colour is not saved: leaving the picker always sets kColorWhite.
    SetBaseColor(this, kColorAqua);
    QDateTimeEdit::focusInEvent(event);
    // entered, the whole date is selected, so that typing replaces it (back from the calendar
    // the cursor stays)
    if (event->reason() != Qt::PopupFocusReason) {
        selectAll();
    }
}

void TqzDateTimePicker::focusOutEvent(QFocusEvent* event) {
    SetBaseColor(this, kColorWhite);
    QDateTimeEdit::focusOutEvent(event);
}

QVariant TqzDateTimePicker::AsDateTime() const {
    // With the box shown and unticked, AsDateTime, AsDate and AsTime all give null; without the
    // box, the shown value is always returned.
    if (m_showCheckbox && !m_checked) {
        return QVariant();
    }
    return dateTime();
}

QVariant TqzDateTimePicker::AsDate() const {
    if (m_showCheckbox && !m_checked) {
        return QVariant();
    }
    return date();
}

QVariant TqzDateTimePicker::AsTime() const {
    if (m_showCheckbox && !m_checked) {
        return QVariant();
    }
    return time();
}

void TqzDateTimePicker::SetAsDateTime(const QVariant& value) {
    if (value.isNull()) {
        // A null value quietly resets the shown value to now and unticks the box; without the box,
        // the picker just shows the current date and time.
        m_quiet = true;
        setDateTime(QDateTime::currentDateTime());
        m_quiet = false;
        if (m_showCheckbox) {
            SetChecked(false);
        }
        return;
    }
    setDateTime(ToDateTime(value));
    // setDateTime already ticks the box through dateTimeChanged when the value differs; this call
    // also covers a value equal to the one shown, where no signal fires.
    SetChecked(true);
}

void TqzDateTimePicker::SetAsTime(const QVariant& value) {
    if (value.isNull()) {
        if (m_showCheckbox) {
            SetChecked(false);
        } else {
            setDateTime(QDateTime::currentDateTime());
        }
        return;
    }
    // A QTime changes only the time and keeps the shown date; other values replace both.
    if (value.typeId() == QMetaType::QTime) {
        setTime(value.toTime());
    } else {
        setDateTime(ToDateTime(value));
    }
    SetChecked(true);
}

void TqzDateTimePicker::ClearDate() {
    // The shown value is reset to now quietly, without ticking the box, before SetAsDate is given
    // null.
    m_quiet = true;
    setDateTime(QDateTime::currentDateTime());
    m_quiet = false;
    SetAsDate(QVariant());
}

void TqzDateTimePicker::SetFirstOfMonth() {
    const QDate today = QDate::currentDate();
    // Day 1 of today's month and year.
    SetAsDate(QDate(today.year(), today.month(), 1));
}

// ---------------------------------------------------------------- TqzPopupMenu

TqzPopupMenu::TqzPopupMenu(QWidget* parent) : QMenu(parent) {}

void TqzPopupMenu::InsertAt(QMenu* menu, QAction* action, int index) {
    const QList<QAction*> items = menu->actions();
    // An index out of range, including -1, appends at the end; index 0 puts the action first.
    QAction* before = index >= 0 && index < items.size() ? items.at(index) : nullptr;
    menu->insertAction(before, action);
}

QAction* TqzPopupMenu::AddActionItem(QAction* action, int index, QMenu* parent) {
    InsertAt(parent ? parent : this, action, index);
    return action;
}

QAction* TqzPopupMenu::AddMenuItem(const QString& caption, bool atTop,
                                   std::function<void()> handler, QObject* sender) {
    auto* item = new QAction(caption, this);
    if (handler) {
        // sender, when given, is the connection's context, so the connection ends when that object
        // is destroyed; the lambda holds its own moved copy of the handler.
        connect(item, &QAction::triggered, sender ? sender : this,
                [handler = std::move(handler)] { handler(); });
    }
    InsertAt(this, item, atTop ? 0 : -1);
    return item;
}

QAction* TqzPopupMenu::AddSeparator(int index, QMenu* parent) {
    // the old caption "-" is Qt's separator flag; a text would be drawn beside the line
    auto* item = new QAction(this);
    item->setSeparator(true);
    InsertAt(parent ? parent : this, item, index);
    return item;
}

// ---------------------------------------------------------------- TqzImgBtn

TqzImgBtn::TqzImgBtn(QWidget* parent) : QLabel(parent) {
    setAttribute(Qt::WA_Hover);
}

void TqzImgBtn::SetPictures(const QPixmap& normal, const QPixmap& hover) {
    m_normal = normal;
    m_hover = hover;
    // Shows the current state again, so new pictures appear at once.
    ShowHover(m_showsHover);
}

void TqzImgBtn::ShowHover(bool hover) {
    m_showsHover = hover;
    // A null hover picture falls back to the normal one.
    const QPixmap& p = hover && !m_hover.isNull() ? m_hover : m_normal;
    setPixmap(p);
}

void TqzImgBtn::enterEvent(QEnterEvent* event) {
    // m_swap controls only the picture; mouseEnter and mouseLeave are emitted either way.
    if (m_swap) {
        ShowHover(true);
    }
    emit mouseEnter();
    QLabel::enterEvent(event);
}

void TqzImgBtn::leaveEvent(QEvent* event) {
    if (m_swap) {
        ShowHover(false);
    }
    emit mouseLeave();
    QLabel::leaveEvent(event);
}

void TqzImgBtn::mousePressEvent(QMouseEvent* event) {
    m_pressed = event->button() == Qt::LeftButton;
    QLabel::mousePressEvent(event);
}

void TqzImgBtn::mouseReleaseEvent(QMouseEvent* event) {
    // A click needs a left press and a left release inside the label, so moving off before
    // releasing cancels it; clicked is emitted after the base handling.
    const bool click = m_pressed && event->button() == Qt::LeftButton &&
                       rect().contains(event->position().toPoint());
    m_pressed = false;
    QLabel::mouseReleaseEvent(event);
    if (click) {
        emit clicked();
    }
}
