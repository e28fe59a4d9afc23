#include "rules/testprogress.h"

#include <QTest>

Q_DECLARE_METATYPE(TestProgress::Stage)
Q_DECLARE_METATYPE(TestProgress::Check)

namespace {

// A test started and played for the given number of choices, each followed by its deal; the
// last check is returned.
TestProgress::Check play(TestProgress &progress, int choices)
{
    progress.reset();
    progress.start();
    TestProgress::Check last = TestProgress::Check::GoOn;
    for (int choice = 0; choice < choices && progress.canChoose(); ++choice) {
        if (!progress.countChoice())
            qFatal("a choice was not counted");
        last = progress.checkProgress();
        progress.dealtFaceDown();
    }
    return last;
}

}

class TestTestProgress : public QObject
{
    Q_OBJECT

private slots:
    void opensOnTheInstructions();
    void startTestUncoversTheCardsOnlyFromTheInstructions();
    void leadsEachTurnToItsStage_data();
    void leadsEachTurnToItsStage();
    void resetsFromEveryStage_data();
    void resetsFromEveryStage();
    void startsAgainOnlyWhenThePlayerArrives_data();
    void startsAgainOnlyWhenThePlayerArrives();
    void takesNoChoiceUntilTheCardsLieFaceDown();
    void keepsTheDealDueThroughAReset_data();
    void keepsTheDealDueThroughAReset();
    void minimizingIsNoVisitToTheMenu_data();
    void minimizingIsNoVisitToTheMenu();
};

void TestTestProgress::opensOnTheInstructions()
{
    TestProgress progress;
    QCOMPARE(progress.stage(), TestProgress::Stage::Instructions);
    QVERIFY(!progress.canChoose());
    QCOMPARE(progress.record().Turns, 0);
    // Showing the screen for the first time is an arrival.
    QVERIFY(progress.arrive());
}

void TestTestProgress::startTestUncoversTheCardsOnlyFromTheInstructions()
{
    TestProgress progress;
    progress.start();
    QCOMPARE(progress.stage(), TestProgress::Stage::Running);
    QVERIFY(progress.canChoose());

    play(progress, 20);
    progress.start();
    QCOMPARE(progress.stage(), TestProgress::Stage::Final);
    play(progress, 21);
    progress.start();
    QCOMPARE(progress.stage(), TestProgress::Stage::HandedOver);
}

void TestTestProgress::leadsEachTurnToItsStage_data()
{
    QTest::addColumn<int>("choices");
    QTest::addColumn<TestProgress::Stage>("stage");
    QTest::addColumn<TestProgress::Check>("check");
    QTest::addColumn<bool>("canChoose");
    QTest::addColumn<int>("turns");

    using Stage = TestProgress::Stage;
    using Check = TestProgress::Check;
    QTest::newRow("none") << 0 << Stage::Running << Check::GoOn << true << 0;
    QTest::newRow("first") << 1 << Stage::Running << Check::GoOn << true << 1;
    QTest::newRow("19th") << 19 << Stage::Running << Check::GoOn << true << 19;
    QTest::newRow("20th: the final rating") << 20 << Stage::Final << Check::ShowFinalRating << true << 20;
    QTest::newRow("21st: back to the menu") << 21 << Stage::HandedOver << Check::HandOver << false << 21;
    QTest::newRow("beyond: no choice once handed over") << 30 << Stage::HandedOver << Check::HandOver << false << 21;
}

void TestTestProgress::leadsEachTurnToItsStage()
{
    QFETCH(int, choices);
    QFETCH(TestProgress::Stage, stage);
    QFETCH(TestProgress::Check, check);
    QFETCH(bool, canChoose);
    QFETCH(int, turns);

    TestProgress progress;
    QCOMPARE(play(progress, choices), check);
    QCOMPARE(progress.stage(), stage);
    QCOMPARE(progress.canChoose(), canChoose);
    QCOMPARE(progress.record().Turns, turns);
    QCOMPARE(progress.record().Attempts, turns);
}

void TestTestProgress::resetsFromEveryStage_data()
{
    QTest::addColumn<int>("choices");

    // No choices: the instructions, never started.
    QTest::newRow("instructions") << -1;
    QTest::newRow("running, before a choice") << 0;
    QTest::newRow("running") << 7;
    QTest::newRow("final") << 20;
    QTest::newRow("handed over") << 21;
}

void TestTestProgress::resetsFromEveryStage()
{
    QFETCH(int, choices);

    TestProgress progress;
    if (choices >= 0)
        play(progress, choices);
    QVERIFY(progress.countFind());
    progress.reset();
    QCOMPARE(progress.stage(), TestProgress::Stage::Instructions);
    QVERIFY(!progress.canChoose());
    QCOMPARE(progress.record().Turns, 0);
    QCOMPARE(progress.record().Attempts, 0);
    QCOMPARE(progress.record().Finds, 0);
}

void TestTestProgress::startsAgainOnlyWhenThePlayerArrives_data()
{
    QTest::addColumn<int>("choices");
    QTest::newRow("instructions") << -1;
    QTest::newRow("running") << 5;
    QTest::newRow("final") << 20;
}

void TestTestProgress::startsAgainOnlyWhenThePlayerArrives()
{
    QFETCH(int, choices);

    TestProgress progress;
    QVERIFY(progress.arrive());
    if (choices >= 0)
        play(progress, choices);
    // Back from another application, or from the screen's own menu: the test goes on.
    QVERIFY(!progress.arrive());
    // Back from the menu screen: the window resets.
    progress.leave();
    QVERIFY(progress.arrive());
    QVERIFY(!progress.arrive());

    // Handing over hides the screen, so showing it again is an arrival too.
    play(progress, 21);
    QVERIFY(progress.arrive());
}

void TestTestProgress::takesNoChoiceUntilTheCardsLieFaceDown()
{
    TestProgress progress;
    progress.start();
    QVERIFY(!progress.isDealDue());
    QVERIFY(progress.countChoice());
    QCOMPARE(progress.checkProgress(), TestProgress::Check::GoOn);
    QVERIFY(progress.isDealDue());
    QVERIFY(!progress.canChoose());
    progress.dealtFaceDown();
    QVERIFY(!progress.isDealDue());
    QVERIFY(progress.canChoose());

    // The 20th choice shows the final rating; the 21st, after its deal, still hands over.
    play(progress, 19);
    QVERIFY(progress.countChoice());
    QCOMPARE(progress.checkProgress(), TestProgress::Check::ShowFinalRating);
    QVERIFY(!progress.canChoose());
    progress.dealtFaceDown();
    QVERIFY(progress.canChoose());
    QVERIFY(progress.countChoice());
    QCOMPARE(progress.checkProgress(), TestProgress::Check::HandOver);
}

void TestTestProgress::keepsTheDealDueThroughAReset_data()
{
    QTest::addColumn<int>("turns");
    QTest::newRow("a running test") << 3;
    QTest::newRow("the final rating") << 20;
    QTest::newRow("handed over") << 21;
}

void TestTestProgress::keepsTheDealDueThroughAReset()
{
    QFETCH(int, turns);

    TestProgress progress;
    play(progress, turns - 1);
    QVERIFY(progress.countChoice());
    progress.checkProgress();
    progress.reset();
    QVERIFY(progress.isDealDue());
    progress.start();
    QVERIFY(!progress.canChoose());
    progress.dealtFaceDown();
    QVERIFY(progress.canChoose());
}

void TestTestProgress::minimizingIsNoVisitToTheMenu_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<bool>("startsAgain");

    // The window system may hand the focus to the menu screen before or after it tells of the
    // minimizing.
    QTest::newRow("minimized, the menu active, restored") << QStringList{"minimize", "leave"} << false;
    QTest::newRow("the menu active, then told of the minimizing") << QStringList{"leave", "minimize"} << false;
    QTest::newRow("minimized, restored straight away") << QStringList{"minimize"} << false;
    QTest::newRow("minimized, then the menu clicked") << QStringList{"minimize", "leave", "visit"} << true;
    QTest::newRow("minimized, then the training button") << QStringList{"minimize", "visit"} << true;
    QTest::newRow("to the menu and back") << QStringList{"leave"} << true;
    QTest::newRow("the menu clicked") << QStringList{"visit"} << true;
}

void TestTestProgress::minimizingIsNoVisitToTheMenu()
{
    QFETCH(QStringList, steps);
    QFETCH(bool, startsAgain);

    TestProgress progress;
    QVERIFY(progress.arrive());
    play(progress, 4);
    for (const QString &step : steps) {
        if (step == QLatin1String("minimize"))
            progress.minimize();
        else if (step == QLatin1String("leave"))
            progress.leave();
        else
            progress.visitMenu();
    }
    QCOMPARE(progress.arrive(), startsAgain);
    // Whatever happened, the next minimizing is judged afresh.
    progress.leave();
    QVERIFY(progress.arrive());
}

QTEST_GUILESS_MAIN(TestTestProgress)
#include "tst_testprogress.moc"
