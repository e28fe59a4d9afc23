#pragma once

#include "decoder/picturedecode.h"

#include <QObject>
#include <QString>

class QDeadlineTimer;
class QProcess;

// The game's end of its picture decoder: a process that lives as long as the game, started as
// soon as the event loop runs so that no load waits for it, and started again after a decode it
// had to stop. Each decode is bounded in time here, and in memory by the decoder's own budget.
class DecoderProcess : public QObject
{
    Q_OBJECT

public:
    // A whole load ends within half a second; reading the file and checking it take a few
    // milliseconds of that at most.
    static constexpr int decodeMilliseconds = 400;

    DecoderProcess(const QString &program, QObject *parent);
    ~DecoderProcess() override;

    PictureDecode::Decoded decode(const QByteArray &bytes);

private:
    // Unless it is running already.
    void start();
    // Empty once the decoder has said it is ready; otherwise why it is not.
    QString awaitReady();
    bool send(const QByteArray &bytes, const QDeadlineTimer &deadline);
    bool receive(void *into, qint64 size, const QDeadlineTimer &deadline);
    PictureDecode::Decoded receivePicture(const QDeadlineTimer &deadline);
    // Why a reply did not come, with the decoder stopped.
    QString stop(const QDeadlineTimer &deadline);

    QString m_program;
    QProcess *m_process;
    bool m_ready = false;
};
