/*
 * Registers the compiled-in resources on first use and loads icons and SVG pictures from them by
 * name.
 */
#include "widgets/Resources.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

// Q_INIT_RESOURCE must be used outside any namespace.
static void RegisterProgramResources() {
    Q_INIT_RESOURCE(resources);
}

void InitResources() {
    // The flag makes Q_INIT_RESOURCE run once however often the helpers call this.
    static bool done = false;
    if (!done) {
        RegisterProgramResources();
        done = true;
    }
}

QIcon ProgramIcon(const QString& name) {
    InitResources();
    return QIcon(QStringLiteral(":/icons/%1.svg").arg(name));
}

QPixmap ProgramPicture(const QString& name, const QSize& size, qreal pixelRatio) {
    InitResources();
    QSvgRenderer svg(QStringLiteral(":/images/%1.svg").arg(name));
    // A missing or invalid picture, or an empty size, gives a null pixmap.
    if (!svg.isValid() || size.isEmpty()) {
        return QPixmap();
    }
    // Rendered in device pixels: 32x32 at ratio 2 gives a 64x64 image, which the ratio set below
    // draws at 32x32 logical pixels.
    QImage image(size * pixelRatio, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter p(&image);
        svg.render(&p);
    }
    QPixmap pixmap = QPixmap::fromImage(image);
    pixmap.setDevicePixelRatio(pixelRatio);
    return pixmap;
}
