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
#include <QTimer>

#include <algorithm>
#include <memory>

class TestFlow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void showsOnlyTheInstructionsWhenOpened();
    void startTestUncoversTheCards();
    void startsTheFirstTestFromDrawnSlots();
    void writesTheResultOfTheFirstChoice_data();
    void writesTheResultOfTheFirstChoice();
    void ratesEveryChoice_data();
    void ratesEveryChoice();
    void takesNoChoiceWhileACardShowsItsFace_data();
    void takesNoChoiceWhileACardShowsItsFace();
    void playsAWholeTestAndGoesBackToTheMenu();
    void restartStartsAgainWithoutDealing();
    void actingOnTheMenuStartsAgain_data();
    void actingOnTheMenuStartsAgain();
    void dealsAfterAResetWithinTheDelay_data();
    void dealsAfterAResetWithinTheDelay();
    void theHelpMenuDoesNotStartAgain();
    void keysOnTheTestScreenAreNoVisitToTheMenu();
    void minimizingKeepsTheTest_data();
    void minimizingKeepsTheTest();
    void dealsFaceDownIntoTheDrawnSlots();
    void everyDealPaintsTheSame();
    void redealsOnceForChoicesWithinTheDelay();
    void takesNoChoiceDuringTheDealsYields_data();
    void takesNoChoiceDuringTheDealsYields();
    void dealsWhileHidden();
    void failsAtFirstUseAfterCountingTheTurn_data();
    void failsAtFirstUseAfterCountingTheTurn();

private:
    void startTest();
    // The menu screen comes to the front, and the player clicks it, presses a key there, or
    // does nothing.
    void visitMenu(const QString &how);
    void choose(const char *card);
    // A choice, then the deal that follows it.
    void turn(const char *card);
    QTimer *redealTimer() const { return findControl<QTimer>(m_screen, "Timer1"); }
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
    ScriptedDraws *m_draws = nullptr;
};

void TestFlow::initTestCase()
{
    Fonts::installSubstitutes();
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

void TestFlow::init()
{
    m_menu = std::make_unique<MenuScreen>(&m_pictures);
    m_menu->show();
    QVERIFY(QTest::qWaitForWindowActive(m_menu.get()));
    m_screen = openTestScreen(m_menu.get());
    QVERIFY(m_screen);
    // StartTest places the cards where they were laid out, then the deals follow.
    auto draws = std::make_unique<ScriptedDraws>(std::vector<Deal::Slots>{{1, 2, 3}, {3, 1, 2}, {2, 3, 1}});
    m_draws = draws.get();
    m_screen->midend()->setSlotDraws(std::move(draws));
}

void TestFlow::cleanup()
{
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
    redealNow(m_screen);
}

QImage TestFlow::pictureOf(const char *name) const
{
    return card(name)->picture().toImage();
}

QImage TestFlow::pictureFile(QLatin1String name)
{
    return QImage(PictureFile::inProgramFolder(name));
}

void TestFlow::showsOnlyTheInstructionsWhenOpened()
{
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
    const char *cards[] = {"Queen", "Joker1", "Joker2"};
    for (int slot = 1; slot <= 3; ++slot) {
        const QPoint corner = CardTable::slotCorner(slot);
        QCOMPARE(card(cards[slot - 1])->pos(), corner);
        QCOMPARE(table()->cardInSlot(slot), card(cards[slot - 1]));
        QCOMPARE(area->childAt(corner + QPoint(50, 70)), table());
    }
}

void TestFlow::startsTheFirstTestFromDrawnSlots()
{
    m_screen->midend()->setSlotDraws(std::make_unique<ScriptedDraws>(std::vector<Deal::Slots>{{2, 3, 1}, {1, 2, 3}}));
    const QImage builtIn = pictureOf("Queen");
    QCOMPARE(card("Queen")->pos(), CardTable::slotCorner(1));

    startTest();
    const Deal::Slots drawn{2, 3, 1};
    const char *cards[] = {"Queen", "Joker1", "Joker2"};
    for (std::size_t i = 0; i < 3; ++i) {
        QCOMPARE(card(cards[i])->pos(), CardTable::slotCorner(drawn[i]));
        QCOMPARE(card(cards[i])->slot(), drawn[i]);
        // Still the face-down picture built into the screen: no file was read.
        QCOMPARE(pictureOf(cards[i]), builtIn);
    }
    QVERIFY(!redealTimer()->isActive());
    choose("Joker2");
    QCOMPARE(m_screen->midend()->record().Finds, 0);
    redealNow(m_screen);

    // Later tests start from the slots of the last deal, as every test after a deal does.
    for (int number = 2; number <= 20; ++number)
        turn("Joker1");
    QTest::mouseClick(control("Restart"), Qt::LeftButton);
    const QPoint queenPlace = card("Queen")->pos();
    startTest();
    QCOMPARE(card("Queen")->pos(), queenPlace);
}

void TestFlow::writesTheResultOfTheFirstChoice_data()
{
    QTest::addColumn<QString>("card");
    QTest::addColumn<QString>("wins");
    QTest::addColumn<QString>("percent");
    QTest::addColumn<QString>("picture");

    QTest::newRow("a miss") << "Joker1"
                            << "You failed to locate the Perp.\r\nSo far you have found the Perp 0 times.\r\n"
                               "You have made 1 attempts to find the Perp."
                            << "Your current vlo rating is 0%" << QString(PictureFile::miss);
    QTest::newRow("the other miss") << "Joker2"
                                    << "You failed to locate the Perp.\r\nSo far you have found the Perp 0 times.\r\n"
                                       "You have made 1 attempts to find the Perp."
                                    << "Your current vlo rating is 0%" << QString(PictureFile::miss);
    QTest::newRow("a find") << "Queen"
                            << "You have found the Perp 1 times.\r\nYou have made 1 attempts to find the Perp."
                            << "Your current vlo rating is 100%" << QString(PictureFile::find);
}

void TestFlow::writesTheResultOfTheFirstChoice()
{
    QFETCH(QString, card);
    QFETCH(QString, wins);
    QFETCH(QString, percent);
    QFETCH(QString, picture);

    const QImage faceDown = pictureOf("Queen");
    startTest();
    choose(qPrintable(card));
    QCOMPARE(text("Wins"), wins);
    QCOMPARE(text("Percent"), percent);
    QVERIFY(shown("Wins"));
    QVERIFY(shown("Percent"));
    QCOMPARE(pictureOf(qPrintable(card)), pictureFile(QLatin1String(qPrintable(picture))));
    for (const char *other : {"Queen", "Joker1", "Joker2"}) {
        if (card != QLatin1String(other))
            QCOMPARE(pictureOf(other), faceDown);
    }
    QVERIFY(redealTimer()->isActive());
}

void TestFlow::ratesEveryChoice_data()
{
    QTest::addColumn<QStringList>("choices");
    QTest::addColumn<QString>("percent");

    QTest::newRow("one in three") << QStringList{"Joker1", "Queen", "Joker2"} << "Your current vlo rating is 33.33%";
    QTest::newRow("two in three") << QStringList{"Queen", "Joker2", "Queen"} << "Your current vlo rating is 66.67%";
    QTest::newRow("the Queen in two turns") << QStringList{"Queen", "Queen"} << "Your current vlo rating is 100%";
    QTest::newRow("a Joker in two turns") << QStringList{"Joker1", "Joker1"} << "Your current vlo rating is 0%";
}

void TestFlow::ratesEveryChoice()
{
    QFETCH(QStringList, choices);
    QFETCH(QString, percent);

    startTest();
    for (const QString &card : choices)
        turn(qPrintable(card));
    QCOMPARE(text("Percent"), percent);
    QCOMPARE(m_screen->midend()->record().Attempts, choices.size());
    QCOMPARE(m_screen->midend()->record().Finds, choices.count(QStringLiteral("Queen")));
}

void TestFlow::takesNoChoiceWhileACardShowsItsFace_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");

    QTest::newRow("the turned Queen") << "Queen" << "Queen";
    QTest::newRow("a Joker after the Queen") << "Queen" << "Joker2";
    QTest::newRow("the Queen after a Joker") << "Joker1" << "Queen";
    QTest::newRow("the turned Joker") << "Joker1" << "Joker1";
    QTest::newRow("the other Joker") << "Joker1" << "Joker2";
}

void TestFlow::takesNoChoiceWhileACardShowsItsFace()
{
    QFETCH(QString, first);
    QFETCH(QString, second);

    startTest();
    choose(qPrintable(first));
    const QString wins = text("Wins");
    const QString percent = text("Percent");
    const QImage before = pictureOf(qPrintable(second));
    QTest::qWait(300);
    choose(qPrintable(second));
    QCOMPARE(m_screen->midend()->record().Attempts, 1);
    QCOMPARE(m_screen->midend()->record().Turns, 1);
    QCOMPARE(m_screen->midend()->record().Finds, first == QLatin1String("Queen") ? 1 : 0);
    QCOMPARE(text("Wins"), wins);
    QCOMPARE(text("Percent"), percent);
    QCOMPARE(pictureOf(qPrintable(second)), before);
    // The ignored click did not arm the timer again: the deal stays where the choice put it.
    QVERIFY2(redealTimer()->remainingTime() < 500, qPrintable(QString::number(redealTimer()->remainingTime())));

    // Once the deal has turned the cards face down, the next choice counts.
    redealNow(m_screen);
    choose(qPrintable(second));
    QCOMPARE(m_screen->midend()->record().Turns, 2);
}

void TestFlow::playsAWholeTestAndGoesBackToTheMenu()
{
    QSignalSpy handedOver(m_screen, &TestScreen::handedOver);
    startTest();
    for (int number = 1; number <= 19; ++number) {
        turn(number % 3 == 0 ? "Queen" : "Joker2");
        QVERIFY(!shown("Restart"));
        QVERIFY(!shown("Exitprog"));
    }
    // Six finds so far; the twentieth choice makes seven.
    choose("Queen");
    QCOMPARE(text("Wins"), QStringLiteral("Your final vlo rating is 35%"));
    QCOMPARE(text("Percent"), QStringLiteral("Your current vlo rating is 35%"));
    QVERIFY(shown("Restart"));
    QVERIFY(shown("Exitprog"));
    QCOMPARE(pictureOf("Queen"), pictureFile(PictureFile::find));

    redealNow(m_screen);
    choose("Joker1");
    QCOMPARE(m_screen->midend()->record().Turns, 21);
    QVERIFY(!m_screen->isVisible());
    QCOMPARE(handedOver.size(), 1);
    QVERIFY(m_menu->isVisible());
    QVERIFY(QTest::qWaitForWindowActive(m_menu.get()));

    QCOMPARE(openTestScreen(m_menu.get()), m_screen);
    showsOnlyTheInstructionsWhenOpened();
}

void TestFlow::restartStartsAgainWithoutDealing()
{
    startTest();
    for (int number = 1; number <= 20; ++number)
        turn("Joker2");
    const QPoint queenPlace = card("Queen")->pos();
    const std::size_t dealt = m_draws->dealt();
    QVERIFY(shown("Restart"));
    QTest::mouseClick(control("Restart"), Qt::LeftButton);
    showsOnlyTheInstructionsWhenOpened();
    QCOMPARE(m_draws->dealt(), dealt);
    QCOMPARE(card("Queen")->pos(), queenPlace);
    QVERIFY(!redealTimer()->isActive());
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
    QCOMPARE(m_screen->midend()->record().Turns, 2);
    m_screen->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_screen));
    QCOMPARE(shown("Frame1"), startsAgain);
    QCOMPARE(m_screen->midend()->record().Turns, startsAgain ? 0 : 2);
}

void TestFlow::visitMenu(const QString &how)
{
    m_menu->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_menu.get()));
    if (how == QLatin1String("click"))
        QTest::mouseClick(m_menu.get(), Qt::LeftButton, {}, QPoint(100, 100));
    else if (how == QLatin1String("key"))
        QTest::keyClick(findControl(m_menu.get(), "Command1"), Qt::Key_Tab);
    else if (how == QLatin1String("modifier"))
        QTest::keyClick(findControl(m_menu.get(), "Command1"), Qt::Key_Super_L);
}

void TestFlow::dealsAfterAResetWithinTheDelay_data()
{
    QTest::addColumn<int>("turns");
    QTest::addColumn<bool>("restart");

    QTest::newRow("Restart just after the 20th choice") << 20 << true;
    QTest::newRow("to the menu and back just after a choice") << 3 << false;
}

void TestFlow::dealsAfterAResetWithinTheDelay()
{
    QFETCH(int, turns);
    QFETCH(bool, restart);

    startTest();
    for (int number = 1; number < turns; ++number)
        turn("Joker1");
    choose("Queen");
    if (restart) {
        QTest::mouseClick(control("Restart"), Qt::LeftButton);
    } else {
        visitMenu(QStringLiteral("click"));
        m_screen->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_screen));
    }
    showsOnlyTheInstructionsWhenOpened();
    // The Queen still shows the Perp, behind the instructions, until the deal that was due.
    QCOMPARE(pictureOf("Queen"), pictureFile(PictureFile::find));
    const std::size_t dealt = m_draws->dealt();
    QTRY_VERIFY_WITH_TIMEOUT(m_draws->dealt() == dealt + 1, 2000);
    QVERIFY(shown("Frame1"));
    for (const char *card : {"Queen", "Joker1", "Joker2"})
        QCOMPARE(pictureOf(card), pictureFile(PictureFile::faceDown));

    startTest();
    choose("Joker2");
    QCOMPARE(m_screen->midend()->record().Turns, 1);
}

void TestFlow::theHelpMenuDoesNotStartAgain()
{
    startTest();
    choose("Queen");
    auto *help = findControl<QMenu>(m_screen, "mnuHelp");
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
    QTRY_VERIFY(m_screen->isMinimized());
    m_menu->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_menu.get()));
    if (meanwhile == QLatin1String("click"))
        QTest::mouseClick(m_menu.get(), Qt::LeftButton, {}, QPoint(100, 100));
    if (meanwhile == QLatin1String("training")) {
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
    auto *timer = redealTimer();
    QVERIFY(timer->isActive());
    QTRY_VERIFY_WITH_TIMEOUT(m_draws->dealt() == 2, 2000);
    QVERIFY(!timer->isActive());

    const QImage faceDown = pictureFile(PictureFile::faceDown);
    const char *cards[] = {"Queen", "Joker1", "Joker2"};
    const Deal::Slots expected{3, 1, 2};
    for (std::size_t i = 0; i < 3; ++i) {
        const CardView *dealt = card(cards[i]);
        QCOMPARE(dealt->picture().toImage(), faceDown);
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
                for (const QRect &rect : static_cast<QPaintEvent *>(event)->region()) {
                    const QRect inWindow(widget->mapTo(widget->window(), rect.topLeft()), rect.size());
                    painted << QStringLiteral("%1 %2,%3 %4x%5").arg(widget->objectName()).arg(inWindow.x())
                                   .arg(inWindow.y()).arg(inWindow.width()).arg(inWindow.height());
                }
            }
            return false;
        }
    } log;
    m_screen->installEventFilter(&log);
    for (QWidget *widget : m_screen->findChildren<QWidget *>())
        widget->installEventFilter(&log);

    startTest();
    QStringList firstPaints;
    QImage firstScreen;
    for (std::size_t deal = 1; deal < orders.size(); ++deal) {
        // Always the same slot: what the player did, and saw, before each deal is the same.
        QTest::keyClick(m_screen, Qt::Key_2);
        QTest::qWait(20);
        log.painted.clear();
        redealNow(m_screen);
        QTest::qWait(20);
        QCOMPARE(scripted->dealt(), deal + 1);
        QVERIFY(!log.painted.isEmpty());
        const QImage shown = m_screen->centralWidget()->grab(table()->row()).toImage();
        if (firstPaints.isEmpty()) {
            firstPaints = log.painted;
            firstScreen = shown;
        }
        QCOMPARE(log.painted, firstPaints);
        QVERIFY(shown == firstScreen);
    }
}

void TestFlow::redealsOnceForChoicesWithinTheDelay()
{
    startTest();
    choose("Joker1");
    choose("Joker2");
    choose("Queen");
    QTRY_VERIFY_WITH_TIMEOUT(m_draws->dealt() == 2, 2000);
    QTest::qWait(1000);
    QCOMPARE(m_draws->dealt(), std::size_t(2));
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
        for (int pressed = 0; pressed < times; ++pressed) {
            if (input == QLatin1String("click"))
                postClickOnCard(table()->cardInSlot(1));
            else
                QMetaObject::invokeMethod(m_screen, [this] { QTest::keyClick(m_screen, Qt::Key_1); }, Qt::QueuedConnection);
        }
    };
    redealNow(m_screen);
    m_draws->onDraw = nullptr;
    QCOMPARE(m_draws->dealt(), std::size_t(2));
    QCOMPARE(m_screen->midend()->record().Attempts, 1);
    QCOMPARE(m_screen->midend()->record().Turns, 1);
    QCOMPARE(m_screen->midend()->record().Finds, 1);
    for (const char *each : {"Queen", "Joker1", "Joker2"})
        QCOMPARE(pictureOf(each), pictureFile(PictureFile::faceDown));
    QVERIFY(!redealTimer()->isActive());
    // Once the deal has finished, the key chooses the card that lies in its slot now.
    QTest::keyClick(m_screen, Qt::Key_1);
    QCOMPARE(m_screen->midend()->record().Turns, 2);
    QCOMPARE(m_screen->midend()->record().Finds, 1);
    QCOMPARE(pictureOf("Joker1"), pictureFile(PictureFile::miss));
}

void TestFlow::dealsWhileHidden()
{
    startTest();
    for (int number = 1; number <= 20; ++number)
        turn("Joker1");
    choose("Joker1");
    QVERIFY(!m_screen->isVisible());
    const std::size_t dealt = m_draws->dealt();
    QTRY_VERIFY_WITH_TIMEOUT(m_draws->dealt() == dealt + 1, 2000);
    QCOMPARE(pictureOf("Joker1"), pictureFile(PictureFile::faceDown));
}

void TestFlow::failsAtFirstUseAfterCountingTheTurn_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("card");
    QTest::addColumn<bool>("atTheDeal");

    QTest::newRow("find picture") << QString(PictureFile::find) << "Queen" << false;
    QTest::newRow("miss picture") << QString(PictureFile::miss) << "Joker2" << false;
    QTest::newRow("face-down picture") << QString(PictureFile::faceDown) << "Joker1" << true;
}

void TestFlow::failsAtFirstUseAfterCountingTheTurn()
{
    QFETCH(QString, file);
    QFETCH(QString, card);
    QFETCH(bool, atTheDeal);

    const QString path = PictureFile::inProgramFolder(file);
    const QString aside = path + QStringLiteral(".aside");
    QVERIFY(QFile::rename(path, aside));
    const auto restore = qScopeGuard([&] { QFile::rename(aside, path); });

    QSignalSpy failures(m_screen, &TestScreen::failed);
    startTest();
    choose(qPrintable(card));
    QCOMPARE(m_screen->midend()->record().Turns, 1);
    QCOMPARE(m_screen->midend()->record().Attempts, 1);
    if (atTheDeal) {
        QCOMPARE(failures.size(), 0);
        QCOMPARE(pictureOf(qPrintable(card)), pictureFile(PictureFile::miss));
        redealNow(m_screen);
        // Only the placement of StartTest; the deal failed before it drew.
        QCOMPARE(m_draws->dealt(), std::size_t(1));
    }
    QCOMPARE(failures.size(), 1);
    QCOMPARE(failures.first().first().toString(),
             QStringLiteral("Cannot load the picture \"%1\": the file was not found.").arg(QDir::toNativeSeparators(path)));
    QVERIFY(!redealTimer()->isActive());
}

QTEST_MAIN(TestFlow)
#include "tst_testflow.moc"
