#include "screens/fonts.h"

#include <QFontDatabase>
#include <QStringList>

namespace Fonts {

void installSubstitutes()
{
    // Windows has neither face that the Linux build takes from its packages, and the faces it
    // has under these names differ from one machine to the next, so the program carries the
    // condensed OCR-A and the bold Liberation Sans, and draws its labels as on Linux.
    QFontDatabase::addApplicationFont(QStringLiteral(":/fonts/OCRACondensed.ttf"));
    QFontDatabase::addApplicationFont(QStringLiteral(":/fonts/LiberationSans-Bold.ttf"));
    QFont::insertSubstitutions(ocrFamily, QStringList{QStringLiteral("OCRACondensed")});
    QFont::insertSubstitutions(labelFamily, QStringList{QStringLiteral("Liberation Sans")});
}

QFont bold(const QString &family, qreal pointSize)
{
    QFont font(family);
    font.setPointSizeF(pointSize);
    font.setWeight(QFont::Bold);
    // The condensed OCR-A has no bold of its own, and Windows emboldens it one pixel wider a
    // letter, which cuts the longest instruction line (42 letters on 513 pixels); its letters
    // keep the advance they have on Linux. The label face has a bold of its own.
    if (family == ocrFamily)
        font.setLetterSpacing(QFont::AbsoluteSpacing, -1);
    return font;
}

}
