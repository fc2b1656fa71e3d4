// Runs the QML test cases of the Odometer on a clock that they move themselves (testClock).
#include "TestClock.h"

#include <QtQml/QQmlContext>
#include <QtQml/QQmlEngine>
#include <QtQml/QQmlExtensionPlugin>
#include <QtQuickTest/quicktest.h>

#ifdef QOR_QUICK_STATIC
Q_IMPORT_QML_PLUGIN(QorWheelPlugin)
#endif

class Setup : public QObject
{
    Q_OBJECT
public Q_SLOTS:
    // Before any window: Qt Quick keeps the clock that is installed first.
    void applicationAvailable() { m_clock.run(); }
    void qmlEngineAvailable(QQmlEngine* engine)
    {
        engine->addImportPath(QStringLiteral(QOR_QML_DIR));
        engine->rootContext()->setContextProperty(QStringLiteral("testClock"), &m_clock);
    }
    void cleanupTestCase() { m_clock.stopRunning(); }

private:
    TestClock m_clock;
};

QUICK_TEST_MAIN_WITH_SETUP(odometer, Setup)

#include "QuickTestMain.moc"
