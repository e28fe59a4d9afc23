#include "screens/fonts.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QStringList>

#include <algorithm>

namespace Fonts {

void installSubstitutes()
{
    // Windows has no OCR-A face, so the program carries the condensed one that the Linux build
    // takes from its package. Windows has its own MS Sans Serif.
    QFontDatabase::addApplicationFont(QStringLiteral(":/fonts/OCRACondensed.ttf"));
    QFont::insertSubstitutions(ocrFamily, QStringList{QStringLiteral("OCRACondensed")});
}

namespace {

bool hasBoldFace(const QString &family)
{
    const QStringList styles = QFontDatabase::styles(family);
    return std::any_of(styles.begin(), styles.end(),
                       [&family](const QString &style) { return QFontDatabase::bold(family, style); });
}

}

QFont bold(const QString &family, qreal pointSize)
{
    QFont font(family);
    font.setPointSizeF(pointSize);
    font.setWeight(QFont::Bold);
    // Windows emboldens a face that has no bold of its own one pixel wider a letter, which
    // cuts the longest instruction lines; the letters keep their place as in the regular face.
    if (!hasBoldFace(QFontInfo(font).family()))
        font.setLetterSpacing(QFont::AbsoluteSpacing, -1);
    return font;
}

}
