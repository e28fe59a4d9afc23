#pragma once

class QProcess;

// What a child process gets of the game's open files, pipes and sockets: its three standard
// streams, and nothing else, whatever the game or the libraries it links hold open, with or
// without the flag that closes them on a new program.
namespace ChildHandles {

// Starts the process so.
void startWithStandardStreamsOnly(QProcess &process);

}
