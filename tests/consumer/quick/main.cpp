// Loads `import QorWheel` from the install and shows a number: 0 when it works, 1 if not. A QML
// program must not pay for the widgets: once the module is loaded, no widget library is mapped.
#include <QFile>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlExtensionPlugin>
#include <QQuickItem>

#include <cstdio>
#include <memory>

#ifdef QOR_QUICK_STATIC
Q_IMPORT_QML_PLUGIN(QorWheelPlugin)
#endif

namespace {

// The widget libraries among the files this process has mapped, one a line.
QByteArray mappedWidgetLibraries()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly)) return "/proc/self/maps cannot be read\n";
    QByteArray found;
    for (const QByteArray& line : maps.readAll().split('\n')) {
        const QByteArray file = line.mid(line.indexOf('/')) + '\n';
        const bool widgets = file.contains("libQt6Widgets") || file.contains("libQorWheel.so");
        // A library is mapped in several pieces; it is named once.
        if (widgets && !found.contains(file)) found += file;
    }
    return found;
}

} // namespace

int main(int argc, char* argv[])
{
    QGuiApplication app(argc, argv);
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral(QML_DIR));
    QQmlComponent component(&engine);
    component.setData("import QorWheel\nOdometer { decimals: 2; prefix: \"$\"; value: 19.99 }",
                      QUrl());
    std::unique_ptr<QObject> odometer(component.create());
    if (!odometer) {
        std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
        return 1;
    }
    const QByteArray widgets = mappedWidgetLibraries();
    if (!widgets.isEmpty()) {
        std::fprintf(stderr, "quick consumer: the QML module loaded the widgets:\n%s",
                     widgets.constData());
        return 1;
    }
    const QString text = odometer->property("text").toString();
    std::printf("quick consumer: %s\n", qPrintable(text));
    return text == QStringLiteral("$19.99") ? 0 : 1;
}
