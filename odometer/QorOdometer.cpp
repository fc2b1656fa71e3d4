#include <QorWheel/QorOdometer.h>

#include <QorWheel/QorRollModel.h>

#include "QorGlyphCache.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QStyle>
#include <QVarLengthArray>
#include <QVariantAnimation>

#include <cmath>
#include <mutex>

namespace {

bool ReducedMotion = false;

// Read as a QLCDNumber is read: static text whose name is the number shown.
class QorOdometerAccessible : public QAccessibleWidget
{
public:
    explicit QorOdometerAccessible(QorOdometer* odometer)
        : QAccessibleWidget(odometer, QAccessible::StaticText)
    {
    }

    QString text(QAccessible::Text t) const override
    {
        if (t != QAccessible::Name) return QAccessibleWidget::text(t);
        const QString name = widget()->accessibleName();
        return name.isEmpty() ? static_cast<QorOdometer*>(widget())->text() : name;
    }
};

QAccessibleInterface* AccessibleFactory(const QString& className, QObject* object)
{
    if (className != QLatin1String("QorOdometer")) return nullptr;
    auto* odometer = qobject_cast<QorOdometer*>(object);
    return odometer ? new QorOdometerAccessible(odometer) : nullptr;
}

QorRoll::Direction ModelDirection(QorOdometer::Direction direction)
{
    switch (direction) {
    case QorOdometer::Up:
        return QorRoll::Direction::Up;
    case QorOdometer::Down:
        return QorRoll::Direction::Down;
    case QorOdometer::Shortest:
        return QorRoll::Direction::Shortest;
    case QorOdometer::Auto:
        break;
    }
    return QorRoll::Direction::Auto;
}

// The device pixel that a length in logical pixels lands on.
int DevicePixel(qreal x, qreal ratio)
{
    return static_cast<int>(std::round(x * ratio));
}

// Where a length in logical pixels lands on the device's pixel grid.
qreal Snap(qreal x, qreal ratio)
{
    return DevicePixel(x, ratio) / ratio;
}

// One character's place on screen: a column of the model, or two for a character beyond the
// first plane, which the model gives as its two halves in a row.
struct Place
{
    char32_t glyph;
    char32_t incoming;
    const QorRollColumn* column; // the first of the two
};
using Places = QVarLengthArray<Place, 32>;

char32_t Joined(QChar high, QChar low)
{
    return high.isHighSurrogate() && low.isLowSurrogate() ? QChar::surrogateToUcs4(high, low)
                                                          : high.unicode();
}

Places PlacesOf(const QVector<QorRollColumn>& columns)
{
    Places places;
    for (qsizetype i = 0; i < columns.size(); ++i) {
        const QorRollColumn& column = columns[i];
        Place place{column.glyph.unicode(), column.incoming.unicode(), &column};
        if (i + 1 < columns.size() &&
            (column.glyph.isHighSurrogate() || column.incoming.isHighSurrogate())) {
            const QorRollColumn& low = columns[i + 1];
            place.glyph = Joined(column.glyph, low.glyph);
            place.incoming = Joined(column.incoming, low.incoming);
            if (place.glyph > 0xFFFF || place.incoming > 0xFFFF) ++i;
        }
        places.append(place);
    }
    return places;
}

} // namespace

class QorOdometer::Private
{
public:
    explicit Private(QorOdometer* q);

    // The eased progress of the roll on screen: 1 at rest.
    qreal progress() const { return animating ? animation.currentValue().toReal() : 1; }
    bool rollsNow() const;
    // Rolls (or jumps, where motion is off) to value; true if a roll started.
    bool rollTo(double target);
    // Shows the value at rest in the current format, at once.
    void reformat();
    // The roll has come to rest: tells the widget's listeners and assistive tools.
    void settled();
    void emitTextChange(const QString& before);
    void announce();

    // ---- Size and drawing ----
    qreal digitWidth();
    qreal cellWidth(const Place& place);
    void updateSizeHint();
    void ensureGlyphs(qreal ratio);
    QPointF origin(const Places& places, qreal lineHeight);
    void drawColumns(QPainter& painter, const QVector<QorRollColumn>& columns);
    void drawColumn(QPainter& painter, const Place& place, const QRectF& cell);
    bool drawFromReel(QPainter& painter, const Place& place, const QRectF& cell, QorGlyphSet& set);
    void drawClipped(QPainter& painter, QorGlyphSet& set, char32_t c, const QRectF& cell, qreal dy,
                     const QRectF& clip);

    QorOdometer* const q;
    QorNumberFormat format;
    double value = 0;
    QorRoll roll;
    QString text;
    QString announced;
    QVariantAnimation animation;
    int duration = 600;
    QEasingCurve easing{QEasingCurve::OutCubic};
    Direction direction = Auto;
    bool counting = false;
    bool animated = true;
    bool animating = false;
    QColor fractionColor;
    Qt::Alignment alignment = Qt::AlignRight | Qt::AlignVCenter;

    qreal widestDigit = -1;              // of the font and the locale's digits; -1 until measured
    QString digits;                      // the locale's, 0 to 9, when each is one character
    QSize content;                       // the size hint's text, without frame and margins
    std::shared_ptr<QorGlyphSet> glyphs; // the digits' colour
    std::shared_ptr<QorGlyphSet> fractionGlyphs; // the decimals' colour
    bool inkOnly = false; // this paint copies glyph pixels 1:1, so that their blank can be skipped
    QVector<QorRollColumn> columns; // the frame being drawn, kept so that frames reuse its room
};

QorOdometer::Private::Private(QorOdometer* q) : q(q)
{
    format.locale = q->locale();
    roll = QorRoll::settled(value, format);
    text = roll.text().toString();
    announced = text;
    animation.setStartValue(0.0);
    animation.setEndValue(1.0);
}

bool QorOdometer::Private::rollsNow() const
{
    return animated && duration > 0 && !ReducedMotion &&
           q->style()->styleHint(QStyle::SH_Widget_Animation_Duration, nullptr, q) != 0;
}

bool QorOdometer::Private::rollTo(double target)
{
    q->update();
    if (!rollsNow()) {
        roll = QorRoll::settled(target, format);
        text = roll.text().toString();
        if (animating) {
            animation.stop();
            settled();
        } else {
            announce();
        }
        return false;
    }
    roll = roll.rollTo(target, progress(), {ModelDirection(direction), counting});
    text = roll.text().toString();
    animation.setDuration(duration);
    animation.setEasingCurve(easing);
    if (animating) {
        // Carries on from what is on screen: the new roll starts where this one stands.
        animation.setCurrentTime(0);
        return false;
    }
    animating = true;
    animation.start();
    return true;
}

void QorOdometer::Private::reformat()
{
    const QString before = text;
    roll = roll.reformatted(format);
    text = roll.text().toString();
    const bool wasAnimating = animating;
    animation.stop();
    updateSizeHint();
    q->update();
    emitTextChange(before);
    if (wasAnimating)
        settled();
    else
        announce();
}

void QorOdometer::Private::settled()
{
    animating = false;
    q->update();
    Q_EMIT q->animatingChanged(false);
    announce();
}

void QorOdometer::Private::emitTextChange(const QString& before)
{
    if (text == before) return;
    updateSizeHint();
    Q_EMIT q->textChanged(text);
}

void QorOdometer::Private::announce()
{
    if (text == announced) return;
    announced = text;
    if (!QAccessible::isActive()) return;
    QAccessibleEvent event(q, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&event);
}

// ---- Size --------------------------------------------------------------------------------

qreal QorOdometer::Private::digitWidth()
{
    if (widestDigit < 0) {
        const QFontMetricsF metrics(q->font());
        widestDigit = 0;
        digits.clear();
        for (int digit = 0; digit <= 9; ++digit) {
            const QString written = format.locale.toString(digit);
            widestDigit = std::max(widestDigit, metrics.horizontalAdvance(written));
            digits += written;
        }
        if (digits.size() != 10) digits.clear();
    }
    return widestDigit;
}

// A digit's place is as wide as the widest digit, so that the number never shifts in a roll.
qreal QorOdometer::Private::cellWidth(const Place& place)
{
    if (QChar::isDigit(place.glyph) || QChar::isDigit(place.incoming)) return digitWidth();
    QorGlyphSet& set = place.column->fraction ? *fractionGlyphs : *glyphs;
    return std::max(set.glyph(place.glyph).advance, set.glyph(place.incoming).advance);
}

void QorOdometer::Private::updateSizeHint()
{
    const QFontMetricsF metrics(q->font());
    qreal width = 0;
    for (const char32_t c : text.toUcs4())
        width +=
            QChar::isDigit(c) ? digitWidth() : metrics.horizontalAdvance(QString::fromUcs4(&c, 1));
    const QSize size(static_cast<int>(std::ceil(width)),
                     static_cast<int>(std::ceil(metrics.height())));
    if (size == content) return;
    content = size;
    q->updateGeometry();
}

// ---- Drawing ------------------------------------------------------------------------------

void QorOdometer::Private::ensureGlyphs(qreal ratio)
{
    const QRgba64 color = q->palette().color(q->foregroundRole()).rgba64();
    const QRgba64 fraction = fractionColor.isValid() ? fractionColor.rgba64() : color;
    if (!glyphs || glyphs->color() != color || glyphs->ratio() != ratio)
        glyphs = QorGlyphSet::find(q->font(), color, ratio);
    if (fraction == color)
        fractionGlyphs = glyphs;
    else if (!fractionGlyphs || fractionGlyphs->color() != fraction ||
             fractionGlyphs->ratio() != ratio)
        fractionGlyphs = QorGlyphSet::find(q->font(), fraction, ratio);
}

// The top left of the line of text, placed in the contents by the alignment.
QPointF QorOdometer::Private::origin(const Places& places, qreal lineHeight)
{
    qreal width = 0;
    for (const Place& place : places)
        width += cellWidth(place) * place.column->width;
    const QRectF area = q->contentsRect();
    const Qt::Alignment align = QStyle::visualAlignment(q->layoutDirection(), alignment);
    qreal x = area.left();
    if (align & Qt::AlignRight)
        x = area.right() + 1 - width;
    else if (align & Qt::AlignHCenter)
        x = area.left() + (area.width() - width) / 2;
    qreal y = area.top();
    if (align & Qt::AlignBottom)
        y = area.bottom() + 1 - lineHeight;
    else if (align & Qt::AlignVCenter)
        y = area.top() + (area.height() - lineHeight) / 2;
    return {x, y};
}

void QorOdometer::Private::drawColumns(QPainter& painter, const QVector<QorRollColumn>& columns)
{
    const qreal lineHeight = glyphs->lineHeight();
    const qreal ratio = glyphs->ratio();
    digitWidth(); // measures the locale's digits for the reel
    // A painter that scales the blits (a render into a device of another pixel ratio) samples
    // the blank edges too: there, the whole pixmaps go, as they always did.
    const QTransform device = painter.deviceTransform();
    inkOnly =
        device.type() <= QTransform::TxScale && device.m11() == ratio && device.m22() == ratio;
    const Places places = PlacesOf(columns);
    const QPointF at = origin(places, lineHeight);
    const qreal top = Snap(at.y(), ratio);
    qreal x = at.x();
    for (const Place& place : places) {
        const QorRollColumn& column = *place.column;
        const qreal width = cellWidth(place) * column.width;
        if (width > 0 && column.opacity > 0)
            drawColumn(painter, place,
                       QRectF(QPointF(Snap(x, ratio), top),
                              QPointF(Snap(x + width, ratio), top + lineHeight)));
        x += width;
    }
}

// One place: its glyph, or the two glyphs that pass through it, cut to its line; a place that
// enters or leaves fades and is cut to its share of the width.
void QorOdometer::Private::drawColumn(QPainter& painter, const Place& place, const QRectF& cell)
{
    const QorRollColumn& column = *place.column;
    QorGlyphSet& set = column.fraction ? *fractionGlyphs : *glyphs;
    const bool whole = column.width >= 1;
    // A whole place lets ink reach past it sideways; only its top and bottom cut.
    const QRectF clip = whole ? cell.adjusted(-set.pad(), 0, set.pad(), 0) : cell;
    const bool fading = column.opacity < 1;
    if (fading) painter.setOpacity(column.opacity);
    const qreal h = cell.height();
    if (drawFromReel(painter, place, cell, set)) {
        // one blit did it
    } else if (column.roll == 0) {
        drawClipped(painter, set, place.glyph, cell, 0, clip);
    } else {
        drawClipped(painter, set, place.glyph, cell, -column.roll * h, clip);
        const qreal enter = column.roll > 0 ? 1 - column.roll : -1 - column.roll;
        drawClipped(painter, set, place.incoming, cell, enter * h, clip);
    }
    if (fading) painter.setOpacity(1);
}

// A whole digit's place on its way to a neighbouring digit, or at rest: one blit of the reel.
bool QorOdometer::Private::drawFromReel(QPainter& painter, const Place& place, const QRectF& cell,
                                        QorGlyphSet& set)
{
    const QorRollColumn& column = *place.column;
    if (column.width < 1 || digits.isEmpty() || place.glyph > 0xFFFF || place.incoming > 0xFFFF)
        return false;
    const int at = digits.indexOf(QChar(static_cast<char16_t>(place.glyph)));
    if (at < 0) return false;
    if (column.roll != 0 &&
        place.incoming != digits.at(column.roll > 0 ? (at + 1) % 10 : (at + 9) % 10).unicode())
        return false;
    const QorGlyphSet::Reel& reel = set.reel(digits, digitWidth());
    const qreal ratio = set.ratio();
    // Row 0 holds the 9 before 0: digit `at` stands in row at + 1.
    const int y = static_cast<int>(std::round((at + 1 + column.roll) * reel.rowPixels));
    // Of the row-high window, only the lines and columns with ink: the rest would blend to nothing.
    QRect source(0, y, reel.pixmap.width(), reel.rowPixels);
    if (inkOnly) {
        const auto [first, end] = reel.inkLines(y);
        source = QRect(reel.inkLeft, first, reel.inkWidth, end - first);
    }
    if (source.isEmpty()) return true;
    const QPoint topLeft(DevicePixel(cell.center().x() - reel.width / 2, ratio) + source.left(),
                         DevicePixel(cell.top(), ratio) + source.top() - y);
    painter.drawPixmap(QRectF(QPointF(topLeft) / ratio, QSizeF(source.size()) / ratio), reel.pixmap,
                       source);
    return true;
}

void QorOdometer::Private::drawClipped(QPainter& painter, QorGlyphSet& set, char32_t c,
                                       const QRectF& cell, qreal dy, const QRectF& clip)
{
    const QorGlyphSet::Glyph& glyph = set.glyph(c);
    if (glyph.pixmap.isNull()) return;
    const qreal ratio = set.ratio();
    // Centred in its place, on whole device pixels, so that the blit copies pixels unscaled.
    const QPoint at(DevicePixel(cell.center().x() - glyph.advance / 2 - set.pad(), ratio),
                    DevicePixel(cell.top() + dy, ratio));
    const QPointF topLeft = QPointF(at) / ratio;
    // Only the pixels with ink: the rest of the pixmap would blend to nothing.
    const QRect ink = inkOnly ? glyph.ink : glyph.pixmap.rect();
    const QRectF box(QPointF(at + ink.topLeft()) / ratio, QSizeF(ink.size()) / ratio);
    const QRectF visible = box & clip;
    if (visible.isEmpty()) return;
    const QRectF source((visible.topLeft() - topLeft) * ratio, visible.size() * ratio);
    painter.drawPixmap(visible, glyph.pixmap, source);
}

// ---- The widget ---------------------------------------------------------------------------

QorOdometer::QorOdometer(QWidget* parent) : QFrame(parent), d(std::make_unique<Private>(this))
{
    static std::once_flag accessible;
    std::call_once(accessible, [] { QAccessible::installFactory(&AccessibleFactory); });
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    connect(&d->animation, &QVariantAnimation::valueChanged, this, [this] { update(); });
    connect(&d->animation, &QAbstractAnimation::finished, this, [this] { d->settled(); });
    d->updateSizeHint();
}

QorOdometer::~QorOdometer() = default;

double QorOdometer::value() const
{
    return d->value;
}

void QorOdometer::setValue(double value)
{
    if (!std::isfinite(value)) {
        qWarning("QorOdometer::setValue: %g is no finite number; the value stays %g", value,
                 d->value);
        return;
    }
    if (value == d->value) return;
    const QString before = d->text;
    d->value = value;
    const bool started = d->rollTo(value);
    Q_EMIT valueChanged(value);
    d->emitTextChange(before);
    if (started) Q_EMIT animatingChanged(true);
}

int QorOdometer::decimals() const
{
    return d->format.decimals;
}

void QorOdometer::setDecimals(int decimals)
{
    if (decimals < 0 || decimals > QorNumberFormat::MaxDecimals) {
        qWarning("QorOdometer::setDecimals: %d is outside 0..%d; the decimals stay %d", decimals,
                 QorNumberFormat::MaxDecimals, d->format.decimals);
        return;
    }
    if (decimals == d->format.decimals) return;
    d->format.decimals = decimals;
    d->reformat();
    Q_EMIT decimalsChanged(decimals);
}

QString QorOdometer::prefix() const
{
    return d->format.prefix;
}

void QorOdometer::setPrefix(const QString& prefix)
{
    if (prefix == d->format.prefix) return;
    d->format.prefix = prefix;
    d->reformat();
    Q_EMIT prefixChanged(prefix);
}

QString QorOdometer::suffix() const
{
    return d->format.suffix;
}

void QorOdometer::setSuffix(const QString& suffix)
{
    if (suffix == d->format.suffix) return;
    d->format.suffix = suffix;
    d->reformat();
    Q_EMIT suffixChanged(suffix);
}

bool QorOdometer::isGroupSeparatorShown() const
{
    return d->format.groupSeparatorShown;
}

void QorOdometer::setGroupSeparatorShown(bool shown)
{
    if (shown == d->format.groupSeparatorShown) return;
    d->format.groupSeparatorShown = shown;
    d->reformat();
    Q_EMIT groupSeparatorShownChanged(shown);
}

int QorOdometer::digitCount() const
{
    return d->format.digitCount;
}

void QorOdometer::setDigitCount(int count)
{
    if (count < 1 || count > QorNumberFormat::MaxDigitCount) {
        qWarning("QorOdometer::setDigitCount: %d is outside 1..%d; the digit count stays %d", count,
                 QorNumberFormat::MaxDigitCount, d->format.digitCount);
        return;
    }
    if (count == d->format.digitCount) return;
    d->format.digitCount = count;
    d->reformat();
    Q_EMIT digitCountChanged(count);
}

QString QorOdometer::text() const
{
    return d->text;
}

int QorOdometer::duration() const
{
    return d->duration;
}

void QorOdometer::setDuration(int milliseconds)
{
    if (milliseconds < 0) {
        qWarning("QorOdometer::setDuration: %d ms is negative (0 or more: 0 shows changes at "
                 "once); the duration stays %d ms",
                 milliseconds, d->duration);
        return;
    }
    if (milliseconds == d->duration) return;
    d->duration = milliseconds;
    Q_EMIT durationChanged(milliseconds);
}

QEasingCurve QorOdometer::easingCurve() const
{
    return d->easing;
}

void QorOdometer::setEasingCurve(const QEasingCurve& curve)
{
    if (curve == d->easing) return;
    d->easing = curve;
    Q_EMIT easingCurveChanged(curve);
}

QorOdometer::Direction QorOdometer::direction() const
{
    return d->direction;
}

void QorOdometer::setDirection(Direction direction)
{
    if (direction < Auto || direction > Shortest) {
        qWarning("QorOdometer::setDirection: %d is no direction (Auto, Up, Down or Shortest); "
                 "the direction stays %d",
                 int(direction), int(d->direction));
        return;
    }
    if (direction == d->direction) return;
    d->direction = direction;
    Q_EMIT directionChanged(direction);
}

bool QorOdometer::isCounting() const
{
    return d->counting;
}

void QorOdometer::setCounting(bool counting)
{
    if (counting == d->counting) return;
    d->counting = counting;
    Q_EMIT countingChanged(counting);
}

bool QorOdometer::isAnimated() const
{
    return d->animated;
}

void QorOdometer::setAnimated(bool animated)
{
    if (animated == d->animated) return;
    d->animated = animated;
    // Off: a roll under way ends at once.
    if (!animated && d->animating) d->reformat();
    Q_EMIT animatedChanged(animated);
}

bool QorOdometer::isAnimating() const
{
    return d->animating;
}

QColor QorOdometer::fractionColor() const
{
    return d->fractionColor;
}

void QorOdometer::setFractionColor(const QColor& color)
{
    if (color == d->fractionColor) return;
    d->fractionColor = color;
    update();
    Q_EMIT fractionColorChanged(color);
}

void QorOdometer::unsetFractionColor()
{
    setFractionColor(QColor());
}

Qt::Alignment QorOdometer::alignment() const
{
    return d->alignment;
}

void QorOdometer::setAlignment(Qt::Alignment alignment)
{
    if (alignment == d->alignment) return;
    d->alignment = alignment;
    update();
    Q_EMIT alignmentChanged(alignment);
}

bool QorOdometer::reducedMotion()
{
    return ReducedMotion;
}

void QorOdometer::setReducedMotion(bool reduced)
{
    ReducedMotion = reduced;
}

QSize QorOdometer::sizeHint() const
{
    return d->content + (size() - contentsRect().size());
}

QSize QorOdometer::minimumSizeHint() const
{
    return sizeHint();
}

void QorOdometer::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // A frame of no shape draws nothing, unless a style sheet gives it a border.
    if (frameShape() != QFrame::NoFrame || testAttribute(Qt::WA_StyleSheet)) drawFrame(&painter);
    d->ensureGlyphs(painter.device()->devicePixelRatioF());
    d->roll.frame(d->progress(), d->columns);
    d->drawColumns(painter, d->columns);
}

void QorOdometer::changeEvent(QEvent* event)
{
    switch (event->type()) {
    case QEvent::FontChange:
    case QEvent::StyleChange:
        d->widestDigit = -1;
        d->glyphs.reset();
        d->fractionGlyphs.reset();
        d->updateSizeHint();
        update();
        break;
    case QEvent::LocaleChange:
        if (locale() != d->format.locale) {
            d->format.locale = locale();
            d->widestDigit = -1;
            d->reformat();
        }
        break;
    case QEvent::PaletteChange:
    case QEvent::EnabledChange:
    case QEvent::ActivationChange:
    case QEvent::LayoutDirectionChange:
        update();
        break;
    default:
        break;
    }
    QFrame::changeEvent(event);
}
