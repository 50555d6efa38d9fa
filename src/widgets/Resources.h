#pragma once
#include <QIcon>
#include <QPixmap>
#include <QSize>
#include <QString>

// The program's own pictures, compiled in from resources/resources.qrc: icons under
// ":/icons/<name>.svg", larger pictures under ":/images/<name>.svg".

// Registers the pictures; the library is static, so nothing does it by itself. Idempotent.
void InitResources();
QIcon ProgramIcon(const QString& name);
// The picture rendered at the size (logical pixels) for a screen of the given pixel ratio.
QPixmap ProgramPicture(const QString& name, const QSize& size, qreal pixelRatio = 1.0);
