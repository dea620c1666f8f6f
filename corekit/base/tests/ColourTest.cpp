/*
 * Checks that Windows colour integers, with red in the low byte and blue in the third, convert to
 * QColor and back, and that system colours give a valid colour.
 */
#include "corekit/base/Colour.h"

#include <gtest/gtest.h>

TEST(Colour, WindowsIntegersKeepRedInTheLowByte)
{
    struct Case { qint64 win; QColor qt; };
    const Case cases[] = {
        {16711680, QColor(0, 0, 255)},   // the default key colour: blue
        {255, QColor(255, 0, 0)},        // red
        {0x00336699, QColor(0x99, 0x66, 0x33)},
        {0, QColor(0, 0, 0)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.win);
        EXPECT_EQ(ck::colorFromWin(c.win), c.qt);
        EXPECT_EQ(ck::colorToWin(c.qt), c.win);
    }
}

TEST(Colour, SystemColoursComeFromThePalette)
{
    // The palette depends on the desktop, so no fixed colour can be expected here.
    EXPECT_TRUE(ck::colorFromWin(0x80000005).isValid());
    EXPECT_TRUE(ck::colorFromWin(qint64(0xFF00000F)).isValid());
}
