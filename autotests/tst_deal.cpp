#include "rules/deal.h"
#include "rules/slotdraws.h"

#include <QTest>

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

namespace {

// Hands out a fixed sequence of draws and counts what the deal asked of it.
class FixedDraws final : public SlotDraws
{
public:
    explicit FixedDraws(std::vector<float> draws)
        : m_draws(std::move(draws))
    {
    }

    void reseed() override { ++reseeds; }
    // Running past the script makes at() throw, so a deal that asks for too many draws fails
    // instead of reading beyond the vector.
    float next() override { return m_draws.at(taken++); }

    std::size_t taken = 0;
    int reseeds = 0;

private:
    std::vector<float> m_draws;
};

}

// QTest columns hold their values as QVariant, which needs these types known to the meta-type
// system.
Q_DECLARE_METATYPE(std::vector<float>)
Q_DECLARE_METATYPE(Deal::Slots)

class TestDeal : public QObject
{
    Q_OBJECT

private slots:
    void turnsDrawsIntoSlots_data();
    void turnsDrawsIntoSlots();
    void drawsInTheirOrderAndYieldsAfterEachRedraw_data();
    void drawsInTheirOrderAndYieldsAfterEachRedraw();
    void clockSeededDrawsStayBelowOne();
    void dealsEveryOrderEquallyOften();
};

void TestDeal::turnsDrawsIntoSlots_data()
{
    QTest::addColumn<float>("draw");
    QTest::addColumn<int>("slot");

    QTest::newRow("zero") << 0.0f << 1;
    QTest::newRow("just under a third") << 0.3333333f << 1;
    // The neighbouring float to the row above, and the first one above 1/3, so the pair pins the
    // boundary exactly.
    QTest::newRow("a third") << 0.33333334f << 2;
    QTest::newRow("a half") << 0.5f << 2;
    QTest::newRow("two thirds") << 0.6666667f << 3;
    QTest::newRow("largest below one") << std::nextafter(1.0f, 0.0f) << 3;
}

void TestDeal::turnsDrawsIntoSlots()
{
    QFETCH(float, draw);
    QFETCH(int, slot);
    QCOMPARE(Deal::slotFromDraw(draw), slot);
}

void TestDeal::drawsInTheirOrderAndYieldsAfterEachRedraw_data()
{
    QTest::addColumn<std::vector<float>>("draws");
    QTest::addColumn<Deal::Slots>("expected");
    QTest::addColumn<int>("yields");

    // Slot 1 from [0, 1/3), 2 from [1/3, 2/3), 3 from [2/3, 1).
    QTest::newRow("all differ, last drawn again once")
        << std::vector<float>{0.1f, 0.5f, 0.9f, 0.8f} << Deal::Slots{1, 2, 3} << 1;
    QTest::newRow("last redrawn even though its first draw differed")
        << std::vector<float>{0.9f, 0.5f, 0.1f, 0.2f} << Deal::Slots{3, 2, 1} << 1;
    // The draws give 2, 2, 1; the second is redrawn as 2, then 1, and the last as 3, which makes
    // three redraws and three yields.
    QTest::newRow("second clashes twice")
        << std::vector<float>{0.5f, 0.5f, 0.0f, 0.6f, 0.1f, 0.9f} << Deal::Slots{2, 1, 3} << 3;
    QTest::newRow("last clashes with either")
        << std::vector<float>{0.1f, 0.9f, 0.2f, 0.0f, 0.95f, 0.4f} << Deal::Slots{1, 3, 2} << 3;
}

void TestDeal::drawsInTheirOrderAndYieldsAfterEachRedraw()
{
    QFETCH(std::vector<float>, draws);
    QFETCH(Deal::Slots, expected);
    QFETCH(int, yields);

    FixedDraws fixed(draws);
    int yielded = 0;
    QCOMPARE(Deal::drawSlots(fixed, [&] { ++yielded; }), expected);
    // Together with the throw in next(), this shows that the deal used exactly the scripted draws,
    // with none left over.
    QCOMPARE(fixed.taken, draws.size());
    QCOMPARE(yielded, yields);
}

void TestDeal::clockSeededDrawsStayBelowOne()
{
    ClockSeededDraws draws;
    draws.reseed();
    float lowest = 1.0f;
    float highest = 0.0f;
    for (int i = 0; i < 1000000; ++i) {
        const float draw = draws.next();
        lowest = std::min(lowest, draw);
        highest = std::max(highest, draw);
    }
    QVERIFY(lowest >= 0.0f);
    QVERIFY(highest < 1.0f);
    // Shows that the draws reach the top of the range; a source stuck near zero would pass the two
    // checks above.
    QVERIFY(highest > 0.999f);
}

void TestDeal::dealsEveryOrderEquallyOften()
{
    // Each order is expected 10,000 times in 60,000 deals, with a standard deviation of about
    // 91. A bound of 600, over six standard deviations, fails a fair deal about once in
    // 10^9 runs and still catches a bias of a few percent.
    constexpr int deals = 60000;
    constexpr int expected = deals / 6;
    constexpr int bound = 600;

    ClockSeededDraws draws;
    std::map<Deal::Slots, int> orders;
    for (int i = 0; i < deals; ++i) {
        draws.reseed();
        ++orders[Deal::drawSlots(draws, [] {})];
    }
    // An order that was never dealt has no entry, so the loop below could not notice it.
    QCOMPARE(orders.size(), std::size_t(6));
    for (const auto &[order, count] : orders) {
        Deal::Slots sorted = order;
        std::sort(sorted.begin(), sorted.end());
        // The extra parentheses keep the macro from splitting its arguments at the commas in the
        // braces.
        QCOMPARE(sorted, (Deal::Slots{1, 2, 3}));
        QVERIFY2(std::abs(count - expected) < bound,
                 qPrintable(QStringLiteral("order %1%2%3 dealt %4 times")
                                .arg(order[0]).arg(order[1]).arg(order[2]).arg(count)));
    }
}

QTEST_GUILESS_MAIN(TestDeal)
#include "tst_deal.moc"
