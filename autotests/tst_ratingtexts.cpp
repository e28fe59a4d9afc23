/*
 * Checks the wording and the numbers shown to the player without opening a window. Methods ending
 * in _data fill a table, and QTest runs the slot of the same name once per row, so a new case is a
 * new row. Two of the slots test number formatting and rounding by themselves; another builds a
 * TestRecord from a row's counts and compares the four texts made from it. The last one works on
 * the counters directly, at both ends of their 16-bit range.
 */
#include "rules/ratingtexts.h"
#include "rules/testrecord.h"

#include <QTest>

#include <limits>

class TestRatingTexts : public QObject
{
    Q_OBJECT

private slots:
    void formatsRatings_data();
    void formatsRatings();
    void roundsHalfToEven_data();
    void roundsHalfToEven();
    void writesTheScoreTexts_data();
    void writesTheScoreTexts();
    void countersStopAtTheirRange();
};

void TestRatingTexts::formatsRatings_data()
{
    // Names and types here must agree with the QFETCH calls in formatsRatings, because QTest looks
    // columns up by name and stops on a type mismatch.
    QTest::addColumn<double>("rating");
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("text");

    QTest::newRow("whole") << 35.0 << "en_US" << "35";
    QTest::newRow("hundred") << 100.0 << "en_US" << "100";
    QTest::newRow("zero") << 0.0 << "en_US" << "0";
    QTest::newRow("rounded third") << 33.33 << "en_US" << "33.33";
    // Fifteen significant digits are expected, not a fixed number of decimals: 100 / 3 shows 2 +
    // 13 digits, 100 / 21 below shows 1 + 14, and 200 / 3 has its last digit rounded up to 7.
    QTest::newRow("unrounded third") << 100.0 / 3.0 << "en_US" << "33.3333333333333";
    QTest::newRow("unrounded two thirds") << 200.0 / 3.0 << "en_US" << "66.6666666666667";
    QTest::newRow("one in 21") << 100.0 / 21.0 << "en_US" << "4.76190476190476";
    QTest::newRow("half") << 12.5 << "en_US" << "12.5";
    QTest::newRow("comma separator") << 33.33 << "de_DE" << "33,33";
    QTest::newRow("comma, whole") << 35.0 << "de_DE" << "35";
    // The separator follows the locale, here U+066B, while the digits stay 0 to 9.
    QTest::newRow("ascii digits in any locale") << 12.5 << "ar_EG" << QStringLiteral(u"12\u066B5");
    // Printf's %g would give 1e-05 here and 1e+20 in the next row; the text must be written out in
    // full, and without group separators.
    QTest::newRow("no exponent when tiny") << 0.00001 << "en_US" << "0.00001";
    QTest::newRow("no exponent when huge") << 1e20 << "en_US" << "100000000000000000000";
}

void TestRatingTexts::formatsRatings()
{
    QFETCH(double, rating);
    QFETCH(QString, locale);
    QFETCH(QString, text);
    QCOMPARE(RatingTexts::formatRating(rating, QLocale(locale)), text);
}

void TestRatingTexts::roundsHalfToEven_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("rounded");

    QTest::newRow("one third") << 100.0 / 3.0 << 33.33;
    QTest::newRow("two thirds") << 200.0 / 3.0 << 66.67;
    QTest::newRow("already two places") << 12.5 << 12.5;
    // 0.125 and 0.375 are exact in binary, so these are true ties: 12.5 hundredths goes down to
    // the even 12, 37.5 goes up to the even 38. Rounding half up would give 0.13 in this row.
    QTest::newRow("tie down to even") << 0.125 << 0.12;
    QTest::newRow("tie up to even") << 0.375 << 0.38;
}

void TestRatingTexts::roundsHalfToEven()
{
    QFETCH(double, value);
    QFETCH(double, rounded);
    QCOMPARE(RatingTexts::roundToHundredths(value), rounded);
}

void TestRatingTexts::writesTheScoreTexts_data()
{
    QTest::addColumn<int>("finds");
    QTest::addColumn<int>("attempts");
    QTest::addColumn<QString>("score");
    QTest::addColumn<QString>("miss");
    QTest::addColumn<QString>("current");
    QTest::addColumn<QString>("final");

    QTest::newRow("first choice a miss")
        << 0 << 1 << "You have found the Perp 0 times.\r\nYou have made 1 attempts to find the Perp."
        << "You failed to locate the Perp.\r\nSo far you have found the Perp 0 times.\r\n"
           "You have made 1 attempts to find the Perp."
        << "Your current vlo rating is 0%" << "Your final vlo rating is 0%";
    QTest::newRow("first choice a find")
        << 1 << 1 << "You have found the Perp 1 times.\r\nYou have made 1 attempts to find the Perp."
        << "You failed to locate the Perp.\r\nSo far you have found the Perp 1 times.\r\n"
           "You have made 1 attempts to find the Perp."
        << "Your current vlo rating is 100%" << "Your final vlo rating is 100%";
    // This row tells the two ratings apart: the current one is rounded to hundredths, the final
    // one keeps fifteen digits of 100 / 3.
    QTest::newRow("one in three")
        << 1 << 3 << "You have found the Perp 1 times.\r\nYou have made 3 attempts to find the Perp."
        << "You failed to locate the Perp.\r\nSo far you have found the Perp 1 times.\r\n"
           "You have made 3 attempts to find the Perp."
        << "Your current vlo rating is 33.33%" << "Your final vlo rating is 33.3333333333333%";
    QTest::newRow("two in three")
        << 2 << 3 << "You have found the Perp 2 times.\r\nYou have made 3 attempts to find the Perp."
        << "You failed to locate the Perp.\r\nSo far you have found the Perp 2 times.\r\n"
           "You have made 3 attempts to find the Perp."
        << "Your current vlo rating is 66.67%" << "Your final vlo rating is 66.6666666666667%";
    QTest::newRow("seven in twenty")
        << 7 << 20 << "You have found the Perp 7 times.\r\nYou have made 20 attempts to find the Perp."
        << "You failed to locate the Perp.\r\nSo far you have found the Perp 7 times.\r\n"
           "You have made 20 attempts to find the Perp."
        << "Your current vlo rating is 35%" << "Your final vlo rating is 35%";
    QTest::newRow("twenty in twenty")
        << 20 << 20 << "You have found the Perp 20 times.\r\nYou have made 20 attempts to find the Perp."
        << "You failed to locate the Perp.\r\nSo far you have found the Perp 20 times.\r\n"
           "You have made 20 attempts to find the Perp."
        << "Your current vlo rating is 100%" << "Your final vlo rating is 100%";
}

void TestRatingTexts::writesTheScoreTexts()
{
    QFETCH(int, finds);
    QFETCH(int, attempts);
    QFETCH(QString, score);
    QFETCH(QString, miss);
    QFETCH(QString, current);
    QFETCH(QString, final);

    TestRecord record;
    record.Finds = static_cast<std::int16_t>(finds);
    record.Attempts = record.Turns = static_cast<std::int16_t>(attempts);
    // A fixed locale, so the decimal point does not depend on the machine that runs the test.
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    QCOMPARE(RatingTexts::scoreText(record), score);
    QCOMPARE(RatingTexts::missText(record), miss);
    QCOMPARE(RatingTexts::currentRatingText(record, english), current);
    QCOMPARE(RatingTexts::finalRatingText(record, english), final);
}

// A counting call returns true when it has counted. At 32767 it returns false and leaves the value
// alone, where a plain increment would end up negative. One call of each method brings all three
// counters to 1.
void TestRatingTexts::countersStopAtTheirRange()
{
    constexpr auto top = std::numeric_limits<std::int16_t>::max();
    TestRecord record;
    QVERIFY(record.countChoice());
    QVERIFY(record.countFind());
    QCOMPARE(record.Attempts, 1);
    QCOMPARE(record.Turns, 1);
    QCOMPARE(record.Finds, 1);

    record.Attempts = record.Turns = record.Finds = top;
    QVERIFY(!record.countChoice());
    QVERIFY(!record.countFind());
    QCOMPARE(record.Attempts, top);
    QCOMPARE(record.Turns, top);
    QCOMPARE(record.Finds, top);

    record.reset();
    QCOMPARE(record.Attempts, 0);
    QCOMPARE(record.Turns, 0);
    QCOMPARE(record.Finds, 0);
}

// Makes no GUI application object, so this test runs without a display.
QTEST_GUILESS_MAIN(TestRatingTexts)
#include "tst_ratingtexts.moc"
