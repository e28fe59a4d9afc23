/*
 * Plays the game's logic through a TestMidend and checks what it records and what it signals.
 * init() builds a loader and a midend, scripts the draws of slots, connects the signals to m_shown
 * and only then reports the first arrival of the screen, so a test starts under the instructions.
 * play() turns a string of steps into calls on the midend; the tests then compare its record, its
 * timer and m_shown with what those steps should give. Pictures are told apart by their pixels,
 * against three images read once in initTestCase().
 */
#include "midend/testmidend.h"
#include "pictures/picturefile.h"
#include "pictures/pictureloader.h"
#include "testsupport/gameexecutable.h"
#include "testsupport/scripteddraws.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <array>
#include <memory>

namespace {

// What a screen would show, kept from the midend's signals alone: no widget is made.
struct Shown
{
    bool instructions = false;
    bool testOver = false;
    QString wins;
    QString percent;
    // Indexed by the card, not by the slot it lies in. They start as "back" without a signal
    // having said so; only cardTurned and cardsDealt change them.
    std::array<QString, Deal::slotCount> faces{"back", "back", "back"};
    // Counts cardsDealt alone. The placing at the first StartTest comes as cardsPlaced and leaves
    // this at 0.
    int deals = 0;
    int handOvers = 0;
    // Runs on over a reset, which clears the two texts but not this list: 20 choices, a restart
    // and one more choice make 21.
    QStringList heard;
    QStringList failures;
};

// One game: the steps played, and what the record and a screen show after them.
struct Game
{
    // Each field has a default, so a row names only what differs from a game in which nothing was
    // taken. The names in a row must keep the order of the fields here, as designated initialisers
    // require.
    QString steps{};
    int finds = 0;
    // Attempts too.
    int turns = 0;
    QString wins{};
    QString percent{};
    // The faces of Queen, Joker1 and Joker2.
    QString faces = QStringLiteral("back back back");
    bool instructions = false;
    bool testOver = false;
    int handOvers = 0;
    // The results heard.
    int heard = 0;
    // Timer1 is armed.
    bool dealDue = false;
};

}

// Lets addColumn and QFETCH carry a Game in a QVariant. The macro has to stand outside any
// namespace, hence after the one that holds Game is closed.
Q_DECLARE_METATYPE(Game)

class TestMidendPlay : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    // Qt Test calls init() and cleanup() around each row of a data-driven test, not once per
    // function, so no row sees the record or the timer of the one before.
    void init();
    void cleanup();

    void setsUpTheRedealTimer();
    void playsAGame_data();
    void playsAGame();
    void anIgnoredChoiceLeavesTheDealWhereItWas();
    void dealsIntoTheDrawnSlots();
    void choosesByTheSlotTheCardLiesIn();
    void dealsAfterAResetWithinTheDelay_data();
    void dealsAfterAResetWithinTheDelay();
    void failsAtFirstUseAfterCountingTheTurn_data();
    void failsAtFirstUseAfterCountingTheTurn();

private:
    // Plays the steps, separated by spaces: "start", "restart", "Q", "J1" and "J2" (a click on
    // that card), "k1" to "k3" (the key of that slot), "deal" (the deal the re-deal timer is
    // armed for, at once), "menu" (the player acts on the menu screen and comes back), "focus"
    // (the focus alone goes to the menu screen and back), "hide" (the program hides the screen,
    // which is shown again).
    void play(const QString &steps);
    // Looks the timer up among the midend's children by its object name, so that name is part of
    // what these tests depend on.
    QTimer *timer() const { return m_midend->findChild<QTimer *>(QStringLiteral("Timer1")); }
    QString faceOf(const QPixmap &picture) const;

    // Declared before the midend, which is handed a bare pointer to it: members go in reverse
    // order, so the loader outlives the midend even where cleanup() did not run.
    std::unique_ptr<PictureLoader> m_pictures;
    std::unique_ptr<TestMidend> m_midend;
    // Not owned: the midend holds the draws. It may be read only until other draws are set or the
    // midend goes.
    ScriptedDraws *m_draws = nullptr;
    Shown m_shown;
    QImage m_find;
    QImage m_miss;
    QImage m_faceDown;
};

void TestMidendPlay::initTestCase()
{
    // The expected ratings, such as 33.33, are written with a decimal point, so the locale is
    // fixed here and not taken from the machine the test runs on.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // Read straight with QImage and not through the PictureLoader, so that faceOf() measures what
    // the midend delivers against a separate reading of the same files.
    m_find = QImage(PictureFile::inProgramFolder(PictureFile::find));
    m_miss = QImage(PictureFile::inProgramFolder(PictureFile::miss));
    m_faceDown = QImage(PictureFile::inProgramFolder(PictureFile::faceDown));
    QVERIFY(!m_find.isNull() && !m_miss.isNull() && !m_faceDown.isNull());
}

void TestMidendPlay::init()
{
    // A new loader too, so that no picture decoded in an earlier row is at hand. The test that
    // moves a file away needs its first use to go to the disk.
    m_pictures = std::make_unique<PictureLoader>(gameExecutable());
    m_midend = std::make_unique<TestMidend>(m_pictures.get());
    // StartTest places the cards where they were laid out, then the deals follow.
    auto draws = std::make_unique<ScriptedDraws>(std::vector<Deal::Slots>{{1, 2, 3}, {3, 1, 2}, {2, 3, 1}});
    // Taken before the move below, which leaves draws empty.
    m_draws = draws.get();
    m_midend->setSlotDraws(std::move(draws));
    // The test object lives through the whole run, so what the last row showed has to be wiped by
    // hand.
    m_shown = {};

    TestMidend *midend = m_midend.get();
    // Connected before the screenActivated() at the end of init(), or the testReset of that first
    // arrival would be missed and instructions would stay false. The faces and the counts are left
    // alone here: a reset neither turns a card nor deals.
    connect(midend, &TestMidend::testReset, this, [this] {
        m_shown.instructions = true;
        m_shown.testOver = false;
        m_shown.wins.clear();
        m_shown.percent.clear();
    });
    connect(midend, &TestMidend::cardsUncovered, this, [this] { m_shown.instructions = false; });
    connect(midend, &TestMidend::winsChanged, this, [this](const QString &text) { m_shown.wins = text; });
    connect(midend, &TestMidend::percentChanged, this, [this](const QString &text) { m_shown.percent = text; });
    connect(midend, &TestMidend::testOver, this, [this] { m_shown.testOver = true; });
    connect(midend, &TestMidend::cardTurned, this, [this](Deal::Card card, const QPixmap &picture) {
        m_shown.faces[card] = faceOf(picture);
    });
    // A deal brings one picture for all the cards, so the three faces are filled from it at once.
    connect(midend, &TestMidend::cardsDealt, this, [this](const QPixmap &faceDown) {
        ++m_shown.deals;
        m_shown.faces.fill(faceOf(faceDown));
    });
    connect(midend, &TestMidend::choiceRated, this, [this](const QString &words) { m_shown.heard << words; });
    connect(midend, &TestMidend::handedOver, this, [this] { ++m_shown.handOvers; });
    connect(midend, &TestMidend::failed, this, [this](const QString &message) { m_shown.failures << message; });

    // The test screen is shown for the first time.
    m_midend->screenActivated();
}

void TestMidendPlay::cleanup()
{
    // The midend goes before the loader it was given, and the draws go with the midend, so m_draws
    // is cleared as well.
    m_midend.reset();
    m_pictures.reset();
    m_draws = nullptr;
}

// Names a picture by comparing whole images. A picture that matches none of the three gives
// "other", which no row expects, so the comparison of the faces fails and prints it.
QString TestMidendPlay::faceOf(const QPixmap &picture) const
{
    // Two QImages of different formats are unequal even where their pixels look the same, and a
    // trip through QPixmap can change the format. All is therefore brought to the format of
    // m_find; m_miss is compared as it was read, so both faces must decode to one format.
    const QImage image = picture.toImage().convertToFormat(m_find.format());
    if (image == m_find)
        return QStringLiteral("find");
    if (image == m_miss)
        return QStringLiteral("miss");
    if (image == m_faceDown.convertToFormat(m_find.format()))
        return QStringLiteral("back");
    return QStringLiteral("other");
}

// A step that cannot be carried out ends the program with qFatal. A QVERIFY in here would only
// return from play(), and the test would go on with a game that was not played as written.
void TestMidendPlay::play(const QString &steps)
{
    const QStringList list = steps.split(u' ', Qt::SkipEmptyParts);
    for (const QString &step : list) {
        if (step == QLatin1String("start")) {
            m_midend->startTest();
        } else if (step == QLatin1String("restart")) {
            m_midend->reset();
        } else if (step == QLatin1String("Q")) {
            m_midend->choose(Deal::Queen);
        } else if (step == QLatin1String("J1")) {
            m_midend->choose(Deal::Joker1);
        } else if (step == QLatin1String("J2")) {
            m_midend->choose(Deal::Joker2);
        } else if (step.startsWith(u'k')) {
            // "k3" gives 3. The number is passed on unchecked, so that "k0" and "k4" can try slots
            // that do not exist.
            m_midend->chooseSlot(step.mid(1).toInt());
        } else if (step == QLatin1String("deal")) {
            // Does not wait for the timer: the deal is carried out at once, which lets a row play
            // 20 turns without 20 delays of 750 ms.
            if (!m_midend->dealNow())
                qFatal("no deal is due");
        } else if (step == QLatin1String("menu")) {
            // The visit has to be reported before the arrival. The arrival alone is what "focus"
            // plays, and that one is expected to keep the game going.
            m_midend->playerVisitedMenu();
            m_midend->screenActivated();
        } else if (step == QLatin1String("focus")) {
            m_midend->screenActivated();
        } else if (step == QLatin1String("hide")) {
            // Hiding and arriving again resets the test as a visit to the menu does, though the
            // player did nothing there.
            m_midend->screenHidden();
            m_midend->screenActivated();
        } else {
            qFatal("no step %s", qPrintable(step));
        }
    }
}

namespace {

// Joins without a space at either end: "J1 deal" twice gives "J1 deal J1 deal". Callers add the
// spaces around it.
QString repeated(const QString &turn, int times)
{
    QStringList turns;
    for (int i = 0; i < times; ++i)
        turns << turn;
    return turns.join(u' ');
}

// A miss tells the finds so far as well: missText(1, 3) is what a miss on the third turn shows
// after one find. The line ends are \r\n, and are compared as such.
QString missText(int finds, int attempts)
{
    return QStringLiteral("You failed to locate the Perp.\r\nSo far you have found the Perp %1 times.\r\n"
                          "You have made %2 attempts to find the Perp.").arg(finds).arg(attempts);
}

QString findText(int finds, int attempts)
{
    return QStringLiteral("You have found the Perp %1 times.\r\nYou have made %2 attempts to find the Perp.")
        .arg(finds).arg(attempts);
}

// Takes the figure as text and does not work it out, so that the midend's rounding is tested: 1 of
// 3 must read 33.33 and 2 of 3 must read 66.67.
QString rating(const char *figure)
{
    return QStringLiteral("Your current vlo rating is %1%").arg(QLatin1String(figure));
}

}

void TestMidendPlay::setsUpTheRedealTimer()
{
    // The midend of init() has seen its screen's first arrival.
    QVERIFY(m_shown.instructions);
    // The arrival in init() has disarmed the timer. Without that, a deal would come 750 ms after
    // the screen was first shown, with no choice made.
    QVERIFY(!timer()->isActive());
    // The design positions: the Queen leftmost.
    QCOMPARE(m_midend->cardSlots(), (Deal::Slots{1, 2, 3}));

    // Created armed; the arrival that follows the first showing disarms it before it ticks.
    const TestMidend fresh(m_pictures.get());
    // This second midend gets no screenActivated(), so its timer is still as the constructor left
    // it.
    const auto *armed = fresh.findChild<QTimer *>(QStringLiteral("Timer1"));
    QVERIFY(armed->isActive());
    QCOMPARE(armed->interval(), 750);
    QCOMPARE(armed->timerType(), Qt::PreciseTimer);
    QVERIFY(armed->isSingleShot());
}

void TestMidendPlay::playsAGame_data()
{
    QTest::addColumn<Game>("game");

    // Neither a click nor a key counts before StartTest: the record stays at 0, nothing is heard
    // and no deal is armed.
    QTest::newRow("nothing taken under the instructions") << Game{.steps = "Q J1 k1", .instructions = true};
    // No "deal" step follows, so the card still shows its face and the timer is armed. The rows
    // below that end in a choice expect dealDue for the same reason.
    QTest::newRow("a find") << Game{.steps = "start Q", .finds = 1, .turns = 1, .wins = findText(1, 1),
                                    .percent = rating("100"), .faces = "find back back", .heard = 1, .dealDue = true};
    QTest::newRow("a miss") << Game{.steps = "start J1", .turns = 1, .wins = missText(0, 1), .percent = rating("0"),
                                    .faces = "back miss back", .heard = 1, .dealDue = true};
    QTest::newRow("the other miss") << Game{.steps = "start J2", .turns = 1, .wins = missText(0, 1),
                                            .percent = rating("0"), .faces = "back back miss", .heard = 1,
                                            .dealDue = true};
    // While a card shows its face, until its deal, no choice is taken and the deal stays due.
    QTest::newRow("the turned Queen") << Game{.steps = "start Q Q", .finds = 1, .turns = 1, .wins = findText(1, 1),
                                              .percent = rating("100"), .faces = "find back back", .heard = 1,
                                              .dealDue = true};
    QTest::newRow("a Joker after the Queen") << Game{.steps = "start Q J2", .finds = 1, .turns = 1,
                                                     .wins = findText(1, 1), .percent = rating("100"),
                                                     .faces = "find back back", .heard = 1, .dealDue = true};
    QTest::newRow("the Queen after a Joker") << Game{.steps = "start J1 Q", .turns = 1, .wins = missText(0, 1),
                                                     .percent = rating("0"), .faces = "back miss back", .heard = 1,
                                                     .dealDue = true};
    QTest::newRow("the turned Joker") << Game{.steps = "start J1 J1", .turns = 1, .wins = missText(0, 1),
                                              .percent = rating("0"), .faces = "back miss back", .heard = 1,
                                              .dealDue = true};
    QTest::newRow("the other Joker") << Game{.steps = "start J1 J2", .turns = 1, .wins = missText(0, 1),
                                             .percent = rating("0"), .faces = "back miss back", .heard = 1,
                                             .dealDue = true};
    // Only J1 is counted. J2 and Q fall within the delay, and the single deal of the row clears
    // the way for the next choice.
    QTest::newRow("one deal for the choices within the delay")
        << Game{.steps = "start J1 J2 Q deal", .turns = 1, .wins = missText(0, 1), .percent = rating("0"), .heard = 1};
    QTest::newRow("the deal turns every card face down")
        << Game{.steps = "start Q deal", .finds = 1, .turns = 1, .wins = findText(1, 1), .percent = rating("100"),
                .heard = 1};
    QTest::newRow("one in three") << Game{.steps = "start J1 deal Q deal J2 deal", .finds = 1, .turns = 3,
                                          .wins = missText(1, 3), .percent = rating("33.33"), .heard = 3};
    QTest::newRow("two in three") << Game{.steps = "start Q deal J2 deal Q", .finds = 2, .turns = 3,
                                          .wins = findText(2, 3), .percent = rating("66.67"),
                                          .faces = "find back back", .heard = 3, .dealDue = true};
    QTest::newRow("the Queen twice") << Game{.steps = "start Q deal Q", .finds = 2, .turns = 2, .wins = findText(2, 2),
                                             .percent = rating("100"), .faces = "find back back", .heard = 2,
                                             .dealDue = true};
    QTest::newRow("a Joker twice") << Game{.steps = "start J1 deal J1", .turns = 2, .wins = missText(0, 2),
                                           .percent = rating("0"), .faces = "back miss back", .heard = 2,
                                           .dealDue = true};
    // The last turn that still gets the running text: 18 misses and one find make 1 of 19, or
    // 5.26%. One turn later the final rating takes its place.
    QTest::newRow("the 19th choice") << Game{.steps = "start " + repeated("J1 deal", 18) + " Q", .finds = 1,
                                             .turns = 19, .wins = findText(1, 19), .percent = rating("5.26"),
                                             .faces = "find back back", .heard = 19, .dealDue = true};
    // Six finds so far; the twentieth choice makes seven.
    QTest::newRow("the 20th choice, a find")
        << Game{.steps = "start " + repeated("J2 deal J2 deal Q deal", 6) + " J2 deal Q", .finds = 7, .turns = 20,
                .wins = "Your final vlo rating is 35%", .percent = rating("35"), .faces = "find back back",
                .testOver = true, .heard = 20, .dealDue = true};
    // 19 misses and J2 make 20. The final words replace the running text in wins, while percent
    // keeps its usual wording.
    QTest::newRow("the 20th choice, a miss")
        << Game{.steps = "start " + repeated("J1 deal", 19) + " J2", .turns = 20, .wins = "Your final vlo rating is 0%",
                .percent = rating("0"), .faces = "back back miss", .testOver = true, .heard = 20, .dealDue = true};
    // The 21st choice is still counted and its card turned, giving 1 of 21 or 4.76%, but its
    // result is not heard, so heard stays at 20. testOver stays set, since only a reset clears it.
    QTest::newRow("the 21st choice hands over")
        << Game{.steps = "start " + repeated("J1 deal", 20) + " Q", .finds = 1, .turns = 21, .wins = findText(1, 21),
                .percent = rating("4.76"), .faces = "find back back", .testOver = true, .handOvers = 1, .heard = 20,
                .dealDue = true};
    // Handing over does not disarm the timer: the deal still comes and turns the Queen back, while
    // the record and both texts stay.
    QTest::newRow("the deal after the hand-over, on the hidden screen")
        << Game{.steps = "start " + repeated("J1 deal", 20) + " Q deal", .finds = 1, .turns = 21,
                .wins = findText(1, 21), .percent = rating("4.76"), .testOver = true, .handOvers = 1, .heard = 20};
    // The reset empties both texts and the record. The faces are "back" because the 20th deal was
    // played before the restart, not because the reset turned them.
    QTest::newRow("Restart after the 20th choice")
        << Game{.steps = "start " + repeated("J1 deal", 20) + " restart", .instructions = true, .heard = 20};
    QTest::newRow("Restart, then a new test")
        << Game{.steps = "start " + repeated("J1 deal", 20) + " restart start Q", .finds = 1, .turns = 1,
                .wins = findText(1, 1), .percent = rating("100"), .faces = "find back back", .heard = 21,
                .dealDue = true};
    QTest::newRow("back from the menu after acting on it")
        << Game{.steps = "start Q deal J1 deal menu", .instructions = true, .heard = 2};
    // Differs from the row above in its last step only. The game goes on with 1 find in 2 turns,
    // where the visit to the menu started over.
    QTest::newRow("the focus alone to the menu and back")
        << Game{.steps = "start Q deal J1 deal focus", .finds = 1, .turns = 2, .wins = missText(1, 2),
                .percent = rating("50"), .heard = 2};
    QTest::newRow("shown again by the program") << Game{.steps = "start Q deal hide", .instructions = true, .heard = 1};
    // The 21 rounds leave 20 results heard, as the last one hands over in silence; J2 in the new
    // test is the 21st. handOvers stays at 1, since a new test does not take it back.
    QTest::newRow("after the hand-over, the menu's training button")
        << Game{.steps = "start " + repeated("J1 deal", 21) + " menu start J2", .turns = 1, .wins = missText(0, 1),
                .percent = rating("0"), .faces = "back back miss", .handOvers = 1, .heard = 21, .dealDue = true};
}

void TestMidendPlay::playsAGame()
{
    QFETCH(Game, game);

    play(game.steps);
    QCOMPARE(m_midend->record().Finds, game.finds);
    QCOMPARE(m_midend->record().Turns, game.turns);
    // Attempts are expected to advance with the turns in all these games, so one number of the row
    // serves both.
    QCOMPARE(m_midend->record().Attempts, game.turns);
    QCOMPARE(m_shown.wins, game.wins);
    QCOMPARE(m_shown.percent, game.percent);
    // Joined in the order of Deal::Card, Queen first, whatever slots the cards lie in by then.
    QCOMPARE(QStringList(m_shown.faces.begin(), m_shown.faces.end()).join(u' '), game.faces);
    QCOMPARE(m_shown.instructions, game.instructions);
    QCOMPARE(m_shown.testOver, game.testOver);
    QCOMPARE(m_shown.handOvers, game.handOvers);
    QCOMPARE(m_shown.heard.size(), game.heard);
    // The result and then the rating are heard; nothing once the screen has handed over.
    if (game.heard > 0 && game.handOvers == 0 && !game.instructions)
        QCOMPARE(m_shown.heard.last(), QString(game.wins + u' ' + game.percent));
    // Each deal step dealt once, and nothing else dealt.
    QCOMPARE(m_shown.deals, int(game.steps.count(QStringLiteral("deal"))));
    QCOMPARE(timer()->isActive(), game.dealDue);
    QVERIFY(m_shown.failures.isEmpty());
}

// Shows that an ignored choice does not start the delay again, by reading how much of it is left
// before and after.
void TestMidendPlay::anIgnoredChoiceLeavesTheDealWhereItWas()
{
    play("start Q");
    // Lets some of the delay pass. With about 700 ms left, a timer armed anew would stand out by
    // reading close to 750 again; without the wait the two could not be told apart.
    QTest::qWait(50);
    const int remaining = timer()->remainingTime();
    QVERIFY2(remaining < 750, qPrintable(QString::number(remaining)));
    play("J1");
    QCOMPARE(m_midend->record().Turns, 1);
    // Not armed again: the deal comes when the choice set it to.
    QVERIFY2(timer()->remainingTime() <= remaining, qPrintable(QString::number(timer()->remainingTime())));
}

void TestMidendPlay::dealsIntoTheDrawnSlots()
{
    QSignalSpy placed(m_midend.get(), &TestMidend::cardsPlaced);
    // init()'s draws are about to be replaced, and the pointer would be left on draws the midend
    // no longer uses.
    m_draws = nullptr;
    // One draw for StartTest and one for the deal. The numbers are slots in the order of the
    // cards: {2, 3, 1} puts the Queen in 2, Joker1 in 3 and Joker2 in 1.
    auto draws = std::make_unique<ScriptedDraws>(std::vector<Deal::Slots>{{2, 3, 1}, {3, 1, 2}});
    ScriptedDraws *scripted = draws.get();
    m_midend->setSlotDraws(std::move(draws));

    // The first StartTest of a screen places the cards in drawn slots, keeping their pictures.
    play("start");
    QCOMPARE(placed.size(), 1);
    QCOMPARE(m_shown.deals, 0);
    QCOMPARE(m_midend->cardSlots(), (Deal::Slots{2, 3, 1}));
    play("J1 deal");
    QCOMPARE(scripted->dealt(), std::size_t(2));
    QCOMPARE(m_shown.deals, 1);
    QCOMPARE(m_midend->cardSlots(), (Deal::Slots{3, 1, 2}));
    // cardInSlot() and slotOf() must undo each other. After {3, 1, 2} slot 1 holds Joker1, and
    // Joker1 must give slot 1 back.
    for (int slot = 1; slot <= Deal::slotCount; ++slot)
        QCOMPARE(m_midend->slotOf(m_midend->cardInSlot(slot)), slot);

    // Later tests start from the slots of the last deal.
    play("restart start");
    // Still one placing: the second StartTest neither drew nor moved a card, so the Queen remains
    // in slot 3.
    QCOMPARE(placed.size(), 1);
    QCOMPARE(m_midend->cardSlots(), (Deal::Slots{3, 1, 2}));
}

void TestMidendPlay::choosesByTheSlotTheCardLiesIn()
{
    // Placed in 1, 2, 3, then dealt {3, 1, 2}: the Queen lies in slot 3.
    play("start k1");
    QCOMPARE(m_shown.faces[Deal::Queen], QStringLiteral("find"));
    // The deal moves the Queen to slot 3, so the key that found her a turn ago now turns Joker1.
    play("deal k1");
    QCOMPARE(m_shown.faces[Deal::Joker1], QStringLiteral("miss"));
    // The third draw, {2, 3, 1}, has put Joker1 in slot 3. That makes two misses after the one
    // find.
    play("deal k3");
    QCOMPARE(m_midend->record().Finds, 1);
    QCOMPARE(m_midend->record().Turns, 3);
    // No slot beyond the three.
    play("deal k0 k4");
    QCOMPARE(m_midend->record().Turns, 3);
}

void TestMidendPlay::dealsAfterAResetWithinTheDelay_data()
{
    QTest::addColumn<QString>("steps");

    // Both rows end their play with Q and leave out the "deal", so that the reset falls while the
    // Queen shows her face and the timer is armed.
    QTest::newRow("Restart just after the 20th choice") << "start " + repeated("J1 deal", 19) + " Q restart";
    QTest::newRow("to the menu and back just after a choice") << QStringLiteral("start J1 deal J2 deal Q menu");
}

void TestMidendPlay::dealsAfterAResetWithinTheDelay()
{
    QFETCH(QString, steps);

    play(steps);
    QVERIFY(m_shown.instructions);
    QCOMPARE(m_midend->record().Turns, 0);
    // The Queen still shows the Perp, behind the instructions, until the deal that was due.
    QCOMPARE(m_shown.faces[Deal::Queen], QStringLiteral("find"));
    // Counted first, because the row has already dealt 19 or 2 times. The wait below runs the
    // event loop and lets the timer itself fire; 2000 ms leave room for the 750 of the delay.
    const int deals = m_shown.deals;
    QTRY_COMPARE_WITH_TIMEOUT(m_shown.deals, deals + 1, 2000);
    QVERIFY(m_shown.instructions);
    QCOMPARE(QStringList(m_shown.faces.begin(), m_shown.faces.end()).join(u' '), QStringLiteral("back back back"));

    // The late deal has to free the cards again: a choice in the new test is taken and counted as
    // its first turn.
    play("start J2");
    QCOMPARE(m_midend->record().Turns, 1);
}

void TestMidendPlay::failsAtFirstUseAfterCountingTheTurn_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("steps");
    QTest::addColumn<bool>("atTheDeal");

    QTest::newRow("find picture") << QString(PictureFile::find) << "start Q" << false;
    QTest::newRow("miss picture") << QString(PictureFile::miss) << "start J2" << false;
    // J1 needs only the picture of a miss, so the choice succeeds and the absent file shows at the
    // deal.
    QTest::newRow("face-down picture") << QString(PictureFile::faceDown) << "start J1" << true;
}

void TestMidendPlay::failsAtFirstUseAfterCountingTheTurn()
{
    QFETCH(QString, file);
    QFETCH(QString, steps);
    QFETCH(bool, atTheDeal);

    const QString path = PictureFile::inProgramFolder(file);
    // Moved aside and not deleted, as the other tests need the file. The guard puts it back even
    // when a QVERIFY or QCOMPARE leaves the function early.
    const QString aside = path + QStringLiteral(".aside");
    QVERIFY(QFile::rename(path, aside));
    const auto restore = qScopeGuard([&] { QFile::rename(aside, path); });

    play(steps);
    QCOMPARE(m_midend->record().Turns, 1);
    QCOMPARE(m_midend->record().Attempts, 1);
    if (atTheDeal) {
        QVERIFY(m_shown.failures.isEmpty());
        QCOMPARE(m_shown.faces[Deal::Joker1], QStringLiteral("miss"));
        // The deal is still due, or play() would end the program; it then fails on the face-down
        // picture. One draw is on the count by now, the one StartTest made.
        play("deal");
        // The deal failed before it drew or turned a card.
        QCOMPARE(m_draws->dealt(), std::size_t(1));
        QCOMPARE(m_shown.faces[Deal::Joker1], QStringLiteral("miss"));
    } else {
        // The card was not turned and nothing of the choice was written or heard.
        QCOMPARE(QStringList(m_shown.faces.begin(), m_shown.faces.end()).join(u' '), QStringLiteral("back back back"));
        QCOMPARE(m_shown.wins, QString());
        QVERIFY(m_shown.heard.isEmpty());
    }
    // Compared as a whole list, so the failure must be told exactly once.
    QCOMPARE(m_shown.failures,
             QStringList{QStringLiteral("Cannot load the picture \"%1\": the file was not found.").arg(QDir::toNativeSeparators(path))});
    // A failed choice arms no deal, and a failed deal is not tried again.
    QVERIFY(!timer()->isActive());
}

// The cards are QPixmaps, which need a GUI application object, so the guiless main would not do.
QTEST_MAIN(TestMidendPlay)
#include "tst_midend.moc"
