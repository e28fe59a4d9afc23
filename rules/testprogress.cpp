#include "rules/testprogress.h"

bool TestProgress::arrive()
{
    // Minimizing hands the focus to the menu screen; coming back from there is no visit
    // unless the player did something on the menu meanwhile.
    const bool arrives = !m_present && (!m_minimizedSincePresent || m_visitedMenu);
    m_present = true;
    m_minimizedSincePresent = false;
    m_visitedMenu = false;
    return arrives;
}

void TestProgress::leave()
{
    m_present = false;
}

void TestProgress::minimize()
{
    m_minimizedSincePresent = true;
}

void TestProgress::visitMenu()
{
    m_present = false;
    m_visitedMenu = true;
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
    return (m_stage == Stage::Running || m_stage == Stage::Final) && !m_cardFaceUp;
}

void TestProgress::dealtFaceDown()
{
    m_cardFaceUp = false;
}

bool TestProgress::countChoice()
{
    if (!m_record.countChoice())
        return false;
    m_cardFaceUp = true;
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
    if (m_record.Turns == TestRecord::turnsPerTest) {
        m_stage = Stage::Final;
        return Check::ShowFinalRating;
    }
    m_stage = Stage::HandedOver;
    // The program hides the screen, so showing it again is an arrival.
    m_present = false;
    m_minimizedSincePresent = false;
    return Check::HandOver;
}
