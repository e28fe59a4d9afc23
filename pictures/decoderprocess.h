#pragma once

#include "pictures/decodermessages.h"

#include <QImage>
#include <QObject>
#include <QString>

class DecodeBound;
class QProcess;

// The game's end of its picture decoder: a process that lives as long as the game, started as
// soon as the event loop runs so that no load waits for it, and started again after a decode it
// had to stop. Each decode is bounded in time here, and in memory by the decoder's own budget.
// A decoder may have been taken over by the file it decodes, so nothing it sends is trusted:
// it gets no descriptor of the game's but its three standard streams, its replies are read as
// codes and figures that the game words itself, and its standard error is read here, bounded.
class DecoderProcess : public QObject
{
    Q_OBJECT

public:
    struct Decoded
    {
        QImage image;
        // Why the picture was not read, in the game's words; empty when it was.
        QString reason;
    };

    // The program is started with DecoderProtocol::roleArgument; a player who meets a failure
    // to start it is told its path.
    DecoderProcess(const QString &program, QObject *parent);
    ~DecoderProcess() override;

    // Empty once the decoder has said it is ready, started anew where it is not running;
    // otherwise the failure, which names the program.
    QString awaitReady();
    // Of a decoder that is ready.
    Decoded decode(const QByteArray &bytes);

private:
    // Unless it is running already.
    void start();
    bool send(const QByteArray &bytes, const DecodeBound &bound);
    // Whether a wait that ended with nothing may go on.
    bool stillDecoding(const DecodeBound &bound) const;
    bool receive(void *into, qint64 size, const DecodeBound &bound);
    Decoded receivePicture(const DecodeBound &bound);
    Decoded receiveRefusal(const DecodeBound &bound);
    // Why a reply did not come, with the decoder stopped.
    QString stop(const DecodeBound &bound);

    QString m_program;
    QProcess *m_process;
    bool m_ready = false;
    DecoderMessages m_messages;
};
