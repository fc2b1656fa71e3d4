// The odometer widget as a Qt developer meets it: formatting through its locale, its signals,
// the length of a roll on a clock that the test drives, refusals, pixels, and what assistive
// tools hear.
#include "SteppedClock.h"

#include <QorWheel/QorOdometer.h>

#include <QAccessible>
#include <QApplication>
#include <QBackingStore>
#include <QDoubleSpinBox>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLCDNumber>
#include <QLabel>
#include <QMetaProperty>
#include <QPainter>
#include <QProxyStyle>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformbackingstore.h>
#include <qpa/qplatformintegration.h>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <type_traits>
#include <vector>

// Readable failures: strings as text, pictures by their size.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}
// googletest calls this overload when a comparison of two images fails, so the failure message
// gives the sizes instead of a dump of the object's bytes.
inline void PrintTo(const QImage& image, std::ostream* out)
{
    *out << "image " << image.width() << "x" << image.height();
}

namespace {

// Warnings printed while a test runs, instead of on the terminal.
QStringList* Warnings = nullptr;

// Installed as the Qt message handler for each test. It keeps a warning only while Warnings points
// at a list, and it drops every other message type, since nothing here passes messages on to the
// handler it replaced.
void CaptureWarnings(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (Warnings && type == QtWarningMsg) Warnings->append(message);
}

// Each test gets a fresh stepped clock and a fresh, unshown odometer in United States English and
// a fixed font. Time passes for a roll only through clock.step, so each timing below is exact to
// the millisecond rather than subject to the machine's speed.
class OdometerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The list is set before the handler goes in, so no warning raised in between is lost.
        Warnings = &warnings;
        // The handler in place before is kept so that TearDown can put it back.
        previousHandler = qInstallMessageHandler(&CaptureWarnings);
        // A fixed locale, so that expected texts such as "42" or "2.5" do not depend on the
        // machine's own locale.
        odometer.setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
        // A fixed font, so that sizes and ink in the pixel tests do not depend on the system's
        // default font.
        odometer.setFont(QFont(QStringLiteral("DejaVu Sans"), 14));
    }
    void TearDown() override
    {
        // Restored first, so that warnings from the fixture's destruction no longer reach this
        // test's list.
        qInstallMessageHandler(previousHandler);
        // Cleared so that the handler ignores messages once the warnings member is gone.
        Warnings = nullptr;
        // Reduced motion is set on the class, not on one widget, so a test that turned it on would
        // otherwise leave later tests without rolls.
        QorOdometer::setReducedMotion(false);
    }

    // Steps the clock until the roll has settled; the time that it took.
    int runToRest(int stepMs = 16, int limitMs = 60000)
    {
        // The limit keeps a roll that never settles from hanging the test. The result is a whole
        // number of steps: a roll of 600 ms begun just before, in 16 ms steps, still rolls at 592
        // and has ended at 608, so 608 is returned.
        int elapsed = 0;
        while (odometer.isAnimating() && elapsed < limitMs) {
            clock.step(stepMs);
            elapsed += stepMs;
        }
        return elapsed;
    }

    // Declared first, so it is built before the odometer and destroyed after it.
    SteppedClock clock;
    QorOdometer odometer;
    // Filled by CaptureWarnings through the Warnings pointer, only between SetUp and TearDown.
    QStringList warnings;
    // What qInstallMessageHandler returned in SetUp; restored in TearDown.
    QtMessageHandler previousHandler = nullptr;
};

// ---- Formatting ---------------------------------------------------------------------------

struct LocaleCase
{
    // The suffix of each instance's test name, through the naming lambda of the instantiation
    // below.
    const char* name;
    QLocale::Language language;
    QLocale::Territory territory;
};

// The fixture's odometer and warning capture, run once for each LocaleCase.
class OdometerFormat : public OdometerTest, public ::testing::WithParamInterface<LocaleCase>
{
};

// The text is what a QDoubleSpinBox with the same settings and locale shows.
TEST_P(OdometerFormat, WritesTheNumberAsQDoubleSpinBoxDoes)
{
    // The same locale goes to both widgets, so any difference in text comes from the formatting
    // alone.
    const QLocale locale(GetParam().language, GetParam().territory);
    odometer.setLocale(locale);
    QDoubleSpinBox spinBox;
    spinBox.setLocale(locale);
    // A QDoubleSpinBox defaults to the range 0 to 99.99 and clamps to it: without this,
    // 1234567.891 would show as 99.99 and -7 as 0, and the comparison would fail for the spin
    // box's sake.
    spinBox.setRange(-1e300, 1e300);
    // The hard cases: zero with either sign, -0.001 that rounds to zero at 0 or 2 decimals, a
    // whole number past the integers a double holds exactly, 1e20, and more digits than a double
    // keeps. In each the spin box's own rounding is the expected answer.
    const double values[] = {0,
                             1234567.891,
                             -1234567.891,
                             -0.0,
                             -0.001,
                             0.5,
                             -7,
                             9007199254740993.0 /* beyond 2^53 */,
                             1e20,
                             123.456789012345678};
    // Three decimal counts, two grouping choices and ten values: 60 comparisons in each locale.
    // Fifteen decimals is the highest count that setDecimals accepts.
    for (const int decimals : {0, 2, 15}) {
        for (const bool grouped : {false, true}) {
            for (const double value : values) {
                // Decimals go in before the value on both widgets, so the value rounds to the
                // current decimals on each side alike.
                odometer.setDecimals(decimals);
                odometer.setGroupSeparatorShown(grouped);
                odometer.setPrefix(QStringLiteral("$"));
                odometer.setSuffix(QStringLiteral(" kg"));
                odometer.setValue(value);
                spinBox.setDecimals(decimals);
                spinBox.setGroupSeparatorShown(grouped);
                spinBox.setPrefix(QStringLiteral("$"));
                spinBox.setSuffix(QStringLiteral(" kg"));
                spinBox.setValue(value);
                // The text compared includes the prefix and suffix, so their place around the sign
                // and the digits must match too.
                EXPECT_EQ(odometer.text(), spinBox.text())
                    << "value " << value << ", decimals " << decimals << ", grouped " << grouped;
            }
        }
    }
    // None of the values is out of range, so not one of them may raise a warning.
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join(u'\n').toStdString();
}

// Four locales, each with its own separators and digits; the lambda names each instance after the
// case, as in Locales/OdometerFormat.WritesTheNumberAsQDoubleSpinBoxDoes/de_DE.
INSTANTIATE_TEST_SUITE_P(Locales, OdometerFormat,
                         ::testing::Values(LocaleCase{"en_US", QLocale::English,
                                                      QLocale::UnitedStates},
                                           LocaleCase{"de_DE", QLocale::German, QLocale::Germany},
                                           LocaleCase{"fr_FR", QLocale::French, QLocale::France},
                                           LocaleCase{"ar_EG", QLocale::Arabic, QLocale::Egypt}),
                         [](const auto& info) { return std::string(info.param.name); });

// The French group separator is U+202F, a narrow no-break space, and the decimal separator is a
// comma; the minus stays a plain hyphen.
TEST_F(OdometerTest, FrenchGroupsWithANarrowNoBreakSpace)
{
    odometer.setLocale(QLocale(QLocale::French, QLocale::France));
    odometer.setGroupSeparatorShown(true);
    odometer.setDecimals(2);
    // -1234.5 at two decimals, grouped, gives "-1 234,50" with that narrow space in the gap.
    odometer.setValue(-1234.5);
    EXPECT_EQ(odometer.text(), QStringLiteral("-1\u202F234,50"));
}

// A digit count pads the integer digits with leading zeros up to that many places; the sign stands
// outside the padding, so -42 at six places takes seven characters.
TEST_F(OdometerTest, DigitCountPadsTheIntegerDigitsWithZeros)
{
    odometer.setDigitCount(6);
    odometer.setValue(42);
    EXPECT_EQ(odometer.text(), QStringLiteral("000042"));
    odometer.setValue(-42);
    EXPECT_EQ(odometer.text(), QStringLiteral("-000042"));
}

// A change of locale alone reformats the text at once and tells it with one textChanged: 2.5 at
// one decimal goes from "2.5" to "2,5".
TEST_F(OdometerTest, FollowsALocaleSetLater)
{
    odometer.setDecimals(1);
    odometer.setValue(2.5);
    QSignalSpy text(&odometer, &QorOdometer::textChanged);
    odometer.setLocale(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(odometer.text(), QStringLiteral("2,5"));
    EXPECT_EQ(text.count(), 1);
}

// ---- Signals --------------------------------------------------------------------------------

TEST_F(OdometerTest, ARollSignalsOnceAtEachEnd)
{
    // The spies exist before the first value, so each signal's every emission is counted.
    QSignalSpy value(&odometer, &QorOdometer::valueChanged);
    QSignalSpy text(&odometer, &QorOdometer::textChanged);
    QSignalSpy animating(&odometer, &QorOdometer::animatingChanged);
    // Shown before the first value, so that setValue starts a roll rather than standing at once.
    odometer.resize(odometer.sizeHint());
    odometer.show();

    // valueChanged and textChanged carry the target as soon as it is set, not when the roll ends.
    odometer.setValue(42);
    ASSERT_EQ(value.count(), 1);
    EXPECT_EQ(value.at(0).at(0).toDouble(), 42.0);
    ASSERT_EQ(text.count(), 1);
    EXPECT_EQ(text.at(0).at(0).toString(), QStringLiteral("42"));
    ASSERT_EQ(animating.count(), 1);
    EXPECT_TRUE(animating.at(0).at(0).toBool());

    // A second value 100 ms into the roll carries the roll on. The repaints in the middle of the
    // roll draw frames, and neither they nor the new value may start the roll a second time.
    clock.step(100);
    odometer.setValue(57); // carried on: no second start
    odometer.repaint();
    clock.step(100);
    odometer.repaint();
    EXPECT_EQ(animating.count(), 1);
    // The one roll ends once: the second animatingChanged is false, and value and text count one
    // emission for each of the two values.
    runToRest();
    ASSERT_EQ(animating.count(), 2);
    EXPECT_FALSE(animating.at(1).at(0).toBool());
    EXPECT_EQ(value.count(), 2);
    EXPECT_EQ(text.count(), 2);

    // At rest, paints and the same value again tell nothing.
    odometer.repaint();
    // A paint requested by update is only drawn when the event loop runs, so the events are
    // processed before counting.
    odometer.update();
    QCoreApplication::processEvents();
    odometer.setValue(57);
    EXPECT_EQ(animating.count(), 2);
    EXPECT_EQ(value.count(), 2);
    EXPECT_EQ(text.count(), 2);
}

// Every writable property: a new value notifies once, the same value again not at all.
TEST_F(OdometerTest, EachSetterNotifiesOnceAndOnlyOnChange)
{
    // Each row is a writable property and a value different from a new widget's own. The count
    // check below makes a new writable property without its row fail.
    const QVariant changes[][2] = {
        {QStringLiteral("value"), 12.0}, // whole: the value rounds to the decimals, 0 here
        {QStringLiteral("decimals"), 3},
        {QStringLiteral("prefix"), QStringLiteral("€")},
        {QStringLiteral("suffix"), QStringLiteral(" m")},
        {QStringLiteral("groupSeparatorShown"), true},
        {QStringLiteral("digitCount"), 4},
        {QStringLiteral("duration"), 250},
        {QStringLiteral("stagger"), 40},
        {QStringLiteral("easingCurve"), QEasingCurve(QEasingCurve::OutBack)},
        {QStringLiteral("direction"), QVariant::fromValue(QorOdometer::Shortest)},
        {QStringLiteral("counting"), true},
        {QStringLiteral("animated"), false},
        {QStringLiteral("fractionColor"), QColor(Qt::red)},
        {QStringLiteral("face"), QVariant::fromValue(QorOdometer::SplitFlap)},
        {QStringLiteral("segmentOffColor"), QColor(Qt::blue)},
        {QStringLiteral("alignment"), QVariant::fromValue(Qt::Alignment(Qt::AlignCenter))},
        {QStringLiteral("displayIntegerBase"), 16},
        {QStringLiteral("timeFormat"), QStringLiteral("mm:ss")},
        {QStringLiteral("wrapping"), true},
        {QStringLiteral("reservedDigitCount"), 4},
        {QStringLiteral("motion"), QVariant::fromValue(QorOdometer::Spring)},
        {QStringLiteral("springStiffness"), 320.0},
        {QStringLiteral("springDamping"), 14.5},
        {QStringLiteral("fadeDuration"), 150},
        {QStringLiteral("fadeEasingCurve"), QEasingCurve(QEasingCurve::InQuad)},
        {QStringLiteral("widthDuration"), 0},
        {QStringLiteral("widthEasingCurve"), QEasingCurve(QEasingCurve::OutBack)},
        {QStringLiteral("text"), QStringLiteral("LHR")},
        {QStringLiteral("characters"), QStringLiteral("ABC")},
        {QStringLiteral("notation"), QVariant::fromValue(QorRolling::Compact)},
        {QStringLiteral("compactUnits"), QStringList{QStringLiteral("k"), QStringLiteral("m")}},
    };
    // Counts the writable properties declared past QFrame's, those of the odometer's own classes;
    // it must equal the number of rows, 31 here.
    const QMetaObject* meta = odometer.metaObject();
    int covered = 0;
    for (int i = QFrame::staticMetaObject.propertyCount(); i < meta->propertyCount(); ++i)
        covered += meta->property(i).isWritable();
    EXPECT_EQ(covered, static_cast<int>(std::size(changes)));

    for (const auto& change : changes) {
        // Each on a widget of its own: a base, decimals, a time and wrapping exclude each other.
        QorOdometer odometer;
        // Property names are ASCII, so Latin-1 gives the name that the meta-object knows.
        const QByteArray name = change[0].toString().toLatin1();
        // A misspelt row gives an index of -1, and the property at -1 is invalid, which the next
        // check reports by name.
        const QMetaProperty property = meta->property(meta->indexOfProperty(name));
        ASSERT_TRUE(property.isValid()) << name.constData();
        ASSERT_TRUE(property.hasNotifySignal()) << name.constData();
        // Spies on whichever signal the property declares as its notifier, so a property wired to
        // the wrong signal fails the counts.
        QSignalSpy notified(&odometer, property.notifySignal());
        // setProperty fails when the value cannot be converted to the property's type, as with a
        // row of the wrong type.
        ASSERT_TRUE(odometer.setProperty(name, change[1])) << name.constData();
        EXPECT_EQ(odometer.property(name), change[1]) << name.constData();
        EXPECT_EQ(notified.count(), 1) << name.constData();
        // The same value a second time: the setter must see it unchanged and stay silent.
        odometer.setProperty(name, change[1]);
        EXPECT_EQ(notified.count(), 1) << name.constData() << " notified a value it had";
    }
}

// Taking &QorOdometer::setValue without qOverload compiles only while setValue has a single
// signature; connect converts the spin box's int to it.
TEST_F(OdometerTest, ConnectsToSpinBoxesWithoutACast)
{
    QSpinBox spinBox;
    // A QSpinBox defaults to 0 to 99 and would clamp -3 to 0.
    spinBox.setRange(-5, 5);
    QDoubleSpinBox doubleSpinBox;
    QObject::connect(&spinBox, &QSpinBox::valueChanged, &odometer, &QorOdometer::setValue);
    QObject::connect(&doubleSpinBox, &QDoubleSpinBox::valueChanged, &odometer,
                     &QorOdometer::setValue);
    spinBox.setValue(-3);
    EXPECT_EQ(odometer.value(), -3.0);
    EXPECT_EQ(odometer.text(), QStringLiteral("-3"));
    // The double spin box has two decimals by default. At the odometer's default of none, 2.25
    // would round to a whole number and the next check would fail.
    odometer.setDecimals(doubleSpinBox.decimals()); // the value rounds to the decimals, as there
    doubleSpinBox.setValue(2.25);
    EXPECT_EQ(odometer.value(), 2.25);
    // A plain int literal goes through the same setValue.
    odometer.setValue(42); // an int
    EXPECT_EQ(odometer.value(), 42.0);
}

// ---- Time -----------------------------------------------------------------------------------

struct DurationCase
{
    // The font's pixel size for the roll: the checks must hold at every height.
    int pixelSize;
    int durationMs;
    // Whether the roll passes through every number between from and to.
    bool counting;
    double from, to;
};

// The fixture run once for each DurationCase.
class OdometerDuration : public OdometerTest, public ::testing::WithParamInterface<DurationCase>
{
};

// A roll lasts its duration to the millisecond, at any height, over any distance.
TEST_P(OdometerDuration, EndsAtItsDuration)
{
    const DurationCase& c = GetParam();
    QFont font = odometer.font();
    font.setPixelSize(c.pixelSize);
    odometer.setFont(font);
    odometer.setDuration(c.durationMs);
    odometer.setCounting(c.counting);
    // The start value is set with motion off, so it stands at once and only the roll from 'from'
    // to 'to' is timed.
    odometer.setAnimated(false);
    odometer.setValue(c.from);
    odometer.setAnimated(true);
    odometer.resize(odometer.sizeHint());
    odometer.show();

    odometer.setValue(c.to);
    ASSERT_TRUE(odometer.isAnimating());
    // Steps of 50 ms that stop one millisecond short: for 600 ms eleven steps of 50 and one of 49,
    // for 250 ms four of 50 and one of 49.
    for (int elapsed = 0; elapsed < c.durationMs - 1; elapsed += 50) {
        clock.step(std::min(50, c.durationMs - 1 - elapsed));
        // Each step also paints a frame, as the event loop would.
        odometer.repaint();
    }
    // At duration minus one millisecond the roll must still be under way, and one millisecond
    // later it must have ended: the end falls exactly at the duration.
    EXPECT_TRUE(odometer.isAnimating()) << "ended early";
    clock.step(1);
    EXPECT_FALSE(odometer.isAnimating()) << "still rolling at its duration";
}

// Three heights over the same roll, a carry from 99 to 100 with a shorter duration, a count
// through a hundred thousand numbers, and a count down across zero.
INSTANTIATE_TEST_SUITE_P(Heights, OdometerDuration,
                         ::testing::Values(DurationCase{12, 600, false, 3, 8},
                                           DurationCase{48, 600, false, 3, 8},
                                           DurationCase{96, 600, false, 3, 8},
                                           DurationCase{96, 250, false, 99, 100},
                                           DurationCase{24, 600, true, 0, 100000},
                                           DurationCase{96, 1000, true, 5, -123456}));

// A value that arrives during a roll takes over from what is on screen: the picture does not
// jump, and the new roll lasts a whole duration from then.
TEST_F(OdometerTest, AValueDuringARollCarriesOnWithoutAJump)
{
    odometer.setDuration(400);
    odometer.resize(odometer.sizeHint() + QSize(40, 0));
    odometer.show();
    odometer.setValue(5);
    clock.step(150);
    // Grabbed just before the new value and again just after it, with no time passed in between:
    // the two pictures must be the same.
    const QImage before = odometer.grab().toImage();
    odometer.setValue(9);
    EXPECT_EQ(odometer.grab().toImage(), before);
    // The new roll is timed from the new value, not from the first: 399 ms after it the roll still
    // runs, 549 ms after the first value.
    clock.step(399);
    EXPECT_TRUE(odometer.isAnimating());
    clock.step(1);
    EXPECT_FALSE(odometer.isAnimating());
}

// The motion reads the clock, not the height: two sizes at the same moment of a roll have moved
// the same share of their line.
TEST_F(OdometerTest, DrawingFollowsTheDrivenClock)
{
    odometer.setDuration(500);
    odometer.setEasingCurve(QEasingCurve::Linear);
    odometer.resize(odometer.sizeHint());
    odometer.show();
    // The picture at rest, before any value is set.
    const QImage rest = odometer.grab().toImage();
    // Setting the value with no time passed must not move the picture yet.
    odometer.setValue(1);
    EXPECT_EQ(odometer.grab().toImage(), rest) << "moved before any time passed";
    // Halfway, with a linear curve: the picture differs from both the start and the end.
    clock.step(250);
    const QImage half = odometer.grab().toImage();
    EXPECT_NE(half, rest);
    clock.step(250);
    const QImage end = odometer.grab().toImage();
    EXPECT_NE(end, half);
    EXPECT_NE(end, rest);
}

// Answers 0 for the widget animation duration hint and passes every other hint to the style
// beneath.
class NoAnimationStyle : public QProxyStyle
{
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* data) const override
    {
        if (hint == SH_Widget_Animation_Duration) return 0;
        return QProxyStyle::styleHint(hint, option, widget, data);
    }
};

// With reduced motion the new value is there at once, and nothing says that it rolls.
TEST_F(OdometerTest, ReducedMotionShowsChangesAtOnce)
{
    // Four ways to reduce motion, each turned on for one new value and off again after it.
    NoAnimationStyle style;
    const std::vector<std::pair<const char*, std::function<void(bool)>>> switches = {
        {"application switch", [](bool on) { QorOdometer::setReducedMotion(on); }},
        {"style without animations",
         [&](bool on) { odometer.setStyle(on ? &style : QApplication::style()); }},
        {"animated off", [&](bool on) { odometer.setAnimated(!on); }},
        {"duration 0", [&](bool on) { odometer.setDuration(on ? 0 : 600); }},
    };
    // Shown, so that without reduction a new value would roll.
    odometer.resize(120, 30);
    odometer.show();
    // Raised before each switch, so the values are 1, 2, 3 and 4 and each set is a change; the
    // text is then the plain number.
    double value = 0;
    for (const auto& [name, reduce] : switches) {
        reduce(true);
        // Created after the switch is on, so only the setValue is counted, not the switch.
        QSignalSpy animating(&odometer, &QorOdometer::animatingChanged);
        odometer.setValue(++value);
        EXPECT_FALSE(odometer.isAnimating()) << name;
        EXPECT_EQ(animating.count(), 0) << name;
        EXPECT_EQ(odometer.text(), QString::number(value)) << name;
        // Switched off before the next, so each switch is tested on its own.
        reduce(false);
    }
    // And a roll under way when the motion is switched off ends at once, saying so.
    odometer.setValue(100);
    ASSERT_TRUE(odometer.isAnimating());
    QSignalSpy animating(&odometer, &QorOdometer::animatingChanged);
    // Turning motion off in the middle of a roll ends it at once, and the end is told once, as
    // false.
    odometer.setAnimated(false);
    EXPECT_FALSE(odometer.isAnimating());
    EXPECT_EQ(animating.count(), 1);
}

// ---- Refusals -------------------------------------------------------------------------------

struct Refusal
{
    const char* what;
    std::function<void(QorOdometer&)> act;
    // A piece of the warning's text, the range or the names that the setter accepts.
    const char* range; // what the warning names
};

// The fixture run once for each refused input.
class OdometerRefusal : public OdometerTest, public ::testing::WithParamInterface<Refusal>
{
};

TEST_P(OdometerRefusal, ChangesNothingAndSaysWhy)
{
    // A value with decimals set, settled, and with its warnings cleared, so that only the refused
    // call's warning is counted.
    odometer.setValue(12.5);
    odometer.setDecimals(1);
    runToRest();
    warnings.clear();
    // A spy on every signal of the meta-object, QObject's and QWidget's included: a refused call
    // may emit none of them.
    std::vector<std::unique_ptr<QSignalSpy>> spies;
    const QMetaObject* meta = odometer.metaObject();
    for (int i = 0; i < meta->methodCount(); ++i)
        if (meta->method(i).methodType() == QMetaMethod::Signal)
            spies.push_back(std::make_unique<QSignalSpy>(&odometer, meta->method(i)));
    // The odometer's own properties (QWidget's include some that compare as never equal).
    const int first = QFrame::staticMetaObject.propertyCount();
    std::vector<QVariant> before;
    for (int i = first; i < meta->propertyCount(); ++i)
        before.push_back(meta->property(i).read(&odometer));

    // A refusal is reported as a warning, not as an exception.
    EXPECT_NO_THROW(GetParam().act(odometer));

    // Exactly one warning, naming what is accepted; setDecimals(16), for instance, must mention
    // 0..15.
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_TRUE(warnings.at(0).contains(QLatin1String(GetParam().range)))
        << warnings.at(0).toStdString();
    for (int i = first; i < meta->propertyCount(); ++i)
        EXPECT_EQ(meta->property(i).read(&odometer), before[static_cast<std::size_t>(i - first)])
            << meta->property(i).name();
    for (const auto& spy : spies)
        EXPECT_EQ(spy->count(), 0) << spy->signal().constData();
    // A refused value does not start a roll either.
    EXPECT_FALSE(odometer.isAnimating());
}

// Seventeen refusals, each just past an edge or outside the set of names; the 'what' field names
// each instance.
INSTANTIATE_TEST_SUITE_P(
    Inputs, OdometerRefusal,
    ::testing::Values(
        Refusal{"NaN", [](QorOdometer& o) { o.setValue(std::nan("")); }, "finite"},
        Refusal{"Infinity",
                [](QorOdometer& o) { o.setValue(std::numeric_limits<double>::infinity()); },
                "finite"},
        Refusal{"MinusInfinity",
                [](QorOdometer& o) { o.setValue(-std::numeric_limits<double>::infinity()); },
                "finite"},
        Refusal{"DecimalsBelow", [](QorOdometer& o) { o.setDecimals(-1); }, "0..15"},
        Refusal{"DecimalsAbove", [](QorOdometer& o) { o.setDecimals(16); }, "0..15"},
        Refusal{"DigitCountBelow", [](QorOdometer& o) { o.setDigitCount(0); }, "1..32"},
        Refusal{"DigitCountAbove", [](QorOdometer& o) { o.setDigitCount(33); }, "1..32"},
        Refusal{"NegativeDuration", [](QorOdometer& o) { o.setDuration(-1); }, "0 or more"},
        Refusal{"NegativeStagger", [](QorOdometer& o) { o.setStagger(-1); }, "0 or more"},
        Refusal{"UnknownDirection",
                [](QorOdometer& o) { o.setDirection(static_cast<QorOdometer::Direction>(7)); },
                "Shortest"},
        Refusal{"UnknownFace", [](QorOdometer& o) { o.setFace(static_cast<QorOdometer::Face>(4)); },
                "SplitFlap or Segment"},
        Refusal{"BaseBelow", [](QorOdometer& o) { o.setDisplayIntegerBase(1); }, "2..36"},
        Refusal{"BaseAbove", [](QorOdometer& o) { o.setDisplayIntegerBase(37); }, "2..36"},
        Refusal{"TimeFormatWithNoField",
                [](QorOdometer& o) { o.setTimeFormat(QStringLiteral(" : ")); },
                "h or hh, mm, ss, zzz"},
        Refusal{"TimeFormatOutOfOrder",
                [](QorOdometer& o) { o.setTimeFormat(QStringLiteral("ss:mm")); },
                "h or hh, mm, ss, zzz"},
        Refusal{"ReservedBelow", [](QorOdometer& o) { o.setReservedDigitCount(-1); }, "0..32"},
        Refusal{"ReservedAbove", [](QorOdometer& o) { o.setReservedDigitCount(33); }, "0..32"}),
    [](const auto& info) { return std::string(info.param.what); });

// ---- Names ----------------------------------------------------------------------------------

// Every enum a user sets on the widget, each value spelt through QorOdometer:: as a user writes
// it: a value or an enum property added without its name here fails to compile or to match.
TEST(OdometerNames, EveryEnumValueIsReachableThroughTheWidget)
{
    // Each enum's values in the order the enum declares its keys, spelt through QorOdometer; the
    // comparison below reads the keys in that order.
    const std::map<QByteArray, std::vector<int>> spelt{
        {"Direction",
         {QorOdometer::Auto, QorOdometer::Up, QorOdometer::Down, QorOdometer::Shortest}},
        {"Face",
         {QorOdometer::Flat, QorOdometer::Drum, QorOdometer::SplitFlap, QorOdometer::Segment}},
        {"Motion", {QorOdometer::Eased, QorOdometer::Spring}},
        {"Notation",
         {QorOdometer::Standard, QorOdometer::Compact, QorOdometer::DataSizeIec,
          QorOdometer::DataSizeTraditional, QorOdometer::DataSizeSI}},
    };
    // The widget's Notation is QorRolling's own type, not a copy that could drift from it.
    static_assert(std::is_same_v<QorOdometer::Notation, QorRolling::Notation>);
    const QMetaObject& meta = QorOdometer::staticMetaObject;
    std::size_t seen = 0;
    // Only the odometer's own properties, those declared past QFrame's.
    for (int i = QFrame::staticMetaObject.propertyCount(); i < meta.propertyCount(); ++i) {
        const QMetaProperty property = meta.property(i);
        // Skips properties that are not enums, that are read-only, or that are flags such as
        // Qt::Alignment.
        if (!property.isEnumType() || !property.isWritable() || property.isFlagType()) continue;
        const QMetaEnum keys = property.enumerator();
        // Only enums declared in QorRolling's scope are checked; enums that Qt declares are not.
        if (qstrcmp(keys.scope(), "QorRolling") != 0) continue; // Qt's own, as Qt::Alignment
        ++seen;
        // An enum property whose enum has no row fails here by name.
        const auto names = spelt.find(keys.enumName());
        ASSERT_NE(names, spelt.end())
            << property.name() << ": QorOdometer names none of " << keys.enumName();
        std::vector<int> values;
        for (int k = 0; k < keys.keyCount(); ++k)
            values.push_back(keys.value(k));
        // Same values in the same order: an added key, or one spelt with the wrong value, fails.
        EXPECT_EQ(names->second, values) << keys.enumName();
    }
    // The number of such properties must equal the four rows, so a row whose enum no property uses
    // fails too.
    EXPECT_EQ(seen, spelt.size());
}

// ---- Reels ----------------------------------------------------------------------------------

// The same rows as the QML Odometer's test_text: both faces write each reel alike.
TEST_F(OdometerTest, ShowsEachReelAsTheItemDoes)
{
    // One reel setting, with the text and the value that it must show.
    struct Case
    {
        const char* tag;
        double value;
        std::function<void(QorOdometer&)> set;
        const char16_t* text;
        double shown; // the value as the display shows it
    };
    // Worked numbers: 255 in base 16 is "ff"; -5 in binary is 101, padded to four places; 3725
    // seconds are 62 minutes and 5 seconds, with no hour field to carry into; -59.5 seconds shows
    // as whole seconds, -60; 1000005 wrapped at six places keeps 5; and -60 seconds wrapped over a
    // day is 86400 - 60 = 86340, 23:59:00.
    const Case cases[] = {
        {"hex", 255, [](QorOdometer& o) { o.setDisplayIntegerBase(16); }, u"ff", 255},
        {"negative binary", -5,
         [](QorOdometer& o) {
             o.setDisplayIntegerBase(2);
             o.setDigitCount(4);
         },
         u"-0101", -5},
        {"minutes", 3725, [](QorOdometer& o) { o.setTimeFormat(QStringLiteral("mm:ss")); },
         u"62:05", 3725},
        {"countdown below zero", -59.5,
         [](QorOdometer& o) { o.setTimeFormat(QStringLiteral("h:mm:ss")); }, u"-0:01:00", -60},
        {"wrapped", 1000005,
         [](QorOdometer& o) {
             o.setWrapping(true);
             o.setDigitCount(6);
         },
         u"000005", 5},
        {"time of day", -60,
         [](QorOdometer& o) {
             o.setTimeFormat(QStringLiteral("hh:mm:ss"));
             o.setWrapping(true);
         },
         u"23:59:00", 86340},
    };
    // Each case on a widget of its own with the fixture's locale, as base, time and wrapping
    // settings exclude each other.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        QorOdometer own;
        own.setLocale(odometer.locale());
        c.set(own);
        own.setValue(c.value);
        EXPECT_EQ(own.text(), QString::fromUtf16(c.text));
        // value() reports the number as the display holds it after rounding and wrapping, not the
        // number that was set.
        EXPECT_EQ(own.value(), c.shown);
        // The widget is not shown, so the value stands at once and what is on screen equals the
        // target.
        EXPECT_EQ(own.shownText(), own.text());
        EXPECT_EQ(own.shownValue(), own.value());
    }
}

// In a window's layout, a roll moves the window's minimum size at most once, as a QLabel's new
// text does, never frame by frame: the offscreen platform prints a warning at every move.
TEST_F(OdometerTest, RollMovesTheWindowsMinimumAtMostOnce)
{
    QWidget window;
    auto* layout = new QHBoxLayout(&window);
    // A label beside it, so that the window's minimum depends on the layout and not on the
    // odometer alone.
    layout->addWidget(new QLabel(QStringLiteral("Total"), &window));
    auto* total = new QorOdometer(&window);
    total->setFont(odometer.font());
    total->setDuration(400);
    total->setEasingCurve(QEasingCurve::Linear);
    layout->addWidget(total);
    window.show();
    // Exposed before the test starts, so the window's first sizing is already done.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // Posts left over from the showing are delivered before any count begins.
    QCoreApplication::sendPostedEvents();
    // Counts the offscreen platform's warnings about size hints, one for each move of the window's
    // minimum.
    const auto moves = [this] {
        return warnings.filter(QStringLiteral("propagateSizeHints")).size();
    };
    // From 0 to 9 keeps one place, from 9 to 10000 grows to five, and from 10000 to 7 shrinks back
    // to one.
    for (const double value : {9.0, 10000.0, 7.0}) {
        SCOPED_TRACE(value);
        warnings.clear();
        // Starts with the current minimum, so a list of two means one move.
        std::vector<int> minimums{window.minimumWidth()};
        total->setValue(value);
        ASSERT_TRUE(total->isAnimating());
        int frames = 0;
        while (total->isAnimating()) {
            clock.step(16);
            QCoreApplication::sendPostedEvents(); // the layout's request, as the event loop
            // Records each new minimum width as it appears, not every frame's width.
            if (window.minimumWidth() != minimums.back()) minimums.push_back(window.minimumWidth());
            ++frames;
        }
        // 400 ms in 16 ms steps is 25 frames, so the roll was really watched frame by frame.
        EXPECT_GT(frames, 10);
        EXPECT_LE(minimums.size(), 2U) << "moved " << minimums.size() - 1 << " times";
        EXPECT_LE(moves(), 1) << warnings.join('\n').toStdString();
        // After the roll, the window still has room for the whole number.
        EXPECT_GE(window.minimumWidth(), total->sizeHint().width()) << "room for the number";
    }
}

// Room reserved for four places: 999 to 1000 moves nothing around the widget.
TEST_F(OdometerTest, ReservesRoomWithoutShowingZeros)
{
    odometer.setAnimated(false);
    // Four places reserved, with motion off so each value stands at once and the hint can be read
    // straight away.
    odometer.setReservedDigitCount(4);
    odometer.setValue(999);
    const QSize reserved = odometer.sizeHint();
    odometer.setValue(1000);
    EXPECT_EQ(odometer.sizeHint(), reserved);
    // Unlike setDigitCount, reserving room pads nothing: 1000 and 7 show as they are.
    EXPECT_EQ(odometer.text(), QStringLiteral("1000"));
    odometer.setValue(7);
    EXPECT_EQ(odometer.sizeHint(), reserved);
    EXPECT_EQ(odometer.text(), QStringLiteral("7"));
    odometer.setReservedDigitCount(0);
    // With nothing reserved, the hint shrinks to the single place of "7".
    EXPECT_LT(odometer.sizeHint().width(), reserved.width());
}

// What is on screen mid-roll, as the QML Odometer's test_shown: a clock's count at 1:00.
TEST_F(OdometerTest, ReadsTheScreenMidRoll)
{
    // Minutes and seconds: 50 seconds stand as 0:50 before the widget is shown, so only the count
    // from 50 to 70 rolls.
    odometer.setTimeFormat(QStringLiteral("m:ss"));
    odometer.setValue(50);
    odometer.setDuration(1000);
    odometer.setEasingCurve(QEasingCurve::Linear);
    odometer.setCounting(true);
    odometer.show();
    odometer.setValue(70);
    // Halfway along a linear count of 1000 ms: 50 + 0.5 × 20 = 60 seconds, so the screen reads
    // 1:00 while text() already holds the target 70 seconds, 1:10.
    clock.step(500);
    EXPECT_EQ(odometer.shownText(), QStringLiteral("1:00"));
    EXPECT_EQ(odometer.shownValue(), 60);
    EXPECT_EQ(odometer.text(), QStringLiteral("1:10"));
    runToRest();
    EXPECT_EQ(odometer.shownText(), odometer.text());
    EXPECT_EQ(odometer.shownValue(), odometer.value());
}

// ---- A display ------------------------------------------------------------------------------

TEST_F(OdometerTest, IsADisplayThatTakesNoInput)
{
    QWidget window;
    auto* odometerInWindow = new QorOdometer(&window);
    // A new odometer takes no focus and has no child widgets: a display that the user cannot edit.
    EXPECT_EQ(odometerInWindow->focusPolicy(), Qt::NoFocus);
    EXPECT_TRUE(odometerInWindow->findChildren<QWidget*>().isEmpty());
    EXPECT_TRUE(odometerInWindow->inherits("QFrame"));
    // Defaults: right and vertically centred, a roll of 600 ms, motion on, one place, and an
    // invalid fraction colour, under which the decimals are drawn in the palette's colour.
    EXPECT_EQ(odometerInWindow->alignment(), Qt::AlignRight | Qt::AlignVCenter);
    EXPECT_EQ(odometerInWindow->duration(), 600);
    EXPECT_TRUE(odometerInWindow->isAnimated());
    EXPECT_EQ(odometerInWindow->digitCount(), 1);
    EXPECT_FALSE(odometerInWindow->fractionColor().isValid());
}

// ---- Pixels ---------------------------------------------------------------------------------

// The box around every pixel of Color (within a tolerance), in device pixels.
QRect InkOf(const QImage& image, const std::function<bool(QColor)>& match)
{
    // Grows by one-pixel rectangles, so the result stays empty when no pixel matches; the tests
    // use isEmpty to mean nothing was drawn.
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (match(image.pixelColor(x, y))) box |= QRect(x, y, 1, 1);
    return box;
}

bool Reddish(QColor c)
{
    // Rough matches, so that antialiased pixels near pure colours still count.
    return c.red() > 150 && c.green() < 80 && c.blue() < 80;
}
bool Bluish(QColor c)
{
    return c.blue() > 150 && c.red() < 80 && c.green() < 80;
}
bool Greenish(QColor c)
{
    // A looser test for green, so that the style sheet's rgb(0, 160, 0) and its antialiased edges
    // count.
    return c.green() > 100 && c.red() < 60 && c.blue() < 60;
}

class OdometerPixels : public OdometerTest
{
protected:
    // Renders the widget without showing it, at its hint size and at the device pixel ratio.
    QImage shot()
    {
        odometer.resize(odometer.sizeHint());
        QImage image(odometer.size() * odometer.devicePixelRatioF(),
                     QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(odometer.devicePixelRatioF());
        // Filled white so ink stands out: with DrawChildren alone, render paints no window
        // background.
        image.fill(Qt::white);
        odometer.render(&image, {}, {}, QWidget::DrawChildren);
        return image;
    }
};

TEST_F(OdometerPixels, PaintsWithThePaletteAndTheFractionColour)
{
    // Red text, two decimals, and no motion, so 12.34 is drawn at once.
    QPalette palette = odometer.palette();
    palette.setColor(QPalette::WindowText, Qt::red);
    odometer.setPalette(palette);
    odometer.setDecimals(2);
    odometer.setAnimated(false);
    odometer.setValue(12.34);
    QImage image = shot();
    const QRect red = InkOf(image, Reddish);
    ASSERT_FALSE(red.isEmpty());
    // With no fraction colour set, the decimals are drawn red like the rest, so no pixel is blue.
    EXPECT_TRUE(InkOf(image, Bluish).isEmpty());

    // With a fraction colour, the decimals turn blue while the integer digits stay red.
    odometer.setFractionColor(Qt::blue);
    image = shot();
    const QRect blue = InkOf(image, Bluish);
    const QRect whole = InkOf(image, Reddish);
    ASSERT_FALSE(blue.isEmpty());
    ASSERT_FALSE(whole.isEmpty());
    EXPECT_LT(whole.right(), blue.left()) << "the decimals stand right of the integer digits";

    // Unsetting the fraction colour brings the decimals back to the palette's red.
    odometer.unsetFractionColor();
    EXPECT_TRUE(InkOf(shot(), Bluish).isEmpty());
}

// A roll repaints only the places that its frame changed; what the screen holds after each
// frame must still be the whole frame, as a fresh paint of every place draws it, in every face.
TEST_F(OdometerPixels, ScreenHoldsEachWholeFrameWhilePlacesRepaintAlone)
{
    const QorOdometer::Face faces[] = {QorOdometer::Flat, QorOdometer::Drum, QorOdometer::SplitFlap,
                                       QorOdometer::Segment};
    // Four places, counting, over 1000 ms with a linear curve, and a little room to spare around
    // the number.
    odometer.setDigitCount(4);
    odometer.setCounting(true);
    odometer.setDuration(1000);
    odometer.setEasingCurve(QEasingCurve::Linear);
    odometer.resize(odometer.sizeHint() + QSize(20, 10));
    odometer.show();
    // Exposed first, so that the backing store holds what the platform shows.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&odometer));
    for (const QorOdometer::Face face : faces) {
        odometer.setFace(face);
        // Each face starts from where the previous one ended: 0, 123, 246, 369, then 492.
        odometer.setValue(odometer.value() + 123); // the units turn at every frame, the rest less
        int step = 0;
        while (odometer.isAnimating()) {
            clock.step(16);
            QCoreApplication::sendPostedEvents(); // the repaint that the frame asked for
            // The backing store's image is what the screen holds after the partial repaints; grab
            // paints every place afresh.
            const QImage screen = odometer.backingStore()->handle()->toImage();
            const QImage whole = odometer.grab().toImage();
            // Both are converted to one format, so only the pixels are compared, not how the
            // images store them.
            ASSERT_EQ(screen.convertToFormat(QImage::Format_RGB32),
                      whole.convertToFormat(QImage::Format_RGB32))
                << "face " << int(face) << ", frame " << step;
            ++step;
        }
    }
}

TEST_F(OdometerPixels, AStyleSheetReachesIt)
{
    odometer.setAnimated(false);
    odometer.setValue(808);
    // A style sheet's colour must reach the digits as the palette's would.
    odometer.setStyleSheet(QStringLiteral("color: rgb(0, 160, 0)"));
    // Applies the style sheet now, since render alone does not polish the widget.
    odometer.ensurePolished();
    EXPECT_FALSE(InkOf(shot(), Greenish).isEmpty());
}

// A bigger font makes bigger digits and a bigger hint; every digit's place is as wide as the
// widest digit, so that a roll never changes the size.
TEST_F(OdometerPixels, FollowsTheFontAndKeepsItsSizeAcrossDigits)
{
    const auto dark = [](QColor c) { return c.lightness() < 100; };
    odometer.setAnimated(false);
    // 111 and 888 give the same hint: every place is as wide as the widest digit.
    odometer.setValue(111);
    const QSize small = odometer.sizeHint();
    const QRect smallInk = InkOf(shot(), dark);
    odometer.setValue(888);
    EXPECT_EQ(odometer.sizeHint(), small);

    QSignalSpy text(&odometer, &QorOdometer::textChanged);
    QFont font = odometer.font();
    // Three times the point size, 14 to 42.
    font.setPointSize(font.pointSize() * 3);
    odometer.setFont(font);
    // A new font changes the size, not the text, so textChanged stays silent.
    EXPECT_EQ(text.count(), 0);
    // At three times the font, both sides of the hint more than double.
    EXPECT_GT(odometer.sizeHint().height(), small.height() * 2);
    EXPECT_GT(odometer.sizeHint().width(), small.width() * 2);
    odometer.setValue(111);
    const QRect bigInk = InkOf(shot(), dark);
    // The ink of 111 at the large font is more than twice as tall as at the small one.
    EXPECT_GT(bigInk.height(), smallInk.height() * 2);
}

// Drawn at the widget's own pixel ratio: twice the pixels at 2x, with the same logical size.
TEST_F(OdometerPixels, DrawsAtTheDevicePixelRatio)
{
    const auto dark = [](QColor c) { return c.lightness() < 100; };
    odometer.setAnimated(false);
    odometer.setValue(5);
    odometer.show();
    // The ratio that the widget's screen gives; it is 1 or more depending on the platform.
    const qreal ratio = odometer.devicePixelRatioF();
    const QPixmap grabbed = odometer.grab();
    // The grab keeps the ratio, so its size in device pixels is the logical size times the ratio.
    EXPECT_EQ(grabbed.devicePixelRatio(), ratio);
    EXPECT_EQ(grabbed.size(), odometer.size() * ratio);
    // Ink measured in device pixels, so the font metrics below are scaled by the ratio as well.
    const QRect ink = InkOf(shot(), dark);
    ASSERT_FALSE(ink.isEmpty());
    const QFontMetricsF metrics(odometer.font());
    // The digit's ink is most of a line high, in device pixels.
    EXPECT_GT(ink.height(), metrics.ascent() * ratio * 0.5);
    // At most one line high, plus one pixel for an antialiased edge.
    EXPECT_LE(ink.height(), metrics.height() * ratio + 1);
}

// A character beyond the first plane comes from the model as its two halves; it is measured and
// drawn as the one character that it is.
TEST_F(OdometerPixels, DrawsACharacterBeyondTheFirstPlaneWhole)
{
    // One character, stored in the QString as a surrogate pair, a length of 2.
    const QString outside = QString::fromUcs4(U"\U0001D538"); // DOUBLE-STRUCK CAPITAL A
    odometer.setAnimated(false);
    odometer.setValue(7);
    // The hint's width with "7" alone, before any prefix.
    const int plain = odometer.sizeHint().width();
    odometer.setPrefix(outside);
    const qreal advance = QFontMetricsF(odometer.font()).horizontalAdvance(outside);
    // The prefix adds the advance of the one character, within a pixel, not two widths for its two
    // halves.
    EXPECT_NEAR(odometer.sizeHint().width() - plain, advance, 1.0);

    // Its ink is the font's drawing of the character: as wide as drawText makes it.
    const auto dark = [](QColor c) { return c.lightness() < 160; };
    const QImage image = shot();
    const qreal ratio = image.devicePixelRatio();
    // The reference drawing: the same character on the same white, with its baseline at the font's
    // ascent.
    QImage reference(image.size(), QImage::Format_ARGB32_Premultiplied);
    reference.setDevicePixelRatio(ratio);
    reference.fill(Qt::white);
    QPainter painter(&reference);
    painter.setFont(odometer.font());
    painter.drawText(QPointF(4, QFontMetricsF(odometer.font()).ascent()), outside);
    painter.end();
    const QRect drawn = InkOf(image, dark);
    const QRect expected = InkOf(reference, dark);
    ASSERT_FALSE(expected.isEmpty());
    ASSERT_FALSE(drawn.isEmpty());
    // The odometer's ink holds the character and the digit 7 after it.
    EXPECT_GE(drawn.width(), expected.width());
    // The odometer's ink is at most one pixel shorter than the reference, allowing for rounding.
    EXPECT_EQ(drawn.height() >= expected.height() - 1, true);
}

// Placed by the alignment within the frame.
TEST_F(OdometerPixels, AlignmentPlacesTheNumber)
{
    const auto dark = [](QColor c) { return c.lightness() < 100; };
    odometer.setAnimated(false);
    odometer.setValue(7);
    const int wide = odometer.sizeHint().width() * 4;
    // Each alignment is drawn at four times the hint's width, so the number has room to move.
    const auto inkAt = [&](Qt::Alignment alignment) {
        odometer.setAlignment(alignment);
        odometer.setFixedWidth(wide);
        QImage image(odometer.size() * odometer.devicePixelRatioF(),
                     QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(odometer.devicePixelRatioF());
        image.fill(Qt::white);
        // render with its default flags, the widget's background included, over the white fill.
        odometer.render(&image);
        return InkOf(image, dark);
    };
    const QRect left = inkAt(Qt::AlignLeft | Qt::AlignVCenter);
    const QRect centre = inkAt(Qt::AlignHCenter | Qt::AlignVCenter);
    const QRect right = inkAt(Qt::AlignRight | Qt::AlignVCenter);
    // The ink's left edge moves right from left to centre to right alignment.
    EXPECT_LT(left.left(), centre.left());
    EXPECT_LT(centre.left(), right.left());
}

// ---- Accessibility --------------------------------------------------------------------------

struct Told
{
    QAccessible::Event type;
    QObject* object;
};
// A free function cannot reach the fixture, so the recorder writes through this pointer while a
// test runs.
std::vector<Told>* ToldEvents = nullptr;

void RecordTold(QAccessibleEvent* event)
{
    // Records every accessibility update, whatever object it is about.
    if (ToldEvents) ToldEvents->push_back({event->type(), event->object()});
}

class OdometerAccessibility : public OdometerTest
{
protected:
    void SetUp() override
    {
        OdometerTest::SetUp();
        ToldEvents = &told;
        // Every accessibility update Qt sends goes to RecordTold from here on.
        QAccessible::installUpdateHandler(&RecordTold);
        // Qt only sends accessibility updates while accessibility is active, so it is switched on
        // for the test.
        QGuiApplicationPrivate::platformIntegration()->accessibility()->setActive(true);
    }
    void TearDown() override
    {
        // Undone in the reverse order of SetUp, before the fixture's own teardown.
        QGuiApplicationPrivate::platformIntegration()->accessibility()->setActive(false);
        QAccessible::installUpdateHandler(nullptr);
        ToldEvents = nullptr;
        OdometerTest::TearDown();
    }
    // Counts NameChanged events about the fixture's odometer alone, not those about other objects.
    int namesChanged() const
    {
        int count = 0;
        for (const Told& event : told)
            count += event.type == QAccessible::NameChanged && event.object == &odometer;
        return count;
    }
    std::vector<Told> told;
};

TEST_F(OdometerAccessibility, ReadsAsAQLCDNumberDoes)
{
    QLCDNumber lcd;
    // A QLCDNumber's interface, whose role the odometer must share.
    QAccessibleInterface* lcdAccessible = QAccessible::queryAccessibleInterface(&lcd);
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&odometer);
    ASSERT_TRUE(accessible);
    EXPECT_EQ(accessible->role(), lcdAccessible->role());
    EXPECT_FALSE(accessible->state().focusable);
    odometer.setPrefix(QStringLiteral("$"));
    odometer.setDecimals(2);
    odometer.setValue(19.99);
    // The accessible name is the text on display, prefix and decimals included.
    EXPECT_EQ(accessible->text(QAccessible::Name), QStringLiteral("$19.99"));
    odometer.setAccessibleName(QStringLiteral("Price"));
    // A name set by the application takes the place of the number.
    EXPECT_EQ(accessible->text(QAccessible::Name), QStringLiteral("Price"));
}

// A new value is told once, when it has rolled into place; a value that takes over during the
// roll is not told on its own.
TEST_F(OdometerAccessibility, TellsANewValueOnceItHasSettled)
{
    odometer.show();
    // 3, then 4 a hundred milliseconds into its roll, which carries the roll on.
    odometer.setValue(3);
    clock.step(100);
    odometer.setValue(4);
    clock.step(100);
    // Neither value is told while the roll runs.
    EXPECT_EQ(namesChanged(), 0) << "told during the roll";
    runToRest();
    // Only the settled value, 4, is told, once.
    EXPECT_EQ(namesChanged(), 1);
    // A paint and more time at rest tell nothing again.
    odometer.repaint();
    clock.step(1000);
    EXPECT_EQ(namesChanged(), 1);

    // With motion off, a new value stands at once and is told at once.
    odometer.setAnimated(false);
    odometer.setValue(5);
    EXPECT_EQ(namesChanged(), 2) << "a change with no roll is told at once";
}

} // namespace

// A staggered roll as the QML Odometer's test_stagger reads it: places start right to left.
TEST_F(OdometerTest, StaggersPlacesAsTheItemDoes)
{
    odometer.setDigitCount(3);
    odometer.setDuration(1000);
    // Three places, each rolling its digit from 0 to 9 over 600 ms, the units first.
    odometer.setStagger(200); // place k rolls over [200k, 200k + 600] ms
    odometer.setEasingCurve(QEasingCurve::Linear);
    odometer.show();
    odometer.setValue(999);
    // At 350 ms the units have gone 350/600 of their nine steps, 5.25 shown as 5; the tens
    // 150/600, 2.25 shown as 2; the hundreds, due at 400, still stand at 0.
    clock.step(350);
    EXPECT_EQ(odometer.shownText(), QStringLiteral("025"));
    // At 750 ms the units have ended at 9; the tens have gone 550/600, 8.25 shown as 8; the
    // hundreds 350/600, 5.25 shown as 5.
    clock.step(400);
    EXPECT_EQ(odometer.shownText(), QStringLiteral("589"));
    // The hundreds end at 400 + 600 = 1000 ms, so the roll still runs at 999 ms and has ended at
    // 1000.
    clock.step(249);
    EXPECT_TRUE(odometer.isAnimating());
    clock.step(1);
    EXPECT_FALSE(odometer.isAnimating());
    EXPECT_EQ(odometer.shownText(), QStringLiteral("999"));
}
