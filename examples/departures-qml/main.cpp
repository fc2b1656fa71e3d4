// The departures board in QML: Departures.qml in a QQuickWidget, played through its boards as
// the widget examples are.
//
//   qorwheel-departures-qml-example              the board, a new departure every 2.4 s
//   qorwheel-departures-qml-example --check      drives the board, exits 0 when every check holds
//   qorwheel-departures-qml-example --record F   plays the changes once and writes them to F as an
//                                                animated PNG
#include "SceneExample.h"

#include <QApplication>
#include <QQmlEngine>
#include <QQmlExtensionPlugin>
#include <QQuickItem>
#include <QQuickWidget>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <cstdio>
#include <cstdlib>

#ifdef QOR_QUICK_STATIC
// In a static build the QorWheel QML module is linked in, and its plugin must be imported here for
// Departures.qml to find it.
Q_IMPORT_QML_PLUGIN(QorWheelPlugin)
#endif

namespace {

// Passed to Example::Main with SceneMs; play sends the index on to the QML root's scene property
// as an int.
constexpr std::size_t Scenes = 4; // as many as Departures.qml has
constexpr int SceneMs = 2400;
// Three rows of four fields, named field0 to field11 by row * 4 + column.
constexpr int Fields = 12;
// During a roll, the check requires every shown character to be one of these. Ü is not among them.
const QString Flaps = QStringLiteral(" ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789:.-");

class Window : public QWidget
{
public:
    Window()
    {
        setWindowTitle(QStringLiteral("Odometer departures"));
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        view = new QQuickWidget(this);
        // Added before setSource so that the QML import of the module resolves from the build's
        // QML directory.
        view->engine()->addImportPath(QStringLiteral(QOR_QML_DIR));
        view->setResizeMode(QQuickWidget::SizeViewToRootObject);
        view->setSource(QUrl(QStringLiteral("qrc:/Departures/Departures.qml")));
        layout->addWidget(view);
        // On a failed load rootObject stays null; play and RunCheck test for that instead of
        // crashing.
        if (!view->rootObject()) std::fprintf(stderr, "Departures.qml did not load\n");
        // The first board is shown at once, without a roll.
        play(0, false);
    }

    // Shows board i; without animation, at once.
    void play(std::size_t i, bool animated = true)
    {
        if (!view->rootObject()) return;
        // Set before scene, so that the flag is already in place when the scene changes.
        view->rootObject()->setProperty("animated", animated);
        view->rootObject()->setProperty("scene", int(i));
    }

    // A Repeater's delegates are the grid's items, not its QObject children: walk the items.
    QQuickItem* field(int row, int column) const
    {
        // For example, row 2, column 1 looks for "field9".
        const QString name = QStringLiteral("field%1").arg(row * 4 + column);
        // Breadth first from the root; a null root is skipped, and the result is nullptr.
        QList<QQuickItem*> items{view->rootObject()};
        while (!items.isEmpty()) {
            QQuickItem* item = items.takeFirst();
            if (!item) continue;
            if (item->objectName() == name) return item;
            items += item->childItems();
        }
        return nullptr;
    }
    bool resting() const
    {
        for (int i = 0; i < Fields; ++i)
            if (field(i / 4, i % 4)->property("animating").toBool()) return false;
        return true;
    }

    QQuickWidget* view;
};

using Example::Check;

QString TextOf(QQuickItem* item, const char* property = "text")
{
    // A missing item reads as an empty string, so the check fails instead of dereferencing null.
    return item ? item->property(property).toString() : QString();
}

int RunCheck(QApplication& app, Window& window)
{
    // If a wait hangs, the process exits with 1 after 20 s.
    QTimer::singleShot(20000, &app, [] {
        std::printf("FAILED: timed out\n");
        std::exit(1);
    });
    Check(window.field(0, 0) != nullptr, "the board loads with its fields");
    // The checks below dereference fields, so they stop here when the board is absent.
    if (!window.field(0, 0)) return Example::Verdict();
    Check(TextOf(window.field(0, 1)) == QStringLiteral("LONDON"), "a destination in letters");
    Check(TextOf(window.field(1, 0)) == QStringLiteral("09:40"), "a time as a text");

    // From board 0 to board 2, field (0, 1) goes from LONDON to PARIS.
    window.play(2);
    QQuickItem* destination = window.field(0, 1);
    // Read before the event loop runs again, so the roll must start within play itself.
    Check(destination->property("animating").toBool(), "a new departure turns the flaps");
    bool onFlaps = true;
    QStringList seen;
    const bool settled = QTest::qWaitFor(
        [&] {
            const QString shown = TextOf(destination, "shownText");
            for (QChar c : shown)
                onFlaps = onFlaps && Flaps.contains(c);
            // A reading is recorded only when it differs from the previous one, so a size above 5
            // means at least six distinct readings.
            if (seen.isEmpty() || seen.back() != shown) seen << shown;
            return !destination->property("animating").toBool();
        },
        5000);
    Check(settled, "the destination settles");
    Check(onFlaps, "mid-roll, every place shows a flap of the board");
    Check(seen.size() > 5, "the flaps pass through the symbols between");
    Check(TextOf(destination, "shownText") == QStringLiteral("PARIS"),
          "and settle on the destination");
    // The destination may settle while other fields still turn.
    Check(QTest::qWaitFor([&] { return window.resting(); }, 5000), "the whole board settles");
    Check(TextOf(window.field(2, 1)) == QStringLiteral("Z\u00DCRICH"),
          "a letter without a flap still shows, faded in");
    return Example::Verdict();
}

} // namespace

int main(int argc, char* argv[])
{
    return Example::Main<Window>(argc, argv, Scenes, SceneMs, &RunCheck);
}
