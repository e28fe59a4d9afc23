#include "pictures/decoderenvironment.h"

namespace DecoderEnvironment {

// The sanitizers' options alone, so that the decoder is checked as the game is.
QProcessEnvironment environment()
{
    const QProcessEnvironment game = QProcessEnvironment::systemEnvironment();
    QProcessEnvironment options;
    for (const QString &name : {QStringLiteral("ASAN_OPTIONS"), QStringLiteral("LSAN_OPTIONS"), QStringLiteral("UBSAN_OPTIONS")}) {
        if (game.contains(name))
            options.insert(name, game.value(name));
    }
    return options;
}

}
