// The text roll: any string, each character rolling along a list of characters.
#include <QorWheel/QorRollModel.h>

#include "FrameText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

namespace {

using Direction = QorRoll::Direction;

const QString Default = QorRoll::defaultCharacters();

QorRoll textRoll(const QString& from, const QString& to, Direction direction,
                 const QString& characters = Default)
{
    return QorRoll::settledText(from, characters).rollToText(to, characters, 1, {direction, false});
}

// Where column's wheel stands on the list: its symbol's index plus the roll.
qreal reading(const QorRollColumn& column, const QString& characters)
{
    return characters.indexOf(column.glyph) + column.roll;
}

// The signed turn of each place, read from the frames at the start and half way (progress is
// linear in the wheel's position, and half a turn stays within half the list).
std::vector<int> turns(const QorRoll& roll, const QString& characters)
{
    const QVector<QorRollColumn> start = roll.frame(0);
    const QVector<QorRollColumn> half = roll.frame(0.5);
    const qreal size = characters.size();
    std::vector<int> turns;
    for (qsizetype i = 0; i < start.size(); ++i) {
        qreal d = std::fmod(reading(half[i], characters) - reading(start[i], characters), size);
        if (d > size / 2) d -= size;
        if (d <= -size / 2) d += size;
        turns.push_back(int(std::lround(2 * d)));
    }
    return turns;
}

struct TurnCase
{
    const char* name;
    QString from;
    QString to;
    Direction direction;
    QString characters;
    std::vector<int> turns;
};

class TextTurns : public ::testing::TestWithParam<TurnCase>
{
};

TEST_P(TextTurns, EachPlaceTurnsAlongTheList)
{
    const TurnCase& c = GetParam();
    const QorRoll roll = textRoll(c.from, c.to, c.direction, c.characters);
    EXPECT_EQ(turns(roll, c.characters), c.turns) << describe(roll.frame(0.5));
    EXPECT_EQ(roll.shownText(1), c.to);
    EXPECT_EQ(roll.shownText(0), c.from);
}

// On the default list A is 11, F 16, L 22, M 23, P 26, S 29, T 30, of 71 symbols.
INSTANTIATE_TEST_SUITE_P(
    Text, TextTurns,
    ::testing::Values(
        TurnCase{
            "ShortestPerPlace", "AAPL", "MSFT", Direction::Shortest, Default, {12, 18, -10, 8}},
        TurnCase{"AutoIsShortest", "AAPL", "MSFT", Direction::Auto, Default, {12, 18, -10, 8}},
        TurnCase{"Up", "AAPL", "MSFT", Direction::Up, Default, {12, 18, 61, 8}},
        TurnCase{"Down", "AAPL", "MSFT", Direction::Down, Default, {-59, -53, -10, -63}},
        TurnCase{"CustomListShortestWraps", "A", "C", Direction::Shortest, "ABC", {-1}},
        TurnCase{"CustomListUp", "A", "C", Direction::Up, "ABC", {2}},
        TurnCase{"CustomListStays", "ABBA", "ABBA", Direction::Up, "ABC", {0, 0, 0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TextRoll, ReadsEachPlaceMidRoll)
{
    // Half way, on linear progress: A+6, A+9, P-5, L+4.
    EXPECT_EQ(textRoll("AAPL", "MSFT", Direction::Shortest).shownText(0.5), QStringLiteral("GJKP"));
}

// The symbols of Default from from to to, stepping by step round the list.
QString walk(QChar from, QChar to, int step)
{
    QString symbols;
    for (qsizetype i = Default.indexOf(from);; i = (i + step + Default.size()) % Default.size()) {
        symbols += Default[i];
        if (Default[i] == to) return symbols;
    }
}

// A split flap shows every symbol it turns to: each leaf between falls in its turn.
TEST(TextRoll, PassesThroughEverySymbolBetween)
{
    const struct
    {
        Direction direction;
        QString seen;
    } cases[] = {{Direction::Shortest, walk(u'A', u'M', 1)},
                 {Direction::Down, walk(u'A', u'M', -1)},
                 {Direction::Up, walk(u'A', u'M', 1)}};
    for (const auto& c : cases) {
        const QorRoll roll = textRoll("A", "M", c.direction);
        QString seen;
        for (int step = 0; step <= 4000; ++step) {
            const QChar glyph = roll.frame(step / 4000.0).value(0).glyph;
            if (seen.isEmpty() || seen.back() != glyph) seen += glyph;
        }
        EXPECT_EQ(seen, c.seen) << int(c.direction);
    }
}

// A character off the list neither rolls nor turns into another: it fades out as the new one
// comes in beside it, each taking part of the place.
TEST(TextRoll, CharacterOffTheListFades)
{
    const QorRoll roll =
        textRoll(QStringLiteral("Z\u00FCrich"), QStringLiteral("Z\u00E9rich"), Direction::Shortest);
    for (qreal t : {0.0, 0.25, 0.5, 0.75, 1.0}) {
        for (const QorRollColumn& c : roll.frame(t)) {
            if (c.glyph != u'\u00FC' && c.glyph != u'\u00E9') continue;
            EXPECT_EQ(c.roll, 0) << describe(roll.frame(t));
            EXPECT_EQ(c.incoming, c.glyph);
            EXPECT_NEAR(c.width, c.glyph == u'\u00FC' ? 1 - t : t, 1e-9) << t;
            EXPECT_EQ(c.opacity, c.width);
        }
    }
    // Off the list, each character is a place of its own, in the order of its code point.
    EXPECT_EQ(describe(roll.frame(0.5)), "Z \u00E9[w0.50] \u00FC[w0.50] r i c h");
    // The same character off the list at the same place stays as it is.
    EXPECT_EQ(describe(textRoll(QStringLiteral("\u00FC1"), QStringLiteral("\u00FC2"), Direction::Up)
                           .frame(0.5)),
              "\u00FC 1/2@0.50");
}

// Characters outside the Basic Multilingual Plane, on the list and off it: every frame draws
// each as a whole pair, its two columns alike.
TEST(TextRoll, KeepsCharactersOutsideTheBasicPlaneWhole)
{
    const QString list = QStringLiteral("AB\U0001F600C");
    const QString from = QStringLiteral("A\U0001F686B");
    const QString to = QStringLiteral("\U0001F600BC\U0001F687");
    for (Direction direction : {Direction::Shortest, Direction::Up, Direction::Down}) {
        const QorRoll roll = textRoll(from, to, direction, list);
        for (int step = -20; step <= 220; ++step) {
            const QVector<QorRollColumn> frame = roll.frame(step / 200.0);
            for (qsizetype i = 0; i < frame.size(); ++i) {
                const QorRollColumn& c = frame[i];
                ASSERT_FALSE(c.glyph.isLowSurrogate() || c.incoming.isLowSurrogate())
                    << "a low half alone at " << i << ": " << describe(frame);
                if (!c.glyph.isHighSurrogate() && !c.incoming.isHighSurrogate()) continue;
                ASSERT_LT(i + 1, frame.size());
                const QorRollColumn& low = frame[++i];
                // Each side a whole pair, or a character of the basic plane and nothing.
                for (auto [first, second] :
                     {std::pair(c.glyph, low.glyph), std::pair(c.incoming, low.incoming)})
                    EXPECT_TRUE(first.isHighSurrogate() ? second.isLowSurrogate()
                                                        : !first.isSurrogate() && second.isNull())
                        << describe(frame);
                EXPECT_EQ(c.roll, low.roll);
                EXPECT_EQ(c.width, low.width);
                EXPECT_EQ(c.opacity, low.opacity);
            }
        }
        EXPECT_EQ(roll.shownText(1), to);
    }
}

TEST(TextRoll, PlacesEnterAndLeave)
{
    const struct
    {
        QString from;
        QString to;
        const char* half;
    } cases[] = {
        // Entering places roll in from the list's first symbol as they grow, as a number's
        // leading digits roll in from 0; leaving ones roll back to it as they shrink.
        // ' ' is 0, '1' 2 and '2' 3 on the list; going up, a leaving place rolls on round to it.
        {"AB", "AB12", "A B 0[w0.50] 0/1@0.50[w0.50]"},
        {"AB12", "AB", "A B Z/a@0.50[w0.50] a[w0.50]"},
    };
    for (const auto& c : cases) {
        const QorRoll roll = textRoll(c.from, c.to, Direction::Up);
        EXPECT_EQ(describe(roll.frame(0.5)), c.half) << c.from.toStdString();
        EXPECT_EQ(describe(roll.frame(0)),
                  describe(QorRoll::settledText(c.from, Default).frame(1)));
        EXPECT_EQ(describe(roll.frame(1)), describe(QorRoll::settledText(c.to, Default).frame(1)));
        EXPECT_FALSE(roll.keepsWidth());
    }
}

// Between a number and a text the old characters fade out, still, as the new ones come in.
TEST(TextRoll, NumberAndTextHandOver)
{
    const QorRoll toText = QorRoll::settled(42, {}).rollToText("AB", Default, 1, {});
    EXPECT_EQ(describe(toText.frame(0)), "4 2");
    // A (11) and B (12) roll in from the list's first symbol, half way at 5.5 and 6.
    EXPECT_EQ(describe(toText.frame(0.5)), "4[w0.50] 2[w0.50] 4/5@0.50[w0.50] 5[w0.50]");
    EXPECT_EQ(toText.shownText(1), QStringLiteral("AB"));
    const QorRoll toNumber = toText.rollTo(7, 1, {});
    EXPECT_EQ(describe(toNumber.frame(0)), "A B");
    EXPECT_EQ(toNumber.shownText(1), QStringLiteral("7"));
    EXPECT_EQ(toNumber.shownValue(1), 7);
    EXPECT_FALSE(toNumber.isText());
}

// With no list (the controller refuses one, the model still draws it) nothing rolls: digits too
// are only characters off the list.
TEST(TextRoll, NothingRollsWithoutAList)
{
    const QorRoll roll = QorRoll::settledText("A1", {}).rollToText("B2", {}, 1, {});
    EXPECT_EQ(describe(roll.frame(0.5)), "A[w0.50] B[w0.50] 1[w0.50] 2[w0.50]");
}

TEST(TextRoll, TellsACharacterList)
{
    const struct
    {
        QString list;
        bool valid;
    } cases[] = {{"", false},     {"AA", false},
                 {"ABCA", false}, {QStringLiteral("\U0001F600\U0001F600"), false},
                 {"A", true},     {QStringLiteral("\U0001F600\U0001F601"), true},
                 {Default, true}};
    for (const auto& c : cases)
        EXPECT_EQ(QorRoll::isCharacterList(c.list), c.valid) << c.list.toStdString();
}

} // namespace
