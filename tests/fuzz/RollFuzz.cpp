// Feeds arbitrary formats, bases, values and progresses to the roll core and asks for frames;
// then arbitrary lists of characters and strings as text rolls, and hand-overs between the two.
// Every frame must keep its promises (rolls within a line, widths and opacities within 0..1,
// digits only from their reels) and a settled roll must read as its text; anything else aborts,
// so that libFuzzer reports it with its input.
#include <QorWheel/QorRollModel.h>

#include <QtCore/QCoreApplication>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>

namespace {

[[noreturn]] void Abort(const char* what, const QString& detail)
{
    std::fprintf(stderr, "roll_fuzz: %s: %s\n", what, detail.toUtf8().constData());
    std::fflush(stderr);
    std::abort();
}

// Reads the input front to back; past its end, zeros.
struct Input
{
    const std::uint8_t* data;
    std::size_t size;

    template <typename T> T take()
    {
        T value{};
        const std::size_t n = std::min(sizeof(T), size);
        std::memcpy(&value, data, n);
        data += n;
        size -= n;
        return value;
    }
    QString rest() const
    {
        return QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    }
};

const char* const Locales[] = {"en_US", "de_DE", "ar_EG", "hi_IN", "ccp_BD", "fr_FR"};

// The symbols a digit column may show: its reel's, in the format's base or the locale's; and
// the letters of units (a compact unit, a data size's, a marker's) where units are.
bool onAReel(QChar c, const QorNumberFormat& format, const QString& units)
{
    if (units.contains(c)) return true;
    if (!c.isDigit() && !(c >= u'a' && c <= u'z')) return true; // not a digit: not on a reel
    const int base = std::clamp(format.integerBase, 2, 36);
    if (c >= u'a' && c <= u'z') return base > 10 && c.unicode() - u'a' + 10 < base;
    return true;
}

void check(const QorRoll& roll, const QorNumberFormat& format, const QString& units, qreal progress)
{
    for (const QorRollColumn& column : roll.frame(progress)) {
        if (!(column.roll > -1 && column.roll < 1))
            Abort("a roll out of its line", QString::number(column.roll));
        if (!(column.width >= 0 && column.width <= 1) ||
            !(column.opacity >= 0 && column.opacity <= 1))
            Abort("a width or an opacity out of 0..1", QString::number(column.width));
        if (!column.affix &&
            (!onAReel(column.glyph, format, units) || !onAReel(column.incoming, format, units)))
            Abort("a symbol from no reel", QString(column.glyph) + column.incoming);
    }
    roll.shownText(progress);
    roll.shownValue(progress);
}

// A character of the frame at column i, joined from a surrogate pair; i moves past it. Aborts on
// a half of a pair alone, or a pair whose two columns differ in anything but their glyphs.
char32_t wholeAt(const QVector<QorRollColumn>& frame, qsizetype& i, bool incoming)
{
    const QorRollColumn& c = frame[i];
    if (c.glyph.isLowSurrogate() || c.incoming.isLowSurrogate())
        Abort("a low surrogate alone", QString::number(i));
    const QChar first = incoming ? c.incoming : c.glyph;
    if (!c.glyph.isHighSurrogate() && !c.incoming.isHighSurrogate()) return first.unicode();
    if (i + 1 >= frame.size()) Abort("a high surrogate at the end", QString::number(i));
    const QorRollColumn& low = frame[i + 1];
    if (low.roll != c.roll || low.width != c.width || low.opacity != c.opacity)
        Abort("a surrogate pair split in two places", QString::number(i));
    const QChar second = incoming ? low.incoming : low.glyph;
    if (first.isHighSurrogate() ? !second.isLowSurrogate() : !second.isNull())
        Abort("a surrogate pair with a stray half", QString::number(i));
    if (incoming) ++i;
    return first.isHighSurrogate() ? QChar::surrogateToUcs4(first, second) : first.unicode();
}

// A text roll's frame: every character whole, and each from the list or one of the texts.
void checkText(const QVector<QorRollColumn>& frame, const QList<uint>& allowed)
{
    for (qsizetype i = 0; i < frame.size(); ++i) {
        const QorRollColumn& c = frame[i];
        if (!(c.roll > -1 && c.roll < 1)) Abort("a roll out of its line", QString::number(c.roll));
        if (!(c.width >= 0 && c.width <= 1) || !(c.opacity >= 0 && c.opacity <= 1))
            Abort("a width or an opacity out of 0..1", QString::number(c.width));
        qsizetype at = i;
        const char32_t glyph = wholeAt(frame, at, false);
        const char32_t incoming = wholeAt(frame, i, true);
        for (char32_t symbol : {glyph, incoming})
            if (!allowed.contains(symbol))
                Abort("a character from neither the list nor a text", QString::number(symbol));
    }
}

void checkSettledText(const QorRoll& roll)
{
    const QString text = roll.text().toString();
    if (roll.shownText(1) != text) Abort("a settled text reads otherwise", roll.shownText(1));
    QString glyphs;
    for (const QorRollColumn& column : roll.frame(1))
        glyphs += column.glyph; // at rest a pair of columns is a whole surrogate pair
    if (glyphs != text) Abort("a settled text frame is not its text", glyphs + " vs " + text);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static QCoreApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Input in{data, size};
    QorNumberFormat format;
    const auto flags = in.take<std::uint8_t>();
    format.locale = QLocale(QString::fromLatin1(Locales[flags % std::size(Locales)]));
    format.integerBase = in.take<std::int8_t>();
    format.decimals = in.take<std::int8_t>();
    format.digitCount = in.take<std::int8_t>();
    format.wrapping = flags & 0x10;
    format.groupSeparatorShown = flags & 0x20;
    const QorRoll::Options options{static_cast<QorRoll::Direction>((flags >> 6) & 3),
                                   bool(flags & 0x08)};
    const auto from = in.take<double>();
    const auto to = in.take<double>();
    const auto next = in.take<double>();
    const auto cut = in.take<float>();
    // The rest, by lines: a time format (after a NUL, a notation and the compact units,
    // comma-separated), a list of characters and three texts.
    const QStringList lines = in.rest().split(QLatin1Char('\n'));
    const QString rest = lines[0];
    const qsizetype nul = rest.indexOf(QChar(0));
    format.timeFormat = rest.left(std::min<qsizetype>(nul < 0 ? rest.size() : nul, 24));
    if (!QorNumberFormat::isTimeFormat(format.timeFormat)) format.timeFormat.clear();
    if (nul >= 0 && nul + 1 < rest.size()) {
        format.notation = static_cast<QorRolling::Notation>(rest[nul + 1].unicode() % 5);
        const QStringList units = rest.mid(nul + 2).split(QLatin1Char(','));
        if (QorNumberFormat::isUnitList(units)) format.compactUnits = units;
    }
    // Letters that a unit may show: of the texts at either end, of the unit list, of a marker.
    QString units = format.compactUnits.join(QString()) + QStringLiteral("AaPpMm");
    for (double value : {from, to, next})
        units += QorNumberText::format(value, format).unit;
    // A data size's unit turns along every unit that the locale writes, passing those between.
    if (format.notation >= QorRolling::DataSizeIec) {
        const QLocale::DataSizeFormats sizes[] = {QLocale::DataSizeIecFormat,
                                                  QLocale::DataSizeTraditionalFormat,
                                                  QLocale::DataSizeSIFormat};
        for (int power = 0; power <= 6; ++power)
            units += format.locale.formattedDataSize(
                qint64(1) << (10 * power), 0, sizes[format.notation - QorRolling::DataSizeIec]);
    }

    const QorRoll first = QorRoll::settled(from, format).rollTo(to, 1, options);
    const QorRoll second = first.rollTo(next, cut, options);
    for (const QorRoll* roll : {&first, &second})
        for (qreal progress : {qreal(-0.3), qreal(0), qreal(0.02), qreal(0.5), qreal(0.98),
                               qreal(1), qreal(1.2), qreal(cut)})
            check(*roll, format, units, progress);
    const QString text = second.text().toString();
    if (second.shownText(1) != text) Abort("a settled roll reads otherwise", second.shownText(1));
    QString glyphs;
    for (const QorRollColumn& column : second.frame(1))
        glyphs += column.glyph;
    if (glyphs != text) Abort("a settled frame is not its text", glyphs + " vs " + text);

    const QString characters = lines.value(1).left(512);
    const QString texts[] = {lines.value(2).left(128), lines.value(3).left(128),
                             lines.value(4).left(128)};
    QList<uint> allowed = (characters + texts[0] + texts[1] + texts[2]).toUcs4();
    allowed.append(0xFFFD); // what a lone surrogate of a text shows as
    const QorRoll::Stagger stagger{std::clamp<qreal>(cut, 0, 1),
                                   QEasingCurve(QEasingCurve::OutBack)};
    const QorRoll ticker = QorRoll::settledText(texts[0], characters)
                               .rollToText(texts[1], characters, 1, options)
                               .rollToText(texts[2], characters, cut, options);
    const QorRoll staggered = QorRoll::settledText(texts[0], characters)
                                  .rollToText(texts[1], characters, 1, options)
                                  .rollToText(texts[2], characters, cut, stagger, options);
    QVector<QorRollColumn> columns;
    for (qreal progress : {qreal(-0.3), qreal(0), qreal(0.02), qreal(0.5), qreal(0.98), qreal(1),
                           qreal(1.2), qreal(cut)}) {
        checkText(ticker.frame(progress), allowed);
        staggered.frame(progress, stagger, columns);
        checkText(columns, allowed);
        ticker.shownText(progress);
        staggered.shownText(progress, stagger);
    }
    checkSettledText(ticker);
    checkSettledText(staggered);
    // Between a number and a text, at any moment of either.
    const QorRoll toText = second.rollToText(texts[1], characters, cut, options);
    const QorRoll toNumber = ticker.rollTo(next, cut, options);
    for (qreal progress : {qreal(0), qreal(0.5), qreal(1), qreal(cut)}) {
        toText.frame(progress);
        toNumber.frame(progress);
        toText.shownText(progress);
        toNumber.shownValue(progress);
    }
    checkSettledText(toText);
    return 0;
}
