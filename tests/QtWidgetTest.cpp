// The controls as Qt widgets: parent constructors, signals, size hints, keys left to the
// window, the mouse wheel, palettes, and Qt's colour and font types.
#include "FrozenClock.h"
#include "WheelProbe.h"

#include <QorWheel/Forms.h>

#include "UnqualifiedNames.h"

#include <QApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QMetaProperty>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using Probe = TQorWheelProbe;

// The three controls behind one face, so that a table can run a case on each of them.
enum class TKind { Roller, Wheel, FloatWheel };

// Gives each kind the suffix that gtest appends to a parameterised test's name, for example
// "Roller" in Qt/QtConstruction.X/Roller.
std::string KindName(TKind Kind)
{
    switch (Kind) {
    case TKind::Roller:
        return "Roller";
    case TKind::Wheel:
        return "Wheel";
    case TKind::FloatWheel:
        return "FloatWheel";
    }
    // Reached only for a value outside the three enumerators, which the tables never pass.
    return {};
}

// The caller never deletes the result: Parent owns it through Qt's parent chain, as
// AParentWidgetParentsShowsAndFreesIt checks.
TCustomControl* MakeWithParent(TKind Kind, QWidget* Parent)
{
    switch (Kind) {
    case TKind::Roller:
        return new TQorRoller(Parent);
    case TKind::Wheel:
        return new TQorWheel(Parent);
    case TKind::FloatWheel:
        return new TQorFloatWheel(Parent);
    }
    return nullptr;
}

// Passes a TForm, which selects each control's form constructor, so the form becomes both owner
// and parent.
TCustomControl* MakeWithForm(TKind Kind, TForm* Form)
{
    switch (Kind) {
    case TKind::Roller:
        return new TQorRoller(Form);
    case TKind::Wheel:
        return new TQorWheel(Form);
    case TKind::FloatWheel:
        return new TQorFloatWheel(Form);
    }
    return nullptr;
}

// Every TEST_P suite that runs on all three kinds instantiates with these values and names its
// cases through KindNames.
const auto AllKinds = ::testing::Values(TKind::Roller, TKind::Wheel, TKind::FloatWheel);
const auto KindNames = [](const auto& Info) { return KindName(Info.param); };

// ---- Construction --------------------------------------------------------------------------

class QtConstruction : public ::testing::TestWithParam<TKind>
{
};

// Whether the timing thread serves Control, whichever of the three it is.
bool Registered(TCustomControl* Control)
{
    // The cross-cast reaches the animation interface, which is what the timing thread registers,
    // from the common control base.
    return TQorTimingThread::IsRegistered(dynamic_cast<IQorAnimated*>(Control));
}

TEST_P(QtConstruction, AParentWidgetParentsShowsAndFreesIt)
{
    // The window has no parent and owns the layout and the control, so deleting it at the end
    // frees everything.
    auto* window = new QWidget;
    auto* layout = new QVBoxLayout(window);
    // A QPointer goes null when its object is destroyed, which lets the test see that the window's
    // deletion freed the control.
    QPointer<TCustomControl> control = MakeWithParent(GetParam(), window);
    layout->addWidget(control);
    EXPECT_EQ(control->parentWidget(), window);
    // A plain parent widget is not a form, so it gives the control no owner.
    EXPECT_EQ(control->Owner(), nullptr);
    EXPECT_TRUE(Registered(control));

    window->show();
    EXPECT_TRUE(control->isVisible()) << "shown with its parent";
    // Taken just before the delete, so the check after it sees only this control leaving the
    // timing thread.
    const int registered = TQorTimingThread::RegisteredCount();
    delete window;
    EXPECT_TRUE(control.isNull()) << "freed with its parent";
    EXPECT_EQ(TQorTimingThread::RegisteredCount(), registered - 1);
}

TEST_P(QtConstruction, WithoutArgumentsItIsAWindowOfItsOwn)
{
    // The unique_ptr is the only owner of a parentless control, and each of the three cases fills
    // it.
    std::unique_ptr<TCustomControl> control;
    switch (GetParam()) {
    case TKind::Roller:
        control = std::make_unique<TQorRoller>();
        break;
    case TKind::Wheel:
        control = std::make_unique<TQorWheel>();
        break;
    case TKind::FloatWheel:
        control = std::make_unique<TQorFloatWheel>();
        break;
    }
    EXPECT_TRUE(control->isWindow());
    EXPECT_EQ(control->Owner(), nullptr);
    EXPECT_TRUE(Registered(control.get()));
}

TEST_P(QtConstruction, AFormIsBothOwnerAndParent)
{
    // A form with no owner of its own; the test deletes it itself.
    auto* form = new TForm(nullptr);
    form->show();
    QPointer<TCustomControl> first = MakeWithForm(GetParam(), form);
    QPointer<TCustomControl> second = MakeWithForm(GetParam(), form);
    for (TCustomControl* control : {first.data(), second.data()}) {
        EXPECT_EQ(control->Owner(), form);
        EXPECT_EQ(control->parentWidget(), form);
        EXPECT_TRUE(Registered(control));
    }
    // Each of the two controls counts as one component of the form.
    ASSERT_EQ(form->ComponentCount(), 2);

    // Freed by the form as its owner, last created first.
    std::vector<TCustomControl*> order;
    // Each destroyed signal appends its control to order, so order records the sequence in which
    // the form freed them.
    for (TCustomControl* control : {first.data(), second.data()})
        QObject::connect(control, &QObject::destroyed,
                         [&order, control] { order.push_back(control); });
    // Raw pointers are kept because the QPointers become null as the form frees them, and the
    // comparison needs the addresses.
    TCustomControl* const created[] = {first, second};
    delete form;
    // The second control is destroyed first, so owned components go in the reverse of their
    // creation order.
    EXPECT_EQ(order, (std::vector<TCustomControl*>{created[1], created[0]}));
}

INSTANTIATE_TEST_SUITE_P(Qt, QtConstruction, AllKinds, KindNames);

TEST(QtConstruction, ARollerOfAWheelIsItsChildAndNeverRegisters)
{
    // The wheel is registered in its own right; the count below is taken after it exists, so only
    // the roller could change it.
    TQorWheel wheel;
    const int registered = TQorTimingThread::RegisteredCount();
    // With a wheel as its argument the roller takes the wheel as owner and parent, as the next two
    // checks confirm.
    auto* roller = new TQorRoller(&wheel);
    EXPECT_EQ(roller->Owner(), &wheel);
    EXPECT_EQ(roller->parentWidget(), &wheel);
    EXPECT_FALSE(TQorTimingThread::IsRegistered(roller));
    // A point inside the roller reports HTTRANSPARENT, so hit tests on the roller do not stop at
    // it.
    EXPECT_EQ(roller->HitTest(1, 1), HTTRANSPARENT);
    EXPECT_EQ(TQorTimingThread::RegisteredCount(), registered);
}

// In Qt, a child created under an already visible parent stays hidden until it is shown, so
// rollers built after show() must be shown by the wheel.
TEST(QtConstruction, RollersRebuiltInAVisibleWheelAreShown)
{
    QWidget window;
    auto* wheel = new TQorWheel(&window);
    window.show();
    // Changing the digit count after the window is shown makes the wheel rebuild its rollers while
    // it is visible.
    wheel->SetDigits(7);
    for (TQorRoller* roller : Probe::Rollers(*wheel))
        EXPECT_TRUE(roller->isVisible());
}

// ---- Signals -------------------------------------------------------------------------------

// Each signal comes with its event, just before the handler: the handler finds it emitted once.
struct TOrderCase
{
    // Names the test case; the value "Exit" also decides which widget holds the focus before Fire
    // runs.
    const char* Name;
    TKind Kind;
    // Builds the spy on the signal under test, after the control has had its first paint.
    std::function<std::unique_ptr<QSignalSpy>(TCustomControl&)> Spy;
    // Installs the handler that records how many emissions the spy had seen when the handler ran.
    std::function<void(TCustomControl&, TNotifyEvent)> SetHandler;
    // Triggers the event whose signal and handler are compared.
    std::function<void(TCustomControl&)> Fire;
};

class QtSignalOrder : public ::testing::TestWithParam<TOrderCase>
{
};

// An unchecked downcast, so each table entry must pair its accessor with a control of that class.
template <typename T> T& As(TCustomControl& Control)
{
    return static_cast<T&>(Control);
}

void Focus(QWidget* Widget)
{
    // Focus can move asynchronously once the window is active, so the helper waits for it before
    // it reports.
    Widget->setFocus();
    // Written as EXPECT rather than ASSERT, so a timeout is reported without ending the calling
    // test.
    EXPECT_TRUE(QTest::qWaitFor([Widget] { return Widget->hasFocus(); }));
}

TEST_P(QtSignalOrder, TheSignalComesJustBeforeTheHandler)
{
    const TOrderCase& c = GetParam();
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* other = new QPushButton(&window);
    layout->addWidget(other);
    TCustomControl* control = MakeWithParent(c.Kind, &window);
    layout->addWidget(control);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // For Exit the control starts with the focus so that moving it away fires OnExit; in every
    // other case the button holds it, so Enter can move the focus onto the control.
    Focus(c.Name == std::string("Exit") ? static_cast<QWidget*>(control) : other);
    QCoreApplication::processEvents(); // the first paints at rest, before the spy starts

    // Created after processEvents, so emissions from the first paint are not counted.
    const std::unique_ptr<QSignalSpy> spy = c.Spy(*control);
    std::vector<int> seen; // what the spy had when the handler ran
    // Each run of the handler stores the spy's count at that moment; a value of 1 means the signal
    // came first, and only once.
    c.SetHandler(*control, [&](TObject*) { seen.push_back(static_cast<int>(spy->count())); });
    c.Fire(*control);
    // OnEnter and OnExit wait until Qt has finished moving the focus
    ASSERT_TRUE(QTest::qWaitFor([&seen] { return !seen.empty(); }, 2000))
        << "the handler never ran";
    // Only the first run is checked, because later frames may emit and handle again.
    EXPECT_EQ(seen.front(), 1);
}

template <typename T, typename Signal>
std::function<std::unique_ptr<QSignalSpy>(TCustomControl&)> SpyOn(Signal Member)
{
    // T names the class that declares Member, so the member pointer and the object QSignalSpy
    // receives have the same type.
    return [Member](TCustomControl& C) { return std::make_unique<QSignalSpy>(&As<T>(C), Member); };
}

template <typename T> auto OnChangeOf()
{
    // Adapts each class's own OnChange setter to the common SetHandler shape of the table.
    return [](TCustomControl& C, TNotifyEvent H) { As<T>(C).SetOnChange(std::move(H)); };
}

template <typename T> auto OnStopOf()
{
    return [](TCustomControl& C, TNotifyEvent H) { As<T>(C).SetOnStop(std::move(H)); };
}

// Drives the animation by hand with SpinStep, one frame per iteration and with no timer, until
// Spinning() turns false.
void SpinToRest(TCustomControl& Control)
{
    for (int frame = 0; frame < 1000; ++frame) {
        // qobject_cast picks out a roller; any other control is handled as a TQorWheel, which the
        // decimal wheel also derives from.
        if (auto* r = qobject_cast<TQorRoller*>(&Control)) {
            if (!r->Spinning()) return;
            r->SpinStep();
        } else {
            auto& w = static_cast<TQorWheel&>(Control);
            if (!w.Spinning()) return;
            w.SpinStep();
        }
    }
    // After 1000 frames the animation counts as stuck, and the calling test is marked as failed.
    FAIL() << "still spinning";
}

INSTANTIATE_TEST_SUITE_P(
    Qt, QtSignalOrder,
    ::testing::Values(
        TOrderCase{"RollerChange", TKind::Roller, SpyOn<TQorRoller>(&TQorRoller::valueChanged),
                   OnChangeOf<TQorRoller>(),
                   [](TCustomControl& C) { As<TQorRoller>(C).SetValue(3); }},
        TOrderCase{"RollerStop", TKind::Roller, SpyOn<TQorRoller>(&TQorRoller::stopped),
                   OnStopOf<TQorRoller>(),
                   [](TCustomControl& C) {
                       // Changing the value starts a spin, and the stop signal comes only when it
                       // reaches rest.
                       As<TQorRoller>(C).SetValue(3);
                       SpinToRest(C);
                   }},
        TOrderCase{"WheelChange", TKind::Wheel, SpyOn<TQorWheel>(&TQorWheel::valueChanged),
                   OnChangeOf<TQorWheel>(),
                   [](TCustomControl& C) { As<TQorWheel>(C).SetValue(42); }},
        TOrderCase{"WheelStop", TKind::Wheel, SpyOn<TQorWheel>(&TQorWheel::stopped),
                   OnStopOf<TQorWheel>(),
                   [](TCustomControl& C) {
                       // The value 42 is within the wheel's range, so it is not clamped.
                       As<TQorWheel>(C).SetValue(42);
                       SpinToRest(C);
                   }},
        TOrderCase{"FloatWheelChange", TKind::FloatWheel,
                   SpyOn<TQorFloatWheel>(&TQorFloatWheel::floatValueChanged),
                   OnChangeOf<TQorFloatWheel>(),
                   [](TCustomControl& C) { As<TQorFloatWheel>(C).SetValue(1.25L); }},
        TOrderCase{"Enter", TKind::Roller, SpyOn<TCustomControl>(&TCustomControl::focusEntered),
                   [](TCustomControl& C, TNotifyEvent H) { C.SetOnEnter(std::move(H)); },
                   [](TCustomControl& C) { Focus(&C); }},
        TOrderCase{"Exit", TKind::Wheel, SpyOn<TCustomControl>(&TCustomControl::focusExited),
                   [](TCustomControl& C, TNotifyEvent H) { C.SetOnExit(std::move(H)); },
                   [](TCustomControl& C) { Focus(C.parentWidget()->findChild<QPushButton*>()); }}),
    [](const auto& Info) { return std::string(Info.param.Name); });

class QtSignalCount : public ::testing::Test
{
protected:
    // Hidden controls: only SpinStep paints them, so every frame is counted.
    TQorRoller Roller;
    TQorWheel Wheel;
};

// A value beyond the range is clamped, and one call emits exactly one signal, which carries the
// clamped value.
TEST_F(QtSignalCount, OneSetValueIsOneValueSignalWithTheClampedValue)
{
    QSignalSpy changed(&Wheel, &TQorWheel::valueChanged);
    Wheel.SetValue(123456);
    ASSERT_EQ(changed.count(), 1);
    // The spy holds the value that was stored, 99999, and not the 123456 that was asked for.
    EXPECT_EQ(changed.at(0).at(0).toInt(), 99999);
    // Setting the value it already has emits nothing; a read-only wheel then ignores the new value
    // and emits nothing either.
    Wheel.SetValue(99999);
    Wheel.SetReadOnly(true);
    Wheel.SetValue(5);
    EXPECT_EQ(changed.count(), 1) << "no change, no signal";

    QSignalSpy rolled(&Roller, &TQorRoller::valueChanged);
    Roller.SetValue(12);
    ASSERT_EQ(rolled.count(), 1);
    // The roller clamps 12 to its maximum of 9 and carries it as a qint8.
    EXPECT_EQ(rolled.at(0).at(0).value<qint8>(), 9);
}

TEST_F(QtSignalCount, ARollSpinsOnceAndStopsOnce)
{
    // SpinForward makes the roller animate from 0 to 3 rather than jump there.
    Roller.SetSpinStyle(SpinForward);
    QSignalSpy spinning(&Roller, &TQorRoller::spinningChanged);
    QSignalSpy stopped(&Roller, &TQorRoller::stopped);
    Roller.SetValue(3);
    SpinToRest(Roller);
    // Exactly two spinningChanged emissions, true as the spin starts and false at rest, however
    // many frames it takes.
    ASSERT_EQ(spinning.count(), 2);
    EXPECT_TRUE(spinning.at(0).at(0).toBool());
    EXPECT_FALSE(spinning.at(1).at(0).toBool());
    EXPECT_EQ(stopped.count(), 1);
}

struct TCountCase
{
    // Also used as the suffix of the test's name.
    const char* Name;
    TSpinStyle Style;
    // The wheel is set to From without animation, then spun to To under Style.
    int From, To;
};

class QtSignalCarries : public QtSignalCount, public ::testing::WithParamInterface<TCountCase>
{
};

// Rollers report one by one, and a count hands out number after number: the wheel still says
// once that it spins and once that it has stopped.
TEST_P(QtSignalCarries, ASpinOverCarriesIsOneSpin)
{
    const TCountCase& c = GetParam();
    // NoSpin lets From be set at once, so that only the move to To animates and is counted.
    Wheel.SetSpinStyle(NoSpin);
    Wheel.SetValue(c.From);
    Wheel.SetSpinStyle(c.Style);
    QSignalSpy changed(&Wheel, &TQorWheel::valueChanged);
    QSignalSpy spinning(&Wheel, &TQorWheel::spinningChanged);
    QSignalSpy stopped(&Wheel, &TQorWheel::stopped);
    Wheel.SetValue(c.To);
    SpinToRest(Wheel);
    // After the spin, the digits the rollers show match the text the wheel gives for To.
    EXPECT_EQ(Probe::RollerDigits(Wheel), Probe::Text(Wheel, c.To));
    EXPECT_EQ(changed.count(), 1);
    ASSERT_EQ(spinning.count(), 2);
    EXPECT_TRUE(spinning.at(0).at(0).toBool());
    EXPECT_FALSE(spinning.at(1).at(0).toBool());
    EXPECT_EQ(stopped.count(), 1);
}

INSTANTIATE_TEST_SUITE_P(Qt, QtSignalCarries,
                         ::testing::Values(TCountCase{"CountForward", SpinForward, 98, 101},
                                           TCountCase{"CountBackward", SpinBackward, 1001, 998},
                                           TCountCase{"PerDigit", SpinOptimal, 99, 100}),
                         [](const auto& Info) { return std::string(Info.param.Name); });

TEST_F(QtSignalCount, ARangeThatMovesValueNotifiesWithoutOnChange)
{
    // Counts OnChange calls, to separate the handler from the Qt signal.
    int handled = 0;
    Wheel.SetOnChange([&handled](TObject*) { ++handled; });
    // This call runs the handler once; the later range changes must not run it again.
    Wheel.SetValue(500);
    QSignalSpy changed(&Wheel, &TQorWheel::valueChanged);
    // Lowering the maximum below 500 pulls the value down to 100, which emits valueChanged.
    Wheel.SetMax(100);
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).toInt(), 100);
    // A minimum of 50 leaves the value of 100 inside the range, so it emits nothing.
    Wheel.SetMin(50);
    EXPECT_EQ(changed.count(), 1) << "Value stayed";
    // Only the SetValue call ran OnChange; the move caused by the range did not.
    EXPECT_EQ(handled, 1);

    Roller.SetValue(7);
    QSignalSpy rolled(&Roller, &TQorRoller::valueChanged);
    // A maximum of 5 pulls the roller's value of 7 down, and that change emits.
    Roller.SetMax(5);
    EXPECT_EQ(rolled.count(), 1);
}

// The decimal wheel hides the integer Value: its integer signal would carry a number that means
// nothing, so only its own signal speaks.
TEST(QtSignalFloat, ADecimalWheelSpeaksOnlyInItsOwnNumbers)
{
    // Three changes follow: the direct set, one Up key, and a new maximum that clamps the value.
    TQorFloatWheel wheel;
    QSignalSpy integer(&wheel, &TQorWheel::valueChanged);
    QSignalSpy decimal(&wheel, &TQorFloatWheel::floatValueChanged);
    wheel.SetValue(12.5L);
    QTest::keyClick(&wheel, Qt::Key_Up);
    wheel.SetMax(10);

    EXPECT_EQ(integer.count(), 0);
    ASSERT_EQ(decimal.count(), 3);
    // Up adds one small change of 0.1 to 12.5, and SetMax(10) then clamps the value to 10; the
    // comparison is exact, so the wheel must add 0.1L just as this expression does.
    const long double expected[] = {12.5L, 12.5L + 0.1L, 10};
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(decimal.at(i).at(0).value<long double>(), expected[i]) << i;
}

struct TPropertyCase
{
    // The class's static meta-object, read without creating an instance.
    const QMetaObject* Meta;
    // The type the Value property must have: qint8, int or long double, by class.
    QMetaType ValueType;
    const char* ValueSignal;
};

class QtProperties : public ::testing::TestWithParam<TPropertyCase>
{
};

// What item views, mappers and bindings look for: the user property and its notification.
TEST_P(QtProperties, ValueIsTheUserPropertyAndNotifies)
{
    const TPropertyCase& c = GetParam();
    // userProperty is the property that Qt's item delegates and data mappers read and write by
    // default.
    const QMetaProperty value = c.Meta->userProperty();
    EXPECT_STREQ(value.name(), "Value");
    EXPECT_EQ(value.metaType(), c.ValueType);
    // notifySignal().name() is a QByteArray, compared here with the name of the signal the case
    // expects.
    EXPECT_EQ(value.notifySignal().name(), c.ValueSignal);
    // Spinning has to be looked up by name, as it is not the user property.
    const QMetaProperty spinning = c.Meta->property(c.Meta->indexOfProperty("Spinning"));
    EXPECT_EQ(spinning.notifySignal().name(), "spinningChanged");
}

// Without a name generator, gtest names these cases by their index.
INSTANTIATE_TEST_SUITE_P(
    Qt, QtProperties,
    ::testing::Values(
        TPropertyCase{&TQorRoller::staticMetaObject, QMetaType::fromType<qint8>(), "valueChanged"},
        TPropertyCase{&TQorWheel::staticMetaObject, QMetaType::fromType<int>(), "valueChanged"},
        TPropertyCase{&TQorFloatWheel::staticMetaObject, QMetaType::fromType<long double>(),
                      "floatValueChanged"}));

// ---- Size hints ----------------------------------------------------------------------------

struct THintCase
{
    const char* Name;
    // Builds the control under test inside the parent it receives.
    std::function<TCustomControl*(QWidget*)> Make;
};

class QtSizeHint : public ::testing::TestWithParam<THintCase>
{
};

// Every digit fits its roller where the roller draws it: from the x that centres a "0".
void ExpectDigitsVisible(const TQorRoller* Roller)
{
    // The metrics of the roller's own font, which is the font it draws its digits in.
    const QFontMetrics& metrics = Roller->Font()->Metrics();
    // The left edge of a centred "0"; with integer division, a roller 11 wide and a "0" of 6 gives
    // x = 2.
    const int x = (Roller->Width() - metrics.horizontalAdvance(QLatin1Char('0'))) / 2;
    EXPECT_GE(x, 0);
    // Covers every digit from Min to Max, so a roller whose Max is 15 checks sixteen glyphs
    // against that same x.
    for (int digit = Roller->Min(); digit <= Roller->Max(); ++digit)
        EXPECT_LE(x + metrics.horizontalAdvance(QLatin1Char(DigitToChar(digit))), Roller->Width())
            << "digit " << digit << " cut in a roller " << Roller->Width() << " wide";
    // The font's height follows the roller's height.
    EXPECT_EQ(Roller->Font()->Height(), Roller->Height());
}

TEST_P(QtSizeHint, BesideAStretchItKeepsItsHintAndItsDigits)
{
    QWidget window;
    auto* layout = new QHBoxLayout(&window);
    TCustomControl* control = GetParam().Make(&window);
    layout->addWidget(control);
    // The stretch takes the spare width, so the control is left at its size hint.
    layout->addStretch();
    window.resize(700, 120);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    const QSize hint = control->sizeHint();
    // The control ends up at exactly its hint, and its minimum hint is the same size, so a layout
    // cannot shrink it below that.
    EXPECT_EQ(control->size(), hint);
    EXPECT_EQ(control->minimumSizeHint(), hint);
    if (auto* roller = qobject_cast<TQorRoller*>(control)) ExpectDigitsVisible(roller);
    if (auto* wheel = qobject_cast<TQorWheel*>(control)) {
        // A flat border leaves no offset before the first roller, and any other border leaves 2
        // pixels.
        EXPECT_EQ(Probe::XOffset(*wheel), wheel->BorderStyle() == bsFlat ? 0 : 2) << "no strip";
        for (const TQorRoller* roller : Probe::Rollers(*wheel))
            ExpectDigitsVisible(roller);
    }

    // The font follows the height that the layout gave, and the hint stays where it was.
    window.resize(900, 300);
    // Lets the layout apply the new window size before the hint is read again.
    QCoreApplication::processEvents();
    // The larger window leaves both the hint and the size unchanged.
    EXPECT_EQ(control->sizeHint(), hint);
    EXPECT_EQ(control->size(), hint);
}

INSTANTIATE_TEST_SUITE_P(
    Qt, QtSizeHint,
    ::testing::Values(THintCase{"Roller", [](QWidget* P) { return new TQorRoller(P); }},
                      THintCase{"HexRoller",
                                [](QWidget* P) {
                                    auto* r = new TQorRoller(P);
                                    // A maximum of 15 widens the set of glyphs the roller must
                                    // fit.
                                    r->SetMax(15);
                                    r->SetFont(QFont(QStringLiteral("DejaVu Serif")));
                                    return r;
                                }},
                      THintCase{"Wheel", [](QWidget* P) { return new TQorWheel(P); }},
                      THintCase{"FlatWheelOfNine",
                                [](QWidget* P) {
                                    auto* w = new TQorWheel(P);
                                    // A flat wheel has no frame offset, and nine digits widen it.
                                    w->SetBorderStyle(bsFlat);
                                    w->SetDigits(9);
                                    return w;
                                }},
                      THintCase{"RaisedBoldSerif",
                                [](QWidget* P) {
                                    auto* w = new TQorWheel(P);
                                    w->SetBorderStyle(bsRaised);
                                    QFont font(QStringLiteral("DejaVu Serif"));
                                    font.setBold(true);
                                    w->SetFont(font);
                                    return w;
                                }},
                      THintCase{"FloatWheelWideDecimals",
                                [](QWidget* P) {
                                    auto* w = new TQorFloatWheel(P);
                                    // Three decimal digits in a bold mono font test a decimal part
                                    // wider than the integer digits.
                                    w->SetDecimalDigits(3);
                                    QFont font(QStringLiteral("DejaVu Sans Mono"));
                                    font.setBold(true);
                                    w->SetDecimalFont(font);
                                    return w;
                                }}),
    [](const auto& Info) { return std::string(Info.param.Name); });

TEST(QtSizeHint, MoreDigitsAskTheLayoutForMoreRoom)
{
    QWidget window;
    auto* layout = new QHBoxLayout(&window);
    auto* wheel = new TQorWheel(&window);
    layout->addWidget(wheel);
    layout->addStretch();
    window.resize(700, 120);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // The width of the default wheel, taken as it sits at its hint in the layout.
    const int five = wheel->width();
    wheel->SetDigits(8);
    // The layout resizes the wheel on a later pass, so the test waits until the width has caught
    // up with the new hint.
    EXPECT_TRUE(QTest::qWaitFor([&] { return wheel->width() == wheel->sizeHint().width(); }));
    // Takes 4 pixels as lying outside the rollers and the rest as five equal roller widths: if
    // five is 104, each roller is 20 wide and eight digits give 164.
    EXPECT_EQ(wheel->width() - 4, (five - 4) / 5 * 8);
}

// ---- Keys left to the window, and the mouse wheel ------------------------------------------

// The value as its kind holds it, for tables that compare across kinds.
long double ValueOf(TCustomControl* Control)
{
    // The decimal wheel is tested first, because it is also a TQorWheel and its own Value hides
    // the integer one.
    if (auto* f = qobject_cast<TQorFloatWheel*>(Control)) return f->Value();
    if (auto* w = qobject_cast<TQorWheel*>(Control)) return w->Value();
    return qobject_cast<TQorRoller*>(Control)->Value();
}

struct TDialogKeyCase
{
    TKind Kind;
    Qt::Key Key;
};

class QtDialogKeys : public ::testing::TestWithParam<TDialogKeyCase>
{
};

TEST_P(QtDialogKeys, EscapeAndReturnReachTheDialog)
{
    const TDialogKeyCase& c = GetParam();
    // The dialog owns the control and the button through the layout.
    QDialog dialog;
    auto* layout = new QVBoxLayout(&dialog);
    TCustomControl* control = MakeWithParent(c.Kind, &dialog);
    auto* ok = new QPushButton(QStringLiteral("OK"), &dialog);
    // A default button takes Return in a QDialog, and clicking it accepts the dialog.
    ok->setDefault(true);
    QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    layout->addWidget(control);
    layout->addWidget(ok);
    // The key codes the control's OnKeyDown saw, in order.
    std::vector<std::uint16_t> seen;
    control->SetOnKeyDown(
        [&seen](TObject*, std::uint16_t& Key, TShiftState) { seen.push_back(Key); });
    // Kept so the last check can show that neither key changed the value.
    const long double value = ValueOf(control);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    control->SetFocus();
    // The key must go to the focused control, so the test waits until focus has arrived.
    ASSERT_TRUE(QTest::qWaitFor([control] { return control->Focused(); }));

    QTest::keyClick(control, c.Key);
    // A hidden dialog shows that the key went on from the control to the dialog, which closed.
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), c.Key == Qt::Key_Escape ? QDialog::Rejected : QDialog::Accepted);
    // The control saw the key first, as the design has it (the decimal wheel always clears it).
    const std::uint16_t expected = c.Kind == TKind::FloatWheel ? 0
                                   : c.Key == Qt::Key_Escape   ? VK_ESCAPE
                                                               : VK_RETURN;
    // One entry only: the handler ran once for the press.
    EXPECT_EQ(seen, std::vector<std::uint16_t>{expected});
    EXPECT_EQ(ValueOf(control), value);
}

INSTANTIATE_TEST_SUITE_P(Qt, QtDialogKeys,
                         ::testing::Values(TDialogKeyCase{TKind::Roller, Qt::Key_Escape},
                                           TDialogKeyCase{TKind::Roller, Qt::Key_Return},
                                           TDialogKeyCase{TKind::Wheel, Qt::Key_Escape},
                                           TDialogKeyCase{TKind::Wheel, Qt::Key_Return},
                                           TDialogKeyCase{TKind::FloatWheel, Qt::Key_Escape},
                                           TDialogKeyCase{TKind::FloatWheel, Qt::Key_Return}),
                         [](const auto& Info) {
                             // Joins the kind and the key, for example "WheelReturn".
                             return KindName(Info.param.Kind) +
                                    (Info.param.Key == Qt::Key_Escape ? "Escape" : "Return");
                         });

struct TKeyPassCase
{
    const char* Name;
    TKind Kind;
    std::function<void(TCustomControl&)> Setup;
    Qt::Key Key;
    // True when the key is expected to go on to the window.
    bool Passes;
};

class QtKeyPassing : public ::testing::TestWithParam<TKeyPassCase>
{
};

// The keys that a control acts on stop there; the others go on to the window.
TEST_P(QtKeyPassing, OnlyUnusedKeysGoOn)
{
    const TKeyPassCase& c = GetParam();
    QWidget window;
    // The window is never shown; the key event is sent straight to the control.
    TCustomControl* control = MakeWithParent(c.Kind, &window);
    c.Setup(*control);
    // An event filter on the window counts the key presses that the control passes up to its
    // parent.
    struct TWatch : QObject
    {
        int Keys = 0;
        bool eventFilter(QObject*, QEvent* Event) override
        {
            Keys += Event->type() == QEvent::KeyPress;
            // Returning false lets each event go on, so the filter only counts.
            return false;
        }
    } watch;
    window.installEventFilter(&watch);
    // keyClick sends a press and a release, and only the press is counted, so a key that passes
    // gives 1.
    QTest::keyClick(control, c.Key);
    EXPECT_EQ(watch.Keys, c.Passes ? 1 : 0);
}

const auto NoSetup = [](TCustomControl&) {};
// Without push, the roller does not act on Up, so the key goes on.
const auto NoPush = [](TCustomControl& C) { As<TQorRoller>(C).SetAllowPush(false); };
// A read-only wheel does not act on keys that would change its value.
const auto ReadOnly = [](TCustomControl& C) { As<TQorWheel>(C).SetReadOnly(true); };

INSTANTIATE_TEST_SUITE_P(
    Qt, QtKeyPassing,
    ::testing::Values(
        TKeyPassCase{"RollerUp", TKind::Roller, NoSetup, Qt::Key_Up, false},
        TKeyPassCase{"RollerPageUp", TKind::Roller, NoSetup, Qt::Key_PageUp, true},
        TKeyPassCase{"RollerLetter", TKind::Roller, NoSetup, Qt::Key_A, true},
        TKeyPassCase{"RollerUpNoPush", TKind::Roller, NoPush, Qt::Key_Up, true},
        TKeyPassCase{"WheelPageDown", TKind::Wheel, NoSetup, Qt::Key_PageDown, false},
        TKeyPassCase{"WheelLeft", TKind::Wheel, NoSetup, Qt::Key_Left, true},
        TKeyPassCase{"WheelUpReadOnly", TKind::Wheel, ReadOnly, Qt::Key_Up, true},
        TKeyPassCase{"FloatWheelDown", TKind::FloatWheel, NoSetup, Qt::Key_Down, false},
        TKeyPassCase{"FloatWheelSpace", TKind::FloatWheel, NoSetup, Qt::Key_Space, true}),
    [](const auto& Info) { return std::string(Info.param.Name); });

struct TWheelCase
{
    const char* Name;
    TKind Kind;
    std::function<void(TCustomControl&)> Setup;
    // The vertical angle deltas of successive wheel events, with 120 for one notch.
    std::vector<int> Deltas;
    long double Expected;
    // The Accepted flag of the last event sent, which tells whether the control used it.
    bool Accepted; // by the last event
};

class QtMouseWheel : public ::testing::TestWithParam<TWheelCase>
{
};

TEST_P(QtMouseWheel, StepsAsTheArrowKeysDo)
{
    const TWheelCase& c = GetParam();
    QWidget window;
    TCustomControl* control = MakeWithParent(c.Kind, &window);
    c.Setup(*control);
    // Only the decimal wheel gets this spy, for the integer signal that must stay silent.
    std::optional<QSignalSpy> integer; // the decimal wheel's integer signal
    if (c.Kind == TKind::FloatWheel)
        integer.emplace(static_cast<TQorWheel*>(control), &TQorWheel::valueChanged);
    bool accepted = false;
    for (int delta : c.Deltas) {
        // A wheel event at (5, 5) with a vertical angle delta only and no buttons or modifiers.
        QWheelEvent turn(QPointF(5, 5), QPointF(5, 5), {}, QPoint(0, delta), Qt::NoButton, {},
                         Qt::NoScrollPhase, false);
        // sendEvent delivers the event at once and leaves its accepted flag for the check below.
        QApplication::sendEvent(control, &turn);
        accepted = turn.isAccepted();
    }
    EXPECT_EQ(ValueOf(control), c.Expected);
    EXPECT_EQ(accepted, c.Accepted);
    if (c.Kind == TKind::FloatWheel) {
        // The qualified call reads the integer Value that the decimal wheel hides, which stays 0.
        EXPECT_EQ(static_cast<TQorWheel*>(control)->TQorWheel::Value(), 0) << "hidden integer";
        EXPECT_EQ(integer->count(), 0) << "the integer wheel's signal";
    }
}

// NoSpin makes each step take effect at once, starting from 5.
const auto Five = [](TCustomControl& C) {
    As<TQorRoller>(C).SetSpinStyle(NoSpin);
    As<TQorRoller>(C).SetValue(5);
};
// A wheel at 50 with a small change of 7, so each notch moves it by 7.
const auto WheelAt50 = [](TCustomControl& C) {
    As<TQorWheel>(C).SetValue(50);
    As<TQorWheel>(C).SetSmallChange(7);
};

INSTANTIATE_TEST_SUITE_P(
    Qt, QtMouseWheel,
    ::testing::Values(
        TWheelCase{"RollerUp", TKind::Roller, Five, {120}, 6, true},
        TWheelCase{"RollerDownTwoNotches", TKind::Roller, Five, {-240}, 3, true},
        TWheelCase{"RollerWrapsAsDownDoes", TKind::Roller, NoSetup, {-120}, 9, true},
        TWheelCase{"RollerHalfNotches", TKind::Roller, Five, {60, 60, 60}, 6, true},
        TWheelCase{"RollerWithoutPush", TKind::Roller, NoPush, {120}, 0, false},
        TWheelCase{"WheelBySmallChange", TKind::Wheel, WheelAt50, {120, 120, -120}, 57, true},
        TWheelCase{"WheelClampsAtMin", TKind::Wheel, NoSetup, {-120}, 0, true},
        TWheelCase{"WheelReadOnly",
                   TKind::Wheel,
                   [](TCustomControl& C) {
                       WheelAt50(C);
                       As<TQorWheel>(C).SetReadOnly(true);
                   },
                   {120},
                   50,
                   false},
        TWheelCase{"FloatWheelByItsSmallChange", TKind::FloatWheel, NoSetup, {120}, 0.1L, true},
        TWheelCase{"FloatWheelReadOnly", TKind::FloatWheel, ReadOnly, {120}, 0, false}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// ---- Palettes ------------------------------------------------------------------------------

QPalette DarkPalette()
{
    // Only these five roles are changed; all other roles keep their default colours.
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(30, 30, 32));
    dark.setColor(QPalette::WindowText, QColor(230, 230, 230));
    dark.setColor(QPalette::Button, QColor(45, 40, 50));
    // A yellow that the pixel count in SystemColoursComeFromTheWidgetsOwnPalette detects through
    // its thresholds.
    dark.setColor(QPalette::ButtonText, QColor(240, 200, 90));
    dark.setColor(QPalette::Dark, QColor(10, 10, 12));
    return dark;
}

QColor Pixel(QWidget* Widget, QPoint At)
{
    // grab renders the widget into a pixmap, which works without showing it.
    return Widget->grab().toImage().pixelColor(At);
}

// A roller of system colours next to one of the design's colours, each in two windows.
class QtPalette : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Both windows get the same two controls; only Dark then receives the dark palette.
        for (QWidget* window : {&Light, &Dark}) {
            auto* system = new TQorRoller(window);
            // clBtnFace and clBtnText name the system colours, which are resolved through the
            // widget's palette.
            system->SetColor(clBtnFace);
            system->Font()->SetColor(clBtnText);
            system->SetHeight(40); // strokes wide enough to show their colour whole
            auto* wheel = new TQorWheel(window);
            // Moves the wheel below the roller so that the two do not overlap.
            wheel->SetTop(50);
        }
        // A palette set on the window reaches its children, the roller and the wheel.
        Dark.setPalette(DarkPalette());
    }

    // findChild prefers a direct child, so this finds the roller made in SetUp rather than a
    // roller inside the wheel.
    static TQorRoller* Roller(QWidget& Window) { return Window.findChild<TQorRoller*>(); }
    static TQorWheel* Wheel(QWidget& Window) { return Window.findChild<TQorWheel*>(); }

    QWidget Light;
    QWidget Dark;
};

TEST_F(QtPalette, SystemColoursComeFromTheWidgetsOwnPalette)
{
    // clBtnFace is painted in the Button colour of the roller's own palette: the dark one here,
    // and the application's in the light window.
    EXPECT_EQ(Pixel(Roller(Dark), {0, 0}), DarkPalette().color(QPalette::Button));
    EXPECT_EQ(Pixel(Roller(Light), {0, 0}), QApplication::palette().color(QPalette::Button));

    // The digit is drawn in the palette's button text, a yellow.
    const QImage dark = Roller(Dark)->grab().toImage();
    int text = 0;
    for (int y = 0; y < dark.height(); ++y)
        for (int x = 0; x < dark.width(); ++x) {
            const QColor c = dark.pixelColor(x, y);
            // A pixel counts as the yellow button text when red is above 200, green above 170 and
            // blue below 110; the dark palette's (240, 200, 90) passes.
            text += c.red() > 200 && c.green() > 170 && c.blue() < 110;
        }
    // More than 10 such pixels shows a digit stroke drawn in that colour.
    EXPECT_GT(text, 10);
}

TEST_F(QtPalette, ANewPaletteRepaintsInItsColours)
{
    Light.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Light));
    int paints = 0; // a roller at rest reports at every paint
    Roller(Light)->SetOnStop([&paints](TObject*) { ++paints; });
    // Lets the first paints run; the count is then reset, so only paints after the palette change
    // are counted.
    QCoreApplication::processEvents();
    paints = 0;
    Light.setPalette(DarkPalette());
    // The palette change must cause a repaint, seen as a stop report at rest.
    EXPECT_TRUE(QTest::qWaitFor([&paints] { return paints > 0; }));
    // The control sets its Window role to the Button colour, so that what Qt erases with matches
    // the face it paints.
    EXPECT_EQ(Roller(Light)->palette().color(QPalette::Window),
              DarkPalette().color(QPalette::Button))
        << "the background that Qt erases with";
    // The pixel is read after the repaint, to show that the painting itself took the new colour.
    EXPECT_EQ(Pixel(Roller(Light), {1, 1}), DarkPalette().color(QPalette::Button));
}

// The design fixes the frame's pens and the digits' colours; a dark theme changes neither.
TEST_F(QtPalette, TheDesignsFrameAndDigitColoursStay)
{
    const QImage light = Wheel(Light)->grab().toImage();
    const QImage dark = Wheel(Dark)->grab().toImage();
    // The frame pens and the digit colours are fixed by the design, so the wheel renders the same
    // under either palette.
    EXPECT_EQ(dark, light);
    // A gray outer line of the frame at x = 0, then a black line at x = 1.
    EXPECT_EQ(dark.pixelColor(0, 5), ColorToQColor(clGray));
    EXPECT_EQ(dark.pixelColor(1, 5), ColorToQColor(clBlack));
    EXPECT_EQ(Wheel(Dark)->Color(), clBlack);
    EXPECT_EQ(Wheel(Dark)->Font()->Color(), clWhite);
}

// ---- Qt's colour and font types ------------------------------------------------------------

TEST(QtTypes, ColoursAndFontsOfQtAreTakenAsTheDesignsOwn)
{
    // A control made without a parent, used only to read back its properties.
    TQorRoller roller;
    roller.SetColor(QColor(1, 2, 3));
    // The QColor's red, green and blue go into the low, middle and high bytes: (1, 2, 3) becomes
    // 0x030201.
    EXPECT_EQ(roller.Color(), 0x030201u);
    roller.SetColor(Qt::darkBlue);
    // The Qt::GlobalColor overload converts the colour and does not treat the enum as a number.
    EXPECT_EQ(roller.Color(), clNavy) << "a Qt::GlobalColor is a colour, not a number";
    QFont serif(QStringLiteral("DejaVu Serif"));
    serif.setItalic(true);
    roller.SetFont(serif);
    EXPECT_EQ(roller.Font()->Name(), QStringLiteral("DejaVu Serif"));
    EXPECT_EQ(roller.Font()->Style(), fsItalic);
    // SetFont takes the face and style from the QFont and leaves the colour at its white default.
    EXPECT_EQ(roller.Font()->Color(), clWhite) << "a Qt font has no colour";
    // The font's height still follows the roller's height after a new face is set.
    EXPECT_EQ(roller.Font()->Height(), roller.Height());

    TQorFloatWheel wheel;
    wheel.SetColor(Qt::darkGreen);
    wheel.SetDecimalColor(QColor(Qt::yellow));
    QFont bold(QStringLiteral("DejaVu Sans Mono"));
    bold.setBold(true);
    wheel.SetDecimalFont(bold);
    wheel.SetFont(serif);
    EXPECT_EQ(wheel.Color(), clGreen);
    EXPECT_EQ(wheel.DecimalColor(), clYellow);
    EXPECT_EQ(wheel.DecimalFont()->Name(), QStringLiteral("DejaVu Sans Mono"));
    EXPECT_EQ(wheel.DecimalFont()->Style(), fsBold);
    EXPECT_EQ(wheel.DecimalFont()->Color(), clBlack);
    EXPECT_EQ(wheel.Font()->Name(), QStringLiteral("DejaVu Serif"));
    // A wheel's font is 4 pixels shorter than the wheel.
    EXPECT_EQ(wheel.Font()->Height(), wheel.Height() - 4);
    const std::vector<TQorRoller*>& rollers = Probe::Rollers(wheel);
    // The integer rollers come first and take Font, while the decimal rollers come last and take
    // DecimalFont and DecimalColor.
    EXPECT_EQ(rollers.front()->Font()->Name(), QStringLiteral("DejaVu Serif"));
    EXPECT_EQ(rollers.back()->Font()->Name(), QStringLiteral("DejaVu Sans Mono"));
    EXPECT_EQ(rollers.back()->Color(), clYellow);
}

} // namespace
