#include "rules/testprogress.h"

bool TestProgress::arrive()
{
    if (m_present)
        return false;
    m_present = true;
    return true;
}

void TestProgress::leave()
{
    m_present = false;
}

void TestProgress::reset()
{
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
    return m_stage == Stage::Running || m_stage == Stage::Final;
}

bool TestProgress::countChoice()
{
    return m_record.countChoice();
}

bool TestProgress::countFind()
{
    return m_record.countFind();
}

TestProgress::Check TestProgress::checkProgress()
{
    if (m_record.Turns < TestRecord::turnsPerTest)
        return Check::GoOn;
    if (m_record.Turns == TestRecord::turnsPerTest) {
        m_stage = Stage::Final;
        return Check::ShowFinalRating;
    }
    m_stage = Stage::HandedOver;
    // The program hides the screen, so showing it again is an arrival.
    m_present = false;
    return Check::HandOver;
}
