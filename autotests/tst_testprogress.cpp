/*
 * Drives a TestProgress through a whole test without any window and checks what it reports on the
 * way. The stage goes from Instructions to Running on start, to Final with the 20th choice and to
 * HandedOver with the 21st, and reset leads back to Instructions. Within a turn the order is
 * fixed: countChoice, then checkProgress, then dealt, and until dealt the next choice is refused.
 * Two things outlast a reset and are checked on their own: a deal still due, and whether there has
 * ever been a deal. Whether a showing of the screen counts as an arrival is tested apart from the
 * turns.
 */
#include "rules/testprogress.h"

#include <QTest>

// QTest carries the enums through its data tables as QVariants, which needs them declared as
// metatypes. The macro has to stand at global scope, so it cannot move into the namespace below.
Q_DECLARE_METATYPE(TestProgress::Stage)
Q_DECLARE_METATYPE(TestProgress::Check)

namespace {

// A test started and played for the given number of choices, each followed by its deal; the
// last check is returned.
TestProgress::Check play(TestProgress &progress, int choices)
{
    progress.reset();
    progress.start();
    // With no choices the loop does not run, and this GoOn is what the caller gets.
    TestProgress::Check last = TestProgress::Check::GoOn;
    // canChoose ends the loop early: asked for 30 choices, it stops after the 21st, and the check
    // of that one is returned. It also means that a deal still due on entry lets no choice
    // through, because the reset above does not clear it.
    for (int choice = 0; choice < choices && progress.canChoose(); ++choice) {
        if (!progress.countChoice())
            qFatal("a choice was not counted");
        last = progress.checkProgress();
        // Without this the next canChoose would be false and each play would end after one choice.
        progress.dealt();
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
    void handingOverMakesTheNextShowingAnArrival();
    void dealsOnceBeforeTheFirstChoiceOfANewScreen();
    void takesNoChoiceUntilTheDealHasFinished();
    void keepsTheDealDueThroughAReset_data();
    void keepsTheDealDueThroughAReset();
};

void TestTestProgress::opensOnTheInstructions()
{
    TestProgress progress;
    QCOMPARE(progress.stage(), TestProgress::Stage::Instructions);
    QVERIFY(!progress.canChoose());
    QCOMPARE(progress.record().Turns, 0);
    // Showing the screen for the first time is an arrival.
    QVERIFY(progress.screenActivated());
}

void TestTestProgress::startTestUncoversTheCardsOnlyFromTheInstructions()
{
    TestProgress progress;
    progress.start();
    QCOMPARE(progress.stage(), TestProgress::Stage::Running);
    QVERIFY(progress.canChoose());

    // Leaves the stage at Final with its deal done, so the start that follows could only change
    // the stage by wrongly leaving Final. The same is then tried after 21 choices.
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
    // Only 21 of the 30 choices are made, so the turns stay at 21 and the check is still the one
    // from the handing over.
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
    // Turns and attempts rise together, once for each choice, and a choice that is not made adds
    // to neither.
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
    // The row with -1 skips play altogether, since even play with 0 choices would start the test
    // and leave the instructions.
    if (choices >= 0)
        play(progress, choices);
    // A find is accepted at every stage, even before the start. It makes the finds non-zero, so
    // that the zero after the reset proves something.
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
    QTest::addColumn<QString>("meanwhile");
    QTest::addColumn<bool>("startsAgain");

    // The focus alone passing to the menu screen and back, as where it follows the mouse, or
    // another application, the screen's own menu, minimizing and restoring: no arrival.
    QTest::newRow("instructions, the focus away and back") << -1 << "" << false;
    QTest::newRow("running, the focus away and back") << 5 << "" << false;
    QTest::newRow("final, the focus away and back") << 20 << "" << false;
    QTest::newRow("running, the menu acted on") << 5 << "visit" << true;
    QTest::newRow("final, the menu acted on") << 20 << "visit" << true;
    QTest::newRow("running, hidden by the program") << 5 << "hide" << true;
}

void TestTestProgress::startsAgainOnlyWhenThePlayerArrives()
{
    QFETCH(int, choices);
    QFETCH(QString, meanwhile);
    QFETCH(bool, startsAgain);

    TestProgress progress;
    // Uses up the arrival that a new object begins with. Otherwise the activation checked below
    // would be an arrival in the rows that expect none.
    QVERIFY(progress.screenActivated());
    if (choices >= 0)
        play(progress, choices);
    if (meanwhile == QLatin1String("visit"))
        progress.visitMenu();
    else if (meanwhile == QLatin1String("hide"))
        progress.screenHidden();
    // Asking also clears the answer: a visit to the menu makes this call true and the next one
    // false.
    QCOMPARE(progress.screenActivated(), startsAgain);
    // Each arrival is judged afresh.
    QVERIFY(!progress.screenActivated());
}

void TestTestProgress::handingOverMakesTheNextShowingAnArrival()
{
    TestProgress progress;
    QVERIFY(progress.screenActivated());
    // Neither visitMenu nor screenHidden is called here, so the arrival checked next can come only
    // from the 21st choice handing over.
    play(progress, 21);
    QVERIFY(progress.screenActivated());
}

void TestTestProgress::dealsOnceBeforeTheFirstChoiceOfANewScreen()
{
    TestProgress progress;
    QVERIFY(progress.isNeverDealt());
    // A reset is no deal, so the cards still count as never dealt.
    progress.reset();
    QVERIFY(progress.isNeverDealt());
    progress.start();
    // The window places the cards at random, which counts as a deal.
    progress.dealt();
    QVERIFY(!progress.isNeverDealt());
    QVERIFY(progress.canChoose());
    play(progress, 3);
    // The mark belongs to the object and not to one test: once dealt, neither playing nor
    // resetting brings it back.
    progress.reset();
    QVERIFY(!progress.isNeverDealt());
}

void TestTestProgress::takesNoChoiceUntilTheDealHasFinished()
{
    TestProgress progress;
    progress.start();
    // A test that has never been dealt has no deal due, so the first choice is open at once. Only
    // a choice makes a deal due.
    QVERIFY(!progress.isDealDue());
    QVERIFY(progress.countChoice());
    QCOMPARE(progress.checkProgress(), TestProgress::Check::GoOn);
    QVERIFY(progress.isDealDue());
    QVERIFY(!progress.canChoose());
    progress.dealt();
    QVERIFY(!progress.isDealDue());
    QVERIFY(progress.canChoose());

    // The 20th choice shows the final rating; the 21st, after its deal, still hands over.
    play(progress, 19);
    QVERIFY(progress.countChoice());
    QCOMPARE(progress.checkProgress(), TestProgress::Check::ShowFinalRating);
    QVERIFY(!progress.canChoose());
    progress.dealt();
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
    // Stops one turn short, with every deal done. For 3 turns it plays 2, and the third is then
    // counted by hand without its deal, which leaves that deal due at the reset.
    play(progress, turns - 1);
    QVERIFY(progress.countChoice());
    progress.checkProgress();
    progress.reset();
    QVERIFY(progress.isDealDue());
    // The new test is running, yet the deal left from the old one still holds back its first
    // choice.
    progress.start();
    QVERIFY(!progress.canChoose());
    progress.dealt();
    QVERIFY(progress.canChoose());
}

// Makes a main with a QCoreApplication only, so the tests need no display. The moc file is
// included because the Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(TestTestProgress)
#include "tst_testprogress.moc"
