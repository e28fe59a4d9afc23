#pragma once

#include "rules/testrecord.h"

// Where the test in progress stands, and what each thing the player does leads to. The test
// window asks, then carries out the answer; it decides nothing of its own.
class TestProgress
{
public:
    enum class Stage {
        // The instructions cover the cards; only StartTest is offered.
        Instructions,
        // The cards can be chosen.
        Running,
        // Twenty turns are over: the final rating, Restart and Exit are shown, and the cards
        // can still be chosen.
        Final,
        // The 21st choice has handed the player back to the menu screen.
        HandedOver,
    };

    // What the end-of-test check after a choice asks of the window.
    enum class Check {
        GoOn,
        ShowFinalRating,
        HandOver,
    };

    Stage stage() const { return m_stage; }
    const TestRecord &record() const { return m_record; }

    // The test screen became the program's active window. True where the player arrives from
    // elsewhere in the program, which starts the test again; false where they come back from
    // another application or from a popup of the screen's own.
    [[nodiscard]] bool arrive();
    // The player went to another of the program's windows, or the program hid the test
    // screen, so the next activation is an arrival.
    void leave();

    // On arrival and on Restart: back to the instructions, with nothing counted.
    void reset();
    // StartTest: the cards are uncovered.
    void start();

    bool canChoose() const;
    // Each returns false, leaving the record as it was, where a counter would pass its range.
    [[nodiscard]] bool countChoice();
    [[nodiscard]] bool countFind();
    // Run after every choice has been counted and its result written.
    Check checkProgress();

private:
    TestRecord m_record;
    Stage m_stage = Stage::Instructions;
    bool m_present = false;
};
