#pragma once

#include <QLocale>
#include <QString>

class TestRecord;

// The texts the player reads about the score. Lines are broken with CR LF.
namespace RatingTexts {

// At most 15 significant digits, never an exponent, no trailing zeros, the locale's decimal
// separator and plain ASCII digits.
QString formatRating(double rating, const QLocale &locale);

// Rounds to two decimal places, a tie going to the even neighbour.
double roundToHundredths(double value);

QString scoreText(const TestRecord &record);
QString missText(const TestRecord &record);
QString currentRatingText(const TestRecord &record, const QLocale &locale);
QString finalRatingText(const TestRecord &record, const QLocale &locale);

}
