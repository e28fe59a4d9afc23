#pragma once

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QPixmap>
#include <QString>

class DecoderProcess;

// Loads the picture files: each is read here within its bounds, then decoded by the game's
// decoder in a process of its own, so that no file can freeze the game or flood its memory.
class PictureLoader : public QObject
{
    Q_OBJECT

public:
    struct Loaded
    {
        QPixmap picture;
        // Names the file and what was wrong with it; empty when the picture was read.
        QString error;
    };

    // The decoder is the program given: the game's own executable, in its decoder role, or a
    // program of a test's that answers as it does.
    explicit PictureLoader(const QString &decoderProgram, QObject *parent = nullptr);

    // Reads the file afresh every time; the decoder is asked only where its bytes differ from
    // those of the file's last picture.
    Loaded load(const QString &path);

private:
    struct Decoded
    {
        QByteArray bytes;
        QPixmap picture;
    };

    DecoderProcess *m_decoder;
    // A decode is the same whenever the bytes are: the last picture of each file.
    QHash<QString, Decoded> m_lastPictures;
};
