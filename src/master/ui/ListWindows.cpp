/*
 * Keeps at most one window per list key and gives each new window its starting size. Show records
 * the window in a hash of guarded pointers. It then picks the size remembered for the key and
 * current operator, or else a size fitted to the grid's columns. Finally it attaches a TSizeKeeper
 * that writes the size to an INI file when the window closes. BringToFront reads the same hash, so
 * every new window must pass through Show for the one-per-list rule to hold.
 */
#include "master/ui/ListWindows.h"

#include "admin/Operator.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QHash>
#include <QHeaderView>
#include <QLayout>
#include <QPointer>
#include <QScreen>
#include <QScrollBar>
#include <QSettings>
#include <QStandardPaths>
#include <QTableView>

namespace {

const QSize kMinimum(760, 560);
// room for the window frame and a task bar
const QSize kScreenMargin(40, 80);

// A QPointer turns null when its window is deleted, which is how a closed list is noticed.
QHash<QString, QPointer<QWidget>>& OpenLists() {
    static QHash<QString, QPointer<QWidget>> lists;
    return lists;
}

QString SizeFile() {
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation))
        .filePath(QStringLiteral("windows.ini"));
}

// Example: key WareList with login ab becomes ListSize/WareList_6162, the hex of the login's UTF-8
// bytes.
QString SizeKey(const QString& key, const QString& loginId) {
    // the operator's name may hold characters QSettings treats as separators
    return QStringLiteral("ListSize/%1_%2").arg(key, QString::fromLatin1(loginId.toUtf8().toHex()));
}

QString CurrentLogin() {
    return Operator ? Operator->LoginId : QString();
}

QRect ScreenArea(const QWidget* window) {
    QScreen* screen =
        window && window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    // With no screen at all, a 1024 × 768 area is assumed.
    return screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}

// Keeps the window's size for its list and operator when it closes.
class TSizeKeeper : public QObject {
public:
    // Parented to the window, so it is deleted with it. The login is read now, when the window
    // opens.
    TSizeKeeper(const QString& key, QWidget* window)
        : QObject(window), m_key(key), m_login(CurrentLogin()), m_window(window) {
        window->installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == m_window && event->type() == QEvent::Close) {
            // A maximised or minimised window saves its normal size, so it reopens restored.
            const QSize size = m_window->isMaximized() || m_window->isMinimized()
                                   ? m_window->normalGeometry().size()
                                   : m_window->size();
            ListWindows::RememberSize(m_key, m_login, size);
        }
        // Returning false lets the close go on.
        return false;
    }

private:
    QString m_key;
    QString m_login;
    QWidget* m_window;
};

} // namespace

namespace ListWindows {

bool BringToFront(const QString& key) {
    QWidget* window = OpenLists().value(key);
    if (!window) {
        // Drops a stale entry left by a window that was already deleted.
        OpenLists().remove(key);
        return false;
    }
    if (window->isMinimized()) {
        window->showNormal();
    }
    window->show();
    window->raise();
    window->activateWindow();
    return true;
}

QSize FitSize(int columnsWidth, int extraWidth, QSize screen) {
    // On a 1920 × 1080 area, most is 1880 × 1000, and columns 900 plus extra 20 give width 920.
    // Columns of 500 give the minimum 760. On a screen smaller than the margin plus the minimum,
    // most stays 760 × 560. The height is always 560.
    const QSize most = (screen - kScreenMargin).expandedTo(kMinimum);
    return QSize(qBound(kMinimum.width(), columnsWidth + extraWidth, most.width()),
                 kMinimum.height());
}

QSize RememberedSize(const QString& key, const QString& loginId) {
    QSettings ini(SizeFile(), QSettings::IniFormat);
    return ini.value(SizeKey(key, loginId)).toSize();
}

void RememberSize(const QString& key, const QString& loginId, QSize size) {
    if (!size.isValid()) {
        return;
    }
    QSettings ini(SizeFile(), QSettings::IniFormat);
    ini.setValue(SizeKey(key, loginId), size);
}

void Show(const QString& key, QWidget* window, QTableView* grid) {
    OpenLists().insert(key, window);
    const QRect screen = ScreenArea(window->parentWidget());
    QSize size = RememberedSize(key, CurrentLogin());
    if (size.isValid()) {
        // A remembered size is used only as far as the present screen allows.
        size = size.boundedTo(screen.size() - kScreenMargin);
    } else {
        // what the window needs beside the grid's columns, with the layout it has now
        window->resize(kMinimum);
        if (window->layout()) {
            window->layout()->activate();
        }
        const int extra = qMax(0, window->width() - grid->width());
        const int columns =
            grid->horizontalHeader()->length() +
            (grid->verticalHeader()->isVisible() ? grid->verticalHeader()->width() : 0) +
            grid->verticalScrollBar()->sizeHint().width() + 2;
        size = FitSize(columns, extra, screen.size());
    }
    window->resize(size);
    new TSizeKeeper(key, window);
    window->show();
    window->raise();
    window->activateWindow();
}

} // namespace ListWindows
