// The roll model: formatting through the locale, and what each frame of a roll draws.
#include <QorWheel/QorRollModel.h>

#include <gtest/gtest.h>

TEST(RollModel, SettledShowsTheFormattedText)
{
    QorNumberFormat format;
    format.locale = QLocale(QLocale::English, QLocale::UnitedStates);
    format.decimals = 2;
    const QorRoll roll = QorRoll::settled(12.5, format);
    EXPECT_EQ(roll.text().toString(), QStringLiteral("12.50"));
    EXPECT_EQ(roll.frame(0.5).size(), 5);
}
