/*
 * Qt's messages pass through one handler, which numbers them from a shared counter that each load
 * resets.
 */
#include "decoder/librarymessages.h"

#include "decoder/standardstreams.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <atomic>

namespace LibraryMessages {

namespace {

// Atomic, since Qt runs the handler on whichever thread logs.
std::atomic<int> linesOfLoad{0};

void bounded(QtMsgType, const QMessageLogContext &, const QString &message)
{
    const int line = linesOfLoad.fetch_add(1, std::memory_order_relaxed);
    // Numbers below linesPerLoad are written, linesPerLoad itself becomes the notice, once per
    // load, and higher ones return here.
    if (line > linesPerLoad)
        return;
    const QByteArray text = line < linesPerLoad ? message.toUtf8() + '\n'
                                                : QByteArrayLiteral("further messages about this picture are dropped\n");
    StandardStreams::writeMessage(text.constData(), text.size());
}

}

void install()
{
    qInstallMessageHandler(bounded);
}

void startLoad()
{
    linesOfLoad.store(0, std::memory_order_relaxed);
}

}
