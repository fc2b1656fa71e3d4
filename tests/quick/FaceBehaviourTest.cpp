// One table of behaviours, run against both faces of the roll core: the QorOdometer widget and
// the QML Odometer item. Each row is written once, over an abstract face; a behaviour that one
// face has and the other lacks fails the row on that face.
#include "../odometer/InkProfile.h"
#include "ImageDifference.h"
#include "ProgramClock.h"

#include <QorWheel/QorOdometer.h>
#include <QorWheel/QorOdometerGroup.h>
#include <QorWheel/QorRollController.h>

#include <QAccessible>
#include <QApplication>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QMetaMethod>
#include <QMetaProperty>
#include <QPainter>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlExtensionPlugin>
#include <QQmlListReference>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QTest>
#include <QTextLayout>
#include <private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>
#include <qpa/qplatformwindow.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

#ifdef QOR_QUICK_STATIC
Q_IMPORT_QML_PLUGIN(QorWheelPlugin)
#endif

// Readable failures: strings as text.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}
inline void PrintTo(const QStringList& list, std::ostream* out)
{
    *out << '{' << list.join(QStringLiteral(", ")).toStdString() << '}';
}

namespace {

constexpr int PixelSize = 20;
constexpr QSize FaceSize(300, 40);

// The names that differ between the faces, each as the item writes it and as the widget does.
struct Alias
{
    const char* item;
    const char* widget;
};
constexpr Alias Aliases[] = {
    {"easing", "easingCurve"},           {"easingChanged", "easingCurveChanged"},
    {"fadeEasing", "fadeEasingCurve"},   {"fadeEasingChanged", "fadeEasingCurveChanged"},
    {"widthEasing", "widthEasingCurve"}, {"widthEasingChanged", "widthEasingCurveChanged"}};

// Every signal that a face declares itself, in the order emitted, with its argument written out
// (the item's change signals carry none, as Qt Quick's: there, the property's value as the
// signal comes); a generic slot over the meta-object, so that the faces need no list of their
// signals.
class Recorder : public QObject
{
public:
    Recorder(QObject* face, const char* className, bool widgetNames) : m_face(face)
    {
        // The face's own class: past what QML adds to an instance, short of what Qt declares.
        const QMetaObject* type = face->metaObject();
        while (qstrcmp(type->className(), className) != 0)
            type = type->superClass();
        for (int i = type->methodOffset(); i < type->methodCount(); ++i) {
            const QMetaMethod method = type->method(i);
            if (method.methodType() != QMetaMethod::Signal) continue;
            QByteArray name = method.name();
            for (const Alias& alias : Aliases)
                if (widgetNames && name == alias.widget) name = alias.item;
            const int slot = QObject::staticMetaObject.methodCount() + int(m_signals.size());
            QMetaProperty notified;
            for (int p = 0; p < type->propertyCount() && method.parameterCount() == 0; ++p)
                if (type->property(p).notifySignalIndex() == i) notified = type->property(p);
            m_signals.push_back({name, method, notified});
            QMetaObject::connect(face, i, this, slot, Qt::DirectConnection);
        }
    }

    QStringList log;

    int qt_metacall(QMetaObject::Call call, int id, void** args) override
    {
        id = QObject::qt_metacall(call, id, args);
        if (id < 0 || call != QMetaObject::InvokeMetaMethod) return id;
        const Signal& signal = m_signals[size_t(id)];
        QList<QVariant> arguments;
        for (int i = 0; i < signal.method.parameterCount(); ++i)
            arguments << QVariant(signal.method.parameterMetaType(i), args[i + 1]);
        if (signal.notified.isValid()) arguments << signal.notified.read(m_face);
        QStringList values;
        for (const QVariant& value : std::as_const(arguments))
            values << (value.typeId() == QMetaType::Bool
                           ? QString(value.toBool() ? "true" : "false")
                           : value.toString());
        log << QString::fromLatin1(signal.name) + '(' + values.join(',') + ')';
        return -1;
    }

private:
    struct Signal
    {
        QByteArray name;
        QMetaMethod method;
        QMetaProperty notified; // where the signal carries no value: the property it notifies
    };
    QObject* const m_face;
    std::vector<Signal> m_signals;
};

// Warnings printed while a row runs, instead of on the terminal.
QStringList* Warnings = nullptr;
void CaptureWarnings(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (Warnings && type == QtWarningMsg) Warnings->append(message);
}

// A face as a row meets it: properties by name, and what the face draws and tells.
class Face
{
public:
    virtual ~Face() = default;

    QObject* object() const { return m_object; }
    QVariant get(const char* name) const { return m_object->property(alias(name)); }
    void set(const char* name, const QVariant& value)
    {
        ASSERT_TRUE(m_object->setProperty(alias(name), value)) << name;
    }
    // value, set at once, with nothing of it recorded.
    void settle(double value)
    {
        set("animated", false);
        set("value", value);
        set("animated", true);
        recorder->log.clear();
    }

    virtual const char* owner() const = 0; // as warnings name it
    virtual void show() = 0;
    virtual qreal lineWidth() const = 0; // the implicit width, or the size hint's
    virtual QImage grab() = 0;           // what the face draws now
    virtual void alignLeftMirrored() = 0;
    virtual void alignLeft() = 0;
    virtual void setAccessibleName(const QString& name) = 0;
    virtual void destroy() = 0;
    // Puts the face in a group of its toolkit's, as its only member.
    virtual void joinGroup() = 0;
    // Takes the face out of its group, which stays.
    virtual void leaveGroup() = 0;
    // Deletes the face's group.
    virtual void deleteGroup() = 0;
    // A frame of the display: what the face asked to draw is drawn.
    virtual void deliverFrame() = 0;
    int paints = 0; // frames the face drew

    std::unique_ptr<Recorder> recorder;

protected:
    void watch(QObject* object, const char* className, bool widgetNames)
    {
        m_object = object;
        m_widgetNames = widgetNames;
        recorder = std::make_unique<Recorder>(object, className, widgetNames);
    }

private:
    const char* alias(const char* name) const
    {
        for (const Alias& a : Aliases)
            if (m_widgetNames && qstrcmp(name, a.item) == 0) return a.widget;
        return name;
    }

    QPointer<QObject> m_object;
    bool m_widgetNames = false;
};

class WidgetFace : public Face, public QObject
{
public:
    WidgetFace() : widget(new QorOdometer)
    {
        widget->setFont(QFont(QStringLiteral("DejaVu Sans"), -1));
        QFont font = widget->font();
        font.setPixelSize(PixelSize);
        widget->setFont(font);
        widget->setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
        widget->setEasingCurve(QEasingCurve::Linear);
        widget->setFixedSize(FaceSize);
        widget->installEventFilter(this);
        watch(widget, "QorOdometer", true);
    }
    ~WidgetFace() override { delete alive.data(); }

    const char* owner() const override { return "QorOdometer::set"; }
    void show() override
    {
        widget->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(widget));
        deliverFrame();
    }
    qreal lineWidth() const override { return widget->sizeHint().width(); }
    QImage grab() override
    {
        const int before = paints;
        const QImage image = widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
        paints = before;
        return image;
    }
    void alignLeftMirrored() override
    {
        widget->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        widget->setLayoutDirection(Qt::RightToLeft);
    }
    void alignLeft() override { widget->setAlignment(Qt::AlignLeft | Qt::AlignVCenter); }
    void setAccessibleName(const QString& name) override { widget->setAccessibleName(name); }
    void destroy() override { delete alive.data(); }
    void joinGroup() override
    {
        if (!group) group = std::make_unique<QorOdometerGroup>();
        group->addOdometer(widget);
    }
    void leaveGroup() override { group->removeOdometer(widget); }
    void deleteGroup() override { group.reset(); }
    void deliverFrame() override { QCoreApplication::sendPostedEvents(); }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && watched == alive.data()) ++paints;
        return false;
    }

    // Outlives the widget, which the destructor deletes.
    std::unique_ptr<QorOdometerGroup> group = std::make_unique<QorOdometerGroup>();
    QorOdometer* const widget;
    // Not a QPointer to the subclass: its cast would read a widget half destroyed.
    QPointer<QObject> alive{widget};
};

class ItemFace : public Face
{
public:
    ItemFace()
    {
        engine.addImportPath(QStringLiteral(QOR_QML_DIR));
        QQmlComponent component(&engine);
        component.setData(QByteArrayLiteral(R"(
            import QtQuick
            import QorWheel
            Odometer {
                property bool mirrored: false
                LayoutMirroring.enabled: mirrored
                width: )") + QByteArray::number(FaceSize.width()) +
                              "; height: " + QByteArray::number(FaceSize.height()) +
                              "; font.family: \"DejaVu Sans\"; font.pixelSize: " +
                              QByteArray::number(PixelSize) + R"(
                color: "black"
                easing.type: Easing.Linear
                locale: Qt.locale("en_US")
            })",
                          QUrl());
        item = qobject_cast<QQuickItem*>(component.create());
        if (!item) ADD_FAILURE() << qPrintable(component.errorString());
        window.resize(FaceSize);
        window.setColor(Qt::white);
        item->setParentItem(window.contentItem());
        QObject::connect(&window, &QQuickWindow::frameSwapped, [this] { ++paints; });
        watch(item, "QorQuickOdometer", false);
    }
    ~ItemFace() override { delete item.data(); }

    const char* owner() const override { return "Odometer."; }
    void show() override
    {
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        deliverFrame();
    }
    qreal lineWidth() const override { return item->implicitWidth(); }
    QImage grab() override
    {
        // The picture that the item would draw now, as a widget's grab() paints it anew.
        item->update();
        const int before = paints;
        const QImage image = window.grabWindow().convertToFormat(QImage::Format_RGB32);
        paints = before;
        return image.copy(item->mapRectToScene(item->boundingRect()).toAlignedRect());
    }
    void alignLeftMirrored() override
    {
        item->setProperty("horizontalAlignment", int(Qt::AlignLeft));
        item->setProperty("mirrored", true);
    }
    void alignLeft() override { item->setProperty("horizontalAlignment", int(Qt::AlignLeft)); }
    void setAccessibleName(const QString& name) override
    {
        for (QObject* child : item->children())
            if (child->inherits("QQuickAccessibleAttached")) child->setProperty("name", name);
    }
    void destroy() override { delete item.data(); }
    void joinGroup() override
    {
        QQmlComponent component(&engine);
        component.setData("import QorWheel\nOdometerGroup {}", QUrl());
        group.reset(component.create());
        ASSERT_TRUE(group) << qPrintable(component.errorString());
        ASSERT_TRUE(QQmlListReference(group.get(), "odometers").append(item));
    }
    void leaveGroup() override { ASSERT_TRUE(QQmlListReference(group.get(), "odometers").clear()); }
    void deleteGroup() override { group.reset(); }
    void deliverFrame() override
    {
        QCoreApplication::sendPostedEvents();
        // The display's next frame: the update that the window asked for, without its timer.
        QPlatformWindow* platform = window.handle();
        if (platform && platform->hasPendingUpdateRequest()) platform->deliverUpdateRequest();
    }

    QQuickWindow window;
    QQmlEngine engine;
    std::unique_ptr<QObject> group; // outlives the item, which the destructor deletes
    QPointer<QQuickItem> item;
};

// The leftmost and rightmost columns that hold ink, darker than mid-grey; -1 for none.
std::pair<int, int> InkColumns(const QImage& image)
{
    int left = -1, right = -1;
    for (int x = 0; x < image.width(); ++x)
        for (int y = 0; y < image.height(); ++y)
            if (qGray(image.pixel(x, y)) < 128) {
                if (left < 0) left = x;
                right = x;
                break;
            }
    return {left, right};
}

using Log = QStringList;

// A property written by name, as a binding writes it.
struct Setting
{
    const char* property;
    QVariant value;
};

// ---- The rows -----------------------------------------------------------------------------

void Defaults(Face& face)
{
    EXPECT_EQ(face.get("value").toDouble(), 0);
    EXPECT_EQ(face.get("decimals").toInt(), 0);
    EXPECT_EQ(face.get("prefix").toString(), QString());
    EXPECT_EQ(face.get("suffix").toString(), QString());
    EXPECT_FALSE(face.get("groupSeparatorShown").toBool());
    EXPECT_EQ(face.get("digitCount").toInt(), 1);
    EXPECT_EQ(face.get("text").toString(), QStringLiteral("0"));
    EXPECT_EQ(face.get("duration").toInt(), 600);
    EXPECT_EQ(face.get("direction").toInt(), int(QorRolling::Auto));
    EXPECT_FALSE(face.get("counting").toBool());
    EXPECT_TRUE(face.get("animated").toBool());
    EXPECT_FALSE(face.get("animating").toBool());
    EXPECT_FALSE(face.get("fractionColor").value<QColor>().isValid());
    EXPECT_EQ(face.get("motion").toInt(), int(QorRolling::Eased));
    EXPECT_EQ(face.get("springStiffness").toDouble(), 200);
    EXPECT_EQ(face.get("springDamping").toDouble(), 20);
    EXPECT_EQ(face.get("fadeDuration").toInt(), -1);
    EXPECT_EQ(face.get("widthDuration").toInt(), -1);
    // Both faces set a linear easing: the fade and the width follow it.
    EXPECT_EQ(face.get("fadeEasing").value<QEasingCurve>(), QEasingCurve(QEasingCurve::Linear));
    EXPECT_EQ(face.get("widthEasing").value<QEasingCurve>(), QEasingCurve(QEasingCurve::Linear));
    EXPECT_EQ(face.get("characters").toString(), QorRoll::defaultCharacters());
    EXPECT_EQ(face.get("notation").toInt(), int(QorRolling::Standard));
    EXPECT_EQ(face.get("compactUnits").toStringList(), (QStringList{"K", "M", "B", "T"}));
}

// Each property takes a new value with its own signal once, and a second write of it is silent.
void PropertiesNotifyOnce(Face& face)
{
    struct Change
    {
        const char* property;
        QVariant value;
        Log emitted;
    };
    const Change changes[] = {
        {"decimals", 2, {"decimalsChanged(2)", "textChanged(0.00)"}},
        {"prefix", "$", {"prefixChanged($)", "textChanged($0.00)"}},
        {"suffix", " km", {"suffixChanged( km)", "textChanged($0.00 km)"}},
        {"digitCount", 4, {"digitCountChanged(4)", "textChanged($0000.00 km)"}},
        {"groupSeparatorShown",
         true,
         {"groupSeparatorShownChanged(true)", "textChanged($0,000.00 km)"}},
        {"duration", 250, {"durationChanged(250)"}},
        {"direction", int(QorRolling::Shortest), {"directionChanged(Shortest)"}},
        {"counting", true, {"countingChanged(true)"}},
        {"animated", false, {"animatedChanged(false)"}},
        {"fractionColor", QColor(Qt::red), {"fractionColorChanged(#ff0000)"}},
        {"motion", int(QorRolling::Spring), {"motionChanged(Spring)"}},
        {"springStiffness", 320.0, {"springStiffnessChanged(320)"}},
        {"springDamping", 14.5, {"springDampingChanged(14.5)"}},
        {"fadeDuration", 150, {"fadeDurationChanged(150)"}},
        {"widthDuration", 0, {"widthDurationChanged(0)"}},
        {"fadeEasing", QEasingCurve(QEasingCurve::InQuad), {"fadeEasingChanged()"}},
        {"widthEasing", QEasingCurve(QEasingCurve::OutBack), {"widthEasingChanged()"}},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.property);
        face.recorder->log.clear();
        face.set(change.property, change.value);
        face.set(change.property, change.value);
        EXPECT_EQ(face.recorder->log, change.emitted);
        QVariant now = face.get(change.property);
        ASSERT_TRUE(now.convert(change.value.metaType())); // an enum as the int it was given
        EXPECT_EQ(now, change.value);
    }
    EXPECT_EQ(face.get("text").toString(), QStringLiteral("$0,000.00 km"));
    // Group separators appear once the digits need them.
    face.set("value", 12345.6);
    EXPECT_EQ(face.get("text").toString(), QStringLiteral("$12,345.60 km"));
}

void SetValueSignalsInOrder(Face& face)
{
    face.set("duration", 300);
    face.recorder->log.clear();
    face.set("value", 42);
    EXPECT_EQ(face.recorder->log,
              (Log{"valueChanged(42)", "textChanged(42)", "animatingChanged(true)"}));
    EXPECT_EQ(face.get("text").toString(), QStringLiteral("42")) << "the text is where it goes";
    Clock->advance(299);
    EXPECT_TRUE(face.get("animating").toBool());
    Clock->advance(2);
    EXPECT_FALSE(face.get("animating").toBool());
    EXPECT_EQ(face.recorder->log.size(), 4);
    EXPECT_EQ(face.recorder->log.value(3), QStringLiteral("animatingChanged(false)"));
}

// A format change cuts a roll short: the property's own signal, the text, then the roll's end.
void FormatChangeMidRoll(Face& face)
{
    face.set("value", 5);
    Clock->advance(300);
    face.recorder->log.clear();
    face.set("decimals", 2);
    EXPECT_EQ(face.recorder->log,
              (Log{"decimalsChanged(2)", "textChanged(5.00)", "animatingChanged(false)"}));
    EXPECT_FALSE(face.get("animating").toBool());
    EXPECT_EQ(face.get("value").toDouble(), 5);
}

// value() rounds to the decimals as QDoubleSpinBox does, yet more decimals later show more of
// what was given.
void ValueRoundsToDecimals(Face& face)
{
    face.set("decimals", 1);
    face.settle(33.333333);
    EXPECT_EQ(face.get("value").toDouble(), 33.3);
    EXPECT_EQ(face.get("text").toString(), QStringLiteral("33.3"));
    face.set("decimals", 2);
    EXPECT_EQ(face.get("value").toDouble(), 33.33);
    EXPECT_EQ(face.recorder->log,
              (Log{"decimalsChanged(2)", "valueChanged(33.33)", "textChanged(33.33)"}));
    // A value that rounds to the one shown changes nothing.
    face.recorder->log.clear();
    face.set("value", 33.331);
    EXPECT_EQ(face.recorder->log, Log{});
}

// Settings that bindings write together take either order without a warning: a format that
// does not apply to the base (decimals) or that overrides it (a time is written in base 10) is
// kept and not shown, so a toggle between two sets of settings ends where it was going.
void FormatsTakeEitherOrder(Face& face)
{
    struct Case
    {
        const char* tag;
        std::vector<Setting> from, to; // to in its written order; each is also run reversed
        const char* text;              // once every setting of to is written
        double value;
    };
    const Case cases[] = {
        {"to hex", {{"decimals", 2}}, {{"displayIntegerBase", 16}, {"decimals", 0}}, "100", 256},
        {"to decimal",
         {{"displayIntegerBase", 16}},
         {{"displayIntegerBase", 10}, {"decimals", 2}},
         "255.75",
         255.75},
        {"hex keeps its decimals", {{"decimals", 2}}, {{"displayIntegerBase", 16}}, "100", 256},
        {"to a time",
         {{"displayIntegerBase", 16}},
         {{"displayIntegerBase", 10}, {"timeFormat", "mm:ss"}},
         "04:16",
         256},
        {"time over hex", {{"displayIntegerBase", 16}}, {{"timeFormat", "mm:ss"}}, "04:16", 256},
        {"to hex from a time",
         {{"timeFormat", "mm:ss"}},
         {{"timeFormat", ""}, {"displayIntegerBase", 16}},
         "100",
         256},
    };
    const QVariant defaults[] = {face.get("decimals"), face.get("displayIntegerBase"),
                                 face.get("timeFormat")};
    for (const Case& c : cases) {
        for (const bool reversed : {false, true}) {
            SCOPED_TRACE(std::string(c.tag) + (reversed ? ", reversed" : ""));
            face.set("decimals", defaults[0]);
            face.set("displayIntegerBase", defaults[1]);
            face.set("timeFormat", defaults[2]);
            for (const Setting& setting : c.from)
                face.set(setting.property, setting.value);
            face.settle(255.75);
            std::vector<Setting> to = c.to;
            if (reversed) std::reverse(to.begin(), to.end());
            QStringList warnings;
            Warnings = &warnings;
            const QtMessageHandler previous = qInstallMessageHandler(&CaptureWarnings);
            for (const Setting& setting : to)
                face.set(setting.property, setting.value);
            qInstallMessageHandler(previous);
            Warnings = nullptr;
            EXPECT_EQ(warnings, QStringList{});
            // Each setting as last written: none refused, none dropped.
            const auto overwritten = [&to](const Setting& setting) {
                return std::any_of(to.begin(), to.end(), [&setting](const Setting& t) {
                    return qstrcmp(t.property, setting.property) == 0;
                });
            };
            for (const Setting& setting : c.from) {
                if (overwritten(setting)) continue;
                EXPECT_EQ(face.get(setting.property), setting.value) << setting.property;
            }
            for (const Setting& setting : to)
                EXPECT_EQ(face.get(setting.property), setting.value) << setting.property;
            EXPECT_EQ(face.get("text").toString(), QString::fromLatin1(c.text));
            EXPECT_EQ(face.get("value").toDouble(), c.value);
        }
    }
    // In another base a value rounds to the whole number shown, whatever the decimals say.
    face.set("timeFormat", "");
    face.set("decimals", 3);
    face.set("displayIntegerBase", 16);
    face.settle(10.4);
    EXPECT_EQ(face.get("text").toString(), QStringLiteral("a"));
    EXPECT_EQ(face.get("value").toDouble(), 10);
    face.set("displayIntegerBase", 10);
    EXPECT_EQ(face.get("text").toString(), QStringLiteral("10.400"));
    EXPECT_EQ(face.get("value").toDouble(), 10.4);
}

// A refused write warns once, naming the range and the value kept in full, and changes nothing.
void ExpectRefused(Face& face, const char* property, const QVariant& value, const QString& why)
{
    const QVariant kept = face.get(property);
    const QString text = face.get("text").toString();
    QStringList warnings;
    Warnings = &warnings;
    const QtMessageHandler previous = qInstallMessageHandler(&CaptureWarnings);
    face.object()->setProperty(property, value);
    qInstallMessageHandler(previous);
    Warnings = nullptr;
    ASSERT_EQ(warnings.size(), 1) << warnings.join('\n').toStdString();
    const QString name =
        QString::fromLatin1(face.owner()) + (qstrcmp(face.owner(), "Odometer.") == 0
                                                 ? QString::fromLatin1(property)
                                                 : QString::fromLatin1(property).left(1).toUpper() +
                                                       QString::fromLatin1(property).mid(1));
    EXPECT_EQ(warnings[0], name + ": " + why);
    EXPECT_EQ(face.get(property), kept);
    EXPECT_EQ(face.get("text").toString(), text);
    EXPECT_EQ(face.recorder->log, Log{});
    EXPECT_FALSE(face.get("animating").toBool());
}

void RefusesNaN(Face& face)
{
    face.set("decimals", 2);
    face.settle(1000000.01);
    ExpectRefused(face, "value", std::numeric_limits<double>::quiet_NaN(),
                  "nan is no finite number; the value stays 1000000.01");
    ExpectRefused(face, "value", -std::numeric_limits<double>::infinity(),
                  "-inf is no finite number; the value stays 1000000.01");
}

void RefusesDecimals(Face& face)
{
    face.set("decimals", 3);
    face.recorder->log.clear();
    ExpectRefused(face, "decimals", 16, "16 is outside 0..15; the decimals stay 3");
    ExpectRefused(face, "decimals", -1, "-1 is outside 0..15; the decimals stay 3");
}

void RefusesDigitCount(Face& face)
{
    ExpectRefused(face, "digitCount", 0,
                  QStringLiteral("0 is outside 1..%1; the digit count stays 1")
                      .arg(QorRollController::MaxDigitCount));
}

void RefusesDuration(Face& face)
{
    ExpectRefused(face, "duration", -1,
                  "-1 ms is negative (0 or more: 0 shows changes at once); the duration stays "
                  "600 ms");
}

void RefusesDirection(Face& face)
{
    ExpectRefused(face, "direction", 7,
                  "7 is no direction (Auto, Up, Down or Shortest); the direction stays 0");
}

// Below the first key too: the keys come from the enum's own table, not from its bounds.
void RefusesFace(Face& face)
{
    ExpectRefused(
        face, "face", -1,
        QStringLiteral("-1 is no face (Flat, Drum, SplitFlap or Segment); the face stays %1")
            .arg(face.get("face").toInt()));
}

void RefusesMotion(Face& face)
{
    ExpectRefused(face, "motion", 7, "7 is no motion (Eased or Spring); the motion stays 0");
    ExpectRefused(face, "springStiffness", 0,
                  "0 is outside 1..10000; the spring stiffness stays 200");
    ExpectRefused(face, "springStiffness", std::numeric_limits<double>::quiet_NaN(),
                  "nan is outside 1..10000; the spring stiffness stays 200");
    ExpectRefused(face, "springDamping", 1000.5,
                  "1000.5 is outside 1..1000; the spring damping stays 20");
    ExpectRefused(face, "fadeDuration", -2,
                  "-2 ms is below -1 (-1 keeps the spin's time, 0 or more its own); the fade "
                  "duration stays -1 ms");
    ExpectRefused(face, "widthDuration", -600,
                  "-600 ms is below -1 (-1 keeps the spin's time, 0 or more its own); the width "
                  "duration stays -1 ms");
}

// The fade's and the width's curves follow the easing, told with it, until set; a reset
// follows it again.
void SeparateEasingsFollowUntilSet(Face& face)
{
    face.set("easing", QEasingCurve(QEasingCurve::InCubic));
    EXPECT_EQ(face.recorder->log,
              (Log{"easingChanged()", "fadeEasingChanged()", "widthEasingChanged()"}));
    face.set("fadeEasing", QEasingCurve(QEasingCurve::OutQuad));
    face.recorder->log.clear();
    face.set("easing", QEasingCurve(QEasingCurve::Linear));
    EXPECT_EQ(face.recorder->log, (Log{"easingChanged()", "widthEasingChanged()"}));
    face.recorder->log.clear();
    const QMetaObject* meta = face.object()->metaObject();
    const char* name = meta->indexOfProperty("fadeEasing") >= 0 ? "fadeEasing" : "fadeEasingCurve";
    ASSERT_TRUE(meta->property(meta->indexOfProperty(name)).reset(face.object()));
    EXPECT_EQ(face.recorder->log, Log{"fadeEasingChanged()"});
    EXPECT_EQ(face.get("fadeEasing").value<QEasingCurve>(), QEasingCurve(QEasingCurve::Linear));
}

// A spring roll runs until it settles, whatever the duration, then ends once.
void SpringSettles(Face& face)
{
    face.set("motion", int(QorRolling::Spring));
    face.set("duration", 50);
    face.recorder->log.clear();
    face.set("value", 5);
    Clock->advance(300);
    EXPECT_TRUE(face.get("animating").toBool()) << "past the duration, still settling";
    Clock->advance(2000);
    EXPECT_FALSE(face.get("animating").toBool());
    EXPECT_EQ(face.recorder->log, (Log{"valueChanged(5)", "textChanged(5)",
                                       "animatingChanged(true)", "animatingChanged(false)"}));
}

// A fade longer than the spin keeps the roll going until it has faded in.
void FadeOutlastsTheSpin(Face& face)
{
    face.set("duration", 200);
    face.set("fadeDuration", 600);
    face.set("value", 12);
    const QImage early = face.grab();
    Clock->advance(300);
    EXPECT_TRUE(face.get("animating").toBool());
    EXPECT_EQ(face.get("shownText").toString(), QStringLiteral("12"));
    const QImage middle = face.grab();
    Clock->advance(300);
    EXPECT_FALSE(face.get("animating").toBool());
    const QImage end = face.grab();
    EXPECT_GT(Difference(middle, end), 0.01) << "the tens still fading in at 300 ms";
    EXPECT_GT(Difference(early, middle), 0.01);
}

// A compact number and a size: each notation rewrites the value given, with its own signal.
void NotationsRewriteTheValue(Face& face)
{
    face.set("decimals", 1);
    face.settle(1234567.4);
    struct Change
    {
        const char* property;
        QVariant value;
        Log emitted;
    };
    const Change changes[] = {
        {"notation",
         int(QorRolling::Compact),
         {"notationChanged(Compact)", "valueChanged(1234567)", "textChanged(1.2M)"}},
        {"compactUnits",
         QStringList{"k", "m"},
         {"compactUnitsChanged()", "textChanged(1.2m)"}}, // a list is no one string
        {"notation",
         int(QorRolling::DataSizeIec),
         {"notationChanged(DataSizeIec)", "textChanged(1.2 MiB)"}},
        {"notation",
         int(QorRolling::Standard),
         {"notationChanged(Standard)", "valueChanged(1234567.4)", "textChanged(1234567.4)"}},
        {"timeFormat",
         "h:mm AP",
         {"timeFormatChanged(h:mm AP)", "valueChanged(24960)",
          "textChanged(6:56 AM)"}}, // a time of day
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.property);
        face.recorder->log.clear();
        face.set(change.property, change.value);
        face.set(change.property, change.value);
        EXPECT_EQ(face.recorder->log, change.emitted);
    }
}

// Mid-roll, the unit rolls on its reel and a 12-hour clock reads as a time it can show.
void NotationsMidRoll(Face& face)
{
    face.set("decimals", 1);
    face.set("notation", int(QorRolling::Compact));
    face.set("duration", 400);
    face.settle(999900);
    face.set("value", 1000000);
    const QImage start = face.grab();
    for (int step = 0; step < 4; ++step) {
        Clock->advance(90);
        const QString shown = face.get("shownText").toString();
        EXPECT_TRUE(QRegularExpression("^[0-9]*\\.[0-9][KM]$").match(shown).hasMatch())
            << shown.toStdString();
    }
    EXPECT_GT(Difference(start, face.grab()), 0.01) << "the places moved";
    Clock->advance(100);
    EXPECT_EQ(face.get("shownText").toString(), QStringLiteral("1.0M"));

    face.set("notation", int(QorRolling::Standard));
    face.set("timeFormat", "h:mm AP");
    face.settle((11 * 60 + 59) * 60);
    EXPECT_EQ(face.get("text").toString(), QStringLiteral("11:59 AM"));
    face.set("value", 12 * 3600);
    for (int step = 0; step < 4; ++step) {
        Clock->advance(90);
        const QString shown = face.get("shownText").toString();
        EXPECT_TRUE(QRegularExpression("^(11:59 AM|12:00 PM)$").match(shown).hasMatch())
            << shown.toStdString();
    }
    Clock->advance(100);
    EXPECT_EQ(face.get("shownText").toString(), QStringLiteral("12:00 PM"));
}

void RefusesNotations(Face& face)
{
    ExpectRefused(face, "notation", 9,
                  "9 is no notation (Standard, Compact, DataSizeIec, DataSizeTraditional or "
                  "DataSizeSI); the notation stays 0");
    const QString units = "is no unit list (one or more distinct units, each a single character "
                          "that is no digit, as K, M, B, T); the units stay \"K,M,B,T\"";
    ExpectRefused(face, "compactUnits", QStringList{}, "\"\" " + units);
    ExpectRefused(face, "compactUnits", QStringList{"K", "K"}, "\"K,K\" " + units);
    ExpectRefused(face, "compactUnits", QStringList{"K", ""}, "\"K,\" " + units);
    ExpectRefused(face, "compactUnits", QStringList{"Mio"}, "\"Mio\" " + units);
    ExpectRefused(face, "timeFormat", "h:mm AM",
                  "\"h:mm AM\" is no time format (h or hh, mm, ss, zzz in that order, none "
                  "skipped, between literals with no letter or digit, as \"mm:ss\" or "
                  "\"h:mm:ss.zzz\", and after hours first an AM/PM marker AP, A, ap or a last, "
                  "as \"h:mm AP\"; empty for a plain number); the time format stays \"\"");
    // A size of data is a count of bytes in a qint64, either way round.
    face.settle(-1e19);
    ExpectRefused(face, "notation", int(QorRolling::DataSizeSI),
                  "the value -1e+19 is no size of data (-9223372036854774784.."
                  "9223372036854774784 bytes); the notation stays 0");
    face.settle(-1536);
    face.set("notation", int(QorRolling::DataSizeIec));
    EXPECT_EQ(face.get("text").toString(), QStringLiteral("-2 KiB"));
    face.recorder->log.clear();
    ExpectRefused(face, "value", 1e19,
                  "1e+19 is no size of data (-9223372036854774784..9223372036854774784 bytes); "
                  "the value stays -1536");
}

// Reduced motion shows a change at once, as if nothing were animated.
void ReducedMotion(Face& face)
{
    face.settle(7);
    const qreal narrow = face.lineWidth();
    QorRollController::setReducedMotion(true);
    face.set("value", 1234);
    QorRollController::setReducedMotion(false);
    EXPECT_EQ(face.recorder->log, (Log{"valueChanged(1234)", "textChanged(1234)"}));
    EXPECT_FALSE(face.get("animating").toBool());
    EXPECT_GT(face.lineWidth(), 3 * narrow) << "the width is the new one at once";
}

// Switched on mid-roll, it ends the roll at once where it was going, saying so; the next change
// shows at once.
void ReducedMotionMidRoll(Face& face)
{
    face.set("value", 5);
    Clock->advance(100);
    face.recorder->log.clear();
    QorRollController::setReducedMotion(true);
    EXPECT_EQ(face.recorder->log, Log{"animatingChanged(false)"});
    EXPECT_EQ(face.get("shownText").toString(), QStringLiteral("5"));
    face.recorder->log.clear();
    face.set("value", 6);
    QorRollController::setReducedMotion(false);
    EXPECT_EQ(face.recorder->log, (Log{"valueChanged(6)", "textChanged(6)"}));
    EXPECT_FALSE(face.get("animating").toBool());
}

void NotAnimated(Face& face)
{
    face.set("animated", false);
    face.recorder->log.clear();
    const QImage zero = face.grab();
    face.set("value", 8);
    EXPECT_EQ(face.recorder->log, (Log{"valueChanged(8)", "textChanged(8)"}));
    EXPECT_FALSE(face.get("animating").toBool());
    const QImage eight = face.grab();
    EXPECT_GT(Difference(zero, eight), 0.1) << "drawn at once";
    Clock->advance(1000);
    EXPECT_EQ(face.recorder->log.size(), 2);
    EXPECT_LT(Difference(face.grab(), eight), 0.01);
}

// A layout follows the roll: the width moves from the old to the new, never jumping ahead.
void WidthFollowsTheRoll(Face& face)
{
    struct Roll
    {
        double from, to;
    };
    for (const Roll roll : {Roll{999, 1000}, Roll{1000, 9}}) {
        SCOPED_TRACE(roll.from);
        face.settle(roll.from);
        const qreal from = face.lineWidth();
        face.set("duration", 1000);
        face.set("value", roll.to);
        EXPECT_EQ(face.lineWidth(), from) << "not the final width at the start";
        Clock->advance(1);
        EXPECT_NEAR(face.lineWidth(), from, 2) << "a millisecond in";
        Clock->advance(499);
        const qreal middle = face.lineWidth();
        Clock->advance(600);
        const qreal to = face.lineWidth();
        ASSERT_FALSE(face.get("animating").toBool());
        EXPECT_NE(from, to);
        EXPECT_GT(middle, std::min(from, to));
        EXPECT_LT(middle, std::max(from, to));
    }
}

// Every digit takes the widest digit's room, so that a roll never makes the line wobble.
void DigitsShareOneWidth(Face& face)
{
    face.settle(1111);
    const qreal ones = face.lineWidth();
    face.settle(8888);
    EXPECT_EQ(face.lineWidth(), ones);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(PixelSize);
    const QFontMetricsF metrics(font);
    qreal widest = 0;
    for (char digit = '0'; digit <= '9'; ++digit)
        widest = std::max(widest, metrics.horizontalAdvance(QLatin1Char(digit)));
    EXPECT_NEAR(ones, 4 * widest, 1);
}

void MirroredLeftAlignmentIsRight(Face& face)
{
    face.settle(42);
    face.alignLeftMirrored();
    const QImage image = face.grab();
    const auto [left, right] = InkColumns(image);
    ASSERT_GE(left, 0) << "no number drawn";
    EXPECT_GT(left, image.width() / 2);
    EXPECT_GT(right, image.width() - 6);
}

// text as QTextLayout lays it out in the direction of its first strong character, black on
// white, with the columns (from its first ink) that hole's characters take: what QLabel and Text
// draw, for a face's line to match.
QImage QtLine(const QString& text, std::pair<int, int> hole, std::pair<int, int>& holeColumns)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(PixelSize);
    QTextLayout layout(text, font);
    QTextOption option(Qt::AlignLeft | Qt::AlignAbsolute);
    option.setTextDirection(text.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    layout.endLayout();
    QImage image(FaceSize, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setPen(Qt::black);
    layout.draw(&painter, QPointF(4, 4));
    painter.end();
    holeColumns = {-1, -1};
    if (hole.second > 0) {
        qreal left = 1e9, right = -1e9;
        for (const QGlyphRun& run : line.glyphRuns(hole.first, hole.second))
            for (const QPointF& at : run.positions()) {
                left = std::min(left, at.x());
                right = std::max(right, at.x() + PixelSize * 0.7); // a digit's advance
            }
        const int inkStart = InkColumns(image).first;
        holeColumns = {int(left) + 4 - inkStart, int(std::ceil(right)) + 4 - inkStart};
    }
    return image;
}

// How far the ink profiles of a face's picture and Qt's differ, a few columns either side of
// hole (from the first ink) left out of both: there a face draws its own digits.
double LineDifference(const QImage& drawn, const QImage& qt, std::pair<int, int> hole)
{
    QVector<int> a = InkProfile(qt), b = InkProfile(drawn);
    for (QVector<int>* profile : {&a, &b})
        for (int x = std::max(0, hole.first - 3); hole.first >= 0 && x <= hole.second + 3; ++x)
            if (x < profile->size()) (*profile)[x] = 0;
    return ProfileDifference(a, b);
}

// Where segments draw a line: the columns from its first ink (unlit bars too) to its last, and
// those that hold lit ink, counted from the first.
struct SegmentLine
{
    int width = 0;
    QVector<int> lit;
};

SegmentLine SegmentLineOf(const QImage& image)
{
    const QVector<int> profile = InkProfile(image);
    const QImage gray = image.convertToFormat(QImage::Format_Grayscale8);
    int first = 0;
    for (; first < gray.width(); ++first) { // InkProfile's first inked column
        int darkness = 0;
        for (int y = 0; y < gray.height(); ++y)
            darkness += std::max(0, qGray(gray.pixel(0, 0)) - qGray(gray.pixel(first, y)));
        if (darkness > 255) break;
    }
    SegmentLine line{int(profile.size()), {}};
    for (int x = first; x < gray.width(); ++x)
        for (int y = 0; y < gray.height(); ++y)
            if (qGray(gray.pixel(x, y)) < 128) {
                line.lit.append(x - first);
                break;
            }
    return line;
}

// A Hebrew prefix and suffix stand, with their spaces, where the whole line puts them in the
// face's direction; a text that joins is shaped and ordered as Qt draws it. Both directions, in
// every face: runs are text beside the machine, but for segments, which draw every character as
// a cell of bars in the place where Qt puts its glyph (and no letter of these in lit bars).
void RightToLeftLinesAsQt(Face& face)
{
    const QString prefix = QStringLiteral("מחיר: "), suffix = QStringLiteral(" ש״ח");
    const QString texts[] = {QStringLiteral("مرحبا بالعالم"), QStringLiteral("NASDAQ مؤشر 42")};
    for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        SCOPED_TRACE(direction == Qt::LeftToRight ? "left to right" : "right to left");
        if (direction == Qt::RightToLeft) face.alignLeftMirrored();
        face.set("prefix", prefix);
        face.set("suffix", suffix);
        face.settle(direction == Qt::LeftToRight ? 42 : 24);
        std::pair<int, int> hole;
        const QImage line = QtLine(face.get("text").toString(), {int(prefix.size()), 2}, hole);
        if (qEnvironmentVariableIsSet("DUMPX")) {
            face.grab().save(QStringLiteral("/tmp/fr_%1_%2.png")
                                 .arg(face.get("face").toInt())
                                 .arg(int(direction)));
            line.save(QStringLiteral("/tmp/fr_qt_%1.png").arg(int(direction)));
        }
        if (face.get("face").toInt() == QorRolling::Segment) {
            // No letter of these has bars: a cell of unlit ones in each glyph's place, a space a
            // gap, and lit ink for the number and the colon alone, where Qt puts them.
            std::pair<int, int> colon;
            QtLine(face.get("text").toString(), {int(prefix.indexOf(u':')), 1}, colon);
            const SegmentLine drawn = SegmentLineOf(face.grab());
            EXPECT_NEAR(drawn.width, InkProfile(line).size(), prefix.size() + suffix.size())
                << "as wide as Qt's line";
            int inNumber = 0, inColon = 0;
            for (int x : drawn.lit) {
                const bool number = x >= hole.first - 3 && x <= hole.second + 3;
                const bool dots = x >= colon.first - 3 && x <= colon.first + 6;
                EXPECT_TRUE(number || dots) << "lit ink at " << x << " of " << drawn.width;
                inNumber += number;
                inColon += dots && !number;
            }
            EXPECT_GT(inNumber, 0) << "the number where Qt's stands";
            EXPECT_GT(inColon, 0) << "the colon where Qt's stands";
        } else {
            EXPECT_LT(LineDifference(face.grab(), line, hole), 0.2) << "prefix, number, suffix";
        }
        face.set("prefix", QString());
        face.set("suffix", QString());
        face.set("animated", false);
        for (const QString& text : texts) {
            SCOPED_TRACE(text.toStdString());
            face.set("text", text);
            face.deliverFrame();
            EXPECT_LT(LineDifference(face.grab(), QtLine(text, {0, 0}, hole), hole), 0.2);
        }
    }
}

// A new value mid-roll starts from the picture on screen: no jump at the moment it comes.
void InterruptionContinuesFromThePicture(Face& face)
{
    face.set("duration", 1000);
    face.set("value", 5);
    Clock->advance(450);
    const QImage before = face.grab();
    face.set("value", 9);
    EXPECT_TRUE(face.get("animating").toBool());
    const QImage after = face.grab();
    EXPECT_LT(Difference(before, after), 0.05);
    Clock->advance(500);
    EXPECT_TRUE(face.get("animating").toBool()) << "the new roll has its own full duration";
    // Moved on; segments and leaves change less ink than a slide, still well past a jump's 0.05.
    const int look = face.get("face").toInt();
    const bool slides = look == QorRolling::Flat || look == QorRolling::Drum;
    EXPECT_GT(Difference(before, face.grab()), slides ? 1 : 0.1);
    Clock->advance(501);
    EXPECT_FALSE(face.get("animating").toBool());
    EXPECT_EQ(face.recorder->log.count(QStringLiteral("animatingChanged(true)")), 1);
    EXPECT_EQ(face.recorder->log.count(QStringLiteral("animatingChanged(false)")), 1);
}

// At frames every 1/24 of a roll from 7 to 1234, a change: right after it, the face reads and
// draws the picture before it, the new roll's first step; or, where the change settles the
// roll, the end at once, which stands. A grouped face meets it on the group's clock, and may
// leave the group too.
void ContinuesFromThePicture(Face& face, bool grouped)
{
    struct Change
    {
        const char* name;
        std::function<void(Face&)> change;
        bool ends = false;
        bool grouped = false; // met by a grouped face alone
        bool sameLook = true; // a new face draws the same roll as another machine does
    };
    const int look = face.get("face").toInt();
    const Change changes[] = {
        {"value ahead", [](Face& f) { f.set("value", 5678); }},
        {"value behind", [](Face& f) { f.set("value", 3); }},
        {"text", [](Face& f) { f.set("text", QStringLiteral("AB")); }},
        {"face", [look](Face& f) { f.set("face", (look + 1) % 4); }, false, false, false},
        {"removed from the group", [](Face& f) { f.leaveGroup(); }, false, true},
        {"group deleted", [](Face& f) { f.deleteGroup(); }, false, true},
        {"reduced motion on", [](Face&) { QorRollController::setReducedMotion(true); }, true},
        {"animated off", [](Face& f) { f.set("animated", false); }, true},
    };
    const auto start = [&face, grouped, look] {
        face.set("face", look);
        if (grouped) face.joinGroup();
        face.settle(7);
        face.set("value", 1234);
    };
    const auto runToRest = [&face] {
        int ms = 0;
        for (; face.get("animating").toBool() && ms < 10000; ++ms)
            Clock->advance(1);
        return ms;
    };
    face.set("duration", 480);
    start();
    const int length = runToRest();
    ASSERT_GT(length, 100);
    for (const Change& change : changes) {
        if (change.grouped && !grouped) continue;
        for (int k = 1; k < 24; ++k) {
            SCOPED_TRACE(testing::Message() << change.name << " at " << k << "/24");
            start();
            Clock->advance(length * k / 24);
            ASSERT_TRUE(face.get("animating").toBool());
            const QString before = face.get("shownText").toString();
            const QImage picture = face.grab();
            change.change(face);
            const QImage after = face.grab();
            if (change.ends) {
                EXPECT_FALSE(face.get("animating").toBool());
                EXPECT_EQ(face.get("shownText").toString(), face.get("text").toString());
                Clock->advance(length);
                EXPECT_LT(Difference(after, face.grab()), 0.01) << "the end stands";
            } else {
                EXPECT_TRUE(face.get("animating").toBool());
                EXPECT_EQ(face.get("shownText").toString(), before);
                if (change.sameLook) {
                    EXPECT_LT(Difference(picture, after), 0.05);
                }
            }
            QorRollController::setReducedMotion(false);
            face.set("animated", true);
        }
    }
}

// Values every 50 ms for a second: the face draws at most once per frame of the clock.
void DrawsOncePerFrame(Face& face)
{
    face.set("duration", 400);
    face.deliverFrame();
    face.paints = 0;
    int frames = 0;
    for (int ms = 0; ms < 1000; ms += 10) {
        if (ms % 50 == 0) face.set("value", ms / 10);
        Clock->advance(10);
        const int before = face.paints;
        face.deliverFrame();
        ++frames;
        EXPECT_LE(face.paints - before, 1) << "at " << ms << " ms";
    }
    EXPECT_GE(face.paints, frames / 2) << "the roll was drawn as it went";
    EXPECT_LE(face.paints, frames);
}

// A value set before the face is first shown is there at rest when it shows.
void ValueBeforeFirstShowIsAtRest(Face& face)
{
    face.set("value", 42);
    face.show();
    EXPECT_FALSE(face.get("animating").toBool());
    EXPECT_EQ(face.recorder->log, (Log{"valueChanged(42)", "textChanged(42)"}));
    const QImage shown = face.grab();
    Clock->advance(1000);
    EXPECT_LT(Difference(shown, face.grab()), 0.01) << "no roll after the show";
    EXPECT_EQ(face.recorder->log.size(), 2);
}

// A handler may delete the face from any signal of a change; nothing runs on it afterwards.
void DeletedFromHandler(Face& face, const char* signal, bool animatingArgument)
{
    QObject* object = face.object();
    const QMetaObject* type = object->metaObject();
    int index = type->indexOfSignal(signal);
    // The item's change signals carry nothing: the same name without arguments.
    if (index < 0) {
        const QByteArray name(signal);
        index = type->indexOfSignal(name.left(name.indexOf('(')) + "()");
    }
    const QMetaMethod method = type->method(index);
    ASSERT_TRUE(method.isValid()) << signal;
    bool deleted = false;
    const auto handler = [&] {
        if (deleted) return;
        if (qstrcmp(signal, "animatingChanged(bool)") == 0 &&
            face.get("animating").toBool() != animatingArgument)
            return;
        deleted = true;
        face.destroy();
    };
    // Connected through the meta-method, so that one handler serves every signature.
    struct Handler : QObject
    {
        std::function<void()> call;
        int qt_metacall(QMetaObject::Call c, int id, void** args) override
        {
            id = QObject::qt_metacall(c, id, args);
            if (id >= 0 && c == QMetaObject::InvokeMetaMethod) call();
            return -1;
        }
    } receiver;
    receiver.call = handler;
    QMetaObject::connect(object, method.methodIndex(), &receiver,
                         QObject::staticMetaObject.methodCount(), Qt::DirectConnection);
    face.set("duration", 200);
    face.set("value", 3);
    for (int i = 0; i < 30 && !deleted; ++i) {
        Clock->advance(10);
        face.deliverFrame();
    }
    EXPECT_TRUE(deleted);
    EXPECT_EQ(face.object(), nullptr);
    Clock->advance(500);
    face.deliverFrame();
}

void NamedFaceStillTellsTheNumber(Face& face)
{
    QGuiApplicationPrivate::platformIntegration()->accessibility()->setActive(true);
    face.setAccessibleName(QStringLiteral("Speed"));
    face.set("groupSeparatorShown", true);
    face.set("duration", 100);
    face.set("value", 1234);
    Clock->advance(101);
    ASSERT_FALSE(face.get("animating").toBool());
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(face.object());
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->role(), QAccessible::StaticText);
    EXPECT_EQ(accessible->text(QAccessible::Name), QStringLiteral("Speed"));
    EXPECT_EQ(accessible->text(QAccessible::Description), QStringLiteral("1,234"));
    QGuiApplicationPrivate::platformIntegration()->accessibility()->setActive(false);
}

// A text rolls each place along the list, reads as the eye does mid-roll, and gives way to the
// value again, even to the value it showed before.
void TextRollsAlongTheList(Face& face)
{
    face.set("duration", 400);
    face.set("animated", false);
    face.set("text", QStringLiteral("AAPL"));
    face.set("animated", true);
    face.recorder->log.clear();
    face.set("text", QStringLiteral("MSFT"));
    EXPECT_EQ(face.recorder->log, (Log{"textChanged(MSFT)", "animatingChanged(true)"}));
    Clock->advance(200); // half way, linear: A+6, A+9, P-5, L+4
    EXPECT_EQ(face.get("shownText").toString(), QStringLiteral("GJKP"));
    EXPECT_EQ(face.get("shownValue").toDouble(), 0);
    Clock->advance(201);
    EXPECT_FALSE(face.get("animating").toBool());
    EXPECT_EQ(face.get("shownText").toString(), QStringLiteral("MSFT"));
    face.recorder->log.clear();
    face.set("value", 0);
    EXPECT_EQ(face.recorder->log, (Log{"textChanged(0)", "animatingChanged(true)"}));
    Clock->advance(401);
    EXPECT_EQ(face.get("shownText").toString(), QStringLiteral("0"));
}

// Every character of a text is drawn: on the list, off it, and outside the Basic Multilingual
// Plane (the glyph atlas draws what the number's format names, and a text's characters besides).
void TextIsDrawn(Face& face)
{
    face.set("animated", false);
    for (const QString& text : {QStringLiteral("MSFT"), QStringLiteral("\u00DC"),
                                QStringLiteral("\u20AC"), QStringLiteral("\U0001D400")}) {
        SCOPED_TRACE(text.toStdString());
        face.set("text", text);
        face.deliverFrame();
        const auto [left, right] = InkColumns(face.grab());
        EXPECT_GE(left, 0) << "nothing drawn";
        EXPECT_GT(right - left, PixelSize / 4);
    }
}

// A new list cuts a text's roll short, as a new format cuts a number's.
void CharactersChangeMidRoll(Face& face)
{
    face.set("text", QStringLiteral("LHR"));
    Clock->advance(100);
    face.recorder->log.clear();
    face.set("characters", QStringLiteral(" ABCDEFGHIJKLMNOPQRSTUVWXYZ"));
    EXPECT_EQ(face.recorder->log,
              (Log{"charactersChanged( ABCDEFGHIJKLMNOPQRSTUVWXYZ)", "animatingChanged(false)"}));
    EXPECT_EQ(face.get("shownText").toString(), QStringLiteral("LHR"));
}

void RefusesCharacters(Face& face)
{
    face.set("characters", QStringLiteral("ABC"));
    face.set("text", QStringLiteral("CAB"));
    Clock->advance(1000);
    face.recorder->log.clear();
    ExpectRefused(face, "characters", QString(),
                  "\"\" is empty (a list of one symbol or more, each once); the characters stay "
                  "\"ABC\"");
    ExpectRefused(face, "characters", QStringLiteral("ABA"),
                  "\"ABA\" repeats a symbol (a list of one symbol or more, each once); the "
                  "characters stay \"ABC\"");
}

// What is the same at both ends of a roll and keeps its place stands still: a separator, a sign,
// a unit, a prefix or a suffix, a digit or a letter that does not change is its rest picture in
// every frame, a 24th of the roll apart. Where the line grows or shrinks, it reflows on the side
// away from its alignment, and what stays there only slides sideways.
void WhatStaysStandsStill(Face& face)
{
    struct Case
    {
        const char* name;
        const char* from; // a text where it is no number
        const char* to;
        int decimals;
        bool grouped;
        const char* prefix;
        const char* suffix;
        int left; // aligned left, the places at the start that change; else aligned right
    } cases[] = {
        {"SeparatorsAndUnit", "1234.56", "5234.56", 2, true, "", " kg", 0},
        {"PrefixAndSign", "-13", "-17", 0, false, "T", "", 0},
        {"GrowsOnTheLeft", "95", "105", 0, false, "", " km", 0},
        {"ShrinksOnTheLeft", "1005", "5", 1, false, "", "%", 0},
        {"LettersStay", "MW-1", "MW-7", 0, false, "", "", 0},
        {"SlidesAsItGrows", "95", "105", 0, false, "", " km", 1},
    };
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(PixelSize);
    const QFontMetricsF metrics(font);
    qreal widest = 0;
    for (char c = '0'; c <= '9'; ++c)
        widest = std::max(widest, metrics.horizontalAdvance(QLatin1Char(c)));
    const int digit = int(std::ceil(widest));
    constexpr int Frames = 24, Duration = 480;
    face.set("duration", Duration);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bool number = false;
        QString::fromLatin1(c.from).toDouble(&number);
        const auto show = [&](const char* text, bool animated) {
            face.set("animated", animated);
            if (number)
                face.set("value", QString::fromLatin1(text).toDouble());
            else
                face.set("text", QString::fromLatin1(text));
            face.deliverFrame();
        };
        face.set("decimals", c.decimals);
        face.set("groupSeparatorShown", c.grouped);
        face.set("prefix", QString::fromUtf8(c.prefix));
        face.set("suffix", QString::fromUtf8(c.suffix));
        if (c.left) face.alignLeft();
        show(c.to, false);
        const QImage end = face.grab();
        show(c.from, false);
        const QImage rest = face.grab();
        // What stays: past the places that change, found where the two ends differ, by a digit's
        // width and a pixel; aligned left, past those at the line's start, short of the slide.
        int first = rest.width(), last = -1;
        for (int x = 0; x < rest.width(); ++x)
            for (int y = 0; y < rest.height(); ++y)
                if (rest.pixel(x, y) != end.pixel(x, y)) {
                    first = std::min(first, x);
                    last = x;
                }
        ASSERT_GE(last, 0) << "the ends are alike";
        QRect still(0, 0, rest.width(), rest.height());
        if (c.left) {
            still.setLeft(c.left * digit + 1);
            still.setRight(rest.width() - digit - 2);
        } else if (last + digit + 1 < rest.width())
            still.setLeft(last + digit + 1); // the places that change lead
        else
            still.setRight(first - digit - 1); // they trail
        ASSERT_GT(still.width(), digit / 2);
        const QImage stillRest = rest.copy(still);
        // The shift of what stays in picture from its rest, -1 where it is not there whole.
        const auto shiftIn = [&](const QImage& picture) {
            for (int dx = 0; still.right() + dx < rest.width(); dx += c.left ? 1 : rest.width())
                if (picture.copy(still.translated(dx, 0)) == stillRest) return dx;
            return -1;
        };
        show(c.to, true);
        for (int frame = 1; frame <= Frames; ++frame) {
            Clock->advance(Duration / Frames);
            face.deliverFrame();
            // At rest again, a line that grew by a fraction of a pixel lays what follows out
            // afresh, to the nearest pixel of each place.
            if (frame == Frames && c.left) break;
            ASSERT_GE(shiftIn(face.grab()), 0) << "frame " << frame << " of " << Frames;
        }
        Clock->advance(1);
        ASSERT_FALSE(face.get("animating").toBool());
    }
}

// Every format writes the same text and draws the same picture whatever the face showed before
// it: a text (given before the format or while it was shown), another notation, another base,
// or nothing. Each frame of the roll to it, from three quarters on, reads as the format writes.
void FormatAfterAnything(Face& face)
{
    struct Family
    {
        const char* name;
        std::vector<Setting> settings;
        double value;
        QString expected;
    };
    const QLocale arabic(QStringLiteral("ar_EG"));
    const Family families[] = {
        {"time", {{"timeFormat", "h:mm:ss"}}, 3725, "1:02:05"},
        {"12-hour time", {{"timeFormat", "h:mm AP"}}, 13 * 3600 + 5 * 60, "1:05 PM"},
        {"decimals", {{"decimals", 2}}, 1234.5, "1234.50"},
        {"grouping", {{"decimals", 1}, {"groupSeparatorShown", true}}, 1234567.5, "1,234,567.5"},
        {"compact", {{"notation", int(QorRolling::Compact)}, {"decimals", 1}}, 1234567, "1.2M"},
        {"data size",
         {{"notation", int(QorRolling::DataSizeIec)}, {"decimals", 2}},
         1572864,
         "1.50 MiB"},
        {"data size of 1000",
         {{"notation", int(QorRolling::DataSizeSI)}, {"decimals", 2}},
         999999,
         "1,000.00 kB"},
        {"base", {{"displayIntegerBase", 16}}, 255, "ff"},
        {"prefix and suffix", {{"prefix", "$"}, {"suffix", " km"}}, 42, "$42 km"},
        {"digit count", {{"digitCount", 5}}, 42, "00042"},
        {"locale digits",
         {{"locale", arabic}, {"decimals", 1}},
         1234.5,
         arabic.toString(1234.5, 'f', 1).remove(arabic.groupSeparator())},
    };
    const auto reset = [&face] {
        face.set("animated", false);
        for (const Setting& s : {Setting{"timeFormat", ""},
                                 {"notation", 0},
                                 {"displayIntegerBase", 10},
                                 {"decimals", 0},
                                 {"prefix", ""},
                                 {"suffix", ""},
                                 {"digitCount", 1},
                                 {"groupSeparatorShown", false},
                                 {"locale", QLocale(QStringLiteral("en_US"))}})
            face.set(s.property, s.value);
        face.set("value", 0);
        face.set("animated", true);
    };
    const auto settleText = [&face] {
        face.set("text", QStringLiteral("HELLO"));
        Clock->advance(241);
    };
    // What a frame reads as without its digits, so that a rolling number reads as its format.
    const auto skeleton = [](QString text) {
        return text
            .remove(QRegularExpression(QStringLiteral("[0-9a-f]|\\d"),
                                       QRegularExpression::UseUnicodePropertiesOption))
            .replace(QRegularExpression(QStringLiteral("[AP](?=M$)")), QStringLiteral("?"));
    };
    face.set("duration", 240);
    for (const Family& family : families) {
        const auto format = [&face, &family] {
            for (const Setting& s : family.settings)
                face.set(s.property, s.value);
        };
        const std::pair<const char*, std::function<void()>> befores[] = {
            {"nothing", format},
            {"a text, then the format",
             [&] {
                 settleText();
                 format();
             }},
            {"the format, then a text",
             [&] {
                 format();
                 settleText();
             }},
            {"another notation",
             [&] {
                 face.set("notation", int(QorRolling::Compact));
                 face.set("value", 7654321);
                 Clock->advance(241);
                 face.set("notation", 0);
                 format();
             }},
            {"another base",
             [&] {
                 face.set("displayIntegerBase", 2);
                 face.set("value", 5);
                 Clock->advance(241);
                 face.set("displayIntegerBase", 10);
                 format();
             }},
        };
        QImage expected;
        for (const auto& [before, show] : befores) {
            SCOPED_TRACE(testing::Message() << family.name << " after " << before);
            reset();
            show();
            face.set("value", family.value);
            for (int step = 1; step <= 24; ++step) {
                Clock->advance(10);
                if (step < 18) continue;
                const QString shown = face.get("shownText").toString();
                EXPECT_EQ(skeleton(shown), skeleton(family.expected)) << shown.toStdString();
            }
            Clock->advance(1);
            ASSERT_FALSE(face.get("animating").toBool());
            EXPECT_EQ(face.get("text").toString(), family.expected);
            EXPECT_EQ(face.get("shownText").toString(), family.expected);
            face.deliverFrame();
            if (expected.isNull()) expected = face.grab();
            EXPECT_LT(Difference(expected, face.grab()), 0.05) << "another picture";
        }
    }
}

// ---- The table, run against both faces --------------------------------------------------

struct Row
{
    const char* name;
    std::function<void(Face&)> run;
    bool shownFirst = true;
};

// row, run on a face that has joined a group of its own.
std::function<void(Face&)> Grouped(std::function<void(Face&)> row)
{
    return [row = std::move(row)](Face& face) {
        face.joinGroup();
        row(face);
    };
}

const Row Rows[] = {
    {"Defaults", Defaults},
    {"PropertiesNotifyOnce", PropertiesNotifyOnce},
    {"SetValueSignalsInOrder", SetValueSignalsInOrder},
    {"FormatChangeMidRoll", FormatChangeMidRoll},
    {"ValueRoundsToDecimals", ValueRoundsToDecimals},
    {"FormatsTakeEitherOrder", FormatsTakeEitherOrder},
    {"RefusesNaN", RefusesNaN},
    {"RefusesDecimals", RefusesDecimals},
    {"RefusesDigitCount", RefusesDigitCount},
    {"RefusesDuration", RefusesDuration},
    {"RefusesDirection", RefusesDirection},
    {"RefusesFace", RefusesFace},
    {"RefusesMotion", RefusesMotion},
    {"SeparateEasingsFollowUntilSet", SeparateEasingsFollowUntilSet},
    {"SpringSettles", SpringSettles},
    {"FadeOutlastsTheSpin", FadeOutlastsTheSpin},
    {"NotationsRewriteTheValue", NotationsRewriteTheValue},
    {"NotationsMidRoll", NotationsMidRoll},
    {"RefusesNotations", RefusesNotations},
    {"ReducedMotion", ReducedMotion},
    {"ReducedMotionMidRoll", ReducedMotionMidRoll},
    {"NotAnimated", NotAnimated},
    {"WidthFollowsTheRoll", WidthFollowsTheRoll},
    {"DigitsShareOneWidth", DigitsShareOneWidth},
    {"MirroredLeftAlignmentIsRight", MirroredLeftAlignmentIsRight},
    {"RightToLeftLinesAsQt", RightToLeftLinesAsQt},
    {"InterruptionContinuesFromThePicture", InterruptionContinuesFromThePicture},
    {"ChangesMidRollContinueFromThePicture", [](Face& f) { ContinuesFromThePicture(f, false); }},
    {"ChangesMidSpringContinueFromThePicture",
     [](Face& f) {
         f.set("motion", int(QorRolling::Spring));
         ContinuesFromThePicture(f, false);
     }},
    {"DrawsOncePerFrame", DrawsOncePerFrame},
    {"ValueBeforeFirstShowIsAtRest", ValueBeforeFirstShowIsAtRest, false},
    {"DeletedOnValueChanged",
     [](Face& f) { DeletedFromHandler(f, "valueChanged(double)", false); }},
    {"DeletedOnTextChanged", [](Face& f) { DeletedFromHandler(f, "textChanged(QString)", false); }},
    {"DeletedOnRollStart", [](Face& f) { DeletedFromHandler(f, "animatingChanged(bool)", true); }},
    {"DeletedOnRollEnd", [](Face& f) { DeletedFromHandler(f, "animatingChanged(bool)", false); }},
    {"NamedFaceStillTellsTheNumber", NamedFaceStillTellsTheNumber},
    // A group of one rolls as the face does alone, on the group's clock.
    {"GroupedSetValueSignalsInOrder", Grouped(SetValueSignalsInOrder)},
    {"GroupedInterruptionContinuesFromThePicture", Grouped(InterruptionContinuesFromThePicture)},
    {"GroupedReducedMotionMidRoll", Grouped(ReducedMotionMidRoll)},
    {"GroupedChangesMidRollContinueFromThePicture",
     [](Face& f) { ContinuesFromThePicture(f, true); }},
    {"GroupedDeletedOnRollEnd",
     Grouped([](Face& f) { DeletedFromHandler(f, "animatingChanged(bool)", false); })},
    {"TextRollsAlongTheList", TextRollsAlongTheList},
    {"TextIsDrawn", TextIsDrawn},
    {"CharactersChangeMidRoll", CharactersChangeMidRoll},
    {"RefusesCharacters", RefusesCharacters},
    {"WhatStaysStandsStill", WhatStaysStandsStill},
    {"FormatAfterAnything", FormatAfterAnything},
};

enum class Kind { Widget, Item };

// Every row holds for every look: a face draws differently, and behaves the same.
constexpr QorRolling::Face Looks[] = {QorRolling::Flat, QorRolling::Drum, QorRolling::SplitFlap,
                                      QorRolling::Segment};

class FaceBehaviour : public ::testing::TestWithParam<std::tuple<Kind, QorRolling::Face, size_t>>
{
protected:
    void TearDown() override { QorRollController::setReducedMotion(false); }
};

TEST_P(FaceBehaviour, Row)
{
    const auto [kind, look, index] = GetParam();
    std::unique_ptr<Face> face;
    if (kind == Kind::Widget)
        face = std::make_unique<WidgetFace>();
    else
        face = std::make_unique<ItemFace>();
    ASSERT_NE(face->object(), nullptr);
    const Row& row = Rows[index];
    if (look != QorRolling::Flat) {
        face->set("face", QVariant::fromValue(look));
        face->recorder->log.clear();
    }
    if (row.shownFirst) {
        face->show();
        face->recorder->log.clear();
    }
    row.run(*face);
}

INSTANTIATE_TEST_SUITE_P(Faces, FaceBehaviour,
                         ::testing::Combine(::testing::Values(Kind::Widget, Kind::Item),
                                            ::testing::ValuesIn(Looks),
                                            ::testing::Range(size_t(0), std::size(Rows))),
                         [](const ::testing::TestParamInfo<FaceBehaviour::ParamType>& info) {
                             const QorRolling::Face look = std::get<1>(info.param);
                             return std::string(std::get<0>(info.param) == Kind::Widget ? "Widget_"
                                                                                        : "Item_") +
                                    QMetaEnum::fromType<QorRolling::Face>().valueToKey(look) + "_" +
                                    Rows[std::get<2>(info.param)].name;
                         });

} // namespace
