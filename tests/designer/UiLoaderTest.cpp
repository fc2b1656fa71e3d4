// The same form loaded at run time: QUiLoader finds the controls through the Designer plugin on
// its plugin path, and makes ordinary controls that animate.
#include <QFile>
#include <QTest>
#include <QUiLoader>
#include <QVariant>

#include <gtest/gtest.h>

#include <memory>

namespace {

class UiLoaderForm : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QUiLoader loader;
        // The plugin path must be added before availableWidgets() is queried, or the loader cannot
        // see the plugin's classes.
        loader.addPluginPath(QStringLiteral(QOR_PLUGIN_DIR));
        // An ASSERT in SetUp stops the test before its body runs, so a missing plugin fails every
        // test here at one point.
        ASSERT_TRUE(loader.availableWidgets().contains(QStringLiteral("TQorFloatWheel")));
        QFile file(QStringLiteral(QOR_THREE_CONTROLS_UI));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // load() returns null on failure; Window then owns the loaded window, which has no parent.
        Window.reset(loader.load(&file));
        ASSERT_TRUE(Window) << loader.errorString().toStdString();
        Window->show();
        // The window is exposed before any test reads or animates its controls.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Window.get()));
    }

    // The plugin holds its own copy of the widgets in a static build, so the test goes through
    // the meta-object system only.
    QWidget* Control(const char* Name, const char* Class) const
    {
        auto* control = Window->findChild<QWidget*>(QString::fromLatin1(Name));
        EXPECT_TRUE(control) << Name;
        if (control) {
            // The class is compared by name only, and only when the child was found.
            EXPECT_STREQ(control->metaObject()->className(), Class);
        }
        return control;
    }

    std::unique_ptr<QWidget> Window;
};

TEST_F(UiLoaderForm, StoredValuesReachTheControls)
{
    QWidget* counter = Control("counter", "TQorWheel");
    QWidget* hex = Control("hex", "TQorRoller");
    QWidget* price = Control("price", "TQorFloatWheel");
    ASSERT_TRUE(counter && hex && price);
    EXPECT_EQ(counter->property("Digits").toInt(), 7);
    EXPECT_EQ(counter->property("Value").toInt(), 1234);
    EXPECT_EQ(counter->property("BorderStyle").toInt(), 2); // bsRaised, by its name in the form
    EXPECT_EQ(counter->property("color").value<QColor>(), QColor(0, 0, 128));
    EXPECT_EQ(hex->property("Max").toInt(), 15);
    EXPECT_EQ(hex->property("Value").toInt(), 11);
    EXPECT_NEAR(price->property("value").toDouble(), 12.34, 1e-9);
    EXPECT_EQ(price->property("decimalColor").value<QColor>(), QColor(255, 255, 0));

    QWidget* total = Control("total", "QorOdometer");
    ASSERT_TRUE(total);
    EXPECT_EQ(total->property("decimals").toInt(), 2);
    EXPECT_EQ(total->property("prefix").toString(), QStringLiteral("$"));
    // An exact comparison holds here because 1234.5 is exactly representable as a double.
    EXPECT_EQ(total->property("value").toDouble(), 1234.5);
    EXPECT_EQ(total->property("text").toString(), QStringLiteral("$1,234.50"));
}

TEST_F(UiLoaderForm, LoadedControlsAnimate)
{
    QWidget* counter = Control("counter", "TQorWheel");
    QWidget* hex = Control("hex", "TQorRoller");
    ASSERT_TRUE(counter && hex);
    // Only hex's spin delay is cleared here; counter keeps the delay its form gave it.
    hex->setProperty("spinDelay", 0);
    counter->setProperty("value", 1240);
    hex->setProperty("value", 3);
    // Spinning is already true right after the new values are set, before any event runs.
    EXPECT_TRUE(counter->property("Spinning").toBool());
    EXPECT_TRUE(hex->property("Spinning").toBool());
    // qWaitFor keeps processing events until both controls stop, giving up after 60000 ms.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return !counter->property("Spinning").toBool() && !hex->property("Spinning").toBool();
        },
        60000));
    // Once settled, each control reads back the value it was sent to.
    EXPECT_EQ(counter->property("Value").toInt(), 1240);
    EXPECT_EQ(hex->property("Value").toInt(), 3);
}

} // namespace
