/*
 * Shows a frameless splash window while the program starts. The constructor paints a dark
 * background, puts the shipped picture "splash.jpg" at the top, and places a silver status line
 * near the bottom edge. It then centres the window on the primary screen. ShowHint updates the
 * status line at once, because the start-up code that calls it runs before the message loop.
 */
#include "shell/SplashFrm.h"

#include "core/AppInfo.h"
#include "widgets/Named.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QPixmap>
#include <QScreen>

namespace {
// The client area inside the one-pixel box frame; the window itself is two pixels larger each way
// (388 x 273).
constexpr int kClientWidth = 386;
constexpr int kClientHeight = 271;
} // namespace

TSplashFrm::TSplashFrm(QWidget* parent, const QString& programDir)
    : QFrame(parent, Qt::SplashScreen | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("SplashFrm"));
    setFont(ProgramFont(12));
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(1);
    setFixedSize(kClientWidth + 2, kClientHeight + 2);
    // the status line is silver, so the part below the picture is dark
    setAutoFillBackground(true);
    QPalette pal = palette();
    // Dark fill, which shows wherever the picture is missing or smaller than the client area.
    pal.setColor(QPalette::Window, QColor(0x1b, 0x2f, 0x4a));
    pal.setColor(QPalette::WindowText, QColor(0x40, 0x40, 0x40));
    setPalette(pal);

    Image1 = NewNamed<QLabel>("Image1", this);
    // Placed at (1, 1) so the picture sits inside the one-pixel frame line.
    Image1->move(1, 1);
    const QString file = ShippedFilePath(QStringLiteral("splash.jpg"), programDir);
    // A missing file or one that does not load as a picture leaves the label without a pixmap, so
    // only the dark background and the status line show.
    if (QFileInfo::exists(file)) {
        const QPixmap picture(file);
        if (!picture.isNull()) {
            Image1->setPixmap(picture);
        }
    }
    // sized to its picture: an empty strip without one
    Image1->resize(Image1->pixmap().isNull()
                       ? QSize(kClientWidth, 0)
                       : Image1->pixmap().size().boundedTo(QSize(kClientWidth, kClientHeight)));

    Label1 = NewNamed<QLabel>("Label1", QStringLiteral("正在创建数据连接..."), this);
    Label1->setFont(ProgramFont(12));
    // Translucent so the dark window background shows behind the silver text.
    Label1->setAttribute(Qt::WA_TranslucentBackground);
    QPalette labelPal = Label1->palette();
    labelPal.setColor(QPalette::WindowText, QColor(0xc0, 0xc0, 0xc0)); // silver
    Label1->setPalette(labelPal);
    // The status line starts at x = 13, y = 1 + 271 - 24 = 248, and is 362 wide and 20 high, so it
    // ends at 268, inside the 271-pixel client area.
    Label1->setGeometry(1 + 12, 1 + kClientHeight - 24, kClientWidth - 24, 20);

    // Without a primary screen the window keeps its default position.
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect r(QPoint(), size());
        r.moveCenter(screen->geometry().center());
        move(r.topLeft());
    }
}

void TSplashFrm::ShowHint(const QString& text) {
    if (text.isEmpty()) {
        // Each empty hint adds one dot, e.g. "...连接数据库,请稍候..." becomes one dot longer per call.
        Label1->setText(Label1->text() + QLatin1Char('.'));
    } else {
        Label1->setText(text);
    }
    // The repaint is synchronous, because the caller is still busy starting up and no event loop
    // is running yet to paint it later.
    Label1->repaint();
}
