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
    bool finalButtons = false;
    QString wins;
    QString percent;
    std::array<QString, Deal::slotCount> faces{"back", "back", "back"};
    int deals = 0;
    int handOvers = 0;
    QStringList heard;
    QStringList failures;
};

}

class TestMidendPlay : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void playsAGame_data();
    void playsAGame();
    void showsOnlyTheInstructionsOnArrival();
    void dealsIntoTheDrawnSlots();
    void choosesByTheSlotTheCardLiesIn();
    void dealsAfterAResetWithinTheDelay_data();
    void dealsAfterAResetWithinTheDelay();
    void failsAtFirstUseAfterCountingTheTurn_data();
    void failsAtFirstUseAfterCountingTheTurn();

private:
    // Plays the steps, separated by spaces: "start", "restart", "Q", "J1" and "J2" (a click on
    // that card), "k1" to "k3" (the key of that slot), "tick" (the re-deal timer's tick), "menu"
    // (the player acts on the menu screen and comes back), "focus" (the focus alone goes to the
    // menu screen and back), "hide" (the program hides the screen, which is shown again).
    void play(const QString &steps);
    QTimer *timer() const { return m_midend->findChild<QTimer *>(QStringLiteral("Timer1")); }
    QString faceOf(const QPixmap &picture) const;

    std::unique_ptr<PictureLoader> m_pictures;
    std::unique_ptr<TestMidend> m_midend;
    ScriptedDraws *m_draws = nullptr;
    Shown m_shown;
    QImage m_find;
    QImage m_miss;
    QImage m_faceDown;
};

void TestMidendPlay::initTestCase()
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    m_find = QImage(PictureFile::inProgramFolder(PictureFile::find));
    m_miss = QImage(PictureFile::inProgramFolder(PictureFile::miss));
    m_faceDown = QImage(PictureFile::inProgramFolder(PictureFile::faceDown));
    QVERIFY(!m_find.isNull() && !m_miss.isNull() && !m_faceDown.isNull());
}

void TestMidendPlay::init()
{
    m_pictures = std::make_unique<PictureLoader>(gameExecutable());
    m_midend = std::make_unique<TestMidend>(m_pictures.get());
    // StartTest places the cards where they were laid out, then the deals follow.
    auto draws = std::make_unique<ScriptedDraws>(std::vector<Deal::Slots>{{1, 2, 3}, {3, 1, 2}, {2, 3, 1}});
    m_draws = draws.get();
    m_midend->setSlotDraws(std::move(draws));
    m_shown = {};

    TestMidend *midend = m_midend.get();
    connect(midend, &TestMidend::testReset, this, [this] {
        m_shown.instructions = true;
        m_shown.finalButtons = false;
        m_shown.wins.clear();
        m_shown.percent.clear();
    });
    connect(midend, &TestMidend::cardsUncovered, this, [this] { m_shown.instructions = false; });
    connect(midend, &TestMidend::winsChanged, this, [this](const QString &text) { m_shown.wins = text; });
    connect(midend, &TestMidend::percentChanged, this, [this](const QString &text) { m_shown.percent = text; });
    connect(midend, &TestMidend::testOver, this, [this] { m_shown.finalButtons = true; });
    connect(midend, &TestMidend::cardTurned, this, [this](Deal::Card card, const QPixmap &picture) {
        m_shown.faces[card] = faceOf(picture);
    });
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
    m_midend.reset();
    m_pictures.reset();
    m_draws = nullptr;
}

QString TestMidendPlay::faceOf(const QPixmap &picture) const
{
    const QImage image = picture.toImage().convertToFormat(m_find.format());
    if (image == m_find)
        return QStringLiteral("find");
    if (image == m_miss)
        return QStringLiteral("miss");
    if (image == m_faceDown.convertToFormat(m_find.format()))
        return QStringLiteral("back");
    return QStringLiteral("other");
}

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
            m_midend->chooseSlot(step.mid(1).toInt());
        } else if (step == QLatin1String("tick")) {
            if (!m_midend->dealNow())
                qFatal("no deal is due");
        } else if (step == QLatin1String("menu")) {
            m_midend->playerVisitedMenu();
            m_midend->screenActivated();
        } else if (step == QLatin1String("focus")) {
            m_midend->screenActivated();
        } else if (step == QLatin1String("hide")) {
            m_midend->screenHidden();
            m_midend->screenActivated();
        } else {
            qFatal("no step %s", qPrintable(step));
        }
    }
}

namespace {

QString repeated(const QString &turn, int times)
{
    QStringList turns;
    for (int i = 0; i < times; ++i)
        turns << turn;
    return turns.join(u' ');
}

const QString missOfOne = QStringLiteral("You failed to locate the Perp.\r\nSo far you have found the Perp 0 times.\r\n"
                                         "You have made 1 attempts to find the Perp.");
const QString findOfOne = QStringLiteral("You have found the Perp 1 times.\r\nYou have made 1 attempts to find the Perp.");

}

void TestMidendPlay::playsAGame_data()
{
    QTest::addColumn<QString>("steps");
    QTest::addColumn<int>("finds");
    QTest::addColumn<int>("turns");
    QTest::addColumn<QString>("wins");
    QTest::addColumn<QString>("percent");
    // The faces of Queen, Joker1 and Joker2.
    QTest::addColumn<QString>("faces");
    QTest::addColumn<bool>("instructions");
    QTest::addColumn<bool>("finalButtons");
    QTest::addColumn<int>("handOvers");
    QTest::addColumn<int>("heard");
    QTest::addColumn<bool>("dealDue");

    QTest::newRow("nothing taken under the instructions")
        << "Q J1 k1" << 0 << 0 << "" << "" << "back back back" << true << false << 0 << 0 << false;
    QTest::newRow("a find") << "start Q" << 1 << 1 << findOfOne << "Your current vlo rating is 100%"
                            << "find back back" << false << false << 0 << 1 << true;
    QTest::newRow("a miss") << "start J1" << 0 << 1 << missOfOne << "Your current vlo rating is 0%"
                            << "back miss back" << false << false << 0 << 1 << true;
    QTest::newRow("the other miss") << "start J2" << 0 << 1 << missOfOne << "Your current vlo rating is 0%"
                                    << "back back miss" << false << false << 0 << 1 << true;
    QTest::newRow("no choice while a card shows its face")
        << "start J1 Q J2 J1" << 0 << 1 << missOfOne << "Your current vlo rating is 0%" << "back miss back"
        << false << false << 0 << 1 << true;
    QTest::newRow("the deal turns every card face down")
        << "start Q tick" << 1 << 1 << findOfOne << "Your current vlo rating is 100%" << "back back back"
        << false << false << 0 << 1 << false;
    QTest::newRow("one in three")
        << "start J1 tick Q tick J2 tick" << 1 << 3
        << "You failed to locate the Perp.\r\nSo far you have found the Perp 1 times.\r\n"
           "You have made 3 attempts to find the Perp."
        << "Your current vlo rating is 33.33%" << "back back back" << false << false << 0 << 3 << false;
    QTest::newRow("the 19th choice")
        << "start " + repeated("J1 tick", 18) + " Q" << 1 << 19
        << "You have found the Perp 1 times.\r\nYou have made 19 attempts to find the Perp."
        << "Your current vlo rating is 5.26%" << "find back back" << false << false << 0 << 19 << true;
    // Six finds so far; the twentieth choice makes seven.
    QTest::newRow("the 20th choice, a find")
        << "start " + repeated("J2 tick J2 tick Q tick", 6) + " J2 tick Q" << 7 << 20
        << "Your final vlo rating is 35%" << "Your current vlo rating is 35%" << "find back back" << false << true
        << 0 << 20 << true;
    QTest::newRow("the 20th choice, a miss")
        << "start " + repeated("J1 tick", 19) + " J2" << 0 << 20 << "Your final vlo rating is 0%"
        << "Your current vlo rating is 0%" << "back back miss" << false << true << 0 << 20 << true;
    QTest::newRow("the 21st choice hands over")
        << "start " + repeated("J1 tick", 20) + " Q" << 1 << 21 << "You have found the Perp 1 times.\r\n"
                                                               "You have made 21 attempts to find the Perp."
        << "Your current vlo rating is 4.76%" << "find back back" << false << true << 1 << 20 << true;
    QTest::newRow("Restart after the 20th choice")
        << "start " + repeated("J1 tick", 20) + " restart" << 0 << 0 << "" << "" << "back back back" << true
        << false << 0 << 20 << false;
    QTest::newRow("Restart, then a new test")
        << "start " + repeated("J1 tick", 20) + " restart start Q" << 1 << 1 << findOfOne
        << "Your current vlo rating is 100%" << "find back back" << false << false << 0 << 21 << true;
    QTest::newRow("back from the menu after acting on it")
        << "start Q tick J1 tick menu" << 0 << 0 << "" << "" << "back back back" << true << false << 0 << 2
        << false;
    QTest::newRow("the focus alone to the menu and back")
        << "start Q tick J1 tick focus" << 1 << 2
        << "You failed to locate the Perp.\r\nSo far you have found the Perp 1 times.\r\n"
           "You have made 2 attempts to find the Perp."
        << "Your current vlo rating is 50%" << "back back back" << false << false << 0 << 2 << false;
    QTest::newRow("shown again by the program")
        << "start Q tick hide" << 0 << 0 << "" << "" << "back back back" << true << false << 0 << 1 << false;
    QTest::newRow("after the hand-over, the menu's training button")
        << "start " + repeated("J1 tick", 21) + " menu start J2" << 0 << 1 << missOfOne
        << "Your current vlo rating is 0%" << "back back miss" << false << false << 1 << 21 << true;
}

void TestMidendPlay::playsAGame()
{
    QFETCH(QString, steps);
    QFETCH(int, finds);
    QFETCH(int, turns);
    QFETCH(QString, wins);
    QFETCH(QString, percent);
    QFETCH(QString, faces);
    QFETCH(bool, instructions);
    QFETCH(bool, finalButtons);
    QFETCH(int, handOvers);
    QFETCH(int, heard);
    QFETCH(bool, dealDue);

    play(steps);
    QCOMPARE(m_midend->record().Finds, finds);
    QCOMPARE(m_midend->record().Turns, turns);
    QCOMPARE(m_midend->record().Attempts, turns);
    QCOMPARE(m_shown.wins, wins);
    QCOMPARE(m_shown.percent, percent);
    QCOMPARE(QStringList(m_shown.faces.begin(), m_shown.faces.end()).join(u' '), faces);
    QCOMPARE(m_shown.instructions, instructions);
    QCOMPARE(m_shown.finalButtons, finalButtons);
    QCOMPARE(m_shown.handOvers, handOvers);
    QCOMPARE(m_shown.heard.size(), heard);
    // The result and then the rating are heard; nothing once the screen has handed over.
    if (heard > 0 && handOvers == 0 && !instructions)
        QCOMPARE(m_shown.heard.last(), QString(wins + u' ' + percent));
    QCOMPARE(timer()->isActive(), dealDue);
    QVERIFY(m_shown.failures.isEmpty());
}

void TestMidendPlay::showsOnlyTheInstructionsOnArrival()
{
    QVERIFY(m_shown.instructions);
    // Created armed, the timer is disarmed by the first arrival before it ticks.
    QVERIFY(!timer()->isActive());
    QCOMPARE(timer()->interval(), 750);
    QCOMPARE(timer()->timerType(), Qt::PreciseTimer);
    QVERIFY(timer()->isSingleShot());
    // The design positions: the Queen leftmost.
    QCOMPARE(m_midend->cardSlots(), (Deal::Slots{1, 2, 3}));
}

void TestMidendPlay::dealsIntoTheDrawnSlots()
{
    QSignalSpy placed(m_midend.get(), &TestMidend::cardsPlaced);
    m_draws = nullptr;
    auto draws = std::make_unique<ScriptedDraws>(std::vector<Deal::Slots>{{2, 3, 1}, {3, 1, 2}});
    ScriptedDraws *scripted = draws.get();
    m_midend->setSlotDraws(std::move(draws));

    // The first StartTest of a screen places the cards in drawn slots, keeping their pictures.
    play("start");
    QCOMPARE(placed.size(), 1);
    QCOMPARE(m_shown.deals, 0);
    QCOMPARE(m_midend->cardSlots(), (Deal::Slots{2, 3, 1}));
    play("J1 tick");
    QCOMPARE(scripted->dealt(), std::size_t(2));
    QCOMPARE(m_shown.deals, 1);
    QCOMPARE(m_midend->cardSlots(), (Deal::Slots{3, 1, 2}));
    for (int slot = 1; slot <= Deal::slotCount; ++slot)
        QCOMPARE(m_midend->slotOf(m_midend->cardInSlot(slot)), slot);

    // Later tests start from the slots of the last deal.
    play("restart start");
    QCOMPARE(placed.size(), 1);
    QCOMPARE(m_midend->cardSlots(), (Deal::Slots{3, 1, 2}));
}

void TestMidendPlay::choosesByTheSlotTheCardLiesIn()
{
    // Placed in 1, 2, 3, then dealt {3, 1, 2}: the Queen lies in slot 3.
    play("start k1");
    QCOMPARE(m_shown.faces[Deal::Queen], QStringLiteral("find"));
    play("tick k1");
    QCOMPARE(m_shown.faces[Deal::Joker1], QStringLiteral("miss"));
    play("tick k3");
    QCOMPARE(m_midend->record().Finds, 1);
    QCOMPARE(m_midend->record().Turns, 3);
    // No slot beyond the three.
    play("tick k0 k4");
    QCOMPARE(m_midend->record().Turns, 3);
}

void TestMidendPlay::dealsAfterAResetWithinTheDelay_data()
{
    QTest::addColumn<QString>("steps");

    QTest::newRow("Restart just after the 20th choice") << "start " + repeated("J1 tick", 19) + " Q restart";
    QTest::newRow("to the menu and back just after a choice") << QStringLiteral("start J1 tick J2 tick Q menu");
}

void TestMidendPlay::dealsAfterAResetWithinTheDelay()
{
    QFETCH(QString, steps);

    play(steps);
    QVERIFY(m_shown.instructions);
    QCOMPARE(m_midend->record().Turns, 0);
    // The Queen still shows the Perp, behind the instructions, until the deal that was due.
    QCOMPARE(m_shown.faces[Deal::Queen], QStringLiteral("find"));
    const int deals = m_shown.deals;
    QTRY_COMPARE_WITH_TIMEOUT(m_shown.deals, deals + 1, 2000);
    QVERIFY(m_shown.instructions);
    QCOMPARE(QStringList(m_shown.faces.begin(), m_shown.faces.end()).join(u' '), QStringLiteral("back back back"));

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
    QTest::newRow("face-down picture") << QString(PictureFile::faceDown) << "start J1" << true;
}

void TestMidendPlay::failsAtFirstUseAfterCountingTheTurn()
{
    QFETCH(QString, file);
    QFETCH(QString, steps);
    QFETCH(bool, atTheDeal);

    const QString path = PictureFile::inProgramFolder(file);
    const QString aside = path + QStringLiteral(".aside");
    QVERIFY(QFile::rename(path, aside));
    const auto restore = qScopeGuard([&] { QFile::rename(aside, path); });

    play(steps);
    QCOMPARE(m_midend->record().Turns, 1);
    QCOMPARE(m_midend->record().Attempts, 1);
    if (atTheDeal) {
        QVERIFY(m_shown.failures.isEmpty());
        QCOMPARE(m_shown.faces[Deal::Joker1], QStringLiteral("miss"));
        play("tick");
        // The deal failed before it drew or turned a card.
        QCOMPARE(m_draws->dealt(), std::size_t(1));
        QCOMPARE(m_shown.faces[Deal::Joker1], QStringLiteral("miss"));
    } else {
        // The card was not turned and nothing of the choice was written or heard.
        QCOMPARE(QStringList(m_shown.faces.begin(), m_shown.faces.end()).join(u' '), QStringLiteral("back back back"));
        QCOMPARE(m_shown.wins, QString());
        QVERIFY(m_shown.heard.isEmpty());
    }
    QCOMPARE(m_shown.failures,
             QStringList{QStringLiteral("Cannot load the picture \"%1\": the file was not found.").arg(QDir::toNativeSeparators(path))});
    QVERIFY(!timer()->isActive());
}

QTEST_MAIN(TestMidendPlay)
#include "tst_midend.moc"
