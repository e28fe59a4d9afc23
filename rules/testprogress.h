#pragma once

#include "rules/testrecord.h"

// Where the test in progress stands, and what each thing the player does leads to. The test's
// midend asks, then carries out the answer.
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

    // The test screen became the program's active window. True where the player comes from
    // the menu screen, having acted on it, or where the program had hidden the test screen:
    // the test starts again. The focus alone passing to the menu screen and back, as a
    // pointer crossing it does where the focus follows the mouse, or minimizing and restoring,
    // leaves the test as it is.
    [[nodiscard]] bool screenActivated();
    // The player acted on the menu screen: clicked it, pressed a key there, or pressed its
    // training button.
    void visitMenu();
    // The program hid the test screen.
    void screenHidden();

    // On arrival and on Restart: back to the instructions, with nothing counted. A card that
    // shows its face stays so until its deal, which still comes.
    void reset();
    // StartTest: the cards are uncovered.
    void start();
    // The cards still lie where the screen was laid out, one order for every new screen; they
    // are put into slots drawn at random before the first choice.
    bool isNeverDealt() const { return m_neverDealt; }

    // A choice is taken while the cards are uncovered and the deal after the last choice has
    // finished: every card face down and in its new slot.
    bool canChoose() const;
    // From a choice until the deal that follows it has finished.
    bool isDealDue() const { return m_dealDue; }
    // The cards lie face down in the slots of a deal.
    void dealt();
    // Each returns false, leaving the record as it was, where a counter would pass its range.
    // A choice counted makes a deal due.
    [[nodiscard]] bool countChoice();
    [[nodiscard]] bool countFind();
    // Run after every choice has been counted and its result written.
    Check checkProgress();

private:
    TestRecord m_record;
    Stage m_stage = Stage::Instructions;
    bool m_dealDue = false;
    bool m_neverDealt = true;
    // Whether the next activation is the player's arrival; the first showing is.
    bool m_arrivalPending = true;
};
