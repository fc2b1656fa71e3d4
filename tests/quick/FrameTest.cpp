// The Odometer in pixels and to a screen reader: a frame grabbed from the software renderer in
// the middle of a roll shows the glyphs where the roll model puts them, and a new value is
// heard once, when it stands.
#include "ImageDifference.h"
#include "ProgramClock.h"
#include "odometer/FrameInk.h"

#include <QorWheel/QorRollFrame.h>
#include <QorWheel/QorRollModel.h>

#include <QAccessible>
#include <QDir>
#include <QFontMetricsF>
#include <QPainter>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlExtensionPlugin>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#ifdef QOR_QUICK_STATIC
// In a static build the QML plugin has to be imported explicitly, otherwise "import QorWheel" in
// the inline QML below cannot resolve.
Q_IMPORT_QML_PLUGIN(QorWheelPlugin)
#endif

namespace {

// Shows one Odometer, alone in a window, and crops grabbed frames to its line. Fixed font, linear
// easing and en_US locale keep its pixels the same from run to run.
class OdometerWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The module's QML directory comes in as a build macro; without it the engine cannot find
        // QorWheel.
        engine.addImportPath(QStringLiteral(QOR_QML_DIR));
        QQmlComponent component(&engine);
        component.setData(R"(
            import QtQuick
            import QorWheel
            Odometer {
                font.family: "DejaVu Sans"
                font.pixelSize: 40
                color: "black"
                easing.type: Easing.Linear
                locale: Qt.locale("en_US")
            })",
                          QUrl());
        // The created object has no parent, so the unique_ptr owns it. qobject_cast yields null if
        // creation failed or the root is not a QQuickItem, which the next assertion reports with
        // the component's errors.
        item.reset(qobject_cast<QQuickItem*>(component.create()));
        ASSERT_TRUE(item) << qPrintable(component.errorString());
        window.resize(200, 80);
        // Until the item is under the window's content item it is not rendered at all.
        item->setParentItem(window.contentItem());
        window.show();
        // Grabbing before the window is exposed would capture nothing. An assertion failing in
        // SetUp ends the test before its body runs.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    // The line of the item, in window pixels.
    QImage grabLine()
    {
        // RGB32 gives every grab the same layout and no alpha, so images compare row by row.
        const QImage frame = window.grabWindow().convertToFormat(QImage::Format_RGB32);
        // mapRectToScene turns the item's rectangle into window coordinates, and toAlignedRect
        // rounds it outwards to whole pixels.
        return frame.copy(item->mapRectToScene(item->boundingRect()).toAlignedRect());
    }

    // Members are destroyed in reverse order, so the item goes first, while the engine and window
    // still exist.
    QQuickWindow window;
    QQmlEngine engine;
    std::unique_ptr<QQuickItem> item;
};

// What a roll moved by shift pixels upwards shows: the rows of from, and below them the rows
// of to coming in.
QImage Rolled(const QImage& from, const QImage& to, int shift)
{
    // to must have the same size and format as from, since whole rows are copied using from's
    // bytes per line. shift runs from 0 to the height.
    QImage out(from.size(), from.format());
    const int h = from.height();
    for (int y = 0; y < h; ++y) {
        // Rows past from's bottom wrap into to's top. With h = 40 and shift = 10, output rows 0–29
        // are from's rows 10–39, and rows 30–39 are to's rows 0–9.
        const int source = y + shift;
        const QImage& image = source < h ? from : to;
        const int row = source < h ? source : source - h;
        std::memcpy(out.scanLine(y), image.constScanLine(row), from.bytesPerLine());
    }
    return out;
}

TEST_F(OdometerWindow, FrameOfARollShowsTheModelsOffset)
{
    // With animation off, value changes land at once, which gives the resting images of both
    // digits. The value is then set back to 0 as the roll's start.
    item->setProperty("animated", false);
    item->setProperty("value", 0);
    const QImage zero = grabLine();
    item->setProperty("value", 1);
    const QImage one = grabLine();
    item->setProperty("value", 0);
    // Unless 0 and 1 differ clearly, the offset checks below could pass on any frame.
    ASSERT_GT(Difference(zero, one), 5) << "the two digits must differ to be told apart";

    // A linear roll whose every 10 ms moves one line's pixel.
    const int line = int(std::ceil(QFontMetricsF(item->property("font").value<QFont>()).height()));
    // The grabbed line must be exactly one font line high, so that one pixel of roll equals one
    // step of 10.
    ASSERT_EQ(zero.height(), line);
    constexpr int Steps = 13;
    // Say line is 48: the duration is 480 and the clock advances 130, so a linear roll has reached
    // 130/480 = 13/48, the same Steps/line handed to frame() below.
    item->setProperty("duration", 10 * line);
    item->setProperty("animated", true);
    item->setProperty("value", 1);
    Clock->advance(10 * Steps);
    // The roll must still be running, or the frame would show a resting digit.
    ASSERT_TRUE(item->property("animating").toBool());

    QorNumberFormat format;
    format.locale = QLocale(QLocale::English, QLocale::UnitedStates);
    // A standalone model with the item's locale predicts the single column's roll at that
    // progress.
    const QVector<QorRollColumn> columns =
        QorRoll::settled(0, format).rollTo(1, 1, {}).frame(qreal(Steps) / line);
    ASSERT_EQ(columns.size(), 1);
    const int shift = int(std::round(columns[0].roll * line));
    ASSERT_GT(shift, 0);

    const QImage frame = grabLine();
    // The grab is compared with an image built from the two resting digits shifted as the model
    // predicts, not with anything the item produced itself.
    const double expected = Difference(frame, Rolled(zero, one, shift));
    EXPECT_LT(expected, 1.0);
    // Neither at rest, nor a few pixels off.
    EXPECT_GT(Difference(frame, zero), 4 * expected + 1);
    EXPECT_GT(Difference(frame, Rolled(zero, one, shift + 4)), 4 * expected + 1);
    EXPECT_GT(Difference(frame, Rolled(zero, one, shift - 4)), 4 * expected + 1);

    // A full duration more takes the clock past the roll's end.
    Clock->advance(10 * line);
    EXPECT_FALSE(item->property("animating").toBool());
    EXPECT_LT(Difference(grabLine(), one), 0.5);
}

// Mid-roll, every face's frame is the roll core's quads for that moment, drawn: the item adds
// nothing of its own, on the software renderer and on OpenGL alike. Three places side by side,
// whose shades a renderer may draw as one.
TEST_F(OdometerWindow, FrameOfEachFaceIsTheRollCoresQuads)
{
    QorNumberFormat format;
    format.locale = QLocale(QLocale::English, QLocale::UnitedStates);
    // The model at 0.3 of a roll from 123 to 345 is the reference for every face.
    const QVector<QorRollColumn> columns =
        QorRoll::settled(123, format).rollTo(345, 1, {}).frame(0.3);
    for (QorRolling::Face face :
         {QorRolling::Flat, QorRolling::Drum, QorRolling::SplitFlap, QorRolling::Segment}) {
        item->setProperty("face", QVariant::fromValue(face));
        // The value jumps to 123 with animation off, then rolls to 345 over 1000. Advancing 300
        // reaches 0.3 under the linear easing set in SetUp.
        item->setProperty("animated", false);
        item->setProperty("value", 123);
        item->setProperty("duration", 1000);
        item->setProperty("animated", true);
        item->setProperty("value", 345);
        Clock->advance(300);
        const QImage frame = grabLine();

        // The atlas is built from the item's font, black ink and the face under test, so its
        // glyphs match what the item draws.
        const QorGlyphAtlas atlas(
            {item->property("font").value<QFont>(), Qt::black, QColor(), 1, face, QColor()},
            format);
        QorRollFrame quads;
        // Quads are laid out in item coordinates from the origin, which is also where the cropped
        // grab starts.
        quads.layout(columns, atlas, {0, 0}, item->boundingRect());
        QImage drawn(frame.size(), QImage::Format_RGB32);
        // White stands in for the window's default background, onto which the item draws.
        drawn.fill(Qt::white);
        QPainter painter(&drawn);
        for (const QorRollQuad& quad : std::as_const(quads.quads)) {
            painter.setOpacity(quad.opacity);
            // Each quad is drawn with its own opacity, so faded places match as well as positions.
            painter.drawImage(quad.target, atlas.image(), quad.source);
        }
        painter.end();
        QDir().mkpath(QStringLiteral("/tmp/faces"));
        // Each face's frame is saved as a PNG, numbered by face.
        frame.save(QStringLiteral("/tmp/faces/item-%1.png").arg(int(face)));
        EXPECT_LT(Difference(frame, drawn), 0.5) << int(face);
        QImage blank(frame.size(), frame.format());
        blank.fill(Qt::white);
        // A frame that drew nothing would trivially match a reference that also drew nothing, so a
        // blank result is rejected too.
        EXPECT_GT(Difference(frame, blank), 5) << int(face) << " drew nothing";
        // Advancing past the roll's end lets the next face start from rest.
        Clock->advance(1000);
    }
}

// A position that enters the number is drawn at the model's opacity: faded, yet there.
TEST_F(OdometerWindow, EnteringDigitFadesIn)
{
    item->setProperty("animated", false);
    item->setProperty("value", 9);
    item->setProperty("duration", 1000);
    item->setProperty("animated", true);
    // Rolling 9 to 10 over 1000 and stopping at 500 lands halfway, the 0.5 given to the model.
    item->setProperty("value", 10);
    Clock->advance(500);

    QorNumberFormat format;
    format.locale = QLocale(QLocale::English, QLocale::UnitedStates);
    const QVector<QorRollColumn> columns = QorRoll::settled(9, format).rollTo(10, 1, {}).frame(0.5);
    // Two columns means the tens place that enters, first, and the units.
    ASSERT_EQ(columns.size(), 2);
    const qreal opacity = columns[0].opacity;
    // An opacity strictly between 0.1 and 0.9 tells a faded digit apart from both a missing one
    // and a fully drawn one.
    ASSERT_GT(opacity, 0.1);
    ASSERT_LT(opacity, 0.9);

    // Left of the units, which roll at full opacity, only the entering digit is drawn.
    const QImage line = grabLine();
    // The scan leaves out the rightmost columns, one digit advance plus one pixel, where the units
    // roll.
    const qreal advance =
        QFontMetricsF(item->property("font").value<QFont>()).horizontalAdvance(QLatin1Char('0'));
    // The darkest grey among the scanned pixels is the entering digit's darkest ink.
    int darkest = 255;
    for (int y = 0; y < line.height(); ++y)
        for (int x = 0; x < line.width() - int(std::ceil(advance)) - 1; ++x)
            darkest = std::min(darkest, qGray(line.pixel(x, y)));
    // Black ink on white at that opacity, give or take the glyph's antialiased edges.
    EXPECT_NEAR(darkest, 255 * (1 - opacity), 20);
}

// The decimals take their own colour, and a colour change reaches the pixels.
TEST_F(OdometerWindow, FractionColour)
{
    // Without animation, the two colours show in a single resting frame.
    item->setProperty("animated", false);
    item->setProperty("decimals", 2);
    item->setProperty("value", 8.88);
    item->setProperty("color", QColor(Qt::blue));
    item->setProperty("fractionColor", QColor(Qt::red));
    const QImage line = grabLine();
    // Reports whether any pixel in the columns from fromX up to, but not including, toX passes
    // test, across every row of the line.
    const auto has = [&](int fromX, int toX, auto test) {
        for (int y = 0; y < line.height(); ++y)
            for (int x = fromX; x < toX; ++x)
                if (test(QColor(line.pixel(x, y)))) return true;
        return false;
    };
    // The thresholds accept antialiased shades that are still mostly blue or red.
    const auto blue = [](QColor c) { return c.blue() > 200 && c.red() < 60; };
    const auto red = [](QColor c) { return c.red() > 200 && c.blue() < 60; };
    // "8.88": the integer digit in the first quarter, the decimals in the last two fifths.
    const int w = line.width();
    // With w = 100, columns 0–24 hold the integer 8 and columns 60–99 hold ".88"'s digits. Each
    // range must show its own colour and never the other's.
    EXPECT_TRUE(has(0, w / 4, blue));
    EXPECT_FALSE(has(0, w / 4, red));
    EXPECT_TRUE(has(w * 3 / 5, w, red));
    EXPECT_FALSE(has(w * 3 / 5, w, blue));
}

// The item in a row between two coloured rectangles, drawn above them, as wide as its line:
// while a number reflows it inks only the places of the frame that it draws, and neither
// neighbour loses a pixel.
class OdometerInRow : public ::testing::TestWithParam<Reflow>
{
protected:
    // 480 over 24 steps gives 20 per grab, so each pass samples the roll evenly from start to end.
    static constexpr int Duration = 480;
    static constexpr int Steps = 24;

    // Builds a red rectangle, the Odometer drawn above it (z: 1), and a blue rectangle in a Row.
    // It applies the parameter's number format both to the item and to twin, so twin can predict
    // where the item may ink.
    void SetUp() override
    {
        engine.addImportPath(QStringLiteral(QOR_QML_DIR));
        QQmlComponent component(&engine);
        component.setData(R"(
            import QtQuick
            import QorWheel
            Row {
                x: 10; y: 10
                Rectangle { width: 30; height: 40; color: "#ff0000" }
                Odometer {
                    z: 1; height: 40
                    font.family: "DejaVu Sans"; font.pixelSize: 20
                    color: "black"
                    easing.type: Easing.Linear
                }
                Rectangle { width: 30; height: 40; color: "#0000ff" }
            })",
                          QUrl());
        row.reset(qobject_cast<QQuickItem*>(component.create()));
        ASSERT_TRUE(row) << qPrintable(component.errorString());
        // The children come back in declaration order: red, Odometer, blue.
        const auto children = row->childItems();
        left = children[0];
        item = children[1];
        right = children[2];
        const Reflow& reflow = GetParam();
        const QorNumberFormat format = reflow.format();
        item->setProperty("locale", format.locale);
        item->setProperty("decimals", format.decimals);
        item->setProperty("groupSeparatorShown", format.groupSeparatorShown);
        item->setProperty("prefix", format.prefix);
        item->setProperty("suffix", format.suffix);
        item->setProperty("duration", Duration);
        // Starting from reflow.from with animation off means the first change the test makes is an
        // animated one.
        item->setProperty("animated", false);
        item->setProperty("value", reflow.from);
        item->setProperty("animated", true);
        // twin.roll gets the same format, duration, linear easing and start value as the item. Any
        // difference would move the allowed places away from what the item draws.
        twin.roll.setLocale(format.locale);
        twin.roll.setDecimals(format.decimals);
        twin.roll.setGroupSeparatorShown(format.groupSeparatorShown);
        twin.roll.setPrefix(format.prefix);
        twin.roll.setSuffix(format.suffix);
        twin.roll.setDuration(Duration);
        twin.roll.setEasingCurve(QEasingCurve::Linear);
        twin.roll.setAnimated(false);
        twin.roll.setValue(reflow.from);
        twin.roll.setAnimated(true);
        // White is the background that InkOf and the checks compare against.
        window.setColor(Qt::white);
        window.resize(400, 60);
        row->setParentItem(window.contentItem());
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    // The pixels wholly inside a rectangle of the row, in window pixels.
    static QRect Inside(const QQuickItem* rectangle)
    {
        // The rectangle is shrunk to pixels it covers fully. Right and bottom are inclusive in
        // QRect, hence the −1. A left edge of 10.5 and a right edge of 40.5 give columns 11 to 39.
        const QRectF r = rectangle->mapRectToScene(rectangle->boundingRect());
        return QRect(QPoint(int(std::ceil(r.left())), int(std::ceil(r.top()))),
                     QPoint(int(std::floor(r.right())) - 1, int(std::floor(r.bottom())) - 1));
    }

    // Whether every pixel of area in frame is colour.
    static bool Untouched(const QImage& frame, const QRect& area, QRgb colour)
    {
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                if ((frame.pixel(x, y) & 0xffffff) != (colour & 0xffffff)) return false;
        return true;
    }

    QQuickWindow window;
    QQmlEngine engine;
    std::unique_ptr<QQuickItem> row;
    // These raw pointers point to row's children; the fixture never deletes them.
    QQuickItem* left = nullptr;
    QQuickItem* item = nullptr;
    QQuickItem* right = nullptr;
    // twin is a model kept in step with the item, used to compute the places the item may draw.
    TwinRoll twin;
};

TEST_P(OdometerInRow, InksOnlyItsPlacesAndLeavesItsNeighboursAlone)
{
    const Reflow& reflow = GetParam();
    // The first pass rolls from → to. The second, with counting on, goes back to from through
    // every number between.
    for (const bool counting : {false, true}) {
        // Counting runs the reflow back, through every number between.
        const double target = counting ? reflow.from : reflow.to;
        // The item and twin get the same counting and target at the same clock time, so their
        // rolls stay aligned.
        item->setProperty("counting", counting);
        item->setProperty("value", target);
        twin.roll.setCounting(counting);
        twin.roll.setValue(target);
        for (int step = 1; step <= Steps; ++step) {
            Clock->advance(Duration / Steps);
            const QImage frame = window.grabWindow().convertToFormat(QImage::Format_RGB32);
            // The look mirrors the item's font and black ink at the window's device pixel ratio,
            // so twin's places come out at the item's size.
            const QorGlyphAtlas::Look look{
                item->property("font").value<QFont>(), Qt::black,        {},
                window.effectiveDevicePixelRatio(),    QorRolling::Flat, {}};
            // A neighbour at a fractional x blends its edge column with the window's white.
            QVector<QRectF> allowed{left->mapRectToScene(left->boundingRect()),
                                    right->mapRectToScene(right->boundingRect())};
            // Every place twin reports for the item's rectangle, right-aligned and vertically
            // centred, is mapped to window pixels and added to the allowed areas.
            for (const QRectF& place :
                 twin.places(look, QRectF(0, 0, item->width(), item->height()),
                             Qt::AlignRight | Qt::AlignVCenter))
                allowed.append(item->mapRectToScene(place));
            const std::string at =
                std::string(counting ? "counting" : "rolling") + ", step " + std::to_string(step);
            // Ink is counted against white, split into pixels inside the allowed areas and outside
            // them.
            const Ink ink = InkOf(frame, allowed, qRgb(255, 255, 255));
            // Any ink outside stops the test, naming the first such pixel.
            ASSERT_EQ(ink.outside, 0) << at << ": ink outside the places, first at "
                                      << ink.firstOutside.x() << "," << ink.firstOutside.y();
            EXPECT_GT(ink.inside, 0);
            // The neighbours' fully covered pixels must keep their exact colour at every step.
            ASSERT_TRUE(Untouched(frame, Inside(left), qRgb(255, 0, 0))) << at;
            ASSERT_TRUE(Untouched(frame, Inside(right), qRgb(0, 0, 255))) << at;
            const QString folder = qEnvironmentVariable("QOR_FRAMES_DIR");
            // When QOR_FRAMES_DIR is set, the frames at steps 8 and 12 are saved there, named by
            // reflow, pass and step.
            if (!folder.isEmpty() && (step == Steps / 3 || step == Steps / 2))
                frame.save(QDir(folder).filePath(QStringLiteral("item-%1-%2-%3.png")
                                                     .arg(QLatin1String(reflow.name))
                                                     .arg(counting ? "count" : "roll")
                                                     .arg(step)));
        }
        // A whole duration more ends the roll, so the next pass starts from rest.
        Clock->advance(Duration);
        ASSERT_FALSE(item->property("animating").toBool());
    }
}

// One instance runs per entry in Reflows, named by PrintReflow.
INSTANTIATE_TEST_SUITE_P(Reflows, OdometerInRow, ::testing::ValuesIn(Reflows), PrintReflow);

// A change of LayoutMirroring at runtime that mirrors the item from above: on an ancestor, or
// of the ancestors themselves. Nothing else changes, so only the change itself can repaint.
struct MirroringChange
{
    const char* name;
    // The text is spliced into the QML after "property bool mirror: ", so it sets mirror and also
    // declares inherit.
    const char* start; // the outer item's LayoutMirroring: mirror, inherit
    // Makes the single runtime change. Each entry uses only the items it needs.
    std::function<void(QQuickItem* outer, QQuickItem* middle, QQuickItem* mirroredAncestor)> apply;
};

// The first entry switches mirroring on at the outer item. The second already mirrors it but makes
// it inherit. The third moves the Odometer's parent under an always-mirrored sibling.
const MirroringChange MirroringChanges[] = {
    {"AncestorEnabled", "false; property bool inherit: true",
     [](QQuickItem* outer, QQuickItem*, QQuickItem*) { outer->setProperty("mirror", true); }},
    {"AncestorHandsItDown", "true; property bool inherit: false",
     [](QQuickItem* outer, QQuickItem*, QQuickItem*) { outer->setProperty("inherit", true); }},
    {"MovedUnderAMirroredAncestor", "false; property bool inherit: true",
     [](QQuickItem*, QQuickItem* middle, QQuickItem* mirroredAncestor) {
         // The new parent has mirroring enabled and passed down, so the Odometer inherits it from
         // there.
         middle->setParentItem(mirroredAncestor);
     }},
};

// gtest uses this to name a MirroringChange in its messages.
void PrintTo(const MirroringChange& change, std::ostream* out)
{
    *out << change.name;
}

class OdometerMirrored : public ::testing::TestWithParam<MirroringChange>
{
};

TEST_P(OdometerMirrored, FollowsLayoutMirroringOfItsAncestorsAtOnce)
{
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral(QOR_QML_DIR));
    QQmlComponent component(&engine);
    // The QML is built by concatenation, so the parameter's start text defines the outer item's
    // mirror and inherit.
    component.setData(QByteArrayLiteral(R"(
        import QtQuick
        import QorWheel
        Item {
            width: 200; height: 60
            property bool mirror: )") +
                          GetParam().start + R"(
            LayoutMirroring.enabled: mirror
            LayoutMirroring.childrenInherit: inherit
            Item {
                width: 200; height: 60
                Odometer {
                    width: 200; height: 60
                    font.family: "DejaVu Sans"; font.pixelSize: 40
                    color: "black"
                    horizontalAlignment: Odometer.AlignLeft
                }
            }
            Item {
                width: 200; height: 60
                LayoutMirroring.enabled: true
                LayoutMirroring.childrenInherit: true
            }
        })",
                      QUrl());
    std::unique_ptr<QQuickItem> outer(qobject_cast<QQuickItem*>(component.create()));
    ASSERT_TRUE(outer) << qPrintable(component.errorString());
    // middle holds the Odometer; mirroredAncestor is the second, mirrored, child.
    QQuickItem* middle = outer->childItems()[0];
    QQuickItem* mirroredAncestor = outer->childItems()[1];
    QQuickWindow window;
    window.setColor(Qt::white);
    window.resize(200, 60);
    outer->setParentItem(window.contentItem());
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // Where the digit's ink starts: near the left edge, or near the right one once mirrored.
    const auto inkLeft = [&window] {
        const QImage frame = window.grabWindow().convertToFormat(QImage::Format_RGB32);
        for (int x = 0; x < frame.width(); ++x)
            for (int y = 0; y < frame.height(); ++y)
                if (qGray(frame.pixel(x, y)) < 128) return x;
        return -1;
    };
    const int before = inkLeft();
    ASSERT_GE(before, 0);
    // Left alignment should put the digit's ink within the first 50 of 200 columns.
    ASSERT_LT(before, 50) << "aligned left while not mirrored";
    GetParam().apply(outer.get(), middle, mirroredAncestor);
    // Neither the clock nor the event loop is advanced between the change and the grab, so the
    // item must already be drawn at the right by then.
    EXPECT_GT(inkLeft(), 150) << "aligned right as soon as mirrored";
}

INSTANTIATE_TEST_SUITE_P(Changes, OdometerMirrored, ::testing::ValuesIn(MirroringChanges),
                         [](const auto& info) { return std::string(info.param.name); });

// installUpdateHandler takes a plain function pointer, so what Record reads and writes has to live
// in globals.
std::vector<QAccessible::Event>* Told = nullptr;
QObject* Watched = nullptr;
void Record(QAccessibleEvent* event)
{
    // Only events about the watched item are kept, and only while a vector is installed.
    if (Told && event->object() == Watched) Told->push_back(event->type());
}

TEST_F(OdometerWindow, ScreenReaderHearsTheSettledValueOnce)
{
    std::vector<QAccessible::Event> told;
    Told = &told;
    Watched = item.get();
    QAccessible::installUpdateHandler(&Record);
    // Accessibility has to be active before QAccessible hands update events to the handler.
    QGuiApplicationPrivate::platformIntegration()->accessibility()->setActive(true);

    item->setProperty("duration", 300);
    item->setProperty("value", 42);
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(item.get());
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->role(), QAccessible::StaticText);
    // Right after setting 42, the name still reads the old value of 0.
    EXPECT_EQ(accessible->text(QAccessible::Name), QStringLiteral("0")) << "still rolling";
    Clock->advance(150);
    Clock->advance(150);
    // 150 + 150 reaches the 300-long roll's end, and the extra 10 goes past it.
    Clock->advance(10);
    EXPECT_EQ(accessible->text(QAccessible::Name), QStringLiteral("42"));
    // Exactly one NameChanged, for the settled value: none while rolling, and no repeats.
    EXPECT_EQ(std::count(told.begin(), told.end(), QAccessible::NameChanged), 1);

    // Turning accessibility off and clearing the handler and Told stops later events from landing
    // in this test's vector.
    QGuiApplicationPrivate::platformIntegration()->accessibility()->setActive(false);
    QAccessible::installUpdateHandler(nullptr);
    Told = nullptr;
}

} // namespace
