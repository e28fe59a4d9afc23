#include "screens/fonts.h"

#include <QFontDatabase>
#include <QStringList>

namespace Fonts {

void installSubstitutes()
{
    // Windows has neither face that the Linux build takes from its packages, and the faces it
    // has under these names differ from one machine to the next, so the program carries the
    // condensed OCR-A and the bold Liberation Sans, and draws its labels as on Linux: through
    // FreeType, which the program's qt.conf chooses (qt-windows.conf).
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
    // Hinted as Linux hints them, across only, so that the letters keep the advances the
    // screens were laid out with; Windows' own hinting widens the condensed OCR-A a pixel a
    // letter, which cuts the longest instruction line (42 letters on 513 pixels).
    font.setHintingPreference(QFont::PreferVerticalHinting);
    return font;
}

}
