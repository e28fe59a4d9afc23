#pragma once

#include <QDeadlineTimer>

// How long the game waits for its decoder. A decode is bounded by the processor time the
// decoder itself uses, so that a busy machine, which only slows it, never turns a good picture
// into one that "takes too long"; a decoder that does not run at all is bounded by the clock,
// well past what any busy machine makes of a good decode.
class DecodeBound
{
public:
    // The processor time a decode may use; a whole load, reading and checking the file
    // included, then ends within half a second of the decoder's own time.
    static constexpr int decodeMilliseconds = 400;
    // Wherever the decoder does not get a tenth of a processor.
    static constexpr int backstopMilliseconds = 5000;

    // A decode by the decoder process, from now on. Where the system keeps a limit of its own
    // on the decoder's processor time, it is moved on too, as a backstop to the game's.
    static DecodeBound decode(qint64 processId);
    // A bound of the clock alone, for what is no decode.
    static DecodeBound clock(int milliseconds);

    bool hasExpired() const;
    // How long to wait before the bound is looked at again: never past the processor time
    // left, which the decoder cannot use up sooner than the clock runs on one processor.
    int nextWaitMilliseconds() const;

private:
    DecodeBound(int wallMilliseconds, qint64 processId, qint64 startedAt);
    // Of the decode's processor time; zero where it cannot be read.
    qint64 usedMilliseconds() const;

    QDeadlineTimer m_clock;
    qint64 m_processId;
    // The decoder's processor time when the decode began; -1 where it is not counted.
    qint64 m_startedAt;
};
