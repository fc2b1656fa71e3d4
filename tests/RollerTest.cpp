// The rolling digit: its value model, the choice of direction, the digit coding and the frames
// of a roll, checked through a trace of what each paint drew where.
#include <QorWheel/QorRoller.h>
#include <QorWheel/QorTimingThread.h>

#include "RollerProbe.h"

#include "FrozenClock.h"
#include "NamedRows.h"
#include "UnqualifiedNames.h"

#include <QApplication>
#include <QPointer>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

// Reads the state of a roll that the roller keeps to itself.

namespace {

using Probe = TQorRollerProbe;

// One TextOut call from the trace: where a character was drawn and which one. The defaulted ==
// compares all three fields.
struct TText
{
    int X = 0, Y = 0;
    char C = 0;
    friend bool operator==(const TText&, const TText&) = default;
};

// Prints a drawn text as, for example, '5'@(3,0) in failure messages.
void PrintTo(const TText& T, std::ostream* Os)
{
    *Os << "'" << T.C << "'@(" << T.X << "," << T.Y << ")";
}

// What one paint drew: text on the off-screen bitmap and the operations on the control.
struct TFrame
{
    // Texts drawn on the off-screen bitmap, in order.
    std::vector<TText> Bitmap;
    // Texts drawn straight onto the control.
    std::vector<TText> Control;
    // Every traced operation on the control, text or not, in order.
    std::vector<std::string> ControlOps;
    std::vector<std::string> BitmapOps;
    // True when a call drew nothing at all, which is how a step at rest shows up.
    bool Empty() const { return ControlOps.empty() && BitmapOps.empty(); }
    // Text drawn straight on the control marks a frame at rest. Rolling frames draw on the bitmap
    // and only copy it to the control.
    bool AtRest() const { return !Control.empty(); }
};

// Collects the canvas trace into one TFrame between calls to Take. Copying is deleted because the
// installed sink captures this object's address.
class TTrace
{
public:
    TTrace()
    {
        // Each operation goes to the bitmap lists when its tag is "Bitmap" and to the control
        // lists otherwise.
        TCanvas::SetTraceSink([this](const std::string& Tag, const std::string& Op) {
            (Tag == "Bitmap" ? FFrame.BitmapOps : FFrame.ControlOps).push_back(Op);
            TText text;
            // Only operations that parse as TextOut with all three fields are also added as texts;
            // every other operation is kept as a string only.
            if (std::sscanf(Op.c_str(), "TextOut(%d,%d,%c)", &text.X, &text.Y, &text.C) == 3)
                (Tag == "Bitmap" ? FFrame.Bitmap : FFrame.Control).push_back(text);
        });
    }
    // Removes the sink so the canvas does not call into a destroyed trace.
    ~TTrace() { TCanvas::SetTraceSink(nullptr); }
    TTrace(const TTrace&) = delete;
    TTrace& operator=(const TTrace&) = delete;

    // Hands over what was collected and starts an empty frame.
    TFrame Take() { return std::exchange(FFrame, TFrame{}); }

private:
    TFrame FFrame;
};

// The x position that centres a "0" in the roller.
int DigitLeft(TQorRoller& R)
{
    // A canvas with the roller's font gives the width of "0". The centre is (Width - that width) /
    // 2, so a width of 20 and a "0" 10 pixels wide give 5.
    TCanvas measure(nullptr);
    measure.Font()->Assign(R.Font());
    return (R.Width() - measure.TextWidth("0")) / 2;
}

class Roller : public ::testing::Test
{
protected:
    // The clock stands still (FrozenClock.h), so the timing thread never finds a roller due:
    // the tests draw every frame themselves.
    void SetUp() override
    {
        // Messages that reach the exception handler are collected, and TearDown fails the test if
        // there are any.
        SetExceptionHandler([this](const std::string& Message) { Failures.push_back(Message); });
    }
    void TearDown() override
    {
        SetExceptionHandler(nullptr);
        // gtest evaluates the streamed message only when the check fails, so front() is never read
        // on an empty vector.
        EXPECT_TRUE(Failures.empty()) << Failures.front();
    }

    // A hidden standalone roller that counts its events.
    std::unique_ptr<TQorRoller> Make(TComponent* Owner = nullptr)
    {
        // Each roller counts its OnStop and OnChange events into the fixture's Stops and Changes.
        auto roller = std::make_unique<TQorRoller>(Owner);
        roller->SetOnStop([this](TObject*) { ++Stops; });
        roller->SetOnChange([this](TObject*) { ++Changes; });
        return roller;
    }

    // Shows Digit at rest without a roll, then counts events afresh.
    void Rest(TQorRoller& R, int Digit)
    {
        const TSpinStyle style = R.SpinStyle();
        // NoSpin makes the new Value show at the next paint without a roll. The previous style is
        // restored afterwards, and the counters are cleared because that paint fired OnStop.
        R.SetSpinStyle(NoSpin);
        R.SetValue(static_cast<std::int8_t>(Digit));
        R.PaintNow();
        R.SetSpinStyle(style);
        Stops = Changes = 0;
        Trace.Take();
    }

    TFrame Step(TQorRoller& R)
    {
        // Discards anything traced earlier, so the frame holds this one step only.
        Trace.Take();
        R.SpinStep();
        return Trace.Take();
    }

    TFrame Paint(TQorRoller& R)
    {
        Trace.Take();
        R.PaintNow();
        return Trace.Take();
    }

    // Steps until the roll has ended; the last frame is the one at rest.
    std::vector<TFrame> Roll(TQorRoller& R, int Limit = 20000)
    {
        std::vector<TFrame> frames;
        // Limit stops a roll that never ends; the check below then reports it.
        while (R.Spinning() && static_cast<int>(frames.size()) < Limit)
            frames.push_back(Step(R));
        EXPECT_FALSE(R.Spinning()) << "the roll did not end within " << Limit << " frames";
        return frames;
    }

    // The digits that come into view during a roll, in order.
    std::string Path(TQorRoller& R)
    {
        std::string digits;
        char shown = Probe::ShownChar(R);
        // Adds a character each time the shown one changes while the roll goes on, with a cap of
        // 20000 steps.
        for (int i = 0; R.Spinning() && i < 20000; ++i) {
            Step(R);
            if (Probe::ShownChar(R) != shown && R.Spinning()) digits += shown = Probe::ShownChar(R);
        }
        EXPECT_FALSE(R.Spinning()) << "the roll did not end, passed " << digits;
        return digits;
    }

    // Constructed with the fixture, so the sink is active for each test's whole life.
    TTrace Trace;
    std::vector<std::string> Failures;
    int Stops = 0;
    int Changes = 0;
};

// ---- The value model -----------------------------------------------------------------------

TEST_F(Roller, StartsWithTheDefaults)
{
    auto r = Make();
    EXPECT_EQ(r->Value(), 0);
    EXPECT_EQ(r->Min(), 0);
    EXPECT_EQ(r->Max(), 9);
    EXPECT_EQ(r->Width(), 20);
    EXPECT_EQ(r->Height(), 20);
    EXPECT_EQ(r->Color(), clBlack);
    EXPECT_EQ(r->Font()->Color(), clWhite);
    EXPECT_EQ(r->Font()->Height(), 20);
    EXPECT_TRUE(r->TabStop());
    EXPECT_EQ(r->SpinStyle(), SpinOptimal);
    EXPECT_EQ(r->SpinDelay(), 20);
    EXPECT_TRUE(r->AllowPush());
    EXPECT_FALSE(r->Spinning());
    EXPECT_EQ(Probe::Buffer(*r).Width(), 20);
    EXPECT_EQ(Probe::Buffer(*r).Height(), 20);

    // A paint at rest draws "0" centred at y 0 straight on the control and fires OnStop once.
    const TFrame frame = Paint(*r);
    EXPECT_EQ(frame.Control, (std::vector<TText>{{DigitLeft(*r), 0, '0'}}));
    EXPECT_EQ(Stops, 1);
}

struct TSetterCase
{
    const char* Name;
    // Arrange runs before counting starts; Act is what gets counted. 'v', 'x' and 'n' set Value,
    // Max and Min.
    std::vector<std::pair<char, int>> Arrange, Act; // 'v' Value, 'x' Max, 'n' Min
    int Value, Min, Max, Changes;
};

class RollerSetters : public Roller, public ::testing::WithParamInterface<TSetterCase>
{
protected:
    static void Apply(TQorRoller& R, const std::vector<std::pair<char, int>>& Ops)
    {
        // Operations run in order; any other letter is ignored.
        for (auto [what, v] : Ops) {
            const auto value = static_cast<std::int8_t>(v);
            if (what == 'v') R.SetValue(value);
            if (what == 'x') R.SetMax(value);
            if (what == 'n') R.SetMin(value);
        }
    }
};

TEST_P(RollerSetters, KeepTheRangeAndFireOnChangeOnlyForValue)
{
    const TSetterCase& c = GetParam();
    auto r = Make();
    Apply(*r, c.Arrange);
    // Only OnChange from Act is counted.
    Changes = 0;
    Apply(*r, c.Act);
    EXPECT_EQ(r->Value(), c.Value);
    EXPECT_EQ(r->Min(), c.Min);
    EXPECT_EQ(r->Max(), c.Max);
    EXPECT_EQ(Changes, c.Changes);
    // Setters alone never fire OnStop, since nothing is painted.
    EXPECT_EQ(Stops, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Roller, RollerSetters,
    ::testing::Values(TSetterCase{"SameValue", {}, {{'v', 0}}, 0, 0, 9, 0},
                      TSetterCase{"AboveMax", {}, {{'v', 12}}, 9, 0, 9, 1},
                      TSetterCase{"BelowMin", {{'v', 4}}, {{'v', -3}}, 0, 0, 9, 1},
                      TSetterCase{"ClampedBackToItself", {{'v', 9}}, {{'v', 12}}, 9, 0, 9, 1},
                      TSetterCase{"MaxMovesValue", {{'v', 5}}, {{'x', 3}}, 3, 0, 3, 0},
                      TSetterCase{"MinAboveMaxSwaps", {{'v', 5}, {'x', 3}}, {{'n', 7}}, 3, 3, 7, 0},
                      TSetterCase{"MinMovesValue", {{'v', 2}}, {{'n', 4}}, 4, 4, 9, 0},
                      TSetterCase{"NegativeMaxSwaps", {{'v', 5}}, {{'x', -2}}, 0, -2, 0, 0},
                      TSetterCase{"SameBounds", {{'v', 5}}, {{'x', 9}, {'n', 0}}, 5, 0, 9, 0}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(Roller, AValueClampedToTheDigitOnDisplayEndsAtTheNextStep)
{
    auto r = Make();
    Rest(*r, 9);
    // At 9, asking for 12 counts a change and starts spinning even though the clamped value is the
    // digit on display.
    r->SetValue(12);
    EXPECT_EQ(Changes, 1);
    EXPECT_TRUE(r->Spinning());
    const TFrame frame = Step(*r);
    // The very next step draws the 9 at rest and fires OnStop once.
    EXPECT_EQ(frame.Control, (std::vector<TText>{{DigitLeft(*r), 0, '9'}}));
    EXPECT_FALSE(r->Spinning());
    EXPECT_EQ(Stops, 1);
}

struct TShowCase
{
    const char* Name;
    // Puts the roller into a state in which the new Value must show without a roll; Value and Max
    // give what is expected afterwards.
    std::function<void(TQorRoller&)> Prepare;
    int Value;
    int Max;
};

class RollerShowsAtOnce : public Roller, public ::testing::WithParamInterface<TShowCase>
{
};

TEST_P(RollerShowsAtOnce, WithoutARoll)
{
    const TShowCase& c = GetParam();
    TNonVisualComponent owner(nullptr);
    // Only the row named "Designer" puts the owner into design mode.
    if (std::string(c.Name) == "Designer") owner.SetDesigning(true);
    auto r = Make(&owner);
    c.Prepare(*r);
    EXPECT_FALSE(r->Spinning());
    EXPECT_EQ(r->Value(), c.Value);
    EXPECT_EQ(r->Max(), c.Max);
    const TFrame frame = Paint(*r);
    // No bitmap operations at all means no roll frame was drawn.
    EXPECT_TRUE(frame.BitmapOps.empty());
    EXPECT_EQ(frame.Control, (std::vector<TText>{{DigitLeft(*r), 0, DigitToChar(c.Value)}}));
    EXPECT_EQ(Stops, 1);
    r.reset(); // before its owner
}

INSTANTIATE_TEST_SUITE_P(
    Roller, RollerShowsAtOnce,
    ::testing::Values(TShowCase{"NoSpin",
                                [](TQorRoller& R) {
                                    R.SetSpinStyle(NoSpin);
                                    R.SetValue(7);
                                },
                                7, 9},
                      TShowCase{"Designer", [](TQorRoller& R) { R.SetValue(7); }, 7, 9},
                      // A stored Value is read before Max, so it meets the default range.
                      TShowCase{"Loading",
                                [](TQorRoller& R) {
                                    // While loading, Value 12 meets the default Max 9 and becomes
                                    // 9. Max 15 comes too late to change that, so 9 with Max 15 is
                                    // expected.
                                    R.IncludeState(csLoading);
                                    R.SetValue(12);
                                    R.SetMax(15);
                                    R.Loaded();
                                },
                                9, 15}),
    [](const auto& info) { return std::string(info.param.Name); });

// A change of range during a roll must still let the roll end soon, on the new Value.
struct TRangeMoveCase
{
    const char* Name;
    // Max sets the range before the roll. Frames is how many steps run before Bound ('x' Max, 'n'
    // Min) moves to NewBound. Expected is the Value afterwards.
    int Max;
    TSpinStyle Style;
    int From, To, Frames;
    char Bound; // 'x' Max, 'n' Min
    int NewBound, Expected;
};

class RollerRangeMove : public Roller, public ::testing::WithParamInterface<TRangeMoveCase>
{
};

TEST_P(RollerRangeMove, EndsTheRollOnTheMovedValue)
{
    const TRangeMoveCase& c = GetParam();
    auto r = Make();
    r->SetMax(static_cast<std::int8_t>(c.Max));
    r->SetSpinStyle(c.Style);
    Rest(*r, c.From);
    r->SetValue(static_cast<std::int8_t>(c.To));
    for (int i = 0; i < c.Frames; ++i)
        Step(*r);
    const auto bound = static_cast<std::int8_t>(c.NewBound);
    if (c.Bound == 'x')
        r->SetMax(bound);
    else
        r->SetMin(bound);
    EXPECT_EQ(r->Value(), c.Expected);

    // At most one round of the old range.
    const int limit = (c.Max + 1) * (r->Height() + 1);
    // A roller that is no longer spinning is painted once to get its rest frame.
    const std::vector<TFrame> frames = r->Spinning() ? Roll(*r, limit) : std::vector{Paint(*r)};
    ASSERT_FALSE(frames.empty());
    EXPECT_EQ(frames.back().Control,
              (std::vector<TText>{{DigitLeft(*r), 0, DigitToChar(c.Expected)}}));
    // Only SetValue may count a change; moving a bound never does.
    EXPECT_EQ(Changes, c.From != c.To ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Roller, RollerRangeMove,
    ::testing::Values(
        TRangeMoveCase{"AtRest", 9, SpinOptimal, 5, 5, 0, 'x', 3, 3},
        TRangeMoveCase{"MaxBelowTarget", 9, SpinOptimal, 0, 8, 5, 'x', 5, 5},
        TRangeMoveCase{"MinAboveTarget", 9, SpinOptimal, 9, 1, 30, 'n', 4, 4},
        TRangeMoveCase{"ShownAboveMax", 15, SpinOptimal, 0, 12, 25, 'x', 9, 9},
        TRangeMoveCase{"ShownAboveMaxForward", 15, SpinForward, 0, 15, 245, 'x', 9, 9},
        TRangeMoveCase{"ShownBelowMinBackward", 9, SpinBackward, 2, 5, 44, 'n', 3, 5}),
    [](const auto& info) { return std::string(info.param.Name); });

// ---- The direction of a roll ---------------------------------------------------------------

struct TPathCase
{
    const char* Name;
    int Max;
    TSpinStyle Style;
    int From, To;
    // The characters that come into view, in order, up to and including the target.
    const char* Path;
};

class RollerPath : public Roller, public ::testing::WithParamInterface<TPathCase>
{
};

TEST_P(RollerPath, PassesTheseDigits)
{
    const TPathCase& c = GetParam();
    auto r = Make();
    // Height 6 keeps the steps short; the tests only read which characters appear.
    r->SetHeight(6); // fewer frames per digit; the path is the same
    r->SetMax(static_cast<std::int8_t>(c.Max));
    r->SetSpinStyle(c.Style);
    Rest(*r, c.From);
    r->SetValue(static_cast<std::int8_t>(c.To));
    EXPECT_EQ(Path(*r), c.Path);
    // The roll ends showing the target's character.
    EXPECT_EQ(Probe::ShownChar(*r), DigitToChar(static_cast<std::int8_t>(c.To)));
    EXPECT_EQ(Stops, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Roller, RollerPath,
    ::testing::Values(
        // Decimal: the shorter way; exactly five goes the direct way.
        TPathCase{"Up5", 9, SpinOptimal, 2, 7, "34567"},
        TPathCase{"Down6Around", 9, SpinOptimal, 1, 7, "0987"},
        TPathCase{"Up6Around", 9, SpinOptimal, 0, 6, "9876"},
        TPathCase{"Down5", 9, SpinOptimal, 7, 2, "65432"},
        TPathCase{"Exactly5Up", 9, SpinOptimal, 0, 5, "12345"},
        TPathCase{"Exactly5Down", 9, SpinOptimal, 5, 0, "43210"},
        TPathCase{"Forward", 9, SpinForward, 7, 2, "89012"},
        TPathCase{"Backward", 9, SpinBackward, 2, 7, "10987"},
        TPathCase{"OptimalForward", 9, SpinOptimalForward, 8, 1, "901"},
        TPathCase{"OptimalBackward", 9, SpinOptimalBackward, 1, 8, "098"},
        // Eleven digits still follow the threshold of five.
        TPathCase{"ElevenDigits", 10, SpinOptimal, 0, 6, "A9876"},
        // Hexadecimal: what the threshold reaches, it reaches the same way...
        TPathCase{"HexUp5", 15, SpinOptimal, 0, 5, "12345"},
        TPathCase{"HexDown6", 15, SpinOptimal, 0, 10, "FEDCBA"},
        TPathCase{"HexAround", 15, SpinOptimal, 3, 12, "210FEDC"},
        // ...and where it would swing between the ends for ever, the shorter way arrives.
        TPathCase{"HexUp6", 15, SpinOptimal, 0, 6, "123456"},
        TPathCase{"HexDown6FromF", 15, SpinOptimal, 15, 9, "EDCBA9"},
        TPathCase{"HexHalfWay", 15, SpinOptimal, 0, 8, "12345678"},
        TPathCase{"HexUp9", 15, SpinOptimal, 0, 9, "FEDCBA9"}),
    [](const auto& info) { return std::string(info.param.Name); });

// ---- Digit coding --------------------------------------------------------------------------

TEST(Digits, AreCodedInEightBits)
{
    const struct
    {
        int Digit;
        unsigned char Char;
    } table[] = {{0, '0'},  {7, '7'},  {9, '9'}, {10, 'A'}, {15, 'F'},
                 {16, 'G'}, {-1, '/'}, {-48, 0}, {127, 182}};
    for (const auto& row : table) {
        // Compared as unsigned char, since 182 does not fit a signed char.
        EXPECT_EQ(static_cast<unsigned char>(DigitToChar(static_cast<std::int8_t>(row.Digit))),
                  row.Char)
            << row.Digit;
        EXPECT_EQ(CharToDigit(static_cast<char>(row.Char)), row.Digit) << row.Digit;
    }
    // Characters between "9" and "A" count from 55 as well.
    EXPECT_EQ(CharToDigit(':'), 3);
    // Every digit from -48 to 127 must survive the round trip through its character.
    for (int d = -48; d <= 127; ++d)
        EXPECT_EQ(CharToDigit(DigitToChar(static_cast<std::int8_t>(d))), d);
}

// ---- Frames --------------------------------------------------------------------------------

struct TFramesCase
{
    const char* Name;
    TSpinStyle Style;
    int Width, Height;
    int First, Second, Third;
};

class RollerFrames : public Roller, public ::testing::WithParamInterface<TFramesCase>
{
};

TEST_P(RollerFrames, DrawBothDigitsOnePixelFurtherEachFrame)
{
    const TFramesCase& c = GetParam();
    // Only SpinForward rows expect the forward layout; the others are SpinBackward.
    const bool forward = c.Style == SpinForward;
    auto r = Make();
    r->SetSpinStyle(c.Style);
    // Setting the bounds also sets the font height, so DigitLeft below uses the new size.
    r->SetBounds(0, 0, c.Width, c.Height);
    const int h = c.Height, x = DigitLeft(*r);
    // Every rolling frame must start by clearing the whole bitmap and then copy all of it onto the
    // control.
    const std::string fill =
        "FillRect(0,0," + std::to_string(c.Width) + "," + std::to_string(h) + ")";
    const std::string copy =
        "CopyRect(0,0," + std::to_string(c.Width) + "," + std::to_string(h) + " <- Bitmap)";

    // A new roller starts at offset 0, so its first digit takes one frame more.
    int firstOffset = 0;
    // Two rolls one after the other: First to Second on a new roller, then Second to Third.
    for (auto [from, to] : {std::pair{c.First, c.Second}, std::pair{c.Second, c.Third}}) {
        r->SetValue(static_cast<std::int8_t>(to));
        const std::vector<TFrame> frames = Roll(*r);
        // The first roll draws offsets 0 to h and then rests: h + 2 frames, so 22 for a height of
        // 20. The second roll starts at 1: h + 1 frames.
        ASSERT_EQ(static_cast<int>(frames.size()), h - firstOffset + 2) << from << " to " << to;
        const char out = DigitToChar(static_cast<std::int8_t>(from));
        const char in = DigitToChar(static_cast<std::int8_t>(to));
        for (int i = 0; i + 1 < static_cast<int>(frames.size()); ++i) {
            const int o = firstOffset + i;
            const TFrame& f = frames[i];
            // Forward: the outgoing digit moves down from y o while the incoming one follows h
            // above it. Backward: the outgoing digit moves up from -o while the incoming one comes
            // from below. With h 20 and o 5 that is 5 and -15, or -5 and 15.
            const std::vector<TText> expected =
                forward ? std::vector<TText>{{x, o, out}, {x, o - h, in}}
                        : std::vector<TText>{{x, -o, out}, {x, h - o, in}};
            EXPECT_EQ(f.Bitmap, expected) << "offset " << o;
            ASSERT_FALSE(f.BitmapOps.empty());
            EXPECT_EQ(f.BitmapOps.front(), fill);
            // A rolling frame does nothing to the control but copy the bitmap.
            EXPECT_EQ(f.ControlOps, std::vector<std::string>{copy}) << "offset " << o;
        }
        // The frame at offset H shows the incoming digit exactly in place.
        EXPECT_EQ(frames[frames.size() - 2].Bitmap[1].Y, 0);
        const TFrame& rest = frames.back();
        // The rest frame skips the bitmap and draws the digit straight on the control.
        EXPECT_TRUE(rest.BitmapOps.empty());
        EXPECT_EQ(rest.Control, (std::vector<TText>{{x, 0, in}}));
        EXPECT_EQ(Stops, 1);
        Stops = 0;
        firstOffset = 1;
    }
}

INSTANTIATE_TEST_SUITE_P(Roller, RollerFrames,
                         ::testing::Values(TFramesCase{"Forward", SpinForward, 20, 20, 0, 1, 2},
                                           TFramesCase{"Backward", SpinBackward, 20, 20, 0, 9, 8},
                                           TFramesCase{"Wide", SpinForward, 36, 48, 0, 1, 2},
                                           TFramesCase{"Tallest8Bit", SpinForward, 20, 127, 0, 1,
                                                       2},
                                           TFramesCase{"Tall", SpinForward, 20, 128, 0, 1, 2},
                                           TFramesCase{"Taller", SpinBackward, 30, 150, 0, 9, 8}),
                         [](const auto& info) { return std::string(info.param.Name); });

struct TTurnBackCase
{
    const char* Name;
    int Height;
    int LastOffset; // the last offset drawn before the turn
};

class RollerTurnBack : public Roller, public ::testing::WithParamInterface<TTurnBackCase>
{
};

TEST_P(RollerTurnBack, ContinuesFromTheSamePicture)
{
    // k is the last offset drawn on the way to 1 before the turn back to 0.
    const int k = GetParam().LastOffset;
    auto r = Make();
    r->SetHeight(GetParam().Height);
    const int h = r->Height();
    r->SetValue(1);
    std::vector<int> zeroAt; // where the "0" is drawn, frame by frame
    const auto record = [&](const TFrame& F) {
        ASSERT_EQ(F.Bitmap.size(), 2u);
        // Each frame must draw both digits; they are told apart by character.
        const TText& zero = F.Bitmap[0].C == '0' ? F.Bitmap[0] : F.Bitmap[1];
        const TText& one = F.Bitmap[0].C == '1' ? F.Bitmap[0] : F.Bitmap[1];
        EXPECT_EQ(one.Y, zero.Y - h) << "the two digits come apart";
        zeroAt.push_back(zero.Y);
    };
    // Steps k + 1 times, drawing offsets 0 to k.
    for (int i = 0; i <= k; ++i)
        record(Step(*r));
    // Turns back mid-roll, before the roll to 1 ends.
    r->SetValue(0);
    std::vector<TFrame> frames = Roll(*r);
    ASSERT_FALSE(frames.empty());
    EXPECT_EQ(frames.back().Control, (std::vector<TText>{{DigitLeft(*r), 0, '0'}}));
    frames.pop_back();
    for (const TFrame& f : frames)
        record(f);

    // Down by one pixel per frame, then the next picture of the same motion, then back up.
    std::vector<int> expected;
    // For k 1 the zero is drawn at 0, 1, 2, 1, 0. The first frame after the turn still draws k +
    // 1; then the motion reverses one pixel per frame.
    for (int y = 0; y <= k + 1; ++y)
        expected.push_back(y);
    for (int y = k; y >= 0; --y)
        expected.push_back(y);
    EXPECT_EQ(zeroAt, expected);
    // One change for 1 and one for the turn back to 0; one OnStop at rest.
    EXPECT_EQ(Changes, 2);
    EXPECT_EQ(Stops, 1);
}

INSTANTIATE_TEST_SUITE_P(Roller, RollerTurnBack,
                         ::testing::Values(TTurnBackCase{"AtOnce", 20, 0},
                                           TTurnBackCase{"Early", 20, 1},
                                           TTurnBackCase{"Midway", 20, 7},
                                           TTurnBackCase{"Late", 20, 18},
                                           TTurnBackCase{"LastBeforeDone", 20, 19},
                                           TTurnBackCase{"Tallest8Bit", 127, 100},
                                           TTurnBackCase{"TallMirrorsAbove127", 150, 10}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(Roller, ShrinkingBelowTheOffsetWrapsItInEightBits)
{
    auto r = Make();
    r->SetSpinStyle(SpinForward);
    r->SetValue(1);
    // Sixteen steps draw offsets 0 to 15 and leave the offset at 16, above the new height of 10.
    for (int o = 0; o <= 15; ++o)
        Step(*r);
    r->SetHeight(10);
    ASSERT_EQ(Probe::Offset(*r), 16);

    std::vector<TFrame> frames = Roll(*r);
    ASSERT_FALSE(frames.empty());
    frames.pop_back();
    std::vector<int> drawn, expected;
    for (const TFrame& f : frames) {
        ASSERT_EQ(f.Bitmap.size(), 2u);
        EXPECT_EQ(f.Bitmap[1].Y, f.Bitmap[0].Y - 10);
        drawn.push_back(f.Bitmap[0].Y);
    }
    // The offset counts on to 127, wraps to -128 and climbs to -10 before resting: 112 + 119 = 231
    // rolling frames.
    for (int o = 16; o <= 127; ++o)
        expected.push_back(o);
    for (int o = -128; o <= -10; ++o)
        expected.push_back(o);
    EXPECT_EQ(drawn, expected);
    EXPECT_EQ(Probe::ShownChar(*r), '1');
    EXPECT_EQ(Stops, 1);
}

struct TNoSpinCase
{
    const char* Name;
    // -1 keeps the target; any other value is set after NoSpin is chosen.
    int NewValue; // -1: none
    char Shows;
};

class RollerNoSpinMidRoll : public Roller, public ::testing::WithParamInterface<TNoSpinCase>
{
};

TEST_P(RollerNoSpinMidRoll, EndsAtTheNextPaint)
{
    const TNoSpinCase& c = GetParam();
    auto r = Make();
    r->SetValue(5);
    // Thirty steps leave a roll to 5 in mid motion.
    for (int i = 0; i < 30; ++i)
        Step(*r);
    ASSERT_TRUE(r->Spinning());
    r->SetSpinStyle(NoSpin);
    if (c.NewValue >= 0) r->SetValue(static_cast<std::int8_t>(c.NewValue));

    // The next step draws the shown digit at rest with no bitmap operations, ends the roll, fires
    // OnStop once and resets the offset to 0. A further step draws nothing.
    const TFrame frame = Step(*r);
    EXPECT_TRUE(frame.BitmapOps.empty());
    EXPECT_EQ(frame.Control, (std::vector<TText>{{DigitLeft(*r), 0, c.Shows}}));
    EXPECT_FALSE(r->Spinning());
    EXPECT_EQ(Stops, 1);
    EXPECT_EQ(Probe::Offset(*r), 0);
    EXPECT_TRUE(Step(*r).Empty());

    // The next roll starts afresh: a full first digit.
    r->SetSpinStyle(SpinForward);
    r->SetValue(static_cast<std::int8_t>(r->Value() + 1));
    // Because the offset was reset, the next roll is as long as a new roller's first: Height + 2
    // frames.
    EXPECT_EQ(static_cast<int>(Roll(*r).size()), r->Height() + 2);
}

INSTANTIATE_TEST_SUITE_P(Roller, RollerNoSpinMidRoll,
                         ::testing::Values(TNoSpinCase{"KeepsTarget", -1, '5'},
                                           TNoSpinCase{"NewValue", 7, '7'}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(Roller, FiresOnStopAtEveryPaintAtRestAndStepsNothing)
{
    auto r = Make();
    // Each paint at rest redraws the digit and fires OnStop again; a step at rest draws and fires
    // nothing.
    for (int i = 1; i <= 3; ++i) {
        EXPECT_EQ(Paint(*r).Control, (std::vector<TText>{{DigitLeft(*r), 0, '0'}}));
        EXPECT_EQ(Stops, i);
    }
    EXPECT_TRUE(Step(*r).Empty());
    EXPECT_EQ(Stops, 3);
    EXPECT_EQ(Changes, 0);
}

// Qt's own repaint reports from inside the paint, at once, as a step does: nothing waits for the
// event loop, and a Value set right after a repaint comes after its report. A handler that
// frees the roller there leaves it to the event loop, once Qt is done painting it.
TEST_F(Roller, ReportsAtOnceFromInsideQtsRepaint)
{
    QWidget window;
    window.resize(60, 40);
    auto r = Make();
    r->SetParent(&window);
    r->SetBounds(10, 10, 20, 20);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // Delivers pending paints first, so their OnStop calls come before the handlers below are
    // installed.
    QCoreApplication::processEvents();

    std::string events;
    r->SetOnStop([&events](TObject*) { events += "stop;"; });
    r->SetOnChange([&events](TObject*) { events += "change;"; });
    // repaint paints at once, so each call has reported before it returns.
    r->repaint();
    r->repaint();
    EXPECT_EQ(events, "stop;stop;");
    r->repaint();
    // The change comes after the third repaint's stop.
    r->SetValue(1);
    EXPECT_EQ(events, "stop;stop;stop;change;");
    // Finishes the roll, so the roller is at rest for the part below.
    Roll(*r);
    QCoreApplication::processEvents();

    int frees = 0;
    // The unique_ptr gives up ownership so the handler can delete the roller. The QPointer becomes
    // null once the QObject is really destroyed.
    const QPointer<TQorRoller> roller(r.release());
    roller->SetOnStop([&frees](TObject* Sender) {
        ++frees;
        delete Sender;
    });
    roller->repaint();
    EXPECT_EQ(frees, 1);
    // Deleting inside Qt's paint must not destroy the roller yet; it is hidden instead.
    ASSERT_FALSE(roller.isNull()) << "freed inside Qt's paint";
    EXPECT_TRUE(roller->isHidden());
    // Neither a Qt repaint nor PaintNow may report again while the roller waits for deletion.
    roller->repaint();
    roller->PaintNow();
    EXPECT_EQ(frees, 1) << "a roller that waits to be freed reports no more";
    // Delivering the DeferredDelete events destroys it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(roller.isNull());
}

TEST_F(Roller, BufferAndFontFollowTheSize)
{
    auto r = Make();
    // Bounds of 30 by 40 set the font height to 40 and size the buffer to match.
    r->SetBounds(3, 4, 30, 40);
    EXPECT_EQ(r->Font()->Height(), 40);
    EXPECT_EQ(Probe::Buffer(*r).Width(), 30);
    EXPECT_EQ(Probe::Buffer(*r).Height(), 40);

    TFont other;
    other.SetHeight(12);
    other.SetColor(clRed);
    other.SetName(QStringLiteral("DejaVu Serif"));
    // SetFont takes the color and name, but the height stays tied to the roller's 40.
    r->SetFont(&other);
    EXPECT_EQ(r->Font()->Height(), 40);
    EXPECT_EQ(r->Font()->Color(), clRed);
    EXPECT_EQ(r->Font()->Name(), QStringLiteral("DejaVu Serif"));
    EXPECT_EQ(other.Height(), 12); // copied, not adopted

    // A new height resizes both the font and the buffer.
    r->SetHeight(25);
    EXPECT_EQ(r->Font()->Height(), 25);
    EXPECT_EQ(Probe::Buffer(*r).Height(), 25);
}

TEST_F(Roller, DrawsTheFocusRectangleInEveryFrame)
{
    QWidget window;
    window.resize(60, 40);
    auto r = Make();
    r->SetParent(&window);
    r->SetBounds(10, 10, 20, 20);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    r->SetFocus();
    // Waits until the roller really has focus, then lets pending paints run, so the trace starts
    // clean.
    ASSERT_TRUE(QTest::qWaitFor([&] { return r->Focused(); }, 5000));
    QCoreApplication::processEvents();

    const std::string focus = "DrawFocusRect(0,0,20,20)";
    r->SetValue(1);
    const std::vector<TFrame> frames = Roll(*r);
    // A new roller's first roll: offsets 0 to 20 make 21 frames, plus the frame at rest.
    ASSERT_EQ(frames.size(), 21u + 1);
    for (const TFrame& f : frames) {
        ASSERT_FALSE(f.ControlOps.empty());
        // The focus rectangle is the last operation on the control in every frame, the rest frame
        // included.
        EXPECT_EQ(f.ControlOps.back(), focus);
    }
    EXPECT_EQ(frames.back().Control.at(0).C, '1');

    window.setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !r->Focused(); }, 5000));
    QCoreApplication::processEvents();
    // Once focus has gone, a paint must not end with the focus rectangle.
    const TFrame unfocused = Paint(*r);
    ASSERT_FALSE(unfocused.ControlOps.empty());
    EXPECT_NE(unfocused.ControlOps.back(), focus);
    r.reset();
}

} // namespace
