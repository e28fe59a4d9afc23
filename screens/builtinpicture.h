#pragma once

#include <QPixmap>
#include <QSize>
#include <QString>

// A picture built into the program, at the given size in pixels, drawn from its twice-as-large
// version on screens with more than one device pixel to the pixel.
QPixmap builtInPicture(const QString &resource, const QSize &size, qreal devicePixelRatio);
