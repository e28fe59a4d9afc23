/*
 * Builds the score messages from a test record's counters. Both rating texts go through
 * formatRating, but only the current one is rounded to hundredths first: 1 find in 3 attempts
 * reads 33.33 there and 33.3333333333333 in the final text.
 */
#include "rules/ratingtexts.h"

#include "rules/testrecord.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>

namespace RatingTexts {

namespace {

constexpr int significantDigits = 15;
constexpr QLatin1String lineBreak{"\r\n"};

struct Texts
{
    Q_DECLARE_TR_FUNCTIONS(RatingTexts)
};

QString attemptsLine(const TestRecord &record)
{
    return Texts::tr("You have made %1 attempts to find the Perp.").arg(record.Attempts);
}

}

QString formatRating(double rating, const QLocale &locale)
{
    // A rating taken before any choice is 0/0, NaN, and leaves here; the digit count below needs a
    // finite number.
    if (!std::isfinite(rating))
        return QString::number(rating);

    int decimals = significantDigits;
    // Zero has no logarithm, so it keeps 15 decimals, trimmed below to "0". For 33.33, log10 is
    // about 1.52, giving 2 integer digits and 13 decimals.
    if (rating != 0.0) {
        const int integerDigits = static_cast<int>(std::floor(std::log10(std::fabs(rating)))) + 1;
        decimals = std::max(0, significantDigits - integerDigits);
    }
    QString text = QString::number(rating, 'f', decimals);
    // Without a point, trailing zeros belong to the number itself and must stay.
    if (text.contains(u'.')) {
        while (text.endsWith(u'0'))
            text.chop(1);
        if (text.endsWith(u'.'))
            text.chop(1);
    }
    return text.replace(u'.', locale.decimalPoint());
}

double roundToHundredths(double value)
{
    // nearbyint honours the default rounding mode, which rounds ties to even.
    return std::nearbyint(value * 100.0) / 100.0;
}

QString scoreText(const TestRecord &record)
{
    return Texts::tr("You have found the Perp %1 times.").arg(record.Finds) + lineBreak
        + attemptsLine(record);
}

QString missText(const TestRecord &record)
{
    return Texts::tr("You failed to locate the Perp.") + lineBreak
        + Texts::tr("So far you have found the Perp %1 times.").arg(record.Finds) + lineBreak
        + attemptsLine(record);
}

QString currentRatingText(const TestRecord &record, const QLocale &locale)
{
    return Texts::tr("Your current vlo rating is %1%").arg(formatRating(roundToHundredths(record.rating()), locale));
}

QString finalRatingText(const TestRecord &record, const QLocale &locale)
{
    return Texts::tr("Your final vlo rating is %1%").arg(formatRating(record.rating(), locale));
}

}
