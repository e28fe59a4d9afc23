#pragma once

#include "rules/deal.h"
#include "rules/testprogress.h"

#include <QLatin1String>
#include <QObject>
#include <QPixmap>
#include <QString>

#include <memory>
#include <optional>

class PictureLoader;
class QTimer;
class SlotDraws;

// Runs the test on the test screen, from its reset to the hand-over to the menu screen: it
// counts, words, deals, turns the cards and ends the program on a failure, and tells the
// screen what to show. The screen draws, forwards the player's input here, and decides
// nothing. It holds no widget, so a whole test plays without a window.
class TestMidend : public QObject
{
    Q_OBJECT

public:
    // The cards in deal order.
    enum Card { Queen, Joker1, Joker2 };

    // Its pictures come from the loader given, which outlives it.
    explicit TestMidend(PictureLoader *pictures, QObject *parent = nullptr);
    ~TestMidend() override;

    const TestRecord &record() const { return m_progress.record(); }
    // Where each card lies, in deal order: the one record of it.
    const Deal::Slots &cardSlots() const { return m_slots; }
    int slotOf(Card card) const { return m_slots[card]; }
    Card cardInSlot(int slot) const;

    // Replaces where the deal takes its random numbers from.
    void setSlotDraws(std::unique_ptr<SlotDraws> draws);

    // The test screen became the program's active window.
    void arrive();
    // The player acted on the menu screen, so coming back to the test screen starts the test
    // again.
    void playerVisitedMenu();
    // The program hid the test screen, so showing it again starts the test again.
    void hidden();

    // Restart, and the arrival of the player.
    void reset();
    // StartTest.
    void startTest();
    // A click on a card, or the key or press of the slot it lies in.
    void choose(Card card);
    void chooseSlot(int slot);
    // Exit.
    void exitProgram();

signals:
    // The instructions cover the cards and only StartTest is offered: the rating, the result,
    // Restart and Exit are hidden.
    void instructionsShown();
    // StartTest: the cards are uncovered.
    void instructionsHidden();
    // Each shows its label with that text.
    void winsChanged(const QString &text);
    void percentChanged(const QString &text);
    // The twentieth choice: Restart and Exit are offered.
    void finalButtonsShown();
    // One card shows another picture.
    void cardTurned(TestMidend::Card card, const QPixmap &picture);
    // Every card lies in the slot of the record; with a picture, every card shows it.
    void cardsPlaced();
    void cardsDealt(const QPixmap &faceDown);
    // What the choice put on the screen, to be heard.
    void resultShown(const QString &words);
    // The test is over and the player goes back to the menu screen.
    void handedOver();
    void exitRequested();
    // A picture file could not be loaded, or a counter overflowed; the message names it.
    void failed(const QString &message);

private:
    void chooseQueen();
    void chooseJoker(Card joker);
    [[nodiscard]] bool winnings();
    void Percentage();
    void CheckProgress();
    void Shuffle();
    void placeCards();
    void showWins(const QString &text);

    // The picture file of that name, read afresh; empty where it failed, which is reported.
    std::optional<QPixmap> loadPicture(QLatin1String fileName);
    [[nodiscard]] bool turnOver(Card card, QLatin1String fileName);
    [[nodiscard]] bool counted(bool countedWithinRange);
    void fail(const QString &message);

    TestProgress m_progress;
    std::unique_ptr<SlotDraws> m_slotDraws;
    PictureLoader *m_pictures;
    // The design positions until the first deal: the Queen leftmost.
    Deal::Slots m_slots{1, 2, 3};
    QString m_wins;
    QString m_percent;
    QTimer *Timer1;
};
