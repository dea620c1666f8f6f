// The one reading of typed numbers: what each field kind takes and why it
// refuses the rest; never a silent 0, a dropped sign or a rounded value.
#include "corekit/base/NumberInput.h"

#include <gtest/gtest.h>

namespace {

using ck::NumberRule;
using ck::NumberVerdict;

// Each row also fixes which verdict is given when more than one could apply: "3.7" under the
// integer rule is NotWhole rather than TooManyDecimals, and "-5" is Negative unless, as in the
// "-50.5" row, the rule was built with true as its second argument.
TEST(NumberInput, ReadsWhatTheRuleTakesAndSaysWhyItRefusesTheRest)
{
    // The maximum is held in Money's own units, so 24 wholes are 24 times kUnitsPerWhole; a bare
    // 24 would mean 24 units. The limit itself is still allowed: "24" is Ok and "24.01" is
    // TooLarge.
    NumberRule hours = NumberRule::decimal(2);
    hours.maximum = ck::Money::fromUnits(24 * ck::Money::kUnitsPerWhole);
    struct Case
    {
        const char *text;
        NumberRule rule;
        NumberVerdict verdict;
        const char *value;   // Ok only
    } cases[] = {
        {"12.5", NumberRule::decimal(2), NumberVerdict::Ok, "12.5"},
        {"  7 ", NumberRule::integer(), NumberVerdict::Ok, "7"},
        {"1.500", NumberRule::decimal(1), NumberVerdict::Ok, "1.5"},      // trailing zeros are no decimals
        {".5", NumberRule::decimal(2), NumberVerdict::Ok, "0.5"},
        {"-50.5", NumberRule::decimal(2, true), NumberVerdict::Ok, "-50.5"},
        {"0.617", NumberRule::decimal(4), NumberVerdict::Ok, "0.617"},
        {"-0", NumberRule::decimal(2), NumberVerdict::Ok, "0"},
        {"99999999999.9999", NumberRule::decimal(4), NumberVerdict::Ok, "99999999999.9999"},
        {"", NumberRule::decimal(2), NumberVerdict::Empty, ""},
        {"   ", NumberRule::integer(), NumberVerdict::Empty, ""},
        {"abc", NumberRule::decimal(2), NumberVerdict::NotNumber, ""},
        {"1e3", NumberRule::decimal(2), NumberVerdict::NotNumber, ""},
        {"1,000", NumberRule::decimal(2), NumberVerdict::NotNumber, ""},
        {"+5", NumberRule::decimal(2), NumberVerdict::NotNumber, ""},
        {"-", NumberRule::decimal(2, true), NumberVerdict::NotNumber, ""},
        {"1.2.3", NumberRule::decimal(2), NumberVerdict::NotNumber, ""},
        {"3.7", NumberRule::integer(), NumberVerdict::NotWhole, ""},
        {"-5", NumberRule::decimal(2), NumberVerdict::Negative, ""},
        {"-3", NumberRule::integer(), NumberVerdict::Negative, ""},
        {"12.34567", NumberRule::decimal(4), NumberVerdict::TooManyDecimals, ""},
        {"0.617", NumberRule::decimal(2), NumberVerdict::TooManyDecimals, ""},
        {"99999999999999.9999", NumberRule::decimal(4), NumberVerdict::TooLarge, ""},
        {"1234567890", NumberRule::integer(), NumberVerdict::TooLarge, ""},
        {"99999", hours, NumberVerdict::TooLarge, ""},
        {"24", hours, NumberVerdict::Ok, "24"},
        {"24.01", hours, NumberVerdict::TooLarge, ""},
    };
    for (const auto &c : cases) {
        // The checks in the loop don't stop the test, so the trace is what tells which input
        // failed.
        SCOPED_TRACE(c.text);
        const ck::NumberReading r = ck::readNumber(QString::fromLatin1(c.text), c.rule);
        EXPECT_EQ(r.verdict, c.verdict);
        // The parsed value is dereferenced unchecked, so an Ok row needs a value that Money::parse
        // accepts. Refused rows leave it "" and are compared by verdict alone.
        if (c.verdict == NumberVerdict::Ok)
            EXPECT_EQ(r.value, *ck::Money::parse(QString::fromLatin1(c.value)));
    }
}

TEST(NumberInput, TheMessageNamesTheFieldAndWhatItTakes)
{
    // Without a language file the ids stand for their texts; the field and
    // the figures are put in all the same.
    const QString text = ck::numberProblemText(NumberVerdict::Negative, NumberRule::decimal(2), QStringLiteral("Fine"));
    // Only the field name is looked for, because the rest of the sentence depends on which
    // language file is loaded.
    EXPECT_TRUE(text.contains(QLatin1String("Fine"))) << qPrintable(text);
    // Ok leaves nothing to report, so its text is empty even though a field name was given.
    EXPECT_TRUE(ck::numberProblemText(NumberVerdict::Ok, NumberRule::decimal(2), QStringLiteral("Fine")).isEmpty());
    for (NumberVerdict v : {NumberVerdict::NotNumber, NumberVerdict::NotWhole, NumberVerdict::Negative,
                            NumberVerdict::TooManyDecimals, NumberVerdict::TooLarge})
        EXPECT_FALSE(ck::numberProblemTextId(v).isEmpty());
}

} // namespace
