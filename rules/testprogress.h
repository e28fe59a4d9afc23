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
    // another application, from a popup of the screen's own, or from minimizing it.
    [[nodiscard]] bool arrive();
    // Another of the program's windows became active, or the program hid the test screen.
    void leave();
    // The window system minimized the test screen. The menu screen may become active then
    // without the player going there.
    void minimize();
    // The player acted on the menu screen: clicked it, or pressed its training button.
    void visitMenu();

    // On arrival and on Restart: back to the instructions, with nothing counted. A card that
    // shows its face stays so until its deal, which still comes.
    void reset();
    // StartTest: the cards are uncovered.
    void start();

    // A choice is taken while the cards are uncovered and all lie face down.
    bool canChoose() const;
    // From a choice until the deal that follows has turned the cards face down again.
    bool isDealDue() const { return m_cardFaceUp; }
    // The deal has turned every card face down; what it moves next is still unseen.
    void dealtFaceDown();
    // Each returns false, leaving the record as it was, where a counter would pass its range.
    // A choice counted turns its card face up.
    [[nodiscard]] bool countChoice();
    [[nodiscard]] bool countFind();
    // Run after every choice has been counted and its result written.
    Check checkProgress();

private:
    TestRecord m_record;
    Stage m_stage = Stage::Instructions;
    bool m_cardFaceUp = false;
    // Whether the test screen is the player's window, as far as the program can tell.
    bool m_present = false;
    bool m_minimizedSincePresent = false;
    bool m_visitedMenu = false;
};
