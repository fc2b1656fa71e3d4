// A departures board in letters: each field a QorOdometer that shows a text on the SplitFlap
// face, its leaves turning forwards through the board's symbols as on a station's board.
//
//   qorwheel-departures-example              the board, a new departure every 2.4 s
//   qorwheel-departures-example --check      drives the board, exits 0 when every check holds
//   qorwheel-departures-example --record F   plays the changes once and writes them to F as an
//                                            animated PNG
#include <QorWheel/QorOdometer.h>

#include "SceneExample.h"

#include <QApplication>
#include <QFontDatabase>
#include <QGridLayout>
#include <QLabel>
#include <QTest>
#include <QTimer>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// What a board's flaps carry: a space (blank), the capitals, digits and a few signs. Ü is not
// on it: a board without that flap shows it faded in, not turned to.
const QString Flaps = QStringLiteral(" ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789:.-");

struct Departure
{
    const char* time;
    const char* destination;
    const char* platform;
    const char* remark;
};
constexpr int Rows = 3;
using Board = std::array<Departure, Rows>;

// Each scene: the first train leaves and the others move up, or a remark changes.
const std::array<Board, 4> Scenes = {{
    {{{"09:15", "LONDON", "4", "ON TIME"},
      {"09:40", "PARIS", "11", "ON TIME"},
      {"10:05", "BRUSSELS", "7", "ON TIME"}}},
    {{{"09:15", "LONDON", "4", "BOARDING"},
      {"09:40", "PARIS", "11", "DELAYED"},
      {"10:05", "BRUSSELS", "7", "ON TIME"}}},
    {{{"09:40", "PARIS", "11", "DELAYED"},
      {"10:05", "BRUSSELS", "7", "ON TIME"},
      {"10:20", "Z\u00DCRICH", "2", "ON TIME"}}},
    {{{"09:55", "PARIS", "12", "BOARDING"},
      {"10:05", "BRUSSELS", "7", "ON TIME"},
      {"10:20", "Z\u00DCRICH", "2", "ON TIME"}}},
}};
constexpr int SceneMs = 2400;

class Window : public QWidget
{
public:
    Window()
    {
        setWindowTitle(QStringLiteral("QorOdometer departures"));
        setAutoFillBackground(true);
        QPalette board = palette();
        board.setColor(QPalette::Window, QColor(0x16, 0x18, 0x1c));
        board.setColor(QPalette::WindowText, QColor(0xf2, 0xc9, 0x4c));
        setPalette(board);
        auto* grid = new QGridLayout(this);
        grid->setHorizontalSpacing(18);
        const char* headings[] = {"TIME", "DESTINATION", "PLAT", "REMARKS"};
        const int widths[] = {5, 9, 2, 8}; // flaps per field
        QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        font.setPixelSize(26);
        font.setBold(true);
        for (int column = 0; column < 4; ++column) {
            auto* heading = new QLabel(QString::fromLatin1(headings[column]), this);
            QPalette faint = heading->palette();
            faint.setColor(QPalette::WindowText, QColor(0x8a, 0x96, 0xa8));
            heading->setPalette(faint);
            grid->addWidget(heading, 0, column);
        }
        for (int row = 0; row < Rows; ++row)
            for (int column = 0; column < 4; ++column) {
                auto* field = new QorOdometer(this);
                field->setFont(font);
                field->setFace(QorOdometer::SplitFlap);
                field->setCharacters(Flaps);
                field->setDirection(QorOdometer::Up); // flaps only ever fall forwards
                field->setDuration(1600);
                field->setStagger(60); // the board's flaps start left to right
                field->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
                const QFontMetrics metrics(font);
                field->setMinimumWidth(metrics.horizontalAdvance(QLatin1Char('W')) *
                                       widths[column]);
                grid->addWidget(field, row + 1, column);
                fields.push_back(field);
            }
        grid->setColumnStretch(1, 1);
        play(0, false);
        resize(sizeHint());
        setMinimumSize(size());
    }

    // Shows scene i; without animation, at once.
    void play(std::size_t i, bool animated = true)
    {
        const Board& board = Scenes[i % Scenes.size()];
        for (int row = 0; row < Rows; ++row) {
            const Departure& d = board[row];
            const char* texts[] = {d.time, d.destination, d.platform, d.remark};
            for (int column = 0; column < 4; ++column) {
                QorOdometer* field = at(row, column);
                field->setAnimated(animated);
                field->setText(QString::fromUtf8(texts[column]));
            }
        }
    }

    QorOdometer* at(int row, int column) const { return fields[std::size_t(row * 4 + column)]; }
    bool resting() const
    {
        for (QorOdometer* field : fields)
            if (field->isAnimating()) return false;
        return true;
    }

    std::vector<QorOdometer*> fields;
};

using Example::Check;

int RunCheck(QApplication& app, Window& window)
{
    QTimer::singleShot(20000, &app, [] {
        std::printf("FAILED: timed out\n");
        std::exit(1);
    });
    Check(window.at(0, 1)->text() == QStringLiteral("LONDON"), "a destination in letters");
    Check(window.at(1, 0)->text() == QStringLiteral("09:40"), "a time as a text");

    // LONDON to PARIS: every place turns forwards along the flaps, and reads as one of them.
    window.play(2);
    QorOdometer* destination = window.at(0, 1);
    Check(destination->isAnimating(), "a new departure turns the flaps");
    bool onFlaps = true;
    QStringList seen;
    const bool settled = QTest::qWaitFor(
        [&] {
            const QString shown = destination->shownText();
            for (QChar c : shown)
                onFlaps = onFlaps && Flaps.contains(c);
            if (seen.isEmpty() || seen.back() != shown) seen << shown;
            return !destination->isAnimating();
        },
        5000);
    Check(settled, "the destination settles");
    Check(onFlaps, "mid-roll, every place shows a flap of the board");
    Check(seen.size() > 5, "the flaps pass through the symbols between");
    Check(destination->shownText() == QStringLiteral("PARIS"), "and settle on the destination");
    Check(QTest::qWaitFor([&] { return window.resting(); }, 5000), "the whole board settles");
    Check(window.at(2, 1)->text() == QStringLiteral("Z\u00DCRICH"),
          "a letter without a flap still shows, faded in");
    Check(window.at(0, 3)->text() == QStringLiteral("DELAYED"), "remarks change with the train");
    return Example::Verdict();
}

} // namespace

int main(int argc, char* argv[])
{
    return Example::Main<Window>(argc, argv, Scenes.size(), SceneMs, &RunCheck);
}
