/*
 * Drives the menu screen and the test screen as a player would, with clicks, keys and window
 * switches, and checks what the screen then shows. Scripted draws fix the slots, so each expected
 * place can be written down beforehand. A click passes through the screen to the midend, whose
 * signals and record are compared with the labels, the pictures and the card positions. Before
 * each test, init builds the menu, opens the test screen from it and hands over the draws; a
 * choice then needs the test started and the previous deal finished.
 */
#include "midend/testmidend.h"
#include "pictures/picturefile.h"
#include "pictures/pictureloader.h"
#include "screens/cardview.h"
#include "screens/cardtable.h"
#include "screens/fonts.h"
#include "screens/menuscreen.h"
#include "screens/testscreen.h"
#include "testsupport/drivers.h"
#include "testsupport/findcontrol.h"
#include "testsupport/gameexecutable.h"
#include "testsupport/scripteddraws.h"

#include <QApplication>
#include <QFile>
#include <QScopeGuard>
#include <QGroupBox>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <memory>

class TestFlow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    // QTest runs init and cleanup around each test function and each data row, so no row inherits
    // the turns or windows of the one before.
    void init();
    void cleanup();

    void showsOnlyTheInstructionsWhenOpened();
    void startTestUncoversTheCards();
    void startsTheFirstTestFromDrawnSlots();
    void showsEachChoiceOnItsControls_data();
    void showsEachChoiceOnItsControls();
    void playsAWholeTestAndGoesBackToTheMenu();
    void restartStartsAgainWithoutDealing();
    void actingOnTheMenuStartsAgain_data();
    void actingOnTheMenuStartsAgain();
    void theHelpMenuDoesNotStartAgain();
    void keysOnTheTestScreenAreNoVisitToTheMenu();
    void minimizingKeepsTheTest_data();
    void minimizingKeepsTheTest();
    void dealsFaceDownIntoTheDrawnSlots();
    void everyDealPaintsTheSame();
    void takesNoChoiceDuringTheDealsYields_data();
    void takesNoChoiceDuringTheDealsYields();
    void passesOnAFailure();

private:
    void startTest();
    // The menu screen comes to the front, and the player clicks it, presses a key there, or
    // does nothing.
    void visitMenu(const QString &how);
    // Needs the cards face down: a second choice before the next deal is not counted, so tests
    // that go on choosing use turn instead.
    void choose(const char *card);
    // A choice, then the deal that follows it.
    void turn(const char *card);
    // Every card shows this picture.
    void expectEveryCardShows(const QImage &picture) const;
    CardView *card(const char *name) const { return findControl<CardView>(m_screen, name); }
    CardTable *table() const { return findControl<CardTable>(m_screen, "cardTable"); }
    QWidget *control(const char *name) const;
    QString text(const char *label) const;
    bool shown(const char *name) const { return control(name)->isVisible(); }
    QImage pictureOf(const char *card) const;
    static QImage pictureFile(QLatin1String name);

    // One for the run, as the program has.
    PictureLoader m_pictures{gameExecutable()};
    std::unique_ptr<MenuScreen> m_menu;
    TestScreen *m_screen = nullptr;
    // Borrowed: the midend is given the draws themselves. The two tests that install their own
    // draws do not use this pointer afterwards.
    ScriptedDraws *m_draws = nullptr;
};

void TestFlow::initTestCase()
{
    Fonts::installSubstitutes();
    // From here QLocale() gives US English on every machine, so formatted numbers do not depend on
    // the settings of the user who runs the tests.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

void TestFlow::init()
{
    m_menu = std::make_unique<MenuScreen>(&m_pictures);
    m_menu->show();
    // A failed check in init makes QTest skip the test function, so the tests can rely on m_screen
    // and m_draws being set.
    QVERIFY(QTest::qWaitForWindowActive(m_menu.get()));
    m_screen = openTestScreen(m_menu.get());
    QVERIFY(m_screen);
    // StartTest places the cards where they were laid out, then the deals follow.
    auto draws = std::make_unique<ScriptedDraws>(std::vector<Deal::Slots>{{1, 2, 3}, {3, 1, 2}, {2, 3, 1}});
    // Taken before the move, which leaves draws empty.
    m_draws = draws.get();
    m_screen->midend()->setSlotDraws(std::move(draws));
}

void TestFlow::cleanup()
{
    // The menu goes first, then the plain pointers are cleared rather than deleted, because
    // neither of them owns its object.
    m_menu.reset();
    m_screen = nullptr;
    m_draws = nullptr;
}

QWidget *TestFlow::control(const char *name) const
{
    return findControl(m_screen, name);
}

QString TestFlow::text(const char *label) const
{
    // The name must belong to a QLabel: the cast gives null for any other kind of control, and the
    // result is used unchecked.
    return qobject_cast<QLabel *>(control(label))->text();
}

void TestFlow::startTest()
{
    QTest::mouseClick(control("Starttestbutton"), Qt::LeftButton);
}

void TestFlow::choose(const char *name)
{
    clickCard(card(name));
}

void TestFlow::turn(const char *card)
{
    choose(card);
    // Runs the deal at once instead of waiting for the timer, so that twenty turns take little
    // time and the next choice finds the cards face down.
    redealNow(m_screen);
}

QImage TestFlow::pictureOf(const char *name) const
{
    return card(name)->picture().toImage();
}

void TestFlow::expectEveryCardShows(const QImage &picture) const
{
    // A failed QCOMPARE returns from this helper only. The test is marked as failed, but the
    // calling function carries on.
    for (const char *name : Deal::cardNames)
        QCOMPARE(pictureOf(name), picture);
}

QImage TestFlow::pictureFile(QLatin1String name)
{
    // A file that cannot be read gives a null image, which equals no loaded picture, so a missing
    // file fails the comparison.
    return QImage(PictureFile::inProgramFolder(name));
}

void TestFlow::showsOnlyTheInstructionsWhenOpened()
{
    // Two other tests call this function as well, after a hand-over and after Restart, so it may
    // check only what holds for any fresh start, not just for a newly built screen.
    QVERIFY(shown("Frame1"));
    QVERIFY(shown("Starttestbutton"));
    for (const char *hidden : {"Wins", "Percent", "Restart", "Exitprog"})
        QVERIFY2(!shown(hidden), hidden);
    QCOMPARE(m_screen->midend()->record().Turns, 0);
}

void TestFlow::startTestUncoversTheCards()
{
    startTest();
    QVERIFY(!shown("Frame1"));
    QVERIFY(!shown("Starttestbutton"));
    QWidget *area = m_screen->centralWidget();
    for (int slot = 1; slot <= Deal::slotCount; ++slot) {
        const QPoint corner = CardTable::slotCorner(slot);
        // The first scripted order is 1, 2, 3, so the card at index slot - 1 belongs in that slot.
        QCOMPARE(card(Deal::cardNames[std::size_t(slot - 1)])->pos(), corner);
        QCOMPARE(table()->cardInSlot(slot), card(Deal::cardNames[std::size_t(slot - 1)]));
        // childAt gives the topmost visible child at a point. Taking one inside each card shows
        // that a click there reaches the table, and that no instructions still lie over it.
        QCOMPARE(area->childAt(corner + QPoint(50, 70)), table());
    }
}

void TestFlow::startsTheFirstTestFromDrawnSlots()
{
    // Replaces the draws from init before the test starts, because the start already uses the
    // first order.
    m_screen->midend()->setSlotDraws(std::make_unique<ScriptedDraws>(std::vector<Deal::Slots>{{2, 3, 1}, {1, 2, 3}}));
    const QImage builtIn = pictureOf("Queen");
    // The Queen lies in slot 1 until the start, so finding her in slot 2 afterwards proves that
    // the drawn order was applied.
    QCOMPARE(card("Queen")->pos(), CardTable::slotCorner(1));

    startTest();
    // The index is the card and the value its slot: 2, 3, 1 puts the Queen in slot 2, Joker1 in
    // slot 3 and Joker2 in slot 1.
    const Deal::Slots drawn{2, 3, 1};
    for (std::size_t i = 0; i < drawn.size(); ++i) {
        QCOMPARE(card(Deal::cardNames[i])->pos(), CardTable::slotCorner(drawn[i]));
        QCOMPARE(card(Deal::cardNames[i])->slot(), drawn[i]);
        // Still the face-down picture built into the screen: no file was read.
        QCOMPARE(pictureOf(Deal::cardNames[i]), builtIn);
    }
}

void TestFlow::showsEachChoiceOnItsControls_data()
{
    QTest::addColumn<QString>("card");
    QTest::addColumn<QString>("picture");

    QTest::newRow("a miss") << "Joker1" << QString(PictureFile::miss);
    QTest::newRow("the other miss") << "Joker2" << QString(PictureFile::miss);
    QTest::newRow("a find") << "Queen" << QString(PictureFile::find);
}

void TestFlow::showsEachChoiceOnItsControls()
{
    QFETCH(QString, card);
    QFETCH(QString, picture);

    // The spies must exist before the choice, since they record only what is emitted after they
    // are made.
    QSignalSpy wins(m_screen->midend(), &TestMidend::winsChanged);
    QSignalSpy percent(m_screen->midend(), &TestMidend::percentChanged);
    const QImage faceDown = pictureOf("Queen");
    startTest();
    choose(qPrintable(card));
    // The click reached the midend, and what it said reached the labels and the card.
    QCOMPARE(m_screen->midend()->record().Turns, 1);
    // Checked first because last() must not be called on an empty list.
    QVERIFY(!wins.isEmpty() && !percent.isEmpty());
    QCOMPARE(text("Wins"), wins.last().first().toString());
    QCOMPARE(text("Percent"), percent.last().first().toString());
    QVERIFY(shown("Wins"));
    QVERIFY(shown("Percent"));
    QCOMPARE(pictureOf(qPrintable(card)), pictureFile(QLatin1String(qPrintable(picture))));
    // The two cards that were not chosen must still show the picture taken before the start.
    for (const char *other : Deal::cardNames) {
        if (card != QLatin1String(other))
            QCOMPARE(pictureOf(other), faceDown);
    }
}

void TestFlow::playsAWholeTestAndGoesBackToTheMenu()
{
    QSignalSpy handedOver(m_screen, &TestScreen::handedOver);
    QSignalSpy wins(m_screen->midend(), &TestMidend::winsChanged);
    startTest();
    for (int number = 1; number <= 19; ++number) {
        // Numbers 3, 6, 9, 12, 15 and 18 find the Queen, so the nineteen turns mix six finds with
        // thirteen misses.
        turn(number % 3 == 0 ? "Queen" : "Joker2");
        QVERIFY(!shown("Restart"));
        QVERIFY(!shown("Exitprog"));
    }
    // The twentieth choice is the end of the test: its final rating, Restart and Exit.
    choose("Queen");
    QCOMPARE(text("Wins"), wins.last().first().toString());
    QVERIFY(shown("Restart"));
    QVERIFY(shown("Exitprog"));
    QCOMPARE(pictureOf("Queen"), pictureFile(PictureFile::find));

    // The twentieth card still shows its face, so a deal has to come before the next choice can
    // count.
    redealNow(m_screen);
    choose("Joker1");
    // The twenty-first choice is counted too, and it is this one, not the twentieth, that hides
    // the screen and hands over to the menu.
    QCOMPARE(m_screen->midend()->record().Turns, 21);
    QVERIFY(!m_screen->isVisible());
    QCOMPARE(handedOver.size(), 1);
    QVERIFY(m_menu->isVisible());
    QVERIFY(QTest::qWaitForWindowActive(m_menu.get()));

    // The menu brings back the same screen object, so its old turns and final rating must have
    // been cleared.
    QCOMPARE(openTestScreen(m_menu.get()), m_screen);
    showsOnlyTheInstructionsWhenOpened();
}

void TestFlow::restartStartsAgainWithoutDealing()
{
    startTest();
    for (int number = 1; number <= 20; ++number)
        turn("Joker2");
    // Place and count are read after the last deal, so any draw or move caused by Restart would
    // show up as a difference.
    const QPoint queenPlace = card("Queen")->pos();
    const std::size_t dealt = m_draws->dealt();
    QVERIFY(shown("Restart"));
    QTest::mouseClick(control("Restart"), Qt::LeftButton);
    showsOnlyTheInstructionsWhenOpened();
    QCOMPARE(m_draws->dealt(), dealt);
    QCOMPARE(card("Queen")->pos(), queenPlace);
}

void TestFlow::actingOnTheMenuStartsAgain_data()
{
    QTest::addColumn<QString>("onTheMenu");
    QTest::addColumn<bool>("startsAgain");

    // Where the focus follows the mouse, a pointer crossing the menu screen gives it the focus.
    QTest::newRow("the focus alone") << "" << false;
    QTest::newRow("a click on it") << "click" << true;
    QTest::newRow("a key on it") << "key" << true;
    // A window switcher's combination starts with a modifier, pressed while the menu screen
    // still holds the focus.
    QTest::newRow("a modifier alone") << "modifier" << false;
}

void TestFlow::actingOnTheMenuStartsAgain()
{
    QFETCH(QString, onTheMenu);
    QFETCH(bool, startsAgain);

    startTest();
    turn("Queen");
    choose("Joker1");
    visitMenu(onTheMenu);
    // The turns survive while the menu is in front, even after a click or key there. The new start
    // comes only when the test screen is active again.
    QCOMPARE(m_screen->midend()->record().Turns, 2);
    m_screen->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_screen));
    QCOMPARE(shown("Frame1"), startsAgain);
    QCOMPARE(m_screen->midend()->record().Turns, startsAgain ? 0 : 2);
}

void TestFlow::visitMenu(const QString &how)
{
    // Any other word, the empty one included, only brings the menu to the front. The wait comes
    // before the input so that the menu already holds the focus when it arrives.
    m_menu->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_menu.get()));
    if (how == QLatin1String("click"))
        QTest::mouseClick(m_menu.get(), Qt::LeftButton, {}, QPoint(100, 100));
    else if (how == QLatin1String("key"))
        QTest::keyClick(findControl(m_menu.get(), "Command1"), Qt::Key_Tab);
    else if (how == QLatin1String("modifier"))
        QTest::keyClick(findControl(m_menu.get(), "Command1"), Qt::Key_Super_L);
}

void TestFlow::theHelpMenuDoesNotStartAgain()
{
    startTest();
    choose("Queen");
    auto *help = findControl<QMenu>(m_screen, "mnuHelp");
    // popup returns at once, unlike exec, so the test can go on to trigger an action while the
    // menu is open.
    help->popup(m_screen->mapToGlobal(QPoint(0, 0)));
    QVERIFY(QTest::qWaitForWindowExposed(help));
    help->actions().first()->trigger();
    help->close();
    QTRY_VERIFY(!help->isVisible());
    m_screen->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_screen));
    QCOMPARE(m_screen->midend()->record().Turns, 1);
    QVERIFY(!shown("Frame1"));
}

void TestFlow::keysOnTheTestScreenAreNoVisitToTheMenu()
{
    startTest();
    choose("Queen");
    // Sent before the visit: if these keys were mistaken for input on the menu, the test would
    // start again once its screen is active, and the turn would be lost.
    for (Qt::Key key : {Qt::Key_Tab, Qt::Key_A, Qt::Key_Space})
        QTest::keyClick(m_screen, key);
    visitMenu(QString());
    m_screen->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_screen));
    QCOMPARE(m_screen->midend()->record().Turns, 1);
    QVERIFY(!shown("Frame1"));
}

void TestFlow::minimizingKeepsTheTest_data()
{
    QTest::addColumn<QString>("meanwhile");
    QTest::addColumn<bool>("startsAgain");

    QTest::newRow("restored") << "" << false;
    QTest::newRow("the menu clicked, then restored") << "click" << true;
    QTest::newRow("the training button") << "training" << true;
}

void TestFlow::minimizingKeepsTheTest()
{
    QFETCH(QString, meanwhile);
    QFETCH(bool, startsAgain);

    startTest();
    turn("Queen");
    turn("Joker1");
    // As a stacking window manager does, it hands the focus to the menu screen.
    m_screen->showMinimized();
    // The window system may report the new state later, so this keeps processing events until it
    // does.
    QTRY_VERIFY(m_screen->isMinimized());
    m_menu->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_menu.get()));
    if (meanwhile == QLatin1String("click"))
        QTest::mouseClick(m_menu.get(), Qt::LeftButton, {}, QPoint(100, 100));
    if (meanwhile == QLatin1String("training")) {
        // The button alone has to restore the window, so this branch does not call showNormal and
        // the check below covers both ways back.
        QCOMPARE(openTestScreen(m_menu.get()), m_screen);
    } else {
        m_screen->showNormal();
        m_screen->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_screen));
    }
    QVERIFY(!m_screen->isMinimized());
    QCOMPARE(shown("Frame1"), startsAgain);
    QCOMPARE(m_screen->midend()->record().Turns, startsAgain ? 0 : 2);
}

void TestFlow::dealsFaceDownIntoTheDrawnSlots()
{
    startTest();
    choose("Queen");
    // The re-deal timer's own tick, after its delay.
    QTRY_VERIFY_WITH_TIMEOUT(m_draws->dealt() == 2, 2000);

    expectEveryCardShows(pictureFile(PictureFile::faceDown));
    // The start used the first order, so this is the second: the Queen moves from slot 1 to 3,
    // Joker1 from 2 to 1 and Joker2 from 3 to 2.
    const Deal::Slots expected{3, 1, 2};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const CardView *dealt = card(Deal::cardNames[i]);
        QCOMPARE(dealt->slot(), expected[i]);
        QCOMPARE(dealt->pos(), CardTable::slotCorner(expected[i]));
        QCOMPARE(table()->cardInSlot(expected[i]), dealt);
    }
}

void TestFlow::everyDealPaintsTheSame()
{
    // Every order twice, so that cards both stay in their slots and move.
    std::vector<Deal::Slots> orders{{1, 2, 3}};
    Deal::Slots order{1, 2, 3};
    do {
        // Six permutations, each added twice, follow the opening order and make thirteen entries.
        // The second of each pair leaves the cards where they are.
        orders.insert(orders.end(), {order, order});
    } while (std::next_permutation(order.begin(), order.end()));
    auto draws = std::make_unique<ScriptedDraws>(orders);
    ScriptedDraws *scripted = draws.get();
    m_screen->midend()->setSlotDraws(std::move(draws));

    // Every paint of every widget of the window, in window coordinates and in order.
    struct PaintLog : QObject
    {
        QStringList painted;
        bool eventFilter(QObject *watched, QEvent *event) override
        {
            if (event->type() == QEvent::Paint) {
                auto *widget = static_cast<QWidget *>(watched);
                // A paint region may consist of several rectangles. Each is logged by itself, so a
                // different split of the same area also counts as a difference.
                for (const QRect &rect : static_cast<QPaintEvent *>(event)->region()) {
                    const QRect inWindow(widget->mapTo(widget->window(), rect.topLeft()), rect.size());
                    painted << QStringLiteral("%1 %2,%3 %4x%5").arg(widget->objectName()).arg(inWindow.x())
                                   .arg(inWindow.y()).arg(inWindow.width()).arg(inWindow.height());
                }
            }
            // Returning false lets the event go on to its widget; true would stop the painting
            // that is being measured.
            return false;
        }
    } log;
    // findChildren leaves out the window itself, so it gets the filter separately.
    m_screen->installEventFilter(&log);
    for (QWidget *widget : m_screen->findChildren<QWidget *>())
        widget->installEventFilter(&log);

    startTest();
    QStringList firstPaints;
    QImage firstScreen;
    // Starts at 1 because startTest uses up order 0. The twelve deals stay below the twenty
    // choices that end a test.
    for (std::size_t deal = 1; deal < orders.size(); ++deal) {
        // Always the same slot: what the player did, and saw, before each deal is the same.
        QTest::keyClick(m_screen, Qt::Key_2);
        // Lets the paints caused by the choice finish before the log is cleared, so that only
        // those of the deal are compared.
        QTest::qWait(20);
        log.painted.clear();
        redealNow(m_screen);
        QTest::qWait(20);
        QCOMPARE(scripted->dealt(), deal + 1);
        QVERIFY(!log.painted.isEmpty());
        const QImage shown = m_screen->centralWidget()->grab(table()->row()).toImage();
        // The first deal sets the pattern for the other eleven.
        if (firstPaints.isEmpty()) {
            firstPaints = log.painted;
            firstScreen = shown;
        }
        QCOMPARE(log.painted, firstPaints);
        QVERIFY(shown == firstScreen);
    }
}

void TestFlow::takesNoChoiceDuringTheDealsYields_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<int>("times");

    QTest::newRow("a click on the slot the Queen was found in") << "click" << 1;
    QTest::newRow("clicks flooded across the deal") << "click" << 3;
    QTest::newRow("the key of that slot") << "key" << 1;
    QTest::newRow("the key, flooded") << "key" << 3;
}

void TestFlow::takesNoChoiceDuringTheDealsYields()
{
    QFETCH(QString, input);
    QFETCH(int, times);

    startTest();
    choose("Queen");
    // Every yield of the deal meets input waiting on slot 1, where the Queen was just found.
    m_draws->onDraw = [&] {
        // The input is queued, not delivered inside the draw, so it waits until the deal next lets
        // events run. With times at 3, every draw adds three more.
        for (int pressed = 0; pressed < times; ++pressed) {
            if (input == QLatin1String("click"))
                postClickOnCard(table()->cardInSlot(1));
            else
                QMetaObject::invokeMethod(m_screen, [this] { QTest::keyClick(m_screen, Qt::Key_1); }, Qt::QueuedConnection);
        }
    };
    redealNow(m_screen);
    // The callback refers to local variables of this function, so it must be removed before they
    // go out of scope.
    m_draws->onDraw = nullptr;
    QCOMPARE(m_draws->dealt(), std::size_t(2));
    // All three counts come from the Queen chosen before the deal; any input accepted during it
    // would raise Attempts and Turns.
    QCOMPARE(m_screen->midend()->record().Attempts, 1);
    QCOMPARE(m_screen->midend()->record().Turns, 1);
    QCOMPARE(m_screen->midend()->record().Finds, 1);
    expectEveryCardShows(pictureFile(PictureFile::faceDown));
    // Once the deal has finished, the key chooses the card that lies in its slot now.
    QTest::keyClick(m_screen, Qt::Key_1);
    // The deal used 3, 1, 2, so slot 1 now holds Joker1: the key adds a turn but no find.
    QCOMPARE(m_screen->midend()->record().Turns, 2);
    QCOMPARE(m_screen->midend()->record().Finds, 1);
    QCOMPARE(pictureOf("Joker1"), pictureFile(PictureFile::miss));
}

void TestFlow::passesOnAFailure()
{
    const QString path = PictureFile::inProgramFolder(PictureFile::find);
    const QString aside = path + QStringLiteral(".aside");
    QVERIFY(QFile::rename(path, aside));
    // A failing check returns early from the function, so the guard puts the picture back on every
    // way out; otherwise later runs would miss the file.
    const auto restore = qScopeGuard([&] { QFile::rename(aside, path); });

    QSignalSpy reported(m_screen->midend(), &TestMidend::failed);
    QSignalSpy failures(m_screen, &TestScreen::failed);
    startTest();
    choose("Queen");
    QCOMPARE(reported.size(), 1);
    QCOMPARE(failures.size(), 1);
    // The screen must pass on the midend's own message unchanged, and the sizes above show that it
    // does so once.
    QCOMPARE(failures.first().first(), reported.first().first());
}

QTEST_MAIN(TestFlow)
#include "tst_testflow.moc"
