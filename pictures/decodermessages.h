#pragma once

#include "decoder/protocol.h"

#include <QByteArray>
#include <QByteArrayView>

// What the decoder writes to its standard error, which a decoder taken over by a file may fill
// with anything, and without end. The game passes on to its own standard error at most a few
// lines a load, each cut to a length a terminal shows on a line or two, with every character
// that is not printable shown escaped, then one line that says the rest are dropped; it reads
// the rest and drops it, holding no more of it than one line.
class DecoderMessages
{
public:
    // An honest decoder's lines of a load, and its own line that says it dropped the rest.
    static constexpr int linesPerLoad = DecoderProtocol::messageLinesPerLoad + 1;
    // Of a line as it is shown, escapes included.
    static constexpr int lineCharacters = 200;

    // Bytes as the pipe gives them, lines cut anywhere.
    void take(QByteArrayView bytes);
    // What follows is counted as a load of its own, after the line begun, if any, is passed on.
    void startLoad();

private:
    void endLine();

    // The bytes of the line so far, no more than its longest shown form can hold.
    QByteArray m_line;
    // Whether the line is longer than it is shown.
    bool m_cut = false;
    int m_lines = 0;
};
