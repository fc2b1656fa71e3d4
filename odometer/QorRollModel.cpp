// The roll model: formatting through the locale, and each position's path from the screen at
// the start of a roll to the new text.
#include <QorWheel/QorRollModel.h>

#include <algorithm>
#include <cmath>

bool operator==(const QorNumberFormat& a, const QorNumberFormat& b)
{
    return a.locale == b.locale && a.decimals == b.decimals && a.digitCount == b.digitCount &&
           a.groupSeparatorShown == b.groupSeparatorShown && a.prefix == b.prefix &&
           a.suffix == b.suffix;
}

QorNumberText QorNumberText::format(double value, const QorNumberFormat& format)
{
    QorNumberText text;
    // A NaN or infinite value gives a text whose parts are all empty.
    if (!std::isfinite(value)) return text;
    // Decimals out of range are clamped: -3 formats with 0, and anything above MaxDecimals with
    // MaxDecimals.
    const int decimals = std::clamp(format.decimals, 0, QorNumberFormat::MaxDecimals);
    QLocale locale = format.locale;
    if (!format.groupSeparatorShown)
        locale.setNumberOptions(locale.numberOptions() | QLocale::OmitGroupSeparator);
    // Formats the magnitude; the sign is its own part. Example, English locale, no separators, 2
    // decimals, -1234.5: digits "1234.50", point ".", integer "1234", fraction "50", sign "-".
    const QString digits = locale.toString(std::fabs(value), 'f', decimals);
    const QString point = locale.decimalPoint();
    // With decimals at 0 no point is searched for, and all digits are the integer.
    const qsizetype at = decimals > 0 ? digits.lastIndexOf(point) : -1;
    text.prefix = format.prefix;
    text.integer = at < 0 ? digits : digits.left(at);
    if (at >= 0) {
        text.point = point;
        text.fraction = digits.mid(at + point.size());
    }
    text.suffix = format.suffix;
    // std::signbit is also true for -0.0, so that value gets the negative sign.
    if (std::signbit(value)) text.sign = locale.negativeSign();
    return text;
}

struct QorRoll::Data
{
    QorNumberFormat format;
    QorNumberText text;
    double value = 0;
};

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
    // A non-finite value keeps the format but leaves value 0 and an empty text.
    if (std::isfinite(value)) {
        data->value = value;
        data->text = QorNumberText::format(value, format);
    }
    return QorRoll(std::move(data));
}

QorRoll QorRoll::rollTo(double value, qreal, const Options&) const
{
    // Settles at once and ignores its other arguments; a non-finite value keeps the current value.
    return settled(std::isfinite(value) ? value : d->value, d->format);
}

QorRoll QorRoll::reformatted(const QorNumberFormat& format) const
{
    return settled(d->value, format);
}

QVector<QorRollColumn> QorRoll::frame(qreal) const
{
    QVector<QorRollColumn> columns;
    const QString shown = d->text.toString();
    // The index where the fraction starts in the shown string: with prefix "$", sign "-", integer
    // "12" and point ".", it is 5.
    const qsizetype fractionFrom =
        d->text.prefix.size() + d->text.sign.size() + d->text.integer.size() + d->text.point.size();
    for (qsizetype i = 0; i < shown.size(); ++i) {
        QorRollColumn column;
        // Glyph and incoming are the same character, so each column stands still.
        column.glyph = column.incoming = shown.at(i);
        column.fraction = i >= fractionFrom && i < fractionFrom + d->text.fraction.size();
        columns.append(column);
    }
    return columns;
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
