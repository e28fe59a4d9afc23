#include "pictures/decoderprocess.h"

#include "decoder/protocol.h"
#include "pictures/childhandles.h"
#include "pictures/decodebound.h"
#include "pictures/decoderenvironment.h"
#include "pictures/decoderrefusal.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QTimer>

namespace {

struct Texts
{
    Q_DECLARE_TR_FUNCTIONS(PictureFile)
};

using DecoderProtocol::Reply;

// Starting takes a few tens of milliseconds, far more on a machine that is busy; it is no
// decode, so it has a bound of its own.
constexpr int startMilliseconds = 10000;
// Once asked to end, the decoder ends at once.
constexpr int endMilliseconds = 2000;

}

DecoderProcess::DecoderProcess(const QString &program, QObject *parent)
    : QObject(parent)
    , m_program(program)
    , m_process(new QProcess(this))
{
    // What the decoder reports, such as a reader's warning, is read as it comes, whenever the
    // game waits for the decoder or its event loop runs, and dropped past a few lines: the pipe
    // never fills, and the game keeps no more of it than a line.
    m_process->setProcessChannelMode(QProcess::SeparateChannels);
    connect(m_process, &QProcess::readyReadStandardError, this,
            [this] { m_messages.take(m_process->readAllStandardError()); });
    m_process->setProgram(program);
    m_process->setArguments({QString::fromLatin1(DecoderProtocol::roleArgument)});
    m_process->setProcessEnvironment(DecoderEnvironment::environment());
    // Started from the event loop, once the window being built is shown, so that its first
    // paint does not share the machine with the decoder's start.
    QTimer::singleShot(0, this, &DecoderProcess::start);
}

DecoderProcess::~DecoderProcess()
{
    // What the decoder says as it ends, as a sanitizer's report, is counted apart.
    m_messages.startLoad();
    m_process->closeWriteChannel();
    if (!m_process->waitForFinished(endMilliseconds))
        m_process->kill();
    m_process->waitForFinished(endMilliseconds);
}

void DecoderProcess::start()
{
    if (m_process->state() != QProcess::NotRunning)
        return;
    m_ready = false;
    ChildHandles::startWithStandardStreamsOnly(*m_process);
}

QString DecoderProcess::awaitReady()
{
    if (m_ready)
        return {};
    start();
    const DecodeBound bound = DecodeBound::clock(startMilliseconds);
    Reply reply{};
    if (!receive(&reply, sizeof reply, bound) || reply != Reply::Ready) {
        const QString why = m_process->error() == QProcess::FailedToStart
            ? m_process->errorString()
            : Texts::tr("it did not start");
        m_process->kill();
        m_process->waitForFinished(endMilliseconds);
        return Texts::tr("Cannot start the game's own program \"%1\" to decode its pictures: %2.")
            .arg(QDir::toNativeSeparators(m_program), why);
    }
    m_ready = true;
    return {};
}

DecoderProcess::Decoded DecoderProcess::decode(const QByteArray &bytes)
{
    m_messages.startLoad();
    const DecodeBound bound = DecodeBound::decode(m_process->processId());
    Reply reply{};
    if (!send(bytes, bound) || !receive(&reply, sizeof reply, bound))
        return {{}, stop(bound)};
    switch (reply) {
    case Reply::Picture:
        return receivePicture(bound);
    case Reply::Refused:
        return receiveRefusal(bound);
    case Reply::OutOfMemory:
        stop(bound);
        return {{}, Texts::tr("it needs more memory than a picture may")};
    case Reply::Ready:
        break;
    }
    return {{}, stop(bound)};
}

bool DecoderProcess::send(const QByteArray &bytes, const DecodeBound &bound)
{
    const quint32 length = quint32(bytes.size());
    if (m_process->write(reinterpret_cast<const char *>(&length), sizeof length) != sizeof length
        || m_process->write(bytes) != bytes.size())
        return false;
    // The bound is asked after every wait, whatever the wait says: on Windows a wait may say
    // yes for what came on the decoder's standard error, which a decoder can keep sending.
    while (m_process->bytesToWrite() > 0) {
        m_process->waitForBytesWritten(bound.nextWaitMilliseconds());
        if (m_process->bytesToWrite() > 0 && !stillDecoding(bound))
            return false;
    }
    return true;
}

bool DecoderProcess::stillDecoding(const DecodeBound &bound) const
{
    return m_process->state() == QProcess::Running && !bound.hasExpired();
}

bool DecoderProcess::receive(void *into, qint64 size, const DecodeBound &bound)
{
    auto *at = static_cast<char *>(into);
    while (size > 0) {
        while (m_process->bytesAvailable() == 0) {
            m_process->waitForReadyRead(bound.nextWaitMilliseconds());
            if (m_process->bytesAvailable() == 0 && !stillDecoding(bound))
                return false;
        }
        const qint64 count = m_process->read(at, size);
        if (count < 0)
            return false;
        at += count;
        size -= count;
    }
    return true;
}

DecoderProcess::Decoded DecoderProcess::receivePicture(const DecodeBound &bound)
{
    DecoderProtocol::PictureHeader header{};
    if (!receive(&header, sizeof header, bound))
        return {{}, stop(bound)};
    const auto format = QImage::Format(header.format);
    const bool known = format == QImage::Format_RGB32 || format == QImage::Format_ARGB32_Premultiplied;
    const QSize size(int(qMin<quint32>(header.width, INT_MAX)), int(qMin<quint32>(header.height, INT_MAX)));
    if (!known || size.isEmpty() || !DecoderProtocol::fits(size))
        return {{}, stop(bound)};
    QImage image(size, format);
    if (image.isNull() || !receive(image.bits(), image.sizeInBytes(), bound))
        return {{}, stop(bound)};
    return {image, {}};
}

DecoderProcess::Decoded DecoderProcess::receiveRefusal(const DecodeBound &bound)
{
    DecoderProtocol::Refusal refusal;
    if (!receive(&refusal, sizeof refusal, bound))
        return {{}, stop(bound)};
    // Anything but a reason the game knows, with figures it knows, is no reply.
    const QString reason = DecoderRefusal::words(refusal);
    if (reason.isEmpty())
        return {{}, stop(bound)};
    return {{}, reason};
}

QString DecoderProcess::stop(const DecodeBound &bound)
{
    const bool late = bound.hasExpired();
    const bool ended = m_process->state() == QProcess::NotRunning;
    m_process->kill();
    m_process->waitForFinished(endMilliseconds);
    m_ready = false;
    if (late && !ended)
        return Texts::tr("it takes too long to decode");
    return Texts::tr("its decoding failed (the decoder stopped)");
}
