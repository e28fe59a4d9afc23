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
// counts, words, deals, turns the cards and ends the program on a failure, and tells what
// happened in the test. The screen shows it, forwards the player's input here, and decides
// nothing. It holds no widget, so a whole test plays without a window.
class TestMidend : public QObject
{
    Q_OBJECT

public:
    // Its pictures come from the loader given, which outlives it.
    explicit TestMidend(PictureLoader *pictures, QObject *parent = nullptr);
    ~TestMidend() override;

    const TestRecord &record() const { return m_progress.record(); }
    // Where each card lies, in deal order: the one record of it.
    const Deal::Slots &cardSlots() const { return m_slots; }
    int slotOf(Deal::Card card) const { return m_slots[card]; }
    Deal::Card cardInSlot(int slot) const;

    // Replaces where the deal takes its random numbers from.
    void setSlotDraws(std::unique_ptr<SlotDraws> draws);

    // The test screen became the program's active window.
    void screenActivated();
    // The player acted on the menu screen, so coming back to the test screen starts the test
    // again.
    void playerVisitedMenu();
    // The program hid the test screen, so showing it again starts the test again.
    void screenHidden();

    // Restart, and the arrival of the player.
    void reset();
    // StartTest.
    void startTest();
    // A click on a card, or the key or press of the slot it lies in.
    void choose(Deal::Card card);
    void chooseSlot(int slot);
    // Exit.
    void exitProgram();

    // What the tick of Timer1 does, at once, without its delay: the deal the timer is armed for.
    // False, and nothing dealt, where it is not armed, as then no tick comes.
    bool dealNow();

signals:
    // The test went back to its start: nothing is counted and the instructions cover the cards.
    void testReset();
    // StartTest: the cards are uncovered and can be chosen.
    void cardsUncovered();
    // The texts of the result and of the current rating.
    void winsChanged(const QString &text);
    void percentChanged(const QString &text);
    // One card shows another picture.
    void cardTurned(Deal::Card card, const QPixmap &picture);
    // A choice was counted, worded and rated: its result and then the rating, as heard.
    void choiceRated(const QString &words);
    // The twentieth choice: the final rating is written, and Restart or Exit may follow.
    void testOver();
    // Every card lies in the slot of the record; with a picture, every card shows it.
    void cardsPlaced();
    void cardsDealt(const QPixmap &faceDown);
    // The test is over and the player goes back to the menu screen.
    void handedOver();
    void exitRequested();
    // A picture file could not be loaded, or a counter overflowed; the message names it.
    void failed(const QString &message);

private:
    [[nodiscard]] bool winnings();
    void Percentage();
    void CheckProgress();
    void Shuffle();
    void placeCards();
    void writeWins(const QString &text);

    // The picture file of that name, read afresh; empty where it failed, which is reported.
    std::optional<QPixmap> loadPicture(QLatin1String fileName);
    [[nodiscard]] bool turnOver(Deal::Card card, QLatin1String fileName);
    // Each counts, or reports the failure where a counter would pass its range.
    [[nodiscard]] bool countChoice();
    [[nodiscard]] bool countFind();
    void fail(const QString &message);

    TestProgress m_progress;
    std::unique_ptr<SlotDraws> m_slotDraws;
    PictureLoader *m_pictures;
    // The design positions until the first deal: the Queen leftmost.
    Deal::Slots m_slots{1, 2, 3};
    QString m_wins;
    QString m_percent;
    // The re-deal timer: armed by every choice, its tick deals once.
    QTimer *Timer1;
};
