// The widget's frames in pixels while a number reflows: ink only inside the places that the frame
// layout gives the same frame, and never past the contents rectangle, even when the line grows
// wider than the widget.
#include "FrameInk.h"
#include "SteppedClock.h"

#include <QorWheel/QorOdometer.h>

#include <QDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

constexpr int Duration = 480;
constexpr int Steps = 24;

class OdometerInk : public ::testing::TestWithParam<Reflow>
{
protected:
    // Sets the widget and its twin alike: format, motion, and the value they start from.
    void SetUp() override
    {
        const Reflow& reflow = GetParam();
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(20);
        odometer.setFont(font);
        QPalette palette = odometer.palette();
        palette.setColor(QPalette::Window, Qt::white);
        palette.setColor(QPalette::WindowText, Qt::black);
        odometer.setPalette(palette);
        odometer.setAutoFillBackground(true);
        odometer.setContentsMargins(7, 5, 9, 6);
        const QorNumberFormat format = reflow.format();
        // The widget and the controller share their setters' names.
        const auto set = [&](auto& face) {
            face.setLocale(format.locale);
            face.setDecimals(format.decimals);
            face.setGroupSeparatorShown(format.groupSeparatorShown);
            face.setPrefix(format.prefix);
            face.setSuffix(format.suffix);
            face.setDuration(Duration);
            face.setEasingCurve(QEasingCurve::Linear);
            face.setValue(reflow.from);
        };
        set(odometer); // not shown yet: it stands at once
        twin.roll.setAnimated(false);
        set(twin.roll);
        twin.roll.setAnimated(true);
        // As wide as the first line: a line that grows must be cut at the contents' edge.
        odometer.resize(odometer.sizeHint());
        odometer.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&odometer));
    }

    QRectF contents() const { return odometer.contentsRect(); }

    SteppedClock clock;
    QorOdometer odometer;
    TwinRoll twin;
};

TEST_P(OdometerInk, InksOnlyItsPlacesWhileItRolls)
{
    const Reflow& reflow = GetParam();
    for (const bool counting : {false, true}) {
        // Counting runs the reflow back, through every number between.
        const double target = counting ? reflow.from : reflow.to;
        const auto start = [&](auto& face) {
            face.setCounting(counting);
            face.setValue(target);
        };
        start(odometer);
        start(twin.roll);
        for (int step = 1; step <= Steps; ++step) {
            clock.step(Duration / Steps);
            const QImage frame = odometer.grab().toImage();
            const qreal ratio = frame.devicePixelRatio();
            const QorGlyphAtlas::Look look{odometer.font(), Qt::black,        {},
                                           ratio,           QorRolling::Flat, {}};
            const QVector<QRectF> places =
                twin.places(look, contents(), Qt::AlignRight | Qt::AlignVCenter);
            const Ink ink = InkOf(frame, places, qRgb(255, 255, 255));
            const std::string at =
                std::string(counting ? "counting" : "rolling") + ", step " + std::to_string(step);
            EXPECT_GT(ink.inside, 0) << at << ": nothing drawn";
            ASSERT_EQ(ink.outside, 0) << at << ": ink outside the places, first at "
                                      << ink.firstOutside.x() << "," << ink.firstOutside.y();
            ASSERT_EQ(InkOf(frame, {contents()}, qRgb(255, 255, 255)).outside, 0) << at;
            const QString folder = qEnvironmentVariable("QOR_FRAMES_DIR");
            if (!folder.isEmpty() && (step == Steps / 3 || step == Steps / 2))
                frame.save(QDir(folder).filePath(QStringLiteral("widget-%1-%2-%3x-%4.png")
                                                     .arg(QLatin1String(reflow.name))
                                                     .arg(counting ? "count" : "roll")
                                                     .arg(ratio)
                                                     .arg(step)));
        }
        clock.step(Duration);
        ASSERT_FALSE(odometer.isAnimating());
    }
}

INSTANTIATE_TEST_SUITE_P(Reflows, OdometerInk, ::testing::ValuesIn(Reflows), PrintReflow);

} // namespace
