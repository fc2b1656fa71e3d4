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
#include <optional>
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

// Gone: what a roll of another kind left on screen, fading out before what comes in.
// Run: a text shaped as a whole, its characters ranked by the text so that another run fades.
enum class Part { Gone, Prefix, Sign, Integer, Point, Fraction, Unit, Suffix, Text, Run };

// A position keyed by its role, so that the digits that stay keep their key when the text
// around them grows or shrinks. Integer places count from the right: digit place p ranks
// -(2p+1), a group separator with k digits to its right ranks -2k; fraction places count from
// the point; the other parts from their own start. A text's characters rank from the left, minor
// 0 on the list and the code point + 1 off it, so that another character off it fades. A unit's
// character that stands on a reel (a compact unit, the A or P of a marker) has minor 1.
struct Key
{
    Part part = Part::Prefix;
    int rank = 0;
    int minor = 0;

    bool isDigit() const
    {
        return part == Part::Fraction || (part == Part::Integer && rank % 2) ||
               (part == Part::Text && minor == 0) || (part == Part::Unit && minor == 1);
    }
    int integerPlace() const { return (-rank - 1) / 2; }
    int separatorPlaces() const { return -rank / 2; }

    friend bool operator<(const Key& a, const Key& b)
    {
        return std::tie(a.part, a.rank, a.minor) < std::tie(b.part, b.rank, b.minor);
    }
};

// A place as drawn: glyph, turned roll lines towards incoming.
struct Turn
{
    char32_t glyph = 0;
    char32_t incoming = 0;
    qreal roll = 0;
};

// The column within the unit of a key on the unit's reel, -1 for any other.
int unitColumnOf(const Key& key)
{
    return key.part == Part::Unit ? key.rank : -1;
}

// One position as it stands at a moment.
struct Cell
{
    Key key;
    char32_t glyph = 0; // of a non-digit
    Real pos = 0;       // of a digit: its wheel, where n shows symbol n mod radix of its reel
    int radix = 10;     // of a digit: how many symbols its reel holds
    bool down = false;  // a digit moving downwards, drawn with a negative roll
    qreal width = 1;
    qreal opacity = 1;
    Turn held; // of a digit that leaves mid-turn: drawn as it stood, while glyph is its reading
    QorRollColumn::Run run = QorRollColumn::NoRun; // kept as the cell leaves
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

// A time format read into its fields, from the largest unit to the smallest.
struct TimeField
{
    int unit = 0;   // 0 hours, 1 minutes, 2 seconds, 3 milliseconds
    int width = 0;  // letters given: the digits at least
    QString before; // the literal between this field and the one to its left
};

struct TimeLayout
{
    QVarLengthArray<TimeField, 4> fields; // empty: not a time format
    QString marker;                       // "AM" or "am" for a 12-hour time; empty for 24 hours
    QString markerBefore;                 // the literal between the last field and the marker
    bool twelveHour() const { return !marker.isEmpty(); }
    bool hasMilliseconds() const { return !fields.isEmpty() && fields.back().unit == 3; }
    // seconds in steps of the last place, and back; exact for whole milliseconds.
    Real stepsOf(Real seconds) const
    {
        constexpr Real units[] = {3600, 60, 1};
        return fields.back().unit == 3 ? seconds * 1000 : seconds / units[fields.back().unit];
    }
    Real secondsOf(Real steps) const
    {
        constexpr Real units[] = {3600, 60, 1};
        return fields.back().unit == 3 ? steps / 1000 : steps * units[fields.back().unit];
    }
};

TimeLayout readTimeLayout(QStringView format)
{
    TimeLayout layout;
    QString literal;
    static constexpr char16_t letters[] = u"hmsz";
    for (qsizetype i = 0; i < format.size();) {
        const QChar c = format[i];
        const int unit = static_cast<int>(QStringView(letters, 4).indexOf(c));
        if (c == u'A' || c == u'a') {
            // An AM/PM marker, as QTime::toString reads "AP" or "A": last, after hours first.
            const QChar p = c == u'A' ? u'P' : u'p';
            const qsizetype end = i + 1 + (i + 1 < format.size() && format[i + 1] == p);
            if (end != format.size() || layout.fields.isEmpty() || layout.fields.front().unit != 0)
                return {};
            layout.marker = c == u'A' ? QStringLiteral("AM") : QStringLiteral("am");
            layout.markerBefore = literal;
            return layout;
        }
        if (unit < 0) {
            if (c.isLetterOrNumber()) return {};
            literal += c;
            ++i;
            continue;
        }
        qsizetype end = i;
        while (end < format.size() && format[end] == c)
            ++end;
        const int width = static_cast<int>(end - i);
        const bool first = layout.fields.isEmpty();
        // Fields follow each other from the largest unit down, none skipped, between literals.
        if (first ? !literal.isEmpty()
                  : (unit != layout.fields.back().unit + 1 || literal.isEmpty()))
            return {};
        const bool fits = unit == 3 ? width == 3 && !first : width == 2 || (first && width == 1);
        if (!fits) return {};
        layout.fields.append({unit, width, literal});
        literal.clear();
        i = end;
    }
    if (!literal.isEmpty()) layout.fields.clear();
    return layout;
}

// The layout of format, read once: starting a roll asks for it a dozen times, and a format
// seldom changes.
TimeLayout timeLayoutOf(QStringView format)
{
    if (format.isEmpty()) return {};
    thread_local QString read;
    thread_local TimeLayout layout;
    if (format != read) {
        layout = readTimeLayout(format);
        read = format.toString();
    }
    return layout;
}

// Each place's reel: how many symbols it holds and which they are.
struct Reels
{
    char32_t zero = U'0';
    int base = 10;                    // of the places that fixed does not name
    bool ascii = false;               // 0-9 then a-z, as QString::number writes a base
    QVarLengthArray<quint8, 8> fixed; // radices from the last shown place leftwards
    int leading = 1;                  // integer places always shown
    bool wraps = false;               // the first place wraps round its reel too
    // A time of day's hours roll on a reel of 24 (of 12: 12, 1 .. 11) at this place; the tens
    // beside it turn with them, only where their digit changes. -1: no such hours.
    int hourPlace = -1;
    bool text = false;         // a text's: symbols are its one reel, and nothing else rolls
    QVector<char32_t> symbols; // a text's list of characters
    bool twelveHour = false;
    QVarLengthArray<char32_t, 8> units; // the unit's reel: compact units, or A and P
    // A data size's units as the locale writes them after the number, bytes first: the unit is
    // one reel of them, each of its characters a column of that reel.
    QVector<std::u32string> unitTexts;

    int radix(int place) const { return place < fixed.size() ? fixed[place] : base; }
    int digitOf(char32_t c) const
    {
        if (text) return static_cast<int>(symbols.indexOf(c));
        if (!ascii) return c >= zero && c <= zero + 9 ? static_cast<int>(c - zero) : -1;
        int digit = -1;
        if (c >= U'0' && c <= U'9')
            digit = static_cast<int>(c - U'0');
        else if (c >= U'a' && c <= U'z')
            digit = static_cast<int>(c - U'a') + 10;
        return digit < base ? digit : -1;
    }
    char32_t symbol(int digit) const
    {
        if (text) return symbols.isEmpty() ? char32_t(0) : symbols[digit % symbols.size()];
        if (!ascii) return zero + digit % 10; // the hours' reel holds 0-9 twice, then 0-3
        return digit < 10 ? U'0' + digit : U'a' + (digit - 10);
    }
    // The symbol at digit of a reel of radix symbols; of the unit's reel at its character
    // column where that is 0 or more: 0 where a shorter data size unit has no character there.
    char32_t symbol(int digit, int radix, int column) const
    {
        if (column >= 0 && !unitTexts.isEmpty()) {
            if (digit < 0 || digit >= unitTexts.size()) return 0;
            const std::u32string& unit = unitTexts[digit];
            return std::size_t(column) < unit.size() ? unit[std::size_t(column)] : char32_t(0);
        }
        if (column >= 0) return digit < units.size() ? units[digit] : U' ';
        // Only a 12-hour clock's hours have a reel of 12 in base 10: 12, 1 .. 11.
        if (twelveHour && radix == 12) return zero + (digit == 0 ? 2 : digit % 10);
        return symbol(digit);
    }
};

// The notation a format is written in: the standard one for a time or a base other than 10.
QorRolling::Notation notationOf(const QorNumberFormat& format)
{
    if (!format.timeFormat.isEmpty() || format.integerBase != 10) return QorRolling::Standard;
    return format.notation;
}

// Whether the shown value wraps: a wrapping plain number or time, and every 12-hour time.
bool wrapsOf(const QorNumberFormat& format)
{
    if (!format.timeFormat.isEmpty())
        return format.wrapping || timeLayoutOf(format.timeFormat).twelveHour();
    return format.wrapping && notationOf(format) == QorRolling::Standard;
}

qreal sanitizedProgress(qreal progress)
{
    return std::isnan(progress) ? 1 : std::clamp<qreal>(progress, -1, 2);
}

QorRoll::Progress sanitizedProgress(const QorRoll::Progress& progress)
{
    return {sanitizedProgress(progress.spin), sanitizedProgress(progress.fade),
            sanitizedProgress(progress.width)};
}

bool atEnd(const QorRoll::Progress& p)
{
    return p.spin == 1 && p.fade == 1 && p.width == 1;
}

int clampedBase(const QorNumberFormat& format)
{
    return std::clamp(format.integerBase, QorNumberFormat::MinIntegerBase,
                      QorNumberFormat::MaxIntegerBase);
}

// The places after the point: the milliseconds of a time, none in a base other than 10.
int clampedDecimals(const QorNumberFormat& format)
{
    if (!format.timeFormat.isEmpty())
        return timeLayoutOf(format.timeFormat).hasMilliseconds() ? 3 : 0;
    if (clampedBase(format) != 10) return 0;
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

QLocale::DataSizeFormats dataSizeFormatOf(QorRolling::Notation notation)
{
    switch (notation) {
    case QorRolling::DataSizeTraditional:
        return QLocale::DataSizeTraditionalFormat;
    case QorRolling::DataSizeSI:
        return QLocale::DataSizeSIFormat;
    default:
        return QLocale::DataSizeIecFormat;
    }
}

// Where the number of a data size that the locale wrote ends and its unit begins: after the
// last of its digits, from zero on.
std::size_t unitStart(const std::u32string& written, char32_t zero)
{
    std::size_t end = written.size();
    while (end > 0 && (written[end - 1] < zero || written[end - 1] > zero + 9))
        --end;
    return end;
}

// The units of a data size notation as the locale writes them after a number, each with what
// stands before it: bytes, then one for each power of the notation's base that a qint64 holds.
QVector<std::u32string> dataSizeUnitsOf(const QLocale& locale, QorRolling::Notation notation)
{
    // Read once: every reel of a data size asks for them, and a format seldom changes.
    thread_local bool read = false;
    thread_local QLocale readLocale;
    thread_local QorRolling::Notation readNotation = QorRolling::Standard;
    thread_local QVector<std::u32string> units;
    if (read && locale == readLocale && notation == readNotation) return units;
    const char32_t zero = zeroDigit(locale);
    const qint64 base = notation == QorRolling::DataSizeSI ? 1000 : 1024;
    units.clear();
    qint64 bytes = 0;
    for (int power = 0; power <= 6; ++power) {
        const std::u32string written =
            locale.formattedDataSize(bytes, 0, dataSizeFormatOf(notation)).toStdU32String();
        units.append(written.substr(unitStart(written, zero)));
        // The next unit's first count; none past exbibytes, which would overflow.
        if (power < 6) bytes = power == 0 ? base : bytes * base;
    }
    read = true;
    readLocale = locale;
    readNotation = notation;
    return units;
}

Reels reelsOf(const QorNumberFormat& format)
{
    Reels reels;
    reels.zero = zeroDigit(format.locale);
    reels.leading = clampedDigitCount(format);
    const TimeLayout time = timeLayoutOf(format.timeFormat);
    if (!time.fields.isEmpty()) {
        reels.leading = time.fields.front().width;
        for (qsizetype i = time.fields.size(); i-- > 1;) {
            const bool sixty = time.fields[i].unit != 3;
            for (int place = 0; place < 3 - sixty; ++place)
                reels.fixed.append(sixty && place == 1 ? 6 : 10);
            if (time.fields[i].unit != 3) reels.leading += 2;
        }
        reels.wraps = wrapsOf(format);
        reels.twelveHour = time.twelveHour();
        if (reels.twelveHour)
            reels.units = {time.marker[0].unicode(), time.marker[0] == u'A' ? U'P' : U'p'};
        if (reels.wraps && time.fields.front().unit == 0) {
            reels.hourPlace = static_cast<int>(reels.fixed.size());
            reels.fixed.append(reels.twelveHour ? 12 : 24);
            reels.fixed.append(reels.twelveHour ? 2 : 3);
        } else if (reels.wraps) {
            reels.fixed.append(10);
            reels.fixed.append(6);
        }
        return reels;
    }
    reels.base = clampedBase(format);
    reels.ascii = reels.base != 10;
    reels.wraps = wrapsOf(format);
    if (notationOf(format) >= QorRolling::DataSizeIec)
        reels.unitTexts = dataSizeUnitsOf(format.locale, format.notation);
    if (notationOf(format) == QorRolling::Compact) {
        const QStringList units = QorNumberFormat::isUnitList(format.compactUnits)
                                      ? format.compactUnits
                                      : QorNumberFormat().compactUnits;
        for (const QString& unit : units)
            reels.units.append(unit.toUcs4().value(0));
    }
    return reels;
}

// The count at which a wrapping display comes round to zero; 0 for one that never wraps.
Real modulusOf(const QorNumberFormat& format)
{
    if (!wrapsOf(format)) return 0;
    if (!format.timeFormat.isEmpty()) { // a day, an hour or a minute
        const Reels reels = reelsOf(format);
        Real modulus = reels.twelveHour ? 2 : 1; // a morning and an afternoon
        for (int place = 0; place < reels.fixed.size(); ++place)
            if (place != reels.hourPlace + 1 || reels.hourPlace < 0) modulus *= reels.fixed[place];
        return modulus;
    }
    return std::pow(Real(clampedBase(format)), clampedDigitCount(format) + clampedDecimals(format));
}

// count's digits, without sign, in the locale's digits of reels, from the first place of the
// left, at least width of them.
QString digitsOf(Real count, int radix, int width, const Reels& reels)
{
    std::u32string out;
    Real n = std::floor(std::fabs(count));
    do {
        out += reels.symbol(static_cast<int>(std::fmod(n, Real(radix))));
        n = std::floor(n / radix);
    } while (n >= 1 || static_cast<int>(out.size()) < width);
    std::reverse(out.begin(), out.end());
    return QString::fromStdU32String(out);
}

// A count of the last place of a time written as its fields.
void writeTime(Real count, const TimeLayout& layout, const Reels& reels, QorNumberText& text)
{
    Real n = std::floor(std::fabs(count));
    QString integer;
    for (qsizetype i = layout.fields.size(); i-- > 0;) {
        const TimeField& field = layout.fields[i];
        QString digits;
        if (i == 0 && layout.twelveHour()) {
            const int hour = static_cast<int>(std::fmod(n, Real(24)));
            digits = digitsOf(hour % 12 == 0 ? 12 : hour % 12, 10, field.width, reels);
            text.unit = layout.markerBefore + QChar(char16_t(reels.units[hour >= 12])) +
                        layout.marker.back();
        } else if (i == 0) {
            digits = digitsOf(n, 10, field.width, reels);
        } else {
            const int radix = field.unit == 3 ? 1000 : 60;
            digits = digitsOf(std::fmod(n, Real(radix)), 10, field.width, reels);
            n = std::floor(n / radix);
        }
        if (field.unit == 3) {
            text.fraction = digits;
            text.point = field.before;
        } else {
            integer.prepend(field.before + digits);
        }
    }
    text.integer = integer;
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

Real countOf(double value, const QorNumberFormat& format)
{
    const TimeLayout time = timeLayoutOf(format.timeFormat);
    if (time.fields.isEmpty()) return countOf(value, clampedDecimals(format));
    if (!std::isfinite(value)) return 0;
    const Real magnitude = std::round(time.stepsOf(std::fabs(static_cast<Real>(value))));
    return std::signbit(value) ? -magnitude : magnitude;
}

void appendCells(QVector<Cell>& cells, QStringView part, Part role)
{
    int index = 0;
    for (char32_t c : part.toUcs4()) {
        Cell cell;
        cell.key = {role, index++, 0};
        cell.glyph = c;
        cell.run = role == Part::Prefix   ? QorRollColumn::PrefixRun
                   : role == Part::Suffix ? QorRollColumn::SuffixRun
                                          : QorRollColumn::NoRun;
        cells.append(cell);
    }
}

// The positions of a text at rest, in reading order.
QVector<Cell> cellsOf(const QorNumberText& text, const Reels& reels, int decimals)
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
        if (const int digit = reels.digitOf(c); digit >= 0) {
            cell.key = {Part::Integer, -(2 * places + 1), 0};
            cell.pos = digit;
            cell.radix = reels.radix(decimals + places);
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
    if (reels.hourPlace >= 0) { // the hours' reel of 24 stands at the whole hour
        Cell* units = nullptr;
        const Cell* tens = nullptr;
        for (Cell& cell : reversed) {
            if (!cell.key.isDigit()) continue;
            const int place = decimals + cell.key.integerPlace();
            if (place == reels.hourPlace) units = &cell;
            if (place == reels.hourPlace + 1) tens = &cell;
        }
        if (units && tens) units->pos += 10 * tens->pos;
        if (units && reels.twelveHour) units->pos = std::fmod(units->pos, Real(12)); // 12 is 0
    }
    std::reverse(reversed.begin(), reversed.end());
    cells += reversed;

    appendCells(cells, text.point, Part::Point);
    int place = 0;
    for (char32_t c : QStringView(text.fraction).toUcs4()) {
        Cell cell;
        cell.key = {Part::Fraction, ++place, 0};
        cell.pos = std::max(reels.digitOf(c), 0);
        cell.radix = reels.radix(decimals - place);
        cells.append(cell);
    }
    const qsizetype unitCells = cells.size();
    appendCells(cells, text.unit, Part::Unit);
    // A data size's unit is one place: each of its characters stands on the reel of units, so
    // that KiB turns to MiB where it stands, as a compact unit turns from K to M.
    if (const auto at =
            std::find(reels.unitTexts.begin(), reels.unitTexts.end(), text.unit.toStdU32String());
        at != reels.unitTexts.end())
        for (qsizetype i = unitCells; i < cells.size(); ++i) {
            cells[i].key.minor = 1;
            cells[i].pos = static_cast<int>(at - reels.unitTexts.begin());
            cells[i].radix = static_cast<int>(reels.unitTexts.size());
        }
    // The unit's first character that its reel holds rolls on it.
    for (qsizetype i = unitCells; i < cells.size() && reels.unitTexts.isEmpty(); ++i) {
        const auto* at = std::find(reels.units.begin(), reels.units.end(), cells[i].glyph);
        if (at == reels.units.end()) continue;
        cells[i].key.minor = 1;
        cells[i].pos = static_cast<int>(at - reels.units.begin());
        cells[i].radix = static_cast<int>(reels.units.size());
        break;
    }
    appendCells(cells, text.suffix, Part::Suffix);
    return cells;
}

// A text's positions at rest, in reading order.
QVector<Cell> textCellsOf(const QString& text, const Reels& reels)
{
    QVector<Cell> cells;
    int index = 0;
    if (QorRoll::isShaped(text)) {
        const int run = static_cast<int>(qHash(text, 0) & 0x7fffffff);
        for (char32_t c : text.toUcs4()) {
            Cell cell;
            cell.key = {Part::Run, run, index++};
            cell.glyph = c;
            cell.run = QorRollColumn::TextRun;
            cells.append(cell);
        }
        return cells;
    }
    for (char32_t c : text.toUcs4()) {
        Cell cell;
        const int symbol = reels.digitOf(c);
        cell.key = {Part::Text, index++, symbol >= 0 ? 0 : static_cast<int>(c) + 1};
        cell.glyph = c;
        cell.pos = std::max(symbol, 0);
        cell.radix = std::max(1, static_cast<int>(reels.symbols.size()));
        cells.append(cell);
    }
    return cells;
}

// The whole turn that brings a wheel of radix symbols at pos to show digit, in the given
// direction.
Real aim(Real pos, int digit, int radix, QorRoll::Direction direction)
{
    const auto steps = [radix](int from, int to) {
        return static_cast<Real>(((to - from) % radix + radix) % radix);
    };
    const Real up = std::ceil(pos);
    const Real upTarget = up + steps(static_cast<int>(std::fmod(up, Real(radix))), digit);
    const Real down = std::floor(pos);
    const Real downTarget = down - steps(digit, static_cast<int>(std::fmod(down, Real(radix))));
    switch (direction) {
    case QorRoll::Direction::Down:
        return downTarget;
    case QorRoll::Direction::Shortest:
        return upTarget - pos <= pos - downTarget ? upTarget : downTarget;
    default:
        return upTarget;
    }
}

// The wheel position reduced to 0..radix, where a start of a roll keeps it small.
Real normalized(Real pos, int radix)
{
    const Real r = std::fmod(pos, Real(radix));
    return r < 0 ? r + radix : r;
}

// The difference a - b of two wheel positions of radix symbols, the short way round.
Real wheelDifference(Real a, Real b, int radix)
{
    Real d = std::fmod(a - b, Real(radix));
    if (d > Real(radix) / 2)
        d -= radix;
    else if (d <= -Real(radix) / 2)
        d += radix;
    return d;
}

// A whole number scaled to a unit: count in units of its last place, with decimals places after
// the point, and unit the index of the unit (0: none).
struct Scaled
{
    Real count = 0;
    int decimals = 0;
    int unit = 0;
};

// magnitude in compact notation: the first unit under which it rounds below 1000.
Scaled compacted(Real magnitude, int decimals, int unitCount)
{
    Scaled scaled;
    for (int unit = 0;; ++unit) {
        const int places = unit == 0 ? 0 : decimals;
        // Scaled by a power of ten in one step: 999950 / 10^2 is 9999.5 exactly, as it rounds.
        const int shift = 3 * unit - places;
        const Real count =
            shift >= 0 ? magnitude / powersOfTen()[shift] : magnitude * powersOfTen()[-shift];
        scaled = {std::round(count), places, unit};
        if (unit == unitCount || scaled.count < 1000 * powersOfTen()[places]) return scaled;
    }
}

// The integer and the fraction of a number written by the locale, from digits in that order
// (its digits, a group separator, one point).
void splitNumber(const std::u32string& number, const QLocale& locale, QorNumberText& text)
{
    const std::u32string point = locale.decimalPoint().toStdU32String();
    const std::size_t at = number.find(point);
    text.integer = QString::fromStdU32String(number.substr(0, at));
    if (at == std::u32string::npos) return;
    text.point = locale.decimalPoint();
    text.fraction = QString::fromStdU32String(number.substr(at + point.size()));
}

// value written in a compact or a data size notation.
QorNumberText scaledText(double value, const QorNumberFormat& format, const Reels& reels)
{
    QorNumberText text;
    QLocale locale = format.locale;
    if (!format.groupSeparatorShown)
        locale.setNumberOptions(locale.numberOptions() | QLocale::OmitGroupSeparator);
    const Real magnitude = std::round(std::fabs(static_cast<Real>(value)));
    const QorRolling::Notation notation = notationOf(format);
    if (notation == QorRolling::Compact) {
        const Scaled scaled =
            compacted(magnitude, clampedDecimals(format), static_cast<int>(reels.units.size()));
        const Real ten = powersOfTen()[scaled.decimals];
        // fmod is exact where a division rounds: past 2^64 the fraction still has its places.
        const Real whole = (scaled.count - std::fmod(scaled.count, ten)) / ten;
        text.integer = padded(locale.toString(static_cast<double>(whole), 'f', 0),
                              clampedDigitCount(format), locale, reels.zero);
        if (scaled.decimals > 0) {
            text.point = locale.decimalPoint();
            text.fraction = digitsOf(std::fmod(scaled.count, ten), 10, scaled.decimals, reels);
        }
        if (scaled.unit > 0) text.unit = QString::fromUcs4(&reels.units[scaled.unit - 1], 1);
        if (std::signbit(value) && scaled.count > 0) text.sign = locale.negativeSign();
    } else {
        // Qt's text, with the locale's own separators as Qt writes them (and shown where the
        // locale leaves them out but the format asks for them): the number is split off to roll.
        QLocale sizes = format.locale;
        if (format.groupSeparatorShown)
            sizes.setNumberOptions(sizes.numberOptions() & ~QLocale::OmitGroupSeparator);
        const auto bytes = static_cast<qint64>(
            std::min<Real>(magnitude, static_cast<Real>(QorNumberFormat::maxDataSize())));
        const std::u32string written =
            sizes.formattedDataSize(bytes, clampedDecimals(format), dataSizeFormatOf(notation))
                .toStdU32String();
        const std::size_t end = unitStart(written, reels.zero);
        splitNumber(written.substr(0, end), sizes, text);
        text.integer = padded(text.integer, clampedDigitCount(format), sizes, reels.zero);
        text.unit = QString::fromStdU32String(written.substr(end));
        if (std::signbit(value) && bytes > 0) text.sign = locale.negativeSign();
    }
    text.prefix = format.prefix;
    text.suffix = format.suffix;
    return text;
}

} // namespace

bool operator==(const QorNumberFormat& a, const QorNumberFormat& b)
{
    return a.locale == b.locale && a.decimals == b.decimals && a.digitCount == b.digitCount &&
           a.groupSeparatorShown == b.groupSeparatorShown && a.prefix == b.prefix &&
           a.suffix == b.suffix && a.integerBase == b.integerBase && a.timeFormat == b.timeFormat &&
           a.wrapping == b.wrapping && a.symbols == b.symbols && a.listSymbols == b.listSymbols &&
           a.notation == b.notation && a.compactUnits == b.compactUnits &&
           a.shapedTexts == b.shapedTexts;
}

bool QorNumberFormat::isUnitList(const QStringList& units)
{
    QList<uint> seen;
    for (const QString& unit : units) {
        const QList<uint> symbols = unit.toUcs4();
        if (symbols.size() != 1 || QChar::isDigit(symbols[0]) || seen.contains(symbols[0]))
            return false;
        seen.append(symbols[0]);
    }
    return !seen.isEmpty();
}

double QorNumberFormat::maxDataSize()
{
    return 9223372036854774784.0; // the largest double below 2^63
}

bool QorNumberFormat::isTimeFormat(const QString& format)
{
    return !timeLayoutOf(format).fields.isEmpty();
}

double QorNumberFormat::shown(double value) const
{
    if (!std::isfinite(value)) return value;
    if (notationOf(*this) != QorRolling::Standard) {
        const double whole = std::round(value);
        return whole == 0 ? 0 : whole; // no -0
    }
    const TimeLayout time = timeLayoutOf(timeFormat);
    if (!time.fields.isEmpty()) {
        Real count = countOf(value, *this);
        if (const Real modulus = modulusOf(*this); modulus > 0) {
            count = std::fmod(count, modulus);
            if (count < 0) count += modulus;
            count = std::fabs(count); // no -0
        }
        return static_cast<double>(time.secondsOf(count));
    }
    double rounded = QByteArray::number(value, 'f', clampedDecimals(*this)).toDouble();
    if (wrapping) {
        const double m = std::pow(double(clampedBase(*this)), clampedDigitCount(*this));
        rounded = std::fmod(rounded, m);
        if (rounded < 0) rounded += m;
        if (rounded >= m || rounded == 0) rounded = 0; // -0 and a wrap that rounds up
    }
    return rounded;
}

QorNumberText QorNumberText::format(double value, const QorNumberFormat& format)
{
    QorNumberText text;
    if (!std::isfinite(value)) return text;
    if (wrapsOf(format)) value = format.shown(value);
    const int decimals = clampedDecimals(format);
    const Reels reels = reelsOf(format);
    if (notationOf(format) != QorRolling::Standard) return scaledText(value, format, reels);
    const TimeLayout time = timeLayoutOf(format.timeFormat);
    if (!time.fields.isEmpty() || reels.ascii) {
        // Written place by place: neither a time nor a base has the locale's groups.
        const Real count = countOf(value, format);
        text.prefix = format.prefix;
        if (time.fields.isEmpty())
            text.integer = digitsOf(count, reels.base, reels.leading, reels);
        else
            writeTime(count, time, reels, text);
        if (count < 0) text.sign = format.locale.negativeSign();
        text.suffix = format.suffix;
        return text;
    }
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
    // How the next number is written where it differs from format: withFormat()'s.
    std::shared_ptr<const QorNumberFormat> next;
    QorNumberText text;
    double value = 0;
    bool counting = false;
    bool isText = false;
    QString characters; // of a text roll
    int decimals = 0;
    int digitCount = 1;
    Reels reels;
    QVector<Real> weights; // of each count place: the product of the radices to its right
    Real countFrom = 0;    // the count shown at the start, in units of the last shown place
    Real countTo = 0;
    QVector<Cell> target; // the text at rest
    QVector<Path> paths;  // empty at rest
    int places = 0;       // count places that counting turns

    // Calls shown(cell) for each position shown at p (sanitized), in reading order, building
    // no list.
    template <typename Shown> void forEachCellAt(const Progress& p, Shown&& shown) const;
    template <typename Shown> void forEachCellAt(qreal t, Shown&& shown) const
    {
        forEachCellAt(Progress{t, t, t}, shown);
    }
    // As forEachCellAt(), each place spinning at its own progress under stagger; its fade and
    // width follow its spin, or whole's where given.
    template <typename Shown>
    void forEachCellAt(qreal time, const Stagger& stagger, const Progress* whole,
                       Shown&& shown) const;
    QVector<Cell> cellsAt(const Progress& p) const;
    // The columns that draw cell, added to columns.
    void appendColumns(const Cell& cell, QVector<QorRollColumn>& columns) const;
    // The place that paces key under a stagger: -1 for the sign, the point and the affixes.
    int placeOf(const Key& key) const;
    qreal staggerStep(const Stagger& stagger) const;
    qreal progressOf(int place, qreal time, qreal step, const QEasingCurve& easing) const;
    // A roll to value from start, the cells on screen, and countNow, the count they show.
    QorRoll rollFrom(const QVector<Cell>& start, Real countNow, double value,
                     const Options& options) const;
    // A roll to value from the cells on screen at timeNow under stagger.
    QorRoll rollFrom(qreal timeNow, const Stagger& stagger, const Progress* whole, double value,
                     const Options& options) const;
    // A text roll to text along characters from start, the cells on screen.
    QorRoll rollFrom(const QVector<Cell>& start, const QString& text, const QString& list,
                     const Options& options) const;
    // A text roll from the cells on screen at timeNow under stagger.
    QorRoll rollToTextFrom(qreal timeNow, const Stagger& stagger, const Progress* whole,
                           const QString& text, const QString& list, const Options& options) const;
    // start as a roll of another kind meets it: each cell still, drawn and reading as it does
    // now.
    QVector<Cell> leaving(const QVector<Cell>& start) const;
    // How cell is drawn on this roll's reels.
    Turn turnOf(const Cell& cell) const;
    // The paths from start to target, each place's turn in direction, and what pacing needs.
    void pair(const QVector<Cell>& start, Direction direction);
    Real countAt(qreal t) const;
    void addCountingOffsets();
    // A counted time of day passes hours with tens that neither end shows: they need a path.
    void addHoursTens();
    // The columns of a data size's unit turn as one reel, those that one end lacks too.
    void turnUnitTogether();

private:
    // Where a path stands at t when it rolls on its own, not as one counter.
    static Cell cellOf(const Path& path, const Progress& p);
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
// place to its left only while all the places to its right wrap round their reels.
void QorRoll::Data::turnCounter(Real count, Wheels& wheels) const
{
    const Real magnitude = std::fabs(count);
    const Real whole = std::floor(magnitude);
    const Real carry = magnitude - whole;
    wheels.resize(places + 1); // the last: a 12-hour marker's
    wheels[places] = 0;
    bool lastBelow = true; // every place to the right shows the last symbol of its reel
    for (int k = 0; k < places; ++k) {
        const Real turned = std::floor(whole / weights[k]);
        wheels[k] = turned + (lastBelow ? carry : 0);
        const int radix = reels.radix(k);
        lastBelow = lastBelow && std::fmod(turned, Real(radix)) == radix - 1;
    }
    const int hours = reels.hourPlace;
    if (hours < 0 || hours >= places) return;
    const Real hoursWhole = std::floor(wheels[hours]);
    const Real turn = wheels[hours] - hoursWhole;
    if (reels.twelveHour) {
        // The tens turn from 12 to 1 and from 9 to 10; the marker from 11 to 12.
        const int hour = static_cast<int>(normalized(hoursWhole, 12));
        const Real cycles = std::floor(hoursWhole / 12);
        const int tens = hour == 0 ? 1 : hour <= 9 ? 2 : 3;
        if (hours + 1 < places)
            wheels[hours + 1] = cycles * 2 + tens + (hour == 0 || hour == 9 ? turn : 0);
        wheels[places] = cycles + (hour == 11 ? turn : 0);
    } else if (hours + 1 < places) {
        // The tens of the hours turn as the hours pass 9, 19 and 23, and stand between.
        const int hour = static_cast<int>(normalized(hoursWhole, 24));
        const bool turning = hour == 9 || hour == 19 || hour == 23;
        wheels[hours + 1] = std::floor(hoursWhole / 24) * 3 + hour / 10 + (turning ? turn : 0);
    }
}

Real QorRoll::Data::counterPos(const Key& key, const Wheels& wheels) const
{
    if (key.part == Part::Unit) return wheels[places]; // only a 12-hour marker counts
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
    const Real pos = counterPos({Part::Integer, -(2 * place + 1), 0}, wheels);
    if (!reels.wraps) return unit(pos);
    // The first place of a wrapping time comes in on its way up from 0, and leaves on its way
    // round to 0.
    const int radix = reels.radix(decimals + place);
    const Real r = normalized(pos, radix);
    return unit(std::min(r, radix - r));
}

void QorRoll::Data::addHoursTens()
{
    if (reels.hourPlace < 0) return;
    const Key tens{Part::Integer, -(2 * (reels.hourPlace + 1 - decimals) + 1), 0};
    const auto at = std::find_if(paths.begin(), paths.end(),
                                 [&tens](const Path& path) { return !(path.key < tens); });
    if (at == paths.end() || at->key.part != Part::Integer || !(tens < at->key)) return;
    Path path;
    path.key = tens;
    path.from.key = tens;
    path.from.radix = reels.radix(reels.hourPlace + 1);
    path.from.width = path.from.opacity = 0;
    path.to = path.from;
    paths.insert(at, path);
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
            path.posOffset =
                wheelDifference(path.from.pos, counterPos(path.key, wheels), path.from.radix);
    }
}

template <typename Shown> void QorRoll::Data::forEachCellAt(const Progress& p, Shown&& shown) const
{
    const qreal t = p.spin;
    if (paths.isEmpty() || atEnd(p)) {
        for (const Cell& cell : target)
            shown(cell);
        return;
    }
    if (t == 0 && p.fade == 0 && p.width == 0) {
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
            cell = cellOf(path, p);
        }
        if (cell.width > 0 || cell.opacity > 0) shown(cell);
    }
}

Cell QorRoll::Data::cellOf(const Path& path, const Progress& p)
{
    const qreal t = p.spin;
    Cell cell = path.to;
    cell.glyph = t < 0.5 ? path.from.glyph : path.to.glyph;
    cell.width = clamp01((1 - p.width) * path.from.width + p.width * path.to.width);
    cell.opacity = clamp01((1 - p.fade) * path.from.opacity + p.fade * path.to.opacity);
    cell.pos = (1 - static_cast<Real>(t)) * path.from.pos + static_cast<Real>(t) * path.to.pos;
    cell.down = path.to.pos < path.from.pos;
    return cell;
}

int QorRoll::Data::placeOf(const Key& key) const
{
    if (key.part == Part::Fraction) return decimals - key.rank;
    if (key.part == Part::Text) return key.rank;
    if (key.part != Part::Integer) return -1;
    return decimals + (key.isDigit() ? key.integerPlace() : key.separatorPlaces());
}

qreal QorRoll::Data::staggerStep(const Stagger& stagger) const
{
    const int leftmost = places - 1;
    if (leftmost <= 0 || !(stagger.delay > 0)) return 0;
    // Every place keeps at least half the roll, however long the delay asked.
    return std::min<qreal>(stagger.delay, 0.5 / leftmost);
}

qreal QorRoll::Data::progressOf(int place, qreal time, qreal step, const QEasingCurve& easing) const
{
    const qreal span = 1 - (places - 1) * step;
    const qreal own = place < 0 || place >= places ? time : (time - place * step) / span;
    return sanitizedProgress(easing.valueForProgress(clamp01(own)));
}

template <typename Shown>
void QorRoll::Data::forEachCellAt(qreal time, const Stagger& stagger, const Progress* whole,
                                  Shown&& shown) const
{
    const qreal step = staggerStep(stagger);
    if (std::isnan(time) || time >= 1 || counting || step == 0) {
        const qreal t = progressOf(-1, std::isnan(time) || time >= 1 ? 1 : time, 0, stagger.easing);
        forEachCellAt(whole ? sanitizedProgress(Progress{t, whole->fade, whole->width})
                            : Progress{t, t, t},
                      shown);
        return;
    }
    const Progress own = whole ? sanitizedProgress(*whole) : Progress{};
    for (const Path& path : paths) {
        const qreal t = progressOf(placeOf(path.key), time, step, stagger.easing);
        const Cell cell =
            cellOf(path, whole ? Progress{t, own.fade, own.width} : Progress{t, t, t});
        if (cell.width > 0 || cell.opacity > 0) shown(cell);
    }
}

QVector<Cell> QorRoll::Data::cellsAt(const Progress& p) const
{
    if (paths.isEmpty() || atEnd(p)) return target; // shared, not copied
    QVector<Cell> cells;
    cells.reserve(paths.size());
    forEachCellAt(p, [&cells](const Cell& cell) { cells.append(cell); });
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
    data->reels = reelsOf(format);
    data->digitCount = data->reels.leading;
    if (std::isfinite(value)) {
        data->value = format.shown(value);
        data->text = QorNumberText::format(value, format);
        data->target = cellsOf(data->text, data->reels, data->decimals);
        data->countFrom = data->countTo = countOf(data->value, format);
    }
    return QorRoll(std::move(data));
}

QString QorRoll::defaultCharacters()
{
    return QStringLiteral(
        " 0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz.,:-/%$\u20AC");
}

bool QorRoll::isCharacterList(const QString& characters)
{
    QList<uint> symbols = characters.toUcs4();
    std::sort(symbols.begin(), symbols.end());
    return !symbols.isEmpty() &&
           std::adjacent_find(symbols.begin(), symbols.end()) == symbols.end();
}

QorRoll QorRoll::settledText(const QString& text, const QString& characters)
{
    auto data = std::make_shared<Data>();
    data->isText = true;
    data->characters = characters;
    const QList<uint> symbols = characters.toUcs4();
    data->reels.text = true;
    data->reels.symbols = QVector<char32_t>(symbols.begin(), symbols.end());
    data->reels.base = std::max(1, static_cast<int>(symbols.size()));
    // Whole characters only: a lone surrogate shows as the replacement character, and reads so.
    const QList<uint> whole = text.toUcs4();
    data->text.integer = QString::fromStdU32String(std::u32string(whole.begin(), whole.end()));
    data->target = textCellsOf(data->text.integer, data->reels);
    return QorRoll(std::move(data));
}

QorRoll QorRoll::rollToText(const QString& text, const QString& characters, qreal progressNow,
                            const Options& options) const
{
    return rollToText(text, characters, Progress{progressNow, progressNow, progressNow}, options);
}

QorRoll QorRoll::rollToText(const QString& text, const QString& characters,
                            const Progress& progressNow, const Options& options) const
{
    return d->rollFrom(d->cellsAt(sanitizedProgress(progressNow)), text, characters, options);
}

QorRoll QorRoll::rollToText(const QString& text, const QString& characters, qreal timeNow,
                            const Stagger& stagger, const Options& options) const
{
    return d->rollToTextFrom(timeNow, stagger, nullptr, text, characters, options);
}

QorRoll QorRoll::rollToText(const QString& text, const QString& characters, const Progress& now,
                            const Stagger& stagger, const Options& options) const
{
    return d->rollToTextFrom(now.spin, stagger, &now, text, characters, options);
}

QorRoll QorRoll::Data::rollToTextFrom(qreal timeNow, const Stagger& stagger, const Progress* whole,
                                      const QString& text, const QString& list,
                                      const Options& options) const
{
    QVector<Cell> start;
    start.reserve(paths.size());
    forEachCellAt(timeNow, stagger, whole, [&start](const Cell& cell) { start.append(cell); });
    return rollFrom(start, text, list, options);
}

bool QorRoll::isShaped(const QString& text)
{
    for (char32_t c : text.toUcs4()) {
        switch (QChar::direction(c)) {
        case QChar::DirR:
        case QChar::DirAL:
        case QChar::DirAN:
        case QChar::DirRLE:
        case QChar::DirRLO:
        case QChar::DirRLI:
        case QChar::DirNSM:
            return true;
        default:
            break;
        }
        const QChar::JoiningType joining = QChar::joiningType(c);
        if (joining != QChar::Joining_None && joining != QChar::Joining_Transparent) return true;
        if (QChar::isMark(c)) return true;
    }
    return false;
}

bool QorRoll::isText() const
{
    return d->isText;
}

QString QorRoll::characters() const
{
    return d->characters;
}

QorRoll QorRoll::rollTo(double value, qreal progressNow, const Options& options) const
{
    return rollTo(value, Progress{progressNow, progressNow, progressNow}, options);
}

QorRoll QorRoll::rollTo(double value, const Progress& progressNow, const Options& options) const
{
    const Progress now = sanitizedProgress(progressNow);
    return d->rollFrom(d->cellsAt(now), d->countAt(now.spin), value, options);
}

QorRoll QorRoll::Data::rollFrom(qreal timeNow, const Stagger& stagger, const Progress* whole,
                                double value, const Options& options) const
{
    QVector<Cell> start;
    start.reserve(paths.size());
    forEachCellAt(timeNow, stagger, whole, [&start](const Cell& cell) { start.append(cell); });
    const qreal all = progressOf(-1, std::isnan(timeNow) ? 1 : timeNow, 0, stagger.easing);
    return rollFrom(start, countAt(all), value, options);
}

QorRoll QorRoll::rollTo(double value, qreal timeNow, const Stagger& stagger,
                        const Options& options) const
{
    return d->rollFrom(timeNow, stagger, nullptr, value, options);
}

QorRoll QorRoll::rollTo(double value, const Progress& now, const Stagger& stagger,
                        const Options& options) const
{
    return d->rollFrom(now.spin, stagger, &now, value, options);
}

QorRoll QorRoll::Data::rollFrom(const QVector<Cell>& start, Real countNow, double value,
                                const Options& options) const
{
    const Data* const d = this;
    const bool nothing = d->text.toString().isEmpty();
    // A number in a format of its own meets what is on screen as a roll of another kind does.
    const bool reformat = next && std::isfinite(value);
    const QorNumberFormat& format = reformat ? *next : d->format;

    auto data = std::make_shared<Data>();
    data->format = format;
    data->decimals = reformat ? clampedDecimals(format) : d->decimals;
    data->reels = reformat ? reelsOf(format) : d->reels;
    data->digitCount = reformat ? data->reels.leading : d->digitCount;
    // A place of a compact number or a size changes its worth with the unit: no counter. A
    // 12-hour clock's hours and marker read as one only when a counter turns them.
    data->counting =
        (options.counting && notationOf(format) == QorRolling::Standard) || data->reels.twelveHour;
    // A count from a number on screen runs from it in the new format's places.
    data->countFrom = reformat && !d->isText ? countOf(d->value, format) : countNow;
    if (std::isfinite(value)) {
        data->value = format.shown(value);
        data->text = QorNumberText::format(value, format);
        data->target = cellsOf(data->text, data->reels, data->decimals);
        data->countTo = countOf(data->value, format);
    } else { // on to this roll's target, which may be nothing
        data->value = d->value;
        data->text = d->text;
        data->target = d->target;
        data->countTo = d->countTo;
    }
    value = data->value;

    Direction direction = options.direction;
    if (const Real modulus = modulusOf(format); modulus > 0) {
        // Round the wrapping display: forwards, backwards, or the shorter way.
        Real forwards = std::fmod(data->countTo - data->countFrom, modulus);
        if (forwards < 0) forwards += modulus;
        Real steps = forwards;
        if (direction == Direction::Down ||
            ((direction == Direction::Auto || direction == Direction::Shortest) &&
             forwards > modulus / 2))
            steps = forwards > 0 ? forwards - modulus : 0;
        data->countTo = data->countFrom + steps;
        // Both ends on the counter's side of zero, where its wheels read as the display.
        const Real low = std::min(data->countFrom, data->countTo);
        if (low < 0) {
            const Real shift = std::ceil(-low / modulus) * modulus;
            data->countFrom += shift;
            data->countTo += shift;
        }
        if (direction == Direction::Auto) direction = steps >= 0 ? Direction::Up : Direction::Down;
    }
    if (direction == Direction::Auto)
        direction = nothing || value >= d->value ? Direction::Up : Direction::Down;

    data->pair(d->isText || reformat ? d->leaving(start) : start, direction);
    return QorRoll(std::move(data));
}

QorRoll QorRoll::Data::rollFrom(const QVector<Cell>& start, const QString& text,
                                const QString& list, const Options& options) const
{
    auto data = std::make_shared<Data>(*settledText(text, list).d);
    // The shorter way round the list, unless a direction is set; a text has no count to run.
    const Direction direction =
        options.direction == Direction::Auto ? Direction::Shortest : options.direction;
    const bool sameReel = isText && characters == data->characters;
    data->pair(sameReel ? start : leaving(start), direction);
    return QorRoll(std::move(data));
}

QVector<Cell> QorRoll::Data::leaving(const QVector<Cell>& start) const
{
    QVector<Cell> still;
    still.reserve(start.size());
    int index = 0;
    for (Cell cell : start) {
        if (cell.key.isDigit()) {
            // It fades out as it stands on screen, mid-turn or not, and reads as it did.
            cell.held = turnOf(cell);
            cell.glyph =
                reels.symbol(static_cast<int>(normalized(std::round(cell.pos), cell.radix)),
                             cell.radix, unitColumnOf(cell.key));
        }
        cell.key = {Part::Gone, index++, 0};
        cell.pos = 0;
        cell.down = false;
        still.append(cell);
    }
    return still;
}

void QorRoll::Data::pair(const QVector<Cell>& start, Direction direction)
{
    // Both lists are in key order: walk them together.
    auto from = start.cbegin();
    auto to = target.cbegin();
    while (from != start.cend() || to != target.cend()) {
        Path path;
        const bool takeFrom =
            to == target.cend() || (from != start.cend() && !(to->key < from->key));
        const bool takeTo = from == start.cend() || (to != target.cend() && !(from->key < to->key));
        path.key = takeTo ? to->key : from->key;
        if (takeFrom) {
            path.from = *from++;
            path.from.pos = normalized(path.from.pos, path.from.radix);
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
        if (path.key.isDigit() && path.key.part == Part::Unit && !reels.twelveHour) {
            // Units stand in order of size, not round a wheel: straight to the one asked.
            path.to.down = false;
        } else if (path.key.isDigit()) {
            path.to.pos =
                aim(path.from.pos, static_cast<int>(path.to.pos), path.to.radix, direction);
            path.to.down = false;
        }
        paths.append(path);
    }
    if (!reels.unitTexts.isEmpty()) turnUnitTogether();
    if (counting) addHoursTens();

    places = 0;
    for (const Path& path : paths)
        if (path.key.isDigit() || path.key.part == Part::Text)
            places = std::max(places, placeOf(path.key) + 1);
    if (isText) return; // no count: its places only pace a stagger
    weights.resize(places + 1);
    weights[0] = 1;
    for (int k = 0; k < places; ++k)
        weights[k + 1] = weights[k] * reels.radix(k);
    if (counting) addCountingOffsets();
}

void QorRoll::Data::turnUnitTogether()
{
    // A character that one end's unit lacks turns with the others, to or from the blank that
    // its reel holds there, while it comes in or leaves: every column reads the same unit.
    const auto unitPaths = [this](auto each) {
        for (Path& path : paths)
            if (path.key.part == Part::Unit && path.key.isDigit()) each(path);
    };
    std::optional<Real> from, to;
    unitPaths([&from, &to](const Path& path) {
        if (path.from.width > 0 && !from) from = path.from.pos;
        if (path.to.width > 0 && !to) to = path.to.pos;
    });
    unitPaths([&from, &to](Path& path) {
        if (path.from.width == 0 && from) path.from.pos = *from;
        if (path.to.width == 0 && to) path.to.pos = *to;
    });
}

QorRoll QorRoll::withFormat(const QorNumberFormat& format) const
{
    // A number roll in its own format, or one already told: nothing to keep.
    const bool own = !d->isText && d->format == format;
    if (d->next ? *d->next == format : own) return *this;
    auto data = std::make_shared<Data>(*d);
    data->next = own ? nullptr : std::make_shared<const QorNumberFormat>(format);
    return QorRoll(std::move(data));
}

QorRoll QorRoll::reformatted(const QorNumberFormat& format) const
{
    if (d->isText) return settledText(d->text.integer, d->characters);
    const bool nothing = d->text.toString().isEmpty();
    return settled(nothing ? std::numeric_limits<double>::quiet_NaN() : d->value, format);
}

QVector<QorRollColumn> QorRoll::frame(qreal progress) const
{
    QVector<QorRollColumn> columns;
    frame(progress, columns);
    return columns;
}

Turn QorRoll::Data::turnOf(const Cell& cell) const
{
    if (!cell.key.isDigit()) return cell.held.glyph ? cell.held : Turn{cell.glyph, cell.glyph, 0};
    Real whole = cell.down ? std::ceil(cell.pos) : std::floor(cell.pos);
    qreal roll = static_cast<qreal>(cell.pos - whole);
    if (std::fabs(roll) >= 1) { // rounded up to a whole turn on the way to a double
        whole += cell.down ? -1 : 1;
        roll = 0;
    }
    const int radix = cell.radix;
    const int digit = static_cast<int>(normalized(whole, radix));
    const int column = unitColumnOf(cell.key);
    // A blank where a shorter unit has no character.
    const auto symbol = [this, radix, column](int at) {
        const char32_t c = reels.symbol(at, radix, column);
        return c != 0 ? c : U' ';
    };
    const char32_t glyph = symbol(digit);
    const char32_t incoming =
        roll == 0 ? glyph : symbol((digit + (cell.down ? radix - 1 : 1)) % radix);
    // The same symbol on both sides (the i of KiB to MiB) stands still.
    return {glyph, incoming, incoming == glyph ? qreal(0) : roll};
}

void QorRoll::Data::appendColumns(const Cell& cell, QVector<QorRollColumn>& columns) const
{
    const auto [glyph, incoming, roll] = turnOf(cell);
    QorRollColumn column;
    column.roll = roll;
    column.width = cell.width;
    column.opacity = cell.opacity;
    column.fraction = cell.key.part == Part::Fraction;
    column.run = cell.run;
    column.affix = cell.run == QorRollColumn::PrefixRun || cell.run == QorRollColumn::SuffixRun;
    if (QChar::requiresSurrogates(glyph) || QChar::requiresSurrogates(incoming)) {
        // A list may hold both planes: a character of the basic one takes the first column of
        // the pair and leaves the second empty.
        const auto high = [](char32_t c) {
            return QChar::requiresSurrogates(c) ? QChar(QChar::highSurrogate(c)) : QChar(c);
        };
        const auto low = [](char32_t c) {
            return QChar::requiresSurrogates(c) ? QChar(QChar::lowSurrogate(c)) : QChar();
        };
        column.glyph = high(glyph);
        column.incoming = high(incoming);
        columns.append(column);
        column.glyph = low(glyph);
        column.incoming = low(incoming);
    } else {
        column.glyph = QChar(glyph);
        column.incoming = QChar(incoming);
    }
    columns.append(column);
}

void QorRoll::frame(qreal progress, QVector<QorRollColumn>& columns) const
{
    frame(Progress{progress, progress, progress}, columns);
}

QVector<QorRollColumn> QorRoll::frame(const Progress& progress) const
{
    QVector<QorRollColumn> columns;
    frame(progress, columns);
    return columns;
}

void QorRoll::frame(const Progress& progress, QVector<QorRollColumn>& columns) const
{
    columns.clear(); // keeps the capacity of a list that no one else shares
    d->forEachCellAt(sanitizedProgress(progress),
                     [this, &columns](const Cell& cell) { d->appendColumns(cell, columns); });
}

void QorRoll::frame(qreal time, const Stagger& stagger, QVector<QorRollColumn>& columns) const
{
    columns.clear();
    d->forEachCellAt(time, stagger, nullptr,
                     [this, &columns](const Cell& cell) { d->appendColumns(cell, columns); });
}

void QorRoll::frame(const Progress& progress, const Stagger& stagger,
                    QVector<QorRollColumn>& columns) const
{
    columns.clear();
    d->forEachCellAt(progress.spin, stagger, &progress,
                     [this, &columns](const Cell& cell) { d->appendColumns(cell, columns); });
}

qreal QorRoll::placeProgress(int place, qreal time, const Stagger& stagger) const
{
    const qreal step = d->counting ? 0 : d->staggerStep(stagger);
    return d->progressOf(step > 0 ? place : -1, std::isnan(time) ? 1 : time, step, stagger.easing);
}

bool QorRoll::keepsWidth() const
{
    // A count that crosses zero takes its leading places out and back in on the way.
    if (d->counting && std::signbit(d->countFrom) != std::signbit(d->countTo)) return false;
    return std::all_of(d->paths.cbegin(), d->paths.cend(),
                       [](const Path& path) { return path.from.width == 1 && path.to.width == 1; });
}

namespace {

// What a cell reads as at a moment: the symbol that fills more of its place, or -1 for a cell
// that has not half come in (or has half gone).
int readingOf(const Cell& cell)
{
    if (std::max(cell.width, cell.opacity) < 0.5) return -1;
    return cell.key.isDigit() ? static_cast<int>(normalized(std::round(cell.pos), cell.radix)) : 0;
}

// The text that walk's cells read as; Data is deduced, as its name is the roll's own.
template <typename Data, typename Walk> QString readText(const Data& d, Walk walk)
{
    std::u32string shown;
    walk([&d, &shown](const Cell& cell) {
        const int reading = readingOf(cell);
        if (reading < 0) return;
        const char32_t symbol = cell.key.isDigit()
                                    ? d.reels.symbol(reading, cell.radix, unitColumnOf(cell.key))
                                    : cell.glyph;
        if (symbol != 0) shown += symbol; // a blank where a shorter unit has no character
    });
    return QString::fromStdU32String(shown);
}

// The number that walk's cells read as.
template <typename Data, typename Walk> double readValue(const Data& d, Walk walk)
{
    Real count = 0;
    bool negative = false;
    int unit = -1; // the reading of the unit's reel
    walk([&d, &count, &negative, &unit](const Cell& cell) {
        const int reading = readingOf(cell);
        if (reading < 0) return;
        if (cell.key.part == Part::Sign) negative = true;
        if (cell.key.isDigit() && cell.key.part == Part::Unit) unit = reading;
        if (!cell.key.isDigit() || cell.key.part == Part::Unit) return;
        const int place = cell.key.part == Part::Fraction ? d.decimals - cell.key.rank
                                                          : d.decimals + cell.key.integerPlace();
        if (d.reels.hourPlace >= 0 && place == d.reels.hourPlace + 1) return; // in the hours
        if (place < d.weights.size()) count += reading * d.weights[place];
    });
    const TimeLayout time = timeLayoutOf(d.format.timeFormat);
    if (unit > 0 && d.reels.twelveHour) count += 12 * d.weights.value(d.reels.hourPlace); // PM
    Real magnitude =
        time.fields.isEmpty() ? count / std::pow(Real(10), d.decimals) : time.secondsOf(count);
    if (notationOf(d.format) >= QorRolling::DataSizeIec)
        magnitude *= std::pow(Real(d.format.notation == QorRolling::DataSizeSI ? 1000 : 1024),
                              std::max(unit, 0));
    else if (unit >= 0 && !d.reels.twelveHour)
        magnitude *= powersOfTen()[3 * (unit + 1)];
    return static_cast<double>(negative ? -magnitude : magnitude);
}

} // namespace

QString QorRoll::shownText(qreal progress) const
{
    return shownText(Progress{progress, progress, progress});
}

QString QorRoll::shownText(const Progress& progress) const
{
    const Progress p = sanitizedProgress(progress);
    if (d->paths.isEmpty() || atEnd(p)) return d->text.toString();
    return readText(*d, [this, &p](auto shown) { d->forEachCellAt(p, shown); });
}

QString QorRoll::shownText(qreal time, const Stagger& stagger) const
{
    if (d->paths.isEmpty() || !(time < 1)) return d->text.toString();
    return readText(*d, [this, time, &stagger](auto shown) {
        d->forEachCellAt(time, stagger, nullptr, shown);
    });
}

QString QorRoll::shownText(const Progress& progress, const Stagger& stagger) const
{
    if (d->paths.isEmpty() || atEnd(sanitizedProgress(progress))) return d->text.toString();
    return readText(*d, [this, &progress, &stagger](auto shown) {
        d->forEachCellAt(progress.spin, stagger, &progress, shown);
    });
}

double QorRoll::shownValue(qreal progress) const
{
    return shownValue(Progress{progress, progress, progress});
}

double QorRoll::shownValue(const Progress& progress) const
{
    const Progress p = sanitizedProgress(progress);
    if (d->paths.isEmpty() || atEnd(p) || d->isText) return d->value;
    return readValue(*d, [this, &p](auto shown) { d->forEachCellAt(p, shown); });
}

double QorRoll::shownValue(qreal time, const Stagger& stagger) const
{
    if (d->paths.isEmpty() || !(time < 1) || d->isText) return d->value;
    return readValue(*d, [this, time, &stagger](auto shown) {
        d->forEachCellAt(time, stagger, nullptr, shown);
    });
}

double QorRoll::shownValue(const Progress& progress, const Stagger& stagger) const
{
    if (d->paths.isEmpty() || atEnd(sanitizedProgress(progress)) || d->isText) return d->value;
    return readValue(*d, [this, &progress, &stagger](auto shown) {
        d->forEachCellAt(progress.spin, stagger, &progress, shown);
    });
}

int QorRoll::rollingPlace() const
{
    for (int place = 0; place < d->places; ++place)
        if (travel(place) != 0) return place;
    return -1;
}

qreal QorRoll::travel(int place) const
{
    if (place < 0 || place >= d->places) return 0;
    if (d->counting) return static_cast<qreal>((d->countTo - d->countFrom) / d->weights[place]);
    for (const Path& path : d->paths)
        if (path.key.isDigit() && d->placeOf(path.key) == place)
            return static_cast<qreal>(path.to.pos - path.from.pos);
    return 0;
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
