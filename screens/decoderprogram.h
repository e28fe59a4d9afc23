#pragma once

#include <QString>

// The program the game starts as its picture decoder, with DecoderProtocol::roleArgument. The
// executable that links the screens defines it: the game is its own decoder, and a test of the
// windows starts the game's executable that lies beside it.
namespace DecoderProgram {

struct Program
{
    // What is started.
    QString path;
    // What a player is told of, where it cannot be started.
    QString name;
};

Program program();

}
