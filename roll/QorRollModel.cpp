// The roll model: formatting through the locale, and each position's path from the screen at
// the start of a roll to the new text.
#include <QorWheel/QorRollModel.h>

#include <QtCore/QStringView>
#include <QtCore/QVarLengthArray>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>
#include <tuple>

namespace {

// Counts and wheel positions need more than a double's 53 bits to stay exact past 2^53.
using Real = long double;
static_assert(std::numeric_limits<Real>::digits >= 64, "long double must hold 64 bits");

// A double's integer part has at most 309 digits; with the decimals, the places of a count.
constexpr int MaxPlaces = 309 + QorNumberFormat::MaxDecimals + 1;

const std::array<Real, MaxPlaces + 1>& powersOfTen()
{
    static const auto powers = [] {
        std::array<Real, MaxPlaces + 1> p{};
        p[0] = 1;
        for (int k = 1; k <= MaxPlaces; ++k)
            p[k] = p[k - 1] * 10;
        return p;
    }();
    return powers;
}

enum class Part { Prefix, Sign, Integer, Point, Fraction, Suffix };

// A position keyed by its role, so that the digits that stay keep their key when the text
// around them grows or shrinks. Integer places count from the right: digit place p ranks
// -(2p+1), a group separator with k digits to its right ranks -2k; fraction places count from
// the point; the other parts from their own start.
struct Key
{
    Part part = Part::Prefix;
    int rank = 0;
    int minor = 0;

    bool isDigit() const { return part == Part::Fraction || (part == Part::Integer && rank % 2); }
    int integerPlace() const { return (-rank - 1) / 2; }
    int separatorPlaces() const { return -rank / 2; }

    friend bool operator<(const Key& a, const Key& b)
    {
        return std::tie(a.part, a.rank, a.minor) < std::tie(b.part, b.rank, b.minor);
    }
};

// One position as it stands at a moment.
struct Cell
{
    Key key;
    char32_t glyph = 0; // of a non-digit
    Real pos = 0;       // of a digit: its wheel, where n shows digit n mod 10
    bool down = false;  // a digit moving downwards, drawn with a negative roll
    qreal width = 1;
    qreal opacity = 1;
};

// One position from the screen at the start (absent: entering) to the target (absent: leaving).
struct Path
{
    Key key;
    Cell from;
    Cell to;
    // Counting: the start's difference from the counter's own picture, faded out over the roll.
    Real posOffset = 0;
    qreal widthOffset = 0;
    qreal opacityOffset = 0;
};

// A counter's wheels, one per place: on the stack for any number a screen shows, so that a frame
// allocates nothing.
using Wheels = QVarLengthArray<Real, 48>;

qreal clamp01(qreal v)
{
    return std::clamp<qreal>(v, 0, 1);
}

// Held in 0..1 before it narrows, as a count can be far beyond a double's range.
qreal unit(Real v)
{
    return static_cast<qreal>(std::clamp<Real>(v, 0, 1));
}

qreal sanitizedProgress(qreal progress)
{
    return std::isnan(progress) ? 1 : std::clamp<qreal>(progress, -1, 2);
}

int clampedDecimals(const QorNumberFormat& format)
{
    return std::clamp(format.decimals, 0, QorNumberFormat::MaxDecimals);
}

int clampedDigitCount(const QorNumberFormat& format)
{
    return std::clamp(format.digitCount, 1, QorNumberFormat::MaxDigitCount);
}

char32_t zeroDigit(const QLocale& locale)
{
    const QString zero = locale.zeroDigit();
    return zero.isEmpty() ? U'0' : zero.toUcs4().value(0, U'0');
}

// Integer digits padded to count with the locale's zero, grouped as the locale groups a number
// of that many digits (some locales group four digits and five differently).
QString padded(const QString& integer, int count, const QLocale& locale, char32_t zero)
{
    const QList<uint> digits = integer.toUcs4();
    const auto isDigit = [zero](uint c) { return c >= zero && c <= zero + 9; };
    const qsizetype have = std::count_if(digits.begin(), digits.end(), isDigit);
    if (have >= count) return integer;
    // A number with count digits, written by the locale, shows where its separators go.
    const QList<uint> pattern =
        locale.toString(5 * static_cast<double>(powersOfTen()[count - 1]), 'f', 0).toUcs4();
    std::u32string out(pattern.begin(), pattern.end());
    qsizetype from = digits.size();
    for (std::size_t i = out.size(); i-- > 0;) {
        if (!isDigit(out[i])) continue;
        while (from > 0 && !isDigit(digits[from - 1]))
            --from;
        out[i] = from > 0 ? digits[--from] : zero;
    }
    return QString::fromStdU32String(out);
}

// The value in units of its last shown place, as the text rounds it.
Real countOf(double value, int decimals)
{
    if (!std::isfinite(value)) return 0;
    QString digits = QLocale::c().toString(std::fabs(value), 'f', decimals);
    digits.remove(QLatin1Char('.'));
    const Real magnitude = std::strtold(digits.toLatin1().constData(), nullptr);
    return std::signbit(value) ? -magnitude : magnitude;
}

void appendCells(QVector<Cell>& cells, QStringView part, Part role)
{
    int index = 0;
    for (char32_t c : part.toUcs4()) {
        Cell cell;
        cell.key = {role, index++, 0};
        cell.glyph = c;
        cells.append(cell);
    }
}

// The positions of a text at rest, in reading order.
QVector<Cell> cellsOf(const QorNumberText& text, char32_t zero)
{
    QVector<Cell> cells;
    appendCells(cells, text.prefix, Part::Prefix);
    appendCells(cells, text.sign, Part::Sign);

    const QList<uint> integer = text.integer.toUcs4();
    QVector<Cell> reversed;
    int places = 0;
    int runStart = 0; // where the current run of separator characters begins in reversed
    for (qsizetype i = integer.size(); i-- > 0;) {
        Cell cell;
        const char32_t c = integer[i];
        if (c >= zero && c <= zero + 9) {
            cell.key = {Part::Integer, -(2 * places + 1), 0};
            cell.pos = c - zero;
            ++places;
            runStart = reversed.size() + 1;
        } else {
            cell.key = {Part::Integer, -2 * places, 0};
            cell.glyph = c;
        }
        reversed.append(cell);
        // Separator characters count from the left of their run.
        for (qsizetype j = runStart; j < reversed.size(); ++j)
            reversed[j].key.minor = static_cast<int>(reversed.size() - 1 - j);
    }
    std::reverse(reversed.begin(), reversed.end());
    cells += reversed;

    appendCells(cells, text.point, Part::Point);
    int place = 0;
    for (char32_t c : QStringView(text.fraction).toUcs4()) {
        Cell cell;
        cell.key = {Part::Fraction, ++place, 0};
        cell.pos = c - zero;
        cells.append(cell);
    }
    appendCells(cells, text.suffix, Part::Suffix);
    return cells;
}

// The whole turn that brings a wheel at pos to show digit, in the given direction.
Real aim(Real pos, int digit, QorRoll::Direction direction)
{
    const auto steps = [](int from, int to) {
        return static_cast<Real>(((to - from) % 10 + 10) % 10);
    };
    const Real up = std::ceil(pos);
    const Real upTarget = up + steps(static_cast<int>(std::fmod(up, Real(10))), digit);
    const Real down = std::floor(pos);
    const Real downTarget = down - steps(digit, static_cast<int>(std::fmod(down, Real(10))));
    switch (direction) {
    case QorRoll::Direction::Down:
        return downTarget;
    case QorRoll::Direction::Shortest:
        return upTarget - pos <= pos - downTarget ? upTarget : downTarget;
    default:
        return upTarget;
    }
}

// The wheel position reduced to 0..10, where a start of a roll keeps it small.
Real normalized(Real pos)
{
    const Real r = std::fmod(pos, Real(10));
    return r < 0 ? r + 10 : r;
}

// The difference a - b of two wheel positions, the short way round.
Real wheelDifference(Real a, Real b)
{
    Real d = std::fmod(a - b, Real(10));
    if (d > 5)
        d -= 10;
    else if (d <= -5)
        d += 10;
    return d;
}

} // namespace

bool operator==(const QorNumberFormat& a, const QorNumberFormat& b)
{
    return a.locale == b.locale && a.decimals == b.decimals && a.digitCount == b.digitCount &&
           a.groupSeparatorShown == b.groupSeparatorShown && a.prefix == b.prefix &&
           a.suffix == b.suffix;
}

QorNumberText QorNumberText::format(double value, const QorNumberFormat& format)
{
    QorNumberText text;
    if (!std::isfinite(value)) return text;
    const int decimals = clampedDecimals(format);
    // As QDoubleSpinBox: the locale's own options, with the separators left out unless shown.
    QLocale locale = format.locale;
    if (!format.groupSeparatorShown)
        locale.setNumberOptions(locale.numberOptions() | QLocale::OmitGroupSeparator);
    const QString digits = locale.toString(std::fabs(value), 'f', decimals);
    const QString point = locale.decimalPoint();
    const qsizetype at = decimals > 0 ? digits.lastIndexOf(point) : -1;
    const char32_t zero = zeroDigit(locale);

    text.prefix = format.prefix;
    text.integer =
        padded(at < 0 ? digits : digits.left(at), clampedDigitCount(format), locale, zero);
    if (at >= 0) {
        text.point = point;
        text.fraction = digits.mid(at + point.size());
    }
    text.suffix = format.suffix;
    // -0, and a negative value that rounds to zero, show no sign.
    const auto nonZero = [zero](char32_t c) { return c > zero && c <= zero + 9; };
    const QList<uint> shown = (text.integer + text.fraction).toUcs4();
    if (std::signbit(value) && std::any_of(shown.begin(), shown.end(), nonZero))
        text.sign = locale.negativeSign();
    return text;
}

struct QorRoll::Data
{
    QorNumberFormat format;
    QorNumberText text;
    double value = 0;
    bool counting = false;
    int decimals = 0;
    int digitCount = 1;
    char32_t zero = U'0';
    Real countFrom = 0; // the count shown at the start, in units of the last shown place
    Real countTo = 0;
    QVector<Cell> target; // the text at rest
    QVector<Path> paths;  // empty at rest
    int places = 0;       // count places that counting turns

    // Calls shown(cell) for each position shown at t, in reading order, building no list.
    template <typename Shown> void forEachCellAt(qreal t, Shown&& shown) const;
    QVector<Cell> cellsAt(qreal t) const;
    Real countAt(qreal t) const;
    void addCountingOffsets();

private:
    void turnCounter(Real count, Wheels& wheels) const;
    qreal counterWidth(const Key& key, const Path& path, Real count, const Wheels& wheels) const;
    Real counterPos(const Key& key, const Wheels& wheels) const;
};

Real QorRoll::Data::countAt(qreal t) const
{
    if (paths.isEmpty() || t == 1) return countTo;
    if (!counting) t = clamp01(t);
    Real count = (1 - t) * countFrom + t * countTo;
    // Past an end the counter only nudges on by half a step: a full one could need a place that
    // neither end has, or a sign.
    if (t > 1)
        count = countTo + std::clamp<Real>(count - countTo, -0.5, 0.5);
    else if (t < 0)
        count = countFrom + std::clamp<Real>(count - countFrom, -0.5, 0.5);
    if (!std::signbit(countFrom) && !std::signbit(countTo))
        count = std::max<Real>(count, 0);
    else if (countFrom <= 0 && countTo <= 0)
        count = std::min<Real>(count, 0);
    return count;
}

// The wheels of a mechanical counter showing count: the last place turns with the count, each
// place to its left only while all the places to its right pass from 9 to 0.
void QorRoll::Data::turnCounter(Real count, Wheels& wheels) const
{
    const auto& p10 = powersOfTen();
    const Real magnitude = std::fabs(count);
    const Real whole = std::floor(magnitude);
    const Real carry = magnitude - whole;
    wheels.resize(places);
    bool ninesBelow = true;
    for (int k = 0; k < places; ++k) {
        const Real turned = std::floor(whole / p10[k]);
        wheels[k] = turned + (ninesBelow ? carry : 0);
        ninesBelow = ninesBelow && std::fmod(turned, Real(10)) == 9;
    }
}

Real QorRoll::Data::counterPos(const Key& key, const Wheels& wheels) const
{
    const int place =
        key.part == Part::Fraction ? decimals - key.rank : decimals + key.integerPlace();
    return place >= 0 && place < wheels.size() ? wheels[place] : 0;
}

qreal QorRoll::Data::counterWidth(const Key& key, const Path& path, Real count,
                                  const Wheels& wheels) const
{
    if (key.part == Part::Sign) return unit(-count);
    if (key.part != Part::Integer) return path.to.width;
    // Leading places, and the separators to their right, come in as their digit rolls in.
    const int place = key.isDigit() ? key.integerPlace() : key.separatorPlaces();
    if (place < digitCount) return 1;
    return unit(counterPos({Part::Integer, -(2 * place + 1), 0}, wheels));
}

void QorRoll::Data::addCountingOffsets()
{
    Wheels wheels;
    turnCounter(countFrom, wheels);
    for (Path& path : paths) {
        const qreal width = counterWidth(path.key, path, countFrom, wheels);
        path.widthOffset = path.from.width - width;
        path.opacityOffset = path.from.opacity - width;
        if (path.key.isDigit() && path.from.width > 0)
            path.posOffset = wheelDifference(path.from.pos, counterPos(path.key, wheels));
    }
}

template <typename Shown> void QorRoll::Data::forEachCellAt(qreal t, Shown&& shown) const
{
    if (paths.isEmpty() || t == 1) {
        for (const Cell& cell : target)
            shown(cell);
        return;
    }
    if (t == 0) {
        for (const Path& path : paths)
            if (path.from.width > 0 || path.from.opacity > 0) shown(path.from);
        return;
    }
    const Real count = countAt(t);
    Wheels wheels;
    if (counting) turnCounter(count, wheels);
    const Real rest = 1 - static_cast<Real>(t);
    for (const Path& path : paths) {
        Cell cell = path.to;
        cell.glyph = t < 0.5 ? path.from.glyph : path.to.glyph;
        if (counting) {
            const qreal width = counterWidth(path.key, path, count, wheels);
            cell.width = clamp01(width + path.widthOffset * (1 - t));
            cell.opacity = clamp01(width + path.opacityOffset * (1 - t));
            if (path.key.isDigit()) {
                cell.pos = counterPos(path.key, wheels) + path.posOffset * rest;
                cell.down = (countTo - countFrom) * (count < 0 ? -1 : 1) < 0;
            }
        } else {
            cell.width = clamp01((1 - t) * path.from.width + t * path.to.width);
            cell.opacity = clamp01((1 - t) * path.from.opacity + t * path.to.opacity);
            cell.pos = rest * path.from.pos + static_cast<Real>(t) * path.to.pos;
            cell.down = path.to.pos < path.from.pos;
        }
        if (cell.width > 0 || cell.opacity > 0) shown(cell);
    }
}

QVector<Cell> QorRoll::Data::cellsAt(qreal t) const
{
    if (paths.isEmpty() || t == 1) return target; // shared, not copied
    QVector<Cell> cells;
    cells.reserve(paths.size());
    forEachCellAt(t, [&cells](const Cell& cell) { cells.append(cell); });
    return cells;
}

QorRoll::QorRoll() : d(std::make_shared<Data>())
{
}

QorRoll::QorRoll(std::shared_ptr<const Data> data) : d(std::move(data))
{
}

QorRoll QorRoll::settled(double value, const QorNumberFormat& format)
{
    auto data = std::make_shared<Data>();
    data->format = format;
    data->decimals = clampedDecimals(format);
    data->digitCount = clampedDigitCount(format);
    data->zero = zeroDigit(format.locale);
    if (std::isfinite(value)) {
        data->value = value;
        data->text = QorNumberText::format(value, format);
        data->target = cellsOf(data->text, data->zero);
        data->countFrom = data->countTo = countOf(value, data->decimals);
    }
    return QorRoll(std::move(data));
}

QorRoll QorRoll::rollTo(double value, qreal progressNow, const Options& options) const
{
    const bool nothing = d->text.toString().isEmpty();
    const qreal now = sanitizedProgress(progressNow);
    const QVector<Cell> start = d->cellsAt(now);

    auto data = std::make_shared<Data>();
    data->format = d->format;
    data->decimals = d->decimals;
    data->digitCount = d->digitCount;
    data->zero = d->zero;
    data->counting = options.counting;
    data->countFrom = d->countAt(now);
    if (std::isfinite(value)) {
        data->value = value;
        data->text = QorNumberText::format(value, d->format);
        data->target = cellsOf(data->text, data->zero);
        data->countTo = countOf(value, data->decimals);
    } else { // on to this roll's target, which may be nothing
        data->value = d->value;
        data->text = d->text;
        data->target = d->target;
        data->countTo = d->countTo;
    }
    value = data->value;

    Direction direction = options.direction;
    if (direction == Direction::Auto)
        direction = nothing || value >= d->value ? Direction::Up : Direction::Down;

    // Both lists are in key order: walk them together.
    auto from = start.cbegin();
    auto to = data->target.cbegin();
    while (from != start.cend() || to != data->target.cend()) {
        Path path;
        const bool takeFrom =
            to == data->target.cend() || (from != start.cend() && !(to->key < from->key));
        const bool takeTo =
            from == start.cend() || (to != data->target.cend() && !(from->key < to->key));
        path.key = takeTo ? to->key : from->key;
        if (takeFrom) {
            path.from = *from++;
            path.from.pos = normalized(path.from.pos);
        } else {
            path.from = *to;
            path.from.width = path.from.opacity = 0;
            path.from.pos = 0;
        }
        if (takeTo) {
            path.to = *to++;
        } else {
            path.to = path.from;
            path.to.width = path.to.opacity = 0;
            path.to.pos = 0;
        }
        if (path.key.isDigit()) {
            path.to.pos = aim(path.from.pos, static_cast<int>(path.to.pos), direction);
            path.to.down = false;
        }
        data->paths.append(path);
    }

    int places = 0;
    for (const Path& path : data->paths)
        if (path.key.isDigit())
            places = std::max(places, path.key.part == Part::Fraction
                                          ? data->decimals - path.key.rank + 1
                                          : data->decimals + path.key.integerPlace() + 1);
    data->places = places;
    if (data->counting) data->addCountingOffsets();
    return QorRoll(std::move(data));
}

QorRoll QorRoll::reformatted(const QorNumberFormat& format) const
{
    const bool nothing = d->text.toString().isEmpty();
    return settled(nothing ? std::numeric_limits<double>::quiet_NaN() : d->value, format);
}

QVector<QorRollColumn> QorRoll::frame(qreal progress) const
{
    QVector<QorRollColumn> columns;
    frame(progress, columns);
    return columns;
}

void QorRoll::frame(qreal progress, QVector<QorRollColumn>& columns) const
{
    columns.clear(); // keeps the capacity of a list that no one else shares
    d->forEachCellAt(sanitizedProgress(progress), [this, &columns](const Cell& cell) {
        char32_t glyph = cell.glyph;
        char32_t incoming = cell.glyph;
        qreal roll = 0;
        if (cell.key.isDigit()) {
            Real whole = cell.down ? std::ceil(cell.pos) : std::floor(cell.pos);
            roll = static_cast<qreal>(cell.pos - whole);
            if (std::fabs(roll) >= 1) { // rounded up to a whole turn on the way to a double
                whole += cell.down ? -1 : 1;
                roll = 0;
            }
            const int digit = static_cast<int>(normalized(whole));
            glyph = d->zero + digit;
            incoming = roll == 0 ? glyph : d->zero + (digit + (cell.down ? 9 : 1)) % 10;
        }
        QorRollColumn column;
        column.roll = roll;
        column.width = cell.width;
        column.opacity = cell.opacity;
        column.fraction = cell.key.part == Part::Fraction;
        column.affix = cell.key.part == Part::Prefix || cell.key.part == Part::Suffix;
        if (QChar::requiresSurrogates(glyph)) {
            column.glyph = QChar(QChar::highSurrogate(glyph));
            column.incoming = QChar(QChar::highSurrogate(incoming));
            columns.append(column);
            column.glyph = QChar(QChar::lowSurrogate(glyph));
            column.incoming = QChar(QChar::lowSurrogate(incoming));
        } else {
            column.glyph = QChar(glyph);
            column.incoming = QChar(incoming);
        }
        columns.append(column);
    });
}

bool QorRoll::keepsWidth() const
{
    // A count that crosses zero takes its leading places out and back in on the way.
    if (d->counting && std::signbit(d->countFrom) != std::signbit(d->countTo)) return false;
    return std::all_of(d->paths.cbegin(), d->paths.cend(),
                       [](const Path& path) { return path.from.width == 1 && path.to.width == 1; });
}

double QorRoll::value() const
{
    return d->value;
}

const QorNumberText& QorRoll::text() const
{
    return d->text;
}

const QorNumberFormat& QorRoll::format() const
{
    return d->format;
}
