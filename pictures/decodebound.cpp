/*
 * Pairs a clock deadline with a process's processor time, read as the bound is built, and lets
 * whichever runs out first end the wait. Where that first reading is below zero, the deadline
 * alone decides.
 */
#include "pictures/decodebound.h"

#include "pictures/processortime.h"

#include <QtGlobal>

namespace {

// A wait shorter than this costs more in wake-ups than it gains in precision.
constexpr int shortestWaitMilliseconds = 5;

}

DecodeBound::DecodeBound(int wallMilliseconds, qint64 processId, qint64 startedAt)
    : m_clock(wallMilliseconds)
    , m_processId(processId)
    , m_startedAt(startedAt)
{
}

DecodeBound DecodeBound::decode(qint64 processId)
{
    const qint64 startedAt = ProcessorTime::usedMilliseconds(processId);
    if (startedAt >= 0)
        ProcessorTime::limit(processId, startedAt, backstopMilliseconds);
    return DecodeBound(backstopMilliseconds, processId, startedAt);
}

DecodeBound DecodeBound::clock(int milliseconds)
{
    return DecodeBound(milliseconds, 0, -1);
}

qint64 DecodeBound::usedMilliseconds() const
{
    if (m_startedAt < 0)
        return 0;
    const qint64 now = ProcessorTime::usedMilliseconds(m_processId);
    // A later reading that fails counts as nothing used, so expiry then rests on the clock.
    return now < 0 ? 0 : now - m_startedAt;
}

bool DecodeBound::hasExpired() const
{
    return m_clock.hasExpired() || (m_startedAt >= 0 && usedMilliseconds() >= decodeMilliseconds);
}

int DecodeBound::nextWaitMilliseconds() const
{
    const qint64 clockLeft = m_clock.remainingTime();
    if (m_startedAt < 0)
        return int(clockLeft);
    // With 398 of the 400 milliseconds used, 2 are left but the wait is 5, unless the clock has
    // less.
    const qint64 timeLeft = qMax<qint64>(decodeMilliseconds - usedMilliseconds(), shortestWaitMilliseconds);
    return int(qMin(clockLeft, timeLeft));
}
