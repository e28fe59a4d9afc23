#include "screens/card.h"
#include "screens/fonts.h"
#include "screens/menuscreen.h"
#include "screens/picturefile.h"
#include "screens/testscreen.h"
#include "screens/twips.h"
#include "testsupport/drivers.h"
#include "testsupport/findcontrol.h"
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
    void writesTheResultOfTheFirstChoice_data();
    void writesTheResultOfTheFirstChoice();
    void ratesEveryChoice_data();
    void ratesEveryChoice();
    void playsAWholeTestAndGoesBackToTheMenu();
    void restartStartsAgainWithoutDealing();
    void switchingFromTheMenuStartsAgain();
    void theHelpMenuDoesNotStartAgain();
    void dealsFaceDownIntoTheDrawnSlots();
    void redealsOnceForChoicesWithinTheDelay();
    void handlesAClickDuringTheDealsYields();
    void dealsWhileHidden();
    void failsAtFirstUseAfterCountingTheTurn_data();
    void failsAtFirstUseAfterCountingTheTurn();

private:
    void startTest();
    void choose(const char *card);
    QWidget *control(const char *name) const;
    QString text(const char *label) const;
    bool shown(const char *name) const { return control(name)->isVisible(); }
    QImage pictureOf(const char *card) const;
    static QImage pictureFile(QLatin1String name);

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
    m_menu = std::make_unique<MenuScreen>();
    m_menu->show();
    QVERIFY(QTest::qWaitForWindowActive(m_menu.get()));
    m_screen = openTestScreen(m_menu.get());
    QVERIFY(m_screen);
    auto draws = std::make_unique<ScriptedDraws>(std::vector<Deal::Slots>{{3, 1, 2}, {2, 3, 1}});
    m_draws = draws.get();
    m_screen->setSlotDraws(std::move(draws));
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

void TestFlow::choose(const char *card)
{
    QTest::mouseClick(control(card), Qt::LeftButton);
}

QImage TestFlow::pictureOf(const char *card) const
{
    return qobject_cast<Card *>(control(card))->picture().toImage();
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
    QCOMPARE(m_screen->record().Turns, 0);
}

void TestFlow::startTestUncoversTheCards()
{
    startTest();
    QVERIFY(!shown("Frame1"));
    QVERIFY(!shown("Starttestbutton"));
    QWidget *area = m_screen->centralWidget();
    const char *cards[] = {"Queen", "Joker1", "Joker2"};
    for (int slot = 1; slot <= 3; ++slot) {
        const QPoint corner = Twips::point(Deal::slotCorner(slot));
        QCOMPARE(control(cards[slot - 1])->pos(), corner);
        QCOMPARE(area->childAt(corner + QPoint(50, 70)), control(cards[slot - 1]));
    }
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
    QVERIFY(findControl<QTimer>(m_screen, "Timer1")->isActive());
}

void TestFlow::ratesEveryChoice_data()
{
    QTest::addColumn<QStringList>("choices");
    QTest::addColumn<QString>("percent");

    QTest::newRow("one in three") << QStringList{"Joker1", "Queen", "Joker2"} << "Your current vlo rating is 33.33%";
    QTest::newRow("two in three") << QStringList{"Queen", "Joker2", "Queen"} << "Your current vlo rating is 66.67%";
    QTest::newRow("the turned Queen again") << QStringList{"Queen", "Queen"} << "Your current vlo rating is 100%";
    QTest::newRow("a turned Joker again") << QStringList{"Joker1", "Joker1"} << "Your current vlo rating is 0%";
}

void TestFlow::ratesEveryChoice()
{
    QFETCH(QStringList, choices);
    QFETCH(QString, percent);

    startTest();
    for (const QString &card : choices)
        choose(qPrintable(card));
    QCOMPARE(text("Percent"), percent);
    QCOMPARE(m_screen->record().Attempts, choices.size());
    QCOMPARE(m_screen->record().Finds, choices.count(QStringLiteral("Queen")));
}

void TestFlow::playsAWholeTestAndGoesBackToTheMenu()
{
    QSignalSpy handedOver(m_screen, &TestScreen::handedOver);
    startTest();
    for (int turn = 1; turn <= 19; ++turn) {
        choose(turn % 3 == 0 ? "Queen" : "Joker2");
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

    choose("Joker1");
    QCOMPARE(m_screen->record().Turns, 21);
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
    choose("Joker1");
    tick(m_screen);
    const QPoint queenPlace = control("Queen")->pos();
    for (int turn = 2; turn <= 20; ++turn)
        choose("Joker2");
    QVERIFY(shown("Restart"));
    QTest::mouseClick(control("Restart"), Qt::LeftButton);
    showsOnlyTheInstructionsWhenOpened();
    QCOMPARE(m_draws->dealt(), std::size_t(1));
    QCOMPARE(control("Queen")->pos(), queenPlace);
    QVERIFY(!findControl<QTimer>(m_screen, "Timer1")->isActive());
}

void TestFlow::switchingFromTheMenuStartsAgain()
{
    startTest();
    choose("Queen");
    choose("Joker1");
    m_menu->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_menu.get()));
    QCOMPARE(m_screen->record().Turns, 2);
    m_screen->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_screen));
    showsOnlyTheInstructionsWhenOpened();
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
    QCOMPARE(m_screen->record().Turns, 1);
    QVERIFY(!shown("Frame1"));
}

void TestFlow::dealsFaceDownIntoTheDrawnSlots()
{
    startTest();
    choose("Queen");
    auto *timer = findControl<QTimer>(m_screen, "Timer1");
    QVERIFY(timer->isActive());
    QTRY_VERIFY_WITH_TIMEOUT(m_draws->dealt() == 1, 2000);
    QVERIFY(!timer->isActive());

    const QImage faceDown = pictureFile(PictureFile::faceDown);
    const char *cards[] = {"Queen", "Joker1", "Joker2"};
    const Deal::Slots expected{3, 1, 2};
    for (std::size_t i = 0; i < 3; ++i) {
        auto *card = qobject_cast<Card *>(control(cards[i]));
        QCOMPARE(card->picture().toImage(), faceDown);
        QCOMPARE(card->tag(), QString::number(expected[i]));
        QCOMPARE(card->pos(), Twips::point(Deal::slotCorner(expected[i])));
    }
}

void TestFlow::redealsOnceForChoicesWithinTheDelay()
{
    startTest();
    choose("Joker1");
    choose("Joker2");
    choose("Queen");
    QTRY_VERIFY_WITH_TIMEOUT(m_draws->dealt() == 1, 2000);
    QTest::qWait(1000);
    QCOMPARE(m_draws->dealt(), std::size_t(1));
}

void TestFlow::handlesAClickDuringTheDealsYields()
{
    startTest();
    choose("Joker1");
    // The first draw taken again, for the last card, lets the pending click through.
    int draws = 0;
    m_draws->onDraw = [&] {
        if (++draws == 3) {
            QWidget *joker = control("Joker2");
            const QPointF centre = QRectF(joker->rect()).center();
            QCoreApplication::postEvent(joker, new QMouseEvent(QEvent::MouseButtonPress, centre, joker->mapToGlobal(centre),
                                                               Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
            QCoreApplication::postEvent(joker, new QMouseEvent(QEvent::MouseButtonRelease, centre, joker->mapToGlobal(centre),
                                                               Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
        }
    };
    tick(m_screen);
    QCOMPARE(m_draws->dealt(), std::size_t(1));
    QCOMPARE(m_screen->record().Attempts, 2);
    QCOMPARE(m_screen->record().Turns, 2);
    QCOMPARE(pictureOf("Joker2"), pictureFile(PictureFile::miss));
    QCOMPARE(pictureOf("Joker1"), pictureFile(PictureFile::faceDown));
    QCOMPARE(qobject_cast<Card *>(control("Queen"))->tag(), QStringLiteral("3"));
    QCOMPARE(control("Queen")->pos(), Twips::point(7440, 2640));
    QCOMPARE(control("Joker2")->pos(), Twips::point(5040, 2640));
    // The click armed the timer again, so another deal follows.
    QVERIFY(findControl<QTimer>(m_screen, "Timer1")->isActive());
}

void TestFlow::dealsWhileHidden()
{
    startTest();
    for (int turn = 1; turn <= 21; ++turn)
        choose("Joker1");
    QVERIFY(!m_screen->isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(m_draws->dealt() == 1, 2000);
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
    QCOMPARE(m_screen->record().Turns, 1);
    QCOMPARE(m_screen->record().Attempts, 1);
    if (atTheDeal) {
        QCOMPARE(failures.size(), 0);
        QCOMPARE(pictureOf(qPrintable(card)), pictureFile(PictureFile::miss));
        tick(m_screen);
        QCOMPARE(m_draws->dealt(), std::size_t(0));
    }
    QCOMPARE(failures.size(), 1);
    QCOMPARE(failures.first().first().toString(),
             QStringLiteral("Cannot load the picture \"%1\": the file was not found.").arg(path));
    QVERIFY(!findControl<QTimer>(m_screen, "Timer1")->isActive());
}

QTEST_MAIN(TestFlow)
#include "tst_testflow.moc"
