// The integer wheel: its value model, keys and mouse, layout, frame and per-digit hooks.
#include "FrozenClock.h"
#include "WheelProbe.h"

#include "UnqualifiedNames.h"

#include <QAction>
#include <QLineEdit>
#include <QMetaProperty>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <cctype>

#include <climits>
#include <memory>
#include <string>
#include <vector>

namespace {

using Probe = TQorWheelProbe;

// Each test gets a fresh wheel with no owner and an OnChange handler that counts every change
// report in Changes. Tests set Changes back to 0 after their setup steps, so only the step under
// test is counted.
class WheelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Wheel = std::make_unique<TQorWheel>(nullptr);
        // The lambda captures this, so the count lands in the fixture that owns the wheel.
        Wheel->SetOnChange([this](TObject*) { ++Changes; });
    }

    std::unique_ptr<TQorWheel> Wheel;
    int Changes = 0;
};

// ---- Value model ---------------------------------------------------------------------------

TEST_F(WheelTest, NewWheelHasTheDefaults)
{
    EXPECT_EQ(Wheel->Digits(), 5);
    EXPECT_EQ(Wheel->Value(), 0);
    // The value's text, the shown text and the rollers' digits each start as five zeros, one for
    // each default digit.
    EXPECT_EQ(Probe::ValueText(*Wheel), "00000");
    EXPECT_EQ(Probe::ShownText(*Wheel), "00000");
    EXPECT_EQ(Probe::RollerDigits(*Wheel), "00000");
    EXPECT_EQ(Wheel->Max(), 99999);
    EXPECT_EQ(Wheel->Min(), 0);
    EXPECT_EQ(Wheel->Width(), 50);
    EXPECT_EQ(Wheel->Height(), 24);
    EXPECT_EQ(Wheel->Color(), clBlack);
    EXPECT_EQ(Wheel->Font()->Color(), clWhite);
    EXPECT_TRUE(Wheel->Ctl3D());
    EXPECT_FALSE(Wheel->ParentColor());
    EXPECT_FALSE(Wheel->ParentCtl3D());
    EXPECT_EQ(Wheel->BorderStyle(), bsCtl3D);
    EXPECT_EQ(Wheel->SpinStyle(), SpinOptimal);
    EXPECT_EQ(Wheel->SpinDelay(), 50);
    EXPECT_FALSE(Wheel->ReadOnly());
    EXPECT_EQ(Wheel->SmallChange(), 1);
    EXPECT_EQ(Wheel->LargeChange(), 100);
    EXPECT_TRUE(Wheel->TabStop());
    EXPECT_FALSE(Wheel->Spinning());
    // The wheel registers with the timing thread when it is constructed; its rollers do not (see
    // below).
    EXPECT_TRUE(TQorTimingThread::IsRegistered(Wheel.get()));

    // Each roller is owned by and parented to the wheel, is not pushable and is no tab stop, so
    // focus and timing stay with the wheel. It also takes the wheel's white font colour.
    for (const TQorRoller* roller : Probe::Rollers(*Wheel)) {
        EXPECT_EQ(roller->Owner(), Wheel.get());
        EXPECT_EQ(roller->Parent(), Wheel.get());
        EXPECT_FALSE(TQorTimingThread::IsRegistered(roller));
        EXPECT_FALSE(roller->AllowPush());
        EXPECT_FALSE(roller->TabStop());
        EXPECT_EQ(roller->Font()->Color(), clWhite);
    }
}

TEST_F(WheelTest, PublishesItsPropertiesInOrder)
{
    // Order matters: the check compares the whole sequence, not just membership.
    const std::vector<std::string> expected = {
        "Digits", "BorderStyle", "SpinStyle",   "SpinDelay",   "Value",      "Max",
        "Min",    "ReadOnly",    "SmallChange", "LargeChange", "DigitWidth", "Spinning",
        "Width",  "Height",      "Color",       "Ctl3D",       "Font"};
    const QMetaObject* meta = Wheel->metaObject();
    std::vector<std::string> own;
    // The published ones, as stored descriptions name them; Qt Designer's lower-case names of
    // Qt types stand beside them.
    for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i)
        if (const char* name = meta->property(i).name(); std::isupper(name[0]))
            own.emplace_back(name);
    // Only names starting with an upper-case letter were collected, so Qt's own lower-case
    // properties cannot upset the comparison.
    EXPECT_EQ(own, expected);

    // A stored description writes through the same writers.
    EXPECT_TRUE(Wheel->setProperty("Digits", 7));
    // QVariant::fromValue carries the enum type, so the property system can convert it for the
    // writer.
    EXPECT_TRUE(Wheel->setProperty("SpinStyle", QVariant::fromValue(SpinForward)));
    EXPECT_EQ(Wheel->Digits(), 7);
    EXPECT_EQ(Wheel->SpinStyle(), SpinForward);
    // Writing Digits through the property system rebuilds the rollers, as SetDigits does.
    EXPECT_EQ(Probe::Rollers(*Wheel).size(), 7u);
}

TEST_F(WheelTest, DigitsBelowOneOrUnchangedAreIgnored)
{
    const TQorRoller* first = Probe::Rollers(*Wheel).front();
    // 0 and -3 are below one, and 5 equals the current count. In each case the first roller's
    // pointer must stay the same, which shows the roller list was not rebuilt.
    for (int digits : {0, -3, 5}) {
        Wheel->SetDigits(digits);
        EXPECT_EQ(Wheel->Digits(), 5) << digits;
        EXPECT_EQ(Probe::Rollers(*Wheel).front(), first) << "no rebuild for " << digits;
    }
}

TEST_F(WheelTest, MoreDigitsPadTheTextWithZeros)
{
    Wheel->SetValue(42);
    Wheel->SetDigits(7);
    // 42 padded to seven digits gives "0000042", in both the value text and the rollers.
    EXPECT_EQ(Probe::ValueText(*Wheel), "0000042");
    EXPECT_EQ(Probe::RollerDigits(*Wheel), "0000042");
    EXPECT_EQ(Probe::ShownText(*Wheel), "00000") << "only a count writes the shown text";
}

// Start is assigned before counting begins, ReadOnly is applied after it, and Assigned is the
// write under test. Expected and Changes are the value and the number of reports that must follow.
struct ValueCase
{
    const char* Name;
    int Start;
    int Assigned;
    bool ReadOnly;
    int Expected;
    int Changes;
};
// Lets gtest print only the case's name in failure messages and test names.
void PrintTo(const ValueCase& Case, std::ostream* Out)
{
    *Out << Case.Name;
}

class WheelValueTest : public WheelTest, public ::testing::WithParamInterface<ValueCase>
{
};

TEST_P(WheelValueTest, AssignsClampsAndReports)
{
    const ValueCase& c = GetParam();
    Wheel->SetValue(c.Start);
    // Start's own report is discarded here. Setting read-only only afterwards lets Start always be
    // stored.
    Changes = 0;
    Wheel->SetReadOnly(c.ReadOnly);
    Wheel->SetValue(c.Assigned);
    EXPECT_EQ(Wheel->Value(), c.Expected);
    EXPECT_EQ(Changes, c.Changes);
    // Probe::Text formats the expected number the way the wheel does, so the value text must
    // follow the clamped value.
    EXPECT_EQ(Probe::ValueText(*Wheel), Probe::Text(*Wheel, c.Expected));
}

// "Same" reports nothing, but "AboveMaxAtMax" reports once even though 99999 stays 99999. A
// clamped assignment counts as a change even when the stored value ends up the same. "BelowMin"
// clamps -7 up to 0.
INSTANTIATE_TEST_SUITE_P(Values, WheelValueTest,
                         ::testing::Values(ValueCase{"InRange", 0, 1234, false, 1234, 1},
                                           ValueCase{"Same", 17, 17, false, 17, 0},
                                           ValueCase{"ReadOnly", 17, 18, true, 17, 0},
                                           ValueCase{"AboveMax", 5, 100000, false, 99999, 1},
                                           ValueCase{"AboveMaxAtMax", 99999, 100000, false, 99999,
                                                     1},
                                           ValueCase{"BelowMin", 5, -7, false, 0, 1}),
                         [](const auto& Info) { return std::string(Info.param.Name); });

TEST_F(WheelTest, InvertedBoundsAreSwappedAndTheValueClamped)
{
    // 3 is below the new Min of 20, so it is raised to 20. SetMax(10) then falls below Min, so the
    // bounds swap to 10..20 and 20 stays inside them.
    Wheel->SetValue(3);
    Wheel->SetMin(20);
    EXPECT_EQ(Wheel->Value(), 20);
    Wheel->SetMax(10);
    EXPECT_EQ(Wheel->Min(), 10);
    EXPECT_EQ(Wheel->Max(), 20);
    EXPECT_EQ(Wheel->Value(), 20);
}

TEST_F(WheelTest, BoundsClampSilentlyAndTheRollersKeepTheirDigits)
{
    Wheel->SetValue(500);
    Changes = 0;
    // Clamping 500 to 100 through a bound sends no OnChange. The value text and rollers keep
    // "00500", so a bound change refreshes neither.
    Wheel->SetMax(100);
    EXPECT_EQ(Wheel->Value(), 100);
    EXPECT_EQ(Changes, 0);
    EXPECT_EQ(Probe::ValueText(*Wheel), "00500");
    EXPECT_EQ(Probe::RollerDigits(*Wheel), "00500");
}

TEST_F(WheelTest, NumbersWiderThanTheRollersShowTheirLeftDigits)
{
    // Max is raised first; otherwise 123456 would be clamped to the default 99999.
    Wheel->SetMax(123456);
    Wheel->SetValue(123456);
    EXPECT_EQ(Probe::ValueText(*Wheel), "123456");
    // Six digits on five rollers: the value text keeps all six, and the rollers show the leftmost
    // five, "12345".
    EXPECT_EQ(Probe::RollerDigits(*Wheel), "12345");
}

// Pointers to the setter and getter let one test body cover both Min and Max.
struct NegativeCase
{
    const char* Name;
    void (TQorWheel::*Bound)(int);
    int (TQorWheel::*Read)() const;
};
void PrintTo(const NegativeCase& Case, std::ostream* Out)
{
    *Out << Case.Name;
}

class WheelNegativeTest : public WheelTest, public ::testing::WithParamInterface<NegativeCase>
{
};

TEST_P(WheelNegativeTest, NegativeBoundRaisesKeepsWhatWasStoredThenRecovers)
{
    const NegativeCase& c = GetParam();
    Wheel->SetValue(50);
    Changes = 0;
    try {
        (Wheel.get()->*c.Bound)(-1);
        FAIL() << "no ENegative";
    } catch (const ENegative& e) {
        EXPECT_STREQ(e.what(), "TQorWheel cannot handle negative numbers");
    }
    // The throw comes after the store, so the negative bound is kept.
    EXPECT_EQ((Wheel.get()->*c.Read)(), -1);

    // Every later assignment that stores something raises too, and keeps what it stored.
    EXPECT_THROW(Wheel->SetValue(7), ENegative);
    // SetValue(7) throws too, yet stores 7. It sends no OnChange, and the value text stays at the
    // earlier "00050".
    EXPECT_EQ(Wheel->Value(), 7);
    EXPECT_EQ(Changes, 0);
    EXPECT_EQ(Probe::ValueText(*Wheel), "00050");

    // Repairing the bound clamps the stored value into the range.
    (Wheel.get()->*c.Bound)(c.Bound == &TQorWheel::SetMin ? 10 : 5);
    EXPECT_GE(Wheel->Min(), 0);
    EXPECT_LE(Wheel->Min(), Wheel->Value());
    EXPECT_LE(Wheel->Value(), Wheel->Max());
    EXPECT_EQ(Wheel->Value(), c.Bound == &TQorWheel::SetMin ? 10 : 5);
    // Once the bounds are valid, an assignment reports normally again, exactly once.
    Wheel->SetValue(Wheel->Value() + 1);
    EXPECT_EQ(Changes, 1);
}

INSTANTIATE_TEST_SUITE_P(Bounds, WheelNegativeTest,
                         ::testing::Values(NegativeCase{"Min", &TQorWheel::SetMin, &TQorWheel::Min},
                                           NegativeCase{"Max", &TQorWheel::SetMax,
                                                        &TQorWheel::Max}),
                         [](const auto& Info) { return std::string(Info.param.Name); });

// Small and Large become SmallChange and LargeChange. Max is set before Start so that Start is not
// clamped to the default 99999.
struct KeyCase
{
    const char* Name;
    int Start;
    Qt::Key Key;
    int Small;
    int Large;
    int Max;
    int Expected;
    int Changes;
};
void PrintTo(const KeyCase& Case, std::ostream* Out)
{
    *Out << Case.Name;
}

class WheelKeyTest : public WheelTest, public ::testing::WithParamInterface<KeyCase>
{
};

TEST_P(WheelKeyTest, KeysStepWithoutWrapping)
{
    const KeyCase& c = GetParam();
    Wheel->SetMax(c.Max);
    Wheel->SetValue(c.Start);
    Wheel->SetSmallChange(c.Small);
    Wheel->SetLargeChange(c.Large);
    Changes = 0;
    // The click carries Shift, and each case expects the plain step regardless.
    QTest::keyClick(Wheel.get(), c.Key, Qt::ShiftModifier);
    EXPECT_EQ(Wheel->Value(), c.Expected);
    EXPECT_EQ(Changes, c.Changes);
}

// PageUp adds LargeChange (10 → 110); 99950 + 100 clamps to 99999, and 50 - 100 clamps to 0. Down
// at 0 still reports once. A SmallChange of -2 makes Up go 5 → 3, and Left is ignored without a
// report. INT_MAX - 5 + 100 would overflow int, yet the expected value is INT_MAX, so the step
// must saturate instead of wrapping.
INSTANTIATE_TEST_SUITE_P(
    Keys, WheelKeyTest,
    ::testing::Values(KeyCase{"PageUp", 10, Qt::Key_PageUp, 1, 100, 99999, 110, 1},
                      KeyCase{"PageUpNearMax", 99950, Qt::Key_PageUp, 1, 100, 99999, 99999, 1},
                      KeyCase{"PageDownNearMin", 50, Qt::Key_PageDown, 1, 100, 99999, 0, 1},
                      KeyCase{"Up", 5, Qt::Key_Up, 1, 100, 99999, 6, 1},
                      KeyCase{"DownAtZeroStillChanges", 0, Qt::Key_Down, 1, 100, 99999, 0, 1},
                      KeyCase{"NegativeStepReverses", 5, Qt::Key_Up, -2, 100, 99999, 3, 1},
                      KeyCase{"OtherKey", 5, Qt::Key_Left, 1, 100, 99999, 5, 0},
                      KeyCase{"PageUpAtTheTopOfTheIntegers", INT_MAX - 5, Qt::Key_PageUp, 1, 100,
                              INT_MAX, INT_MAX, 1}),
    [](const auto& Info) { return std::string(Info.param.Name); });

TEST_F(WheelTest, KeysRespectReadOnlyAndTheKeyHandler)
{
    Wheel->SetReadOnly(true);
    // A read-only wheel ignores the step keys.
    QTest::keyClick(Wheel.get(), Qt::Key_Up);
    EXPECT_EQ(Wheel->Value(), 0);
    Wheel->SetReadOnly(false);

    std::vector<std::uint16_t> seen;
    // The handler sees the Windows-style key code by reference; setting it to 0 swallows the key
    // before the wheel steps.
    Wheel->SetOnKeyDown([&](TObject*, std::uint16_t& Key, TShiftState) {
        seen.push_back(Key);
        Key = 0;
    });
    QTest::keyClick(Wheel.get(), Qt::Key_PageUp);
    EXPECT_EQ(Wheel->Value(), 0);
    // Qt's PageUp reaches the handler as VK_PRIOR.
    EXPECT_EQ(seen, std::vector<std::uint16_t>{VK_PRIOR});
    EXPECT_EQ(Changes, 0);
    // The wheel asks its dialog for the arrow keys, so they are not taken for focus movement.
    EXPECT_EQ(Wheel->DialogCode(), DLGC_WANTARROWS);
}

// ---- Mouse and focus in a window -----------------------------------------------------------

class WheelWindowTest : public ::testing::Test
{
protected:
    // A line edit sits at the top with a stretch below it, and the wheel is placed at (20, 60)
    // underneath. The edit takes focus first so that each test can see whether the focus moves.
    void SetUp() override
    {
        Window.resize(200, 120);
        auto* layout = new QVBoxLayout(&Window);
        Edit = new QLineEdit(&Window);
        layout->addWidget(Edit);
        layout->addStretch();
        // The wheel gets no owner and is parented through SetParent; TearDown deletes it itself.
        Wheel = new TQorWheel(nullptr);
        Wheel->SetParent(&Window);
        Wheel->SetLeft(20);
        Wheel->SetTop(60);
        Window.show();
        // An ASSERT in SetUp ends the test if the window never becomes active, since focus checks
        // would be meaningless.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&Window));
        Edit->setFocus();
        ASSERT_TRUE(QTest::qWaitFor([this] { return Edit->hasFocus(); }));
    }
    void TearDown() override { delete Wheel; }

    // A click where the window system would deliver it: to whatever lies under the point.
    void ClickWindowAt(QPoint WheelPoint)
    {
        // The point is mapped from wheel coordinates into the window, so Qt's hit testing decides
        // which widget gets the click.
        QTest::mouseClick(Window.windowHandle(), Qt::LeftButton, {},
                          Wheel->mapTo(&Window, WheelPoint));
    }

    QWidget Window;
    QLineEdit* Edit = nullptr;
    TQorWheel* Wheel = nullptr;
};

TEST_F(WheelWindowTest, AClickOnADigitReachesTheWheelAndTakesTheFocus)
{
    std::vector<QPoint> clicks;
    Wheel->SetOnMouseDown([&](TObject* Sender, TMouseButton, TShiftState, int X, int Y) {
        EXPECT_EQ(Sender, Wheel);
        clicks.emplace_back(X, Y);
    });
    // The first roller spans x 3..11 and the second 12..20 (a 3-pixel offset, 9 pixels per digit),
    // so x 15 lands on the second.
    ClickWindowAt(QPoint(15, 10)); // over the second roller
    ASSERT_EQ(clicks.size(), 1u);
    // The roller takes the click, yet the wheel's handler reports it with itself as Sender and in
    // the wheel's own coordinates.
    EXPECT_EQ(clicks[0], QPoint(15, 10));
    // Focus moves through queued events, hence the wait.
    EXPECT_TRUE(QTest::qWaitFor([this] { return Wheel->Focused(); }));
}

TEST_F(WheelWindowTest, WithoutTabStopAClickLeavesTheFocusAlone)
{
    Wheel->SetTabStop(false);
    int clicks = 0;
    Wheel->SetOnMouseDown([&](TObject*, TMouseButton, TShiftState, int, int) { ++clicks; });
    ClickWindowAt(QPoint(15, 10));
    // Flushes pending events, so a late focus change would show up before the check.
    QTest::qWait(0);
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(Edit->hasFocus());
}

TEST_F(WheelWindowTest, ArrowKeysStepTheFocusedWheelAndKeepTheFocus)
{
    int shortcuts = 0;
    // A window action claims Up and Left as shortcuts. The test requires the focused wheel to keep
    // both keys from it.
    auto* arrows = new QAction(&Window);
    arrows->setShortcuts({Qt::Key_Up, Qt::Key_Left});
    QObject::connect(arrows, &QAction::triggered, [&] { ++shortcuts; });
    Window.addAction(arrows);
    Wheel->SetFocus();
    ASSERT_TRUE(QTest::qWaitFor([this] { return Wheel->Focused(); }));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left);
    // Two Ups from 0 give 2. Left does not step, but it is still kept from the shortcut, so
    // shortcuts stays 0.
    EXPECT_EQ(Wheel->Value(), 2);
    EXPECT_TRUE(Wheel->Focused());
    EXPECT_EQ(shortcuts, 0);
}

// The focus rectangle is an inverting dotted outline over the outer frame.
TEST_F(WheelWindowTest, FocusDrawsAndRemovesTheRectangle)
{
    // Unfocused, the corner pixel is the sunken frame's gray.
    const QColor gray = ColorToQColor(clGray);
    const auto corner = [this] { return Wheel->grab().toImage().pixelColor(0, 0); };
    EXPECT_EQ(corner(), gray);
    Wheel->SetFocus();
    ASSERT_TRUE(QTest::qWaitFor([this] { return Wheel->Focused(); }));
    const QImage focused = Wheel->grab().toImage();
    // The inverting outline changes (0,0), but (1,0) stays gray because the dots skip alternate
    // pixels.
    EXPECT_NE(focused.pixelColor(0, 0), gray);
    EXPECT_EQ(focused.pixelColor(1, 0), gray) << "dotted, not solid";
    Edit->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([this] { return !Wheel->Focused(); }));
    // Removing focus restores the original gray corner.
    EXPECT_EQ(corner(), gray);
}

// ---- Layout --------------------------------------------------------------------------------

struct LayoutCase
{
    const char* Name;
    int Width;
    int Height;
    int Digits;
    TBorderStyle Border;
    // DigitWidth, FirstX, Top and RollerHeight are the geometry that must result from the Width,
    // Height, Digits and Border inputs.
    int DigitWidth;
    int FirstX;
    int Top;
    int RollerHeight;
};
void PrintTo(const LayoutCase& Case, std::ostream* Out)
{
    *Out << Case.Name;
}

class WheelLayoutTest : public WheelTest, public ::testing::WithParamInterface<LayoutCase>
{
};

TEST_P(WheelLayoutTest, RollersStandSideBySideInsideTheFrame)
{
    const LayoutCase& c = GetParam();
    // The border style is set first, and Digits last, which triggers the final layout.
    Wheel->SetBorderStyle(c.Border);
    Wheel->SetWidth(c.Width);
    Wheel->SetHeight(c.Height);
    Wheel->SetDigits(c.Digits);
    EXPECT_EQ(Wheel->DigitWidth(), c.DigitWidth);
    EXPECT_EQ(Probe::XOffset(*Wheel), c.FirstX);
    EXPECT_EQ(Wheel->Font()->Height(), c.RollerHeight);
    const auto& rollers = Probe::Rollers(*Wheel);
    // std::ssize gives a signed size to compare with the int digit count.
    ASSERT_EQ(std::ssize(rollers), c.Digits);
    for (int i = 0; i < c.Digits; ++i) {
        const TQorRoller* r = rollers[static_cast<std::size_t>(i)];
        // The rollers stand edge to edge, each one DigitWidth to the right of the previous.
        EXPECT_EQ(r->Left(), c.FirstX + i * c.DigitWidth) << i;
        EXPECT_EQ(r->Top(), c.Top) << i;
        EXPECT_EQ(r->Width(), c.DigitWidth) << i;
        EXPECT_EQ(r->Height(), c.RollerHeight) << i;
        EXPECT_EQ(r->Font()->Height(), c.RollerHeight) << i;
    }
}

// The numbers fit a 2-pixel frame for Ctl3D and Raised and none for Flat. For example,
// SevenDigits: 97 - 4 = 93 gives 13 per digit with 2 over, so the first roller starts at 2 + 2 =
// 4. Its height is 23 - 4 = 19. Flat: 50 / 5 = 10 with nothing over, starting at 0.
INSTANTIATE_TEST_SUITE_P(Geometry, WheelLayoutTest,
                         ::testing::Values(LayoutCase{"NewWheel", 50, 24, 5, bsCtl3D, 9, 3, 2, 20},
                                           LayoutCase{"Raised", 50, 24, 5, bsRaised, 9, 3, 2, 20},
                                           LayoutCase{"Flat", 50, 24, 5, bsFlat, 10, 0, 0, 24},
                                           LayoutCase{"SevenDigits", 97, 23, 7, bsCtl3D, 13, 4, 2,
                                                      19}),
                         [](const auto& Info) { return std::string(Info.param.Name); });

TEST_F(WheelTest, AnAssignedFontTakesTheInnerHeight)
{
    TFont font;
    font.SetHeight(-11);
    font.SetColor(clYellow);
    Wheel->SetFont(&font);
    // The assigned height of -11 is replaced by the inner height: 24 minus a 2-pixel frame at top
    // and bottom gives 20.
    EXPECT_EQ(Wheel->Font()->Height(), 20);
    EXPECT_EQ(Wheel->Font()->Color(), clYellow);
    EXPECT_EQ(Probe::Rollers(*Wheel).back()->Font()->Color(), clYellow);
    // Only the wheel's copy was resized; the caller's font keeps its own height.
    EXPECT_EQ(font.Height(), -11) << "the font is copied, not adopted";
}

TEST_F(WheelTest, Ctl3DChoosesTheBorderButNotTheOtherWayRound)
{
    // Turning Ctl3D off selects bsFlat.
    Wheel->SetCtl3D(false);
    EXPECT_EQ(Wheel->BorderStyle(), bsFlat);
    Wheel->SetBorderStyle(bsRaised);
    EXPECT_FALSE(Wheel->Ctl3D());
    Wheel->SetCtl3D(true);
    EXPECT_EQ(Wheel->BorderStyle(), bsCtl3D);
    Wheel->SetBorderStyle(bsRaised);
    // Choosing bsRaised after Ctl3D is on leaves Ctl3D true.
    EXPECT_TRUE(Wheel->Ctl3D()) << "raised and Ctl3D stand together";
    // Raised keeps the framed 9-pixel digit width of Ctl3D.
    EXPECT_EQ(Wheel->DigitWidth(), 9);
}

// Every layout asks for each digit's font, then its colour, digit 1 first.
TEST_F(WheelTest, PerDigitEventsFireAtEveryLayoutInOrder)
{
    std::string log;
    TFont red;
    red.SetColor(clRed);
    // The handler gets the font pointer by reference; pointing it at red gives digit 2's roller a
    // red font.
    Wheel->SetOnChangeFont([&](TObject* Sender, int Digit, TFont*& Font) {
        EXPECT_EQ(Sender, Wheel.get());
        log += "F" + std::to_string(Digit);
        if (Digit == 2) Font = &red;
    });
    Wheel->SetOnChangeColor([&](TObject*, int Digit, TColor& Color) {
        log += "C" + std::to_string(Digit);
        if (Digit == 1) Color = clRed;
    });
    // Three digits, each asked font then colour, numbered from 1.
    const std::string oneLayout = "F1C1F2C2F3C3";
    struct Step
    {
        const char* Name;
        std::function<void()> Act;
        int Layouts;
    };
    // Writing the same colour, font or width still triggers one layout. A new width triggers two.
    // A repeated border style and a value change trigger none.
    const std::vector<Step> steps = {
        {"Digits", [&] { Wheel->SetDigits(3); }, 1},
        {"SameColor", [&] { Wheel->SetColor(Wheel->Color()); }, 1},
        {"SameFont", [&] { Wheel->SetFont(Wheel->Font()); }, 1},
        {"SameWidth", [&] { Wheel->SetWidth(Wheel->Width()); }, 1},
        {"NewWidth", [&] { Wheel->SetWidth(60); }, 2}, // the size handler, then the writer
        {"BorderStyle", [&] { Wheel->SetBorderStyle(bsFlat); }, 1},
        {"SameBorderStyle", [&] { Wheel->SetBorderStyle(bsFlat); }, 0},
        {"Value", [&] { Wheel->SetValue(5); }, 0},
    };
    for (const Step& step : steps) {
        log.clear();
        step.Act();
        std::string expected;
        for (int i = 0; i < step.Layouts; ++i)
            expected += oneLayout;
        EXPECT_EQ(log, expected) << step.Name;
    }
    const auto& rollers = Probe::Rollers(*Wheel);
    // Digit 1 took the colour hook's red, while digit 2 keeps the wheel's black background.
    EXPECT_EQ(rollers[0]->Color(), clRed);
    EXPECT_EQ(rollers[1]->Color(), clBlack);
    // Digit 2's font colour comes from red; digit 1 keeps the wheel's white font.
    EXPECT_EQ(rollers[1]->Font()->Color(), clRed);
    EXPECT_EQ(rollers[0]->Font()->Color(), clWhite);
    // red only had its colour set, and it keeps the -11 height; the rollers resized their own
    // copies instead.
    EXPECT_EQ(red.Height(), -11) << "the handler's font stays its own";
}

// ---- Frame pixels --------------------------------------------------------------------------

struct FramePixel
{
    int X, Y; // negative counts from the right or bottom edge
    // The expected colour at each pixel for bsCtl3D and for bsRaised.
    TColor Sunken, Raised;
};

TEST_F(WheelTest, FrameLinesForEachBorderStyle)
{
    // Each pixel belongs to exactly one line; the lines leave out their end points.
    const std::vector<FramePixel> pixels = {
        {0, 0, clGray, clWhite},    {0, -1, clGray, clWhite},    {-2, 0, clGray, clWhite},
        {-1, 0, clWhite, clGray},   {-1, -1, clWhite, clGray},   {1, -1, clWhite, clGray},
        {1, 1, clBlack, clSilver},  {1, -2, clBlack, clSilver},  {-3, 1, clBlack, clSilver},
        {-2, 1, clSilver, clBlack}, {-2, -2, clSilver, clBlack}, {2, -2, clSilver, clBlack},
    };
    // Every roller is painted blue through the hook, against the wheel's red, so frame, strip and
    // rollers can be told apart.
    Wheel->SetOnChangeColor([](TObject*, int, TColor& Color) { Color = clBlue; });
    Wheel->SetColor(clRed);
    for (TBorderStyle style : {bsCtl3D, bsRaised}) {
        Wheel->SetBorderStyle(style);
        const QImage image = Wheel->grab().toImage();
        const int w = image.width(), h = image.height();
        for (const FramePixel& p : pixels) {
            // Turns a negative offset into a position from the far edge; for example, -1 becomes w
            // - 1, the last column.
            const int x = p.X < 0 ? w + p.X : p.X, y = p.Y < 0 ? h + p.Y : p.Y;
            EXPECT_EQ(image.pixelColor(x, y), ColorToQColor(style == bsCtl3D ? p.Sunken : p.Raised))
                << "style " << int(style) << " at " << x << "," << y;
        }
        // The strip left of the first roller shows the wheel's colour, the rollers theirs.
        EXPECT_EQ(image.pixelColor(2, 12), ColorToQColor(clRed));
        // (3, 2) is the first roller's top-left corner, at FirstX 3 and Top 2.
        EXPECT_EQ(image.pixelColor(3, 2), ColorToQColor(clBlue));
    }
    Wheel->SetBorderStyle(bsFlat);
    const QImage flat = Wheel->grab().toImage();
    // With no frame, the first roller starts at (0, 0).
    EXPECT_EQ(flat.pixelColor(0, 0), ColorToQColor(clBlue)) << "no frame: a roller's corner";
}

} // namespace
