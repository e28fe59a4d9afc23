#pragma once

#include <QtGlobal>

// The processor time another process of the game's has used, as its operating system counts
// it: time the process ran, whatever else the machine was doing meanwhile.
namespace ProcessorTime {

// Milliseconds of user and system time, all its threads together; -1 where the system does
// not tell.
qint64 usedMilliseconds(qint64 processId);

// Has the system itself end the process once it has used `moreMilliseconds` beyond
// `usedMilliseconds`, to the second, should the game not be there to stop it.
void limit(qint64 processId, qint64 usedMilliseconds, qint64 moreMilliseconds);

}
