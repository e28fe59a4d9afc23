#pragma once

#include <QFont>
#include <QString>

// The screens name their fonts by the families they were laid out in; this maps those
// families onto faces that are installed here.
namespace Fonts {

inline constexpr QLatin1String ocrFamily{"OCR A Extended"};
inline constexpr QLatin1String labelFamily{"MS Sans Serif"};

void installSubstitutes();

QFont bold(const QString &family, qreal pointSize);

}
