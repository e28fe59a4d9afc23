#include "screens/fonts.h"

#include <QStringList>

namespace Fonts {

void installSubstitutes()
{
    // The condensed OCR-A face keeps the screens' point size and still fits the longest
    // instruction line (42 characters) on one line of its 513-pixel label; the plain face
    // at that size is about 10% too wide. Qt emboldens it, as the screens' lettering is bold.
    QFont::insertSubstitutions(ocrFamily, QStringList{QStringLiteral("OCRACondensed"), QStringLiteral("OCRA")});
    QFont::insertSubstitutions(labelFamily, QStringList{QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
}

QFont bold(const QString &family, qreal pointSize)
{
    QFont font(family);
    font.setPointSizeF(pointSize);
    font.setWeight(QFont::Bold);
    return font;
}

}
