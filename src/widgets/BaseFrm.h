#pragma once
#include <QDialog>
#include <QPoint>
#include <QSize>

class QFrame;
class QKeyEvent;
class QPushButton;

// A dialog (not a window of its own) gets a title bar with only the close button: no
// minimise or maximise. Call before the dialog is first shown.
void SetDialogButtons(QWidget* dialog);

// Base of every window: placement at the mouse, F1 help, key preview, resizing when borderless.
// A QDialog, so that the same window can be shown modally (exec) or modelessly (show).
class TaFrm : public QDialog {
    Q_OBJECT
public:
    explicit TaFrm(QWidget* parent = nullptr, Qt::WindowFlags flags = {});

    // Opens the help page of the topic; an empty topic is the window's name without its last
    // three characters ("OperatorsFrm" -> "Operators").
    virtual void ShowHelp(const QString& topic = QString());
    QString HelpTopic() const;

    // Left/top of a window of the given size centred on the mouse, kept 20 pixels inside the
    // left, top and right edges and 50 above the bottom (room for a task bar).
    static QPoint PlaceAtMouse(QSize window, QPoint mouse, QSize screen);
    // Which edges a point of a borderless window grips: corners within 10 pixels, edges
    // within 5; none inside.
    static Qt::Edges HitTest(QSize size, QPoint p);

    // The main window, on which dialogs without an owner are centred.
    static void SetMainForm(QWidget* form);
    static QWidget* MainForm();

    void setVisible(bool visible) override;

protected:
    // Sees every key pressed anywhere in the window before the control with the focus does.
    // Return true to consume the key. The base handles F1.
    virtual bool PreviewKey(QKeyEvent* event);
    // Positions the window just before it is shown; firstShow is true the first time. The base
    // places the window at the mouse once.
    virtual void PlaceWindow(bool firstShow);
    // Centres the window on another window, or on the screen when there is none.
    void CentreOn(QWidget* other);
    // Along the bottom of the screen (30 pixels above its end), offset pixels right of the
    // owning window's left edge: where a line picker leaves the bill's lines in sight.
    void PlaceAtScreenBottom(int offset);

    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

    // Dialog keys: Escape rejects, Enter presses the default button. Off for plain windows,
    // where Escape must not throw away a half-edited bill.
    void SetDialogKeys(bool on) { m_dialogKeys = on; }

private:
    friend class TKeyPreviewFilter;
    bool IsBorderless() const;
    bool m_dialogKeys = false;
    bool m_shown = false;
};

// A modal dialog: content area, a bevel at the bottom and the buttons "确定(&O)", "取消" and
// "帮助" at the bottom right. Centred on its owner, or on the main window without one.
class TADlgFrm : public TaFrm {
    Q_OBJECT
public:
    explicit TADlgFrm(QWidget* parent = nullptr);

    QFrame* Bevel1;
    QPushButton* btnOk1;
    QPushButton* btnCancel1;
    QPushButton* btnHelp1;

protected:
    // The area above the bevel that the dialog fills with its controls (no layout yet).
    QWidget* Body() const { return m_body; }
    // "确定(&O)": accepts; dialogs check their input first.
    virtual void OkBtn1Click();
    void PlaceWindow(bool firstShow) override;

private:
    QWidget* m_body;
};

// An information window: content area, bevel, "关闭" and "帮助"; centred on the main window.
class TAInfoDlgFrm : public TaFrm {
    Q_OBJECT
public:
    explicit TAInfoDlgFrm(QWidget* parent = nullptr);

    QFrame* Bevel1;
    QPushButton* btnClose1;
    QPushButton* btnHelp1;

protected:
    QWidget* Body() const { return m_body; }
    void PlaceWindow(bool firstShow) override;

private:
    QWidget* m_body;
};

// A modeless window of its own that is deleted when it is closed.
class TWinFrm : public TaFrm {
    Q_OBJECT
public:
    explicit TWinFrm(QWidget* parent = nullptr);
};
