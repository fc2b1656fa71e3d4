// What every example's --check shares, widgets and QML alike: a report line per check, and ways
// to watch an odometer (a QorOdometer or an Odometer item, through their properties) mid-roll.
#pragma once

#include <QColor>
#include <QCoreApplication>
#include <QImage>
#include <QObject>
#include <QPalette>
#include <QSize>
#include <QString>
#include <QTest>
#include <QTimer>
#include <QVariant>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <utility>
#include <vector>

namespace Example {

inline int Failures = 0;

// Says whether what holds, and counts it if not.
inline void Check(bool holds, const char* what)
{
    std::printf("%s: %s\n", holds ? "ok" : "FAILED", what);
    Failures += holds ? 0 : 1;
}

// The checks' verdict as an exit code.
inline int Verdict()
{
    std::printf("%s\n", Failures == 0 ? "all checks hold" : "some checks failed");
    return Failures == 0 ? 0 : 1;
}

// A check that hangs fails instead, after 20 s.
inline void FailAfterDeadline(QCoreApplication& app)
{
    QTimer::singleShot(20000, &app, [] {
        std::printf("FAILED: timed out\n");
        std::exit(1);
    });
}

// A screen of odometers as a check sees it, on widgets or in QML: each reading by its object
// name, scene i played, whether all rest, and the pixels of one reading.
struct Screen
{
    std::function<QObject*(const char* name)> reading;
    std::function<void(std::size_t i)> play;
    std::function<bool()> resting;
    std::function<QImage(QObject* reading)> grab;

    QString text(const char* name) const { return reading(name)->property("text").toString(); }
    bool settles() const { return QTest::qWaitFor(resting, 5000); }
};

using Seen = std::vector<std::pair<double, QString>>;

// Reads what each odometer shows at every turn of the event loop until all have settled;
// nothing if they never do.
inline std::vector<Seen> WatchAll(const std::vector<const QObject*>& odometers)
{
    std::vector<Seen> seen(odometers.size());
    const bool settled = QTest::qWaitFor(
        [&] {
            bool resting = true;
            for (std::size_t i = 0; i < odometers.size(); ++i) {
                seen[i].emplace_back(odometers[i]->property("shownValue").toDouble(),
                                     odometers[i]->property("shownText").toString());
                resting = resting && !odometers[i]->property("animating").toBool();
            }
            return resting;
        },
        5000);
    if (!settled) seen.assign(odometers.size(), {});
    return seen;
}

inline Seen Watch(const QObject* odometer)
{
    return WatchAll({odometer}).front();
}

inline bool All(const Seen& seen, const std::function<bool(double)>& holds)
{
    for (const auto& shown : seen)
        if (!holds(shown.first)) return false;
    return true;
}

inline bool Saw(const Seen& seen, const QString& wanted)
{
    for (const auto& shown : seen)
        if (shown.second == wanted) return true;
    return false;
}

// How many pixels of image lie within tolerance of colour, in each channel.
inline int PixelsNear(const QImage& image, QColor colour, int tolerance = 24)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            count += std::abs(qRed(p) - colour.red()) <= tolerance &&
                     std::abs(qGreen(p) - colour.green()) <= tolerance &&
                     std::abs(qBlue(p) - colour.blue()) <= tolerance;
        }
    return count;
}

// The width that reading asks of its layout: a widget's size hint, an item's implicit width.
inline int NaturalWidth(const QObject* reading)
{
    const QVariant implicit = reading->property("implicitWidth");
    return implicit.isValid() ? qRound(implicit.toDouble())
                              : reading->property("sizeHint").toSize().width();
}

// The colour of reading's digits: an item's colour, a widget's window text.
inline QColor InkColour(const QObject* reading)
{
    const QVariant colour = reading->property("color");
    return colour.isValid()
               ? colour.value<QColor>()
               : reading->property("palette").value<QPalette>().color(QPalette::WindowText);
}

// Whether image holds ink: pixels far in grey from its top left pixel, the background.
inline bool Inked(const QImage& image)
{
    const int background = qGray(image.pixel(0, 0));
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (std::abs(qGray(image.pixel(x, y)) - background) > 100) return true;
    return false;
}

} // namespace Example
