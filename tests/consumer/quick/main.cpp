// Loads `import QorWheel` from the install and shows a number: 0 when it works, 1 if not.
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
    const QString text = odometer->property("text").toString();
    std::printf("quick consumer: %s\n", qPrintable(text));
    return text == QStringLiteral("$19.99") ? 0 : 1;
}
