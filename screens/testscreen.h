#pragma once

#include "rules/testprogress.h"

#include <QLatin1String>
#include <QMainWindow>
#include <QPixmap>

#include <memory>
#include <optional>

class Announcement;
class Card;
class PictureLoader;
class CardTable;
class QGroupBox;
class QLabel;
class QPushButton;
class QTimer;
class SlotDraws;

// The window in which the player takes the test: three cards in a row, twenty turns.
// Every time the player arrives at it from elsewhere in the program, the test starts again.
class TestScreen : public QMainWindow
{
    Q_OBJECT

public:
    // Its pictures come from the loader given, which outlives it.
    explicit TestScreen(PictureLoader *pictures, QWidget *parent = nullptr);
    ~TestScreen() override;

    const TestRecord &record() const { return m_progress.record(); }

    // Replaces where the deal takes its random numbers from.
    void setSlotDraws(std::unique_ptr<SlotDraws> draws);

    // The player acted on the menu screen, so coming back to the test screen starts the test
    // again.
    void playerVisitedMenu();

signals:
    // The test screen has hidden itself and hands the player back to the menu screen.
    void handedOver();
    void exitRequested();
    // A picture file could not be loaded, or a counter overflowed; the message names it.
    void failed(const QString &message);

protected:
    bool event(QEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void buildMenu();
    // Returns the instructions as one text.
    QString buildInstructions(QWidget *area);

    void reset();
    void startTest();
    void chooseQueen();
    void chooseJoker(Card *joker);
    [[nodiscard]] bool winnings();
    void Percentage();
    void CheckProgress();
    void Shuffle();
    void placeCards();
    void chooseSlot(int slot);
    // Tells a screen reader what the choice put on the screen.
    void announceResult();

    // The picture file of that name, read afresh; empty where it failed, which is reported.
    std::optional<QPixmap> loadPicture(QLatin1String fileName);
    [[nodiscard]] bool turnOver(Card *card, QLatin1String fileName);
    [[nodiscard]] bool counted(bool countedWithinRange);
    void fail(const QString &message);

    TestProgress m_progress;
    std::unique_ptr<SlotDraws> m_slotDraws;
    PictureLoader *m_pictures;

    QLabel *Percent = nullptr;
    QLabel *Wins = nullptr;
    CardTable *m_table = nullptr;
    Card *Queen = nullptr;
    Card *Joker1 = nullptr;
    Card *Joker2 = nullptr;
    QGroupBox *Frame1 = nullptr;
    QPushButton *Starttestbutton = nullptr;
    QPushButton *Restart = nullptr;
    QPushButton *Exitprog = nullptr;
    QTimer *Timer1 = nullptr;
    std::unique_ptr<Announcement> m_announcement;
};
