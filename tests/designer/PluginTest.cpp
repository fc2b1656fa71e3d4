// The Designer plugin as Designer loads it: its widget box entries, and the controls that it
// makes for a form being designed.
#include <QorWheel/QorOdometer.h>
#include <QorWheel/QorRoller.h>
#include <QorWheel/QorTimingThread.h>

#include <QDir>
#include <QMetaProperty>
#include <QPluginLoader>
#include <QTest>
#include <QXmlStreamReader>
#include <QtDesigner/QDesignerFormEditorInterface>
#include <QtUiPlugin/QDesignerCustomWidgetCollectionInterface>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// Threads of this process: the timing thread is one of them while any control is registered.
// (A static build gives the plugin its own copy of the library, out of the test's reach.)
int ThreadCount()
{
    return static_cast<int>(QDir(QStringLiteral("/proc/self/task"))
                                .entryList(QDir::Dirs | QDir::NoDotAndDotDot)
                                .size());
}

struct TEntry
{
    const char* Class;
    const char* Include;
    const char* Value; // the Designer face's value, and what the control shows of it
};

class DesignerPlugin : public ::testing::TestWithParam<TEntry>
{
protected:
    static void SetUpTestSuite()
    {
        Loader = std::make_unique<QPluginLoader>(QStringLiteral(QOR_PLUGIN_FILE));
        auto* collection =
            qobject_cast<QDesignerCustomWidgetCollectionInterface*>(Loader->instance());
        ASSERT_TRUE(collection) << Loader->errorString().toStdString();
        // As Designer does: a core, and every entry initialised with it.
        Core = std::make_unique<QDesignerFormEditorInterface>();
        for (QDesignerCustomWidgetInterface* entry : collection->customWidgets()) {
            entry->initialize(Core.get());
            Entries.append(entry);
        }
    }

    static QDesignerCustomWidgetInterface* Entry(const char* Class)
    {
        for (QDesignerCustomWidgetInterface* entry : Entries)
            if (entry->name() == QLatin1String(Class)) return entry;
        return nullptr;
    }

    static inline std::unique_ptr<QPluginLoader> Loader;
    static inline std::unique_ptr<QDesignerFormEditorInterface> Core;
    static inline QList<QDesignerCustomWidgetInterface*> Entries;
};

TEST_F(DesignerPlugin, OffersEveryControl)
{
    ASSERT_EQ(Entries.size(), 4);
}

TEST_P(DesignerPlugin, EntryDescribesTheControl)
{
    QDesignerCustomWidgetInterface* entry = Entry(GetParam().Class);
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->group(), QStringLiteral("QorWheel"));
    EXPECT_EQ(entry->includeFile(), QLatin1String(GetParam().Include));
    EXPECT_FALSE(entry->toolTip().isEmpty());
    EXPECT_FALSE(entry->whatsThis().isEmpty());
    EXPECT_FALSE(entry->isContainer());
    EXPECT_TRUE(entry->isInitialized());
    const QIcon icon = entry->icon();
    ASSERT_FALSE(icon.isNull());
    // Drawn from the control: not a blank square.
    const QImage image = icon.pixmap(32, 32).toImage();
    bool varied = false;
    for (int y = 0; y < image.height() && !varied; ++y)
        for (int x = 0; x < image.width() && !varied; ++x)
            varied = image.pixel(x, y) != image.pixel(0, 0);
    EXPECT_TRUE(varied);
}

TEST_P(DesignerPlugin, DomXmlNamesTheControlWithAGeometry)
{
    QDesignerCustomWidgetInterface* entry = Entry(GetParam().Class);
    ASSERT_TRUE(entry);
    QXmlStreamReader xml(entry->domXml());
    QString widgetClass;
    int width = 0;
    bool inWidth = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("widget") && widgetClass.isEmpty())
            widgetClass = xml.attributes().value(QLatin1String("class")).toString();
        inWidth = xml.isStartElement() && xml.name() == QLatin1String("width");
        if (inWidth) width = xml.readElementText().toInt();
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    EXPECT_EQ(widgetClass, entry->name());
    EXPECT_GT(width, 0);
}

TEST_P(DesignerPlugin, MakesControlsInTheDesignTimeState)
{
    // The probe sees a registration: a run-time control of the test's own starts the thread.
    const int idle = ThreadCount();
    {
        TQorRoller runtime;
        ASSERT_TRUE(TQorTimingThread::IsRegistered(&runtime));
        EXPECT_EQ(ThreadCount(), idle + 1);
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return ThreadCount() == idle; }));

    QWidget form;
    std::unique_ptr<QWidget> control(Entry(GetParam().Class)->createWidget(&form));
    ASSERT_TRUE(control);
    EXPECT_STREQ(control->metaObject()->className(), GetParam().Class);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    EXPECT_EQ(ThreadCount(), idle); // never registered

    // A new value is there at once, with no roll.
    ASSERT_TRUE(control->setProperty("value", QVariant(QString::fromLatin1(GetParam().Value))));
    EXPECT_FALSE(control->property("Spinning").toBool());
    QCoreApplication::processEvents();
    EXPECT_FALSE(control->property("Spinning").toBool());
    EXPECT_EQ(control->property("value").toString(), QLatin1String(GetParam().Value));
    EXPECT_EQ(ThreadCount(), idle);
}

// Designer's property editor lists what the meta-object calls designable.
TEST_F(DesignerPlugin, ShowsTheOdometersProperties)
{
    QWidget form;
    std::unique_ptr<QWidget> odometer(Entry("QorOdometer")->createWidget(&form));
    ASSERT_TRUE(odometer);
    const QMetaObject* meta = odometer->metaObject();
    for (const char* name : {"value", "decimals", "prefix", "suffix", "groupSeparatorShown",
                             "digitCount", "duration", "direction", "counting", "animated",
                             "fractionColor", "face", "segmentOffColor", "alignment", "text"}) {
        const QMetaProperty property = meta->property(meta->indexOfProperty(name));
        EXPECT_TRUE(property.isValid() && property.isDesignable()) << name;
    }
    // The shared enum still reads as one, so that the editor offers its names.
    const QMetaProperty direction = meta->property(meta->indexOfProperty("direction"));
    EXPECT_TRUE(direction.isEnumType());
    EXPECT_STREQ(direction.enumerator().valueToKey(QorOdometer::Shortest), "Shortest");
    const QMetaProperty face = meta->property(meta->indexOfProperty("face"));
    EXPECT_TRUE(face.isEnumType());
    EXPECT_STREQ(face.enumerator().valueToKey(QorOdometer::SplitFlap), "SplitFlap");
    // The motion's numbers and its enum; its easing curves, as easingCurve, have no editor.
    for (const char* name :
         {"motion", "springStiffness", "springDamping", "fadeDuration", "widthDuration"})
        EXPECT_TRUE(meta->property(meta->indexOfProperty(name)).isDesignable()) << name;
    const QMetaProperty motion = meta->property(meta->indexOfProperty("motion"));
    EXPECT_TRUE(motion.isEnumType());
    EXPECT_STREQ(motion.enumerator().valueToKey(QorOdometer::Spring), "Spring");
}

INSTANTIATE_TEST_SUITE_P(
    Designer, DesignerPlugin,
    ::testing::Values(TEntry{"TQorRoller", "<QorWheel/QorRoller.h>", "7"},
                      TEntry{"TQorWheel", "<QorWheel/QorWheelControl.h>", "4321"},
                      TEntry{"TQorFloatWheel", "<QorWheel/QorFloatWheel.h>", "12.5"},
                      TEntry{"QorOdometer", "<QorWheel/QorOdometer.h>", "125"}),
    [](const auto& info) { return std::string(info.param.Class); });

} // namespace
