#include "screens/decoderprogram.h"

#include <QCoreApplication>

namespace DecoderProgram {

Program program()
{
    // As the system reports the running program (on Linux, /proc/self/exe), wherever it lies.
    const QString self = QCoreApplication::applicationFilePath();
    return {self, self};
}

}
