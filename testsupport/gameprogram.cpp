#include "screens/decoderprogram.h"

#include <QCoreApplication>
#include <QDir>

// A test's own executable plays no role but the test's: it decodes with the game's, which the
// build puts beside it.
namespace DecoderProgram {

Program program()
{
#ifdef Q_OS_WIN
    const QString game = QStringLiteral("justice-dept.exe");
#else
    const QString game = QStringLiteral("justice-dept");
#endif
    const QString path = QDir(QCoreApplication::applicationDirPath()).filePath(game);
    return {path, path};
}

}
