/*
 * Moves a test from instructions through running and final rating to hand-over. Two flags stand
 * beside the stage: a deal still due, which blocks choosing, and a pending arrival, which the next
 * activation uses up. countChoice does not itself consult canChoose.
 */
#include "rules/testprogress.h"

bool TestProgress::screenActivated()
{
    const bool arrives = m_arrivalPending;
    m_arrivalPending = false;
    return arrives;
}

void TestProgress::visitMenu()
{
    m_arrivalPending = true;
}

void TestProgress::screenHidden()
{
    m_arrivalPending = true;
}

void TestProgress::reset()
{
    // m_dealDue is left alone, so a deal still due keeps choices blocked after a restart until
    // dealt() runs.
    m_record.reset();
    m_stage = Stage::Instructions;
}

void TestProgress::start()
{
    if (m_stage == Stage::Instructions)
        m_stage = Stage::Running;
}

bool TestProgress::canChoose() const
{
    return (m_stage == Stage::Running || m_stage == Stage::Final) && !m_dealDue;
}

void TestProgress::dealt()
{
    m_dealDue = false;
    m_neverDealt = false;
}

bool TestProgress::countChoice()
{
    if (!m_record.countChoice())
        return false;
    m_dealDue = true;
    return true;
}

bool TestProgress::countFind()
{
    return m_record.countFind();
}

TestProgress::Check TestProgress::checkProgress()
{
    if (m_record.Turns < TestRecord::turnsPerTest)
        return Check::GoOn;
    // Turn 20 shows the rating; turn 21 falls through to the hand-over.
    if (m_record.Turns == TestRecord::turnsPerTest) {
        m_stage = Stage::Final;
        return Check::ShowFinalRating;
    }
    m_stage = Stage::HandedOver;
    // The program hides the screen, so showing it again is an arrival.
    m_arrivalPending = true;
    return Check::HandOver;
}
