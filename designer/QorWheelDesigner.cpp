/*
 * Provides the Qt Designer plugin: the collection builds one factory per control kind from an
 * entry holding its class, header, help texts, default XML and a creation function. Designer asks
 * each factory for this data, an icon and new widgets. initialize records whether a Designer core
 * is present, and while one is, widgets are constructed inside a TDesigningScope. The icon is
 * drawn once from a sample control and kept.
 */
#include "QorWheelDesigner.h"

#include <QorWheel/Classes.h>
#include <QorWheel/QorFloatWheel.h>
#include <QorWheel/QorOdometer.h>
#include <QorWheel/QorRoller.h>
#include <QorWheel/QorWheelControl.h>

#include <QPainter>
#include <QPixmap>

namespace {

// Qt Designer asks for the default object name and geometry here; the size fits the digits of
// a new control of each kind.
QString DomXml(const QString& Class, const QString& Name, int Width, int Height)
{
    // %1 appears twice, as display name and class; arg(Class, Name) fills %1 and %2, then the two
    // numbers fill %3 and %4. For example, DomXml("TQorRoller", "qorRoller", 20, 20) gives a 20 by
    // 20 widget named qorRoller at the origin.
    return QStringLiteral(R"(<ui language="c++" displayname="%1">
 <widget class="%1" name="%2">
  <property name="geometry">
   <rect><x>0</x><y>0</y><width>%3</width><height>%4</height></rect>
  </property>
 </widget>
</ui>
)")
        .arg(Class, Name)
        .arg(Width)
        .arg(Height);
}

// The control's own picture, showing a value, fitted into a square.
QIcon IconOf(QWidget* Control)
{
    // The control is never shown, so it is sized to its hint first; grab then renders it at that
    // size.
    Control->resize(Control->sizeHint());
    const QPixmap shot = Control->grab();
    QPixmap square(32, 32);
    square.fill(Qt::transparent);
    // KeepAspectRatio keeps the shape: a 50 by 24 shot becomes 32 by 15 and is drawn at y = (32 -
    // 15) / 2 = 8.
    const QPixmap fitted =
        shot.scaled(square.size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QPainter painter(&square);
    painter.drawPixmap((square.width() - fitted.width()) / 2,
                       (square.height() - fitted.height()) / 2, fitted);
    // Painting is ended before the pixmap is turned into an icon.
    painter.end();
    return QIcon(square);
}

} // namespace

void TQorWidgetFactory::initialize(QDesignerFormEditorInterface* Core)
{
    // Only the first call counts; any later call, whatever its Core, changes nothing.
    if (FInitialized) return;
    FInitialized = true;
    // A null core leaves FDesigning false, and createWidget then builds ordinary controls.
    FDesigning = Core != nullptr;
}

QWidget* TQorWidgetFactory::createWidget(QWidget* Parent)
{
    if (!FDesigning) return FEntry.Create(Parent);
    // Born designing: the constructors then never register with the timing thread.
    TDesigningScope designing;
    // The scope lasts until createWidget returns, so it covers the whole constructor.
    return FEntry.Create(Parent);
}

QIcon TQorWidgetFactory::icon() const
{
    // The picture is kept in the mutable FIcon, so the sample is built only on the first call that
    // finds FIcon null.
    if (!FIcon.isNull()) return FIcon;
    TDesigningScope designing; // a picture, not a control that should ever animate
    // The sample has no parent and is owned here; it is destroyed on return, still inside the
    // designing scope.
    const std::unique_ptr<QWidget> sample(FEntry.Create(nullptr));
    // Only the first cast that matches applies, so each kind gets exactly one sample value.
    if (auto* roller = qobject_cast<TQorRoller*>(sample.get()))
        roller->SetValue(7);
    else if (auto* odometer = qobject_cast<QorOdometer*>(sample.get())) {
        // With animation off, the value is drawn at once and not mid-roll.
        odometer->setAnimated(false);
        odometer->setValue(42);
    } else if (auto* decimal = qobject_cast<TQorFloatWheel*>(sample.get())) {
        decimal->SetDigits(1);
        decimal->SetValue(3.14L);
    } else if (auto* wheel = qobject_cast<TQorWheel*>(sample.get())) {
        wheel->SetDigits(2);
        wheel->SetValue(42);
    }
    FIcon = IconOf(sample.get());
    return FIcon;
}

TQorWheelDesignerPlugin::TQorWheelDesignerPlugin(QObject* Parent) : QObject(Parent)
{
    // Designer lists the four kinds in this order; each Create lambda is what createWidget and
    // icon call to make a control.
    FFactories.push_back(std::make_unique<TQorWidgetFactory>(TQorWidgetEntry{
        QStringLiteral("TQorRoller"), QStringLiteral("<QorWheel/QorRoller.h>"),
        QStringLiteral("A rolling digit"),
        QStringLiteral("A single digit, 0 to 9 (or 0 to 15 for hexadecimal: set max to 15), "
                       "that rolls into place when its value changes. The user turns it with "
                       "a click on its upper or lower third, the arrow keys or the mouse wheel."),
        DomXml(QStringLiteral("TQorRoller"), QStringLiteral("qorRoller"), 20, 20),
        [](QWidget* Parent) { return new TQorRoller(Parent); }}));
    FFactories.push_back(std::make_unique<TQorWidgetFactory>(TQorWidgetEntry{
        QStringLiteral("TQorWheel"), QStringLiteral("<QorWheel/QorWheelControl.h>"),
        QStringLiteral("An odometer counter"),
        QStringLiteral("A non-negative integer shown on a row of rolling digits, in a flat, "
                       "sunken or raised frame; spinStyle chooses whether it jumps, counts "
                       "through every number, or lets each digit roll by itself."),
        DomXml(QStringLiteral("TQorWheel"), QStringLiteral("qorWheel"), 50, 24),
        [](QWidget* Parent) { return new TQorWheel(Parent); }}));
    FFactories.push_back(std::make_unique<TQorWidgetFactory>(TQorWidgetEntry{
        QStringLiteral("TQorFloatWheel"), QStringLiteral("<QorWheel/QorFloatWheel.h>"),
        QStringLiteral("A decimal odometer counter"),
        QStringLiteral("A non-negative decimal number on rolling digits, its decimal places "
                       "in their own colour and font (decimalColor, decimalFont)."),
        DomXml(QStringLiteral("TQorFloatWheel"), QStringLiteral("qorFloatWheel"), 70, 24),
        [](QWidget* Parent) { return new TQorFloatWheel(Parent); }}));
    FFactories.push_back(std::make_unique<TQorWidgetFactory>(TQorWidgetEntry{
        QStringLiteral("QorOdometer"), QStringLiteral("<QorWheel/QorOdometer.h>"),
        QStringLiteral("A rolling number"),
        QStringLiteral("A number that rolls into place when its value changes, formatted with "
                       "the widget's locale (decimals, prefix, suffix, group separators), in its "
                       "own font and palette; it rolls up, down or the shortest way, or counts "
                       "through every number between."),
        DomXml(QStringLiteral("QorOdometer"), QStringLiteral("odometer"), 80, 28),
        [](QWidget* Parent) { return new QorOdometer(Parent); }}));
}

TQorWheelDesignerPlugin::~TQorWheelDesignerPlugin() = default;

// The list holds plain pointers; the plugin keeps ownership through FFactories, so the factories
// live as long as the plugin.
QList<QDesignerCustomWidgetInterface*> TQorWheelDesignerPlugin::customWidgets() const
{
    QList<QDesignerCustomWidgetInterface*> result;
    for (const auto& factory : FFactories)
        result.append(factory.get());
    return result;
}
