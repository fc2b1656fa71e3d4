#include "QorQuickOdometer.h"

#include "QorGlyphAtlas.h"
#include "QorGlyphQuads.h"
#include "QorNumberNode.h"

#include <QorWheel/QorRollModel.h>

#include <QtCore/QVariantAnimation>
#include <QtGui/QAccessible>
#include <QtGui/QFontMetricsF>
#include <QtQml/qqml.h>
#include <QtQuick/QQuickWindow>

#include <cmath>

namespace {

// Qt Quick reads an item's role and name from its Accessible attached object, a type that its
// public headers do not name; reach it through the meta-type system.
QObject* accessibleOf(QQuickItem* item)
{
    static const QMetaObject* const type =
        QMetaType::fromName("QQuickAccessibleAttached*").metaObject();
    if (!type) return nullptr;
    return qmlAttachedPropertiesObject(item, qmlAttachedPropertiesFunction(item, type), true);
}

} // namespace

class QorQuickOdometerPrivate
{
public:
    explicit QorQuickOdometerPrivate(QorQuickOdometer* q) : q(q) {}

    QorRoll::Options options() const
    {
        return {static_cast<QorRoll::Direction>(direction), counting};
    }
    qreal textWidth() const;
    void startRoll();
    void settle();
    void reformat(QorNumberFormat next);
    void setAnimating(bool on);
    void textMayHaveChanged(const QString& before);
    void lookChanged();
    void announce();
    void formatChanged();

    QorQuickOdometer* const q;
    QorNumberFormat format;
    QorRoll roll = QorRoll::settled(0, format);
    double value = 0;
    qreal progress = 1; // eased, of roll
    QVariantAnimation animation;
    int duration = 600;
    QEasingCurve easing{QEasingCurve::OutCubic};
    QorQuickOdometer::Direction direction = QorQuickOdometer::Auto;
    bool counting = false;
    bool animated = true;
    bool animating = false;
    QColor color{Qt::black};
    QColor fractionColor; // invalid: the digits' colour
    QFont font;           // the application's, resolved where drawn, as Text has it
    QorQuickOdometer::HAlignment alignment = QorQuickOdometer::AlignRight;
    QObject* accessible = nullptr;
    QString formatChars; // what any number of this format may show
    bool atlasStale = true;
    QorGlyphAtlas atlas; // read and rebuilt on the render thread, while this thread waits
    QVector<QorRollColumn> columns; // the render thread's frame, kept so that frames reuse its room
};

qreal QorQuickOdometerPrivate::textWidth() const
{
    // Each character by its own advance, as the quads place them.
    const QFontMetricsF metrics(font);
    qreal width = 0;
    for (char32_t c : roll.text().toString().toUcs4())
        width += metrics.horizontalAdvance(QString::fromUcs4(&c, 1));
    return width;
}

// Rolls from what is on screen now to the value.
void QorQuickOdometerPrivate::startRoll()
{
    const QString before = roll.text().toString();
    roll = roll.rollTo(value, progress, options());
    if (!animated || duration == 0 || !q->isComponentComplete()) {
        animation.stop();
        settle();
    } else {
        animation.stop();
        animation.setDuration(duration);
        animation.setEasingCurve(easing);
        progress = 0;
        setAnimating(true);
        animation.start();
    }
    textMayHaveChanged(before);
    q->update();
}

void QorQuickOdometerPrivate::settle()
{
    roll = QorRoll::settled(value, format);
    progress = 1;
    setAnimating(false);
    announce();
    q->update();
}

// A new format shows at once: a roll under way ends where it was going.
void QorQuickOdometerPrivate::reformat(QorNumberFormat next)
{
    const QString before = roll.text().toString();
    format = std::move(next);
    formatChanged();
    animation.stop();
    settle();
    textMayHaveChanged(before);
}

void QorQuickOdometerPrivate::setAnimating(bool on)
{
    if (animating == on) return;
    animating = on;
    Q_EMIT q->animatingChanged(on);
}

void QorQuickOdometerPrivate::textMayHaveChanged(const QString& before)
{
    const QString text = roll.text().toString();
    if (text == before) return;
    q->setImplicitSize(textWidth(), QFontMetricsF(font).height());
    Q_EMIT q->textChanged(text);
}

void QorQuickOdometerPrivate::lookChanged()
{
    q->update(); // the atlas sees the new look when it is next drawn
}

// A screen reader hears the number once it stands, not every digit on its way.
void QorQuickOdometerPrivate::announce()
{
    if (accessible) accessible->setProperty("name", roll.text().toString());
}

void QorQuickOdometerPrivate::formatChanged()
{
    formatChars.clear();
    for (int digit = 0; digit <= 9; ++digit)
        formatChars += format.locale.toString(digit);
    formatChars += format.locale.negativeSign() + format.locale.decimalPoint() +
                   format.locale.groupSeparator() + format.prefix + format.suffix;
    atlasStale = true;
}

QorQuickOdometer::QorQuickOdometer(QQuickItem* parent)
    : QQuickItem(parent), d(std::make_unique<QorQuickOdometerPrivate>(this))
{
    setFlag(ItemHasContents);
    d->format.locale = QLocale();
    d->formatChanged();
    d->roll = QorRoll::settled(0, d->format);
    d->animation.setStartValue(0.0);
    d->animation.setEndValue(1.0);
    connect(&d->animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        d->progress = v.toReal();
        update();
    });
    connect(&d->animation, &QVariantAnimation::finished, this, [this] { d->settle(); });
    setImplicitSize(d->textWidth(), QFontMetricsF(d->font).height());
}

QorQuickOdometer::~QorQuickOdometer() = default;

double QorQuickOdometer::value() const
{
    return d->value;
}

void QorQuickOdometer::setValue(double value)
{
    if (!std::isfinite(value)) {
        qWarning("Odometer.value: %g is no finite number; the value stays %g", value, d->value);
        return;
    }
    if (value == d->value) return;
    d->value = value;
    d->startRoll();
    Q_EMIT valueChanged(value);
}

int QorQuickOdometer::decimals() const
{
    return d->format.decimals;
}

void QorQuickOdometer::setDecimals(int decimals)
{
    if (decimals < 0 || decimals > QorNumberFormat::MaxDecimals) {
        qWarning("Odometer.decimals: %d is outside 0..%d; the decimals stay %d", decimals,
                 QorNumberFormat::MaxDecimals, d->format.decimals);
        return;
    }
    if (decimals == d->format.decimals) return;
    QorNumberFormat format = d->format;
    format.decimals = decimals;
    d->reformat(format);
    Q_EMIT decimalsChanged(decimals);
}

QString QorQuickOdometer::prefix() const
{
    return d->format.prefix;
}

void QorQuickOdometer::setPrefix(const QString& prefix)
{
    if (prefix == d->format.prefix) return;
    QorNumberFormat format = d->format;
    format.prefix = prefix;
    d->reformat(format);
    Q_EMIT prefixChanged(prefix);
}

QString QorQuickOdometer::suffix() const
{
    return d->format.suffix;
}

void QorQuickOdometer::setSuffix(const QString& suffix)
{
    if (suffix == d->format.suffix) return;
    QorNumberFormat format = d->format;
    format.suffix = suffix;
    d->reformat(format);
    Q_EMIT suffixChanged(suffix);
}

bool QorQuickOdometer::isGroupSeparatorShown() const
{
    return d->format.groupSeparatorShown;
}

void QorQuickOdometer::setGroupSeparatorShown(bool shown)
{
    if (shown == d->format.groupSeparatorShown) return;
    QorNumberFormat format = d->format;
    format.groupSeparatorShown = shown;
    d->reformat(format);
    Q_EMIT groupSeparatorShownChanged(shown);
}

int QorQuickOdometer::digitCount() const
{
    return d->format.digitCount;
}

void QorQuickOdometer::setDigitCount(int count)
{
    if (count < 1 || count > QorNumberFormat::MaxDigitCount) {
        qWarning("Odometer.digitCount: %d is outside 1..%d; the digit count stays %d", count,
                 QorNumberFormat::MaxDigitCount, d->format.digitCount);
        return;
    }
    if (count == d->format.digitCount) return;
    QorNumberFormat format = d->format;
    format.digitCount = count;
    d->reformat(format);
    Q_EMIT digitCountChanged(count);
}

int QorQuickOdometer::duration() const
{
    return d->duration;
}

void QorQuickOdometer::setDuration(int milliseconds)
{
    if (milliseconds < 0) {
        qWarning("Odometer.duration: %d ms is negative (0 or more: 0 shows changes at once); "
                 "the duration stays %d ms",
                 milliseconds, d->duration);
        return;
    }
    if (milliseconds == d->duration) return;
    d->duration = milliseconds;
    Q_EMIT durationChanged(milliseconds);
}

QEasingCurve QorQuickOdometer::easing() const
{
    return d->easing;
}

void QorQuickOdometer::setEasing(const QEasingCurve& easing)
{
    if (easing == d->easing) return;
    d->easing = easing;
    Q_EMIT easingChanged(easing);
}

QorQuickOdometer::Direction QorQuickOdometer::direction() const
{
    return d->direction;
}

void QorQuickOdometer::setDirection(Direction direction)
{
    if (direction < Auto || direction > Shortest) {
        qWarning("Odometer.direction: %d is no direction (Auto, Up, Down or Shortest); the "
                 "direction stays %d",
                 int(direction), int(d->direction));
        return;
    }
    if (direction == d->direction) return;
    d->direction = direction;
    Q_EMIT directionChanged(direction);
}

bool QorQuickOdometer::isCounting() const
{
    return d->counting;
}

void QorQuickOdometer::setCounting(bool counting)
{
    if (counting == d->counting) return;
    d->counting = counting;
    Q_EMIT countingChanged(counting);
}

bool QorQuickOdometer::isAnimated() const
{
    return d->animated;
}

void QorQuickOdometer::setAnimated(bool animated)
{
    if (animated == d->animated) return;
    d->animated = animated;
    if (!animated && d->animating) {
        d->animation.stop();
        d->settle();
    }
    Q_EMIT animatedChanged(animated);
}

bool QorQuickOdometer::isAnimating() const
{
    return d->animating;
}

QString QorQuickOdometer::text() const
{
    return d->roll.text().toString();
}

QLocale QorQuickOdometer::locale() const
{
    return d->format.locale;
}

void QorQuickOdometer::setLocale(const QLocale& locale)
{
    if (locale == d->format.locale) return;
    QorNumberFormat format = d->format;
    format.locale = locale;
    d->reformat(format);
    Q_EMIT localeChanged();
}

void QorQuickOdometer::resetLocale()
{
    setLocale(QLocale());
}

QColor QorQuickOdometer::color() const
{
    return d->color;
}

void QorQuickOdometer::setColor(const QColor& color)
{
    if (color == d->color) return;
    d->color = color;
    d->lookChanged();
    Q_EMIT colorChanged();
}

QColor QorQuickOdometer::fractionColor() const
{
    return d->fractionColor;
}

void QorQuickOdometer::setFractionColor(const QColor& color)
{
    if (color == d->fractionColor) return;
    d->fractionColor = color;
    d->lookChanged();
    Q_EMIT fractionColorChanged(color);
}

void QorQuickOdometer::unsetFractionColor()
{
    setFractionColor(QColor());
}

QFont QorQuickOdometer::font() const
{
    return d->font;
}

void QorQuickOdometer::setFont(const QFont& font)
{
    if (font == d->font) return;
    d->font = font;
    setImplicitSize(d->textWidth(), QFontMetricsF(font).height());
    d->lookChanged();
    Q_EMIT fontChanged();
}

QorQuickOdometer::HAlignment QorQuickOdometer::horizontalAlignment() const
{
    return d->alignment;
}

void QorQuickOdometer::setHorizontalAlignment(HAlignment alignment)
{
    if (alignment != AlignLeft && alignment != AlignRight && alignment != AlignHCenter) {
        qWarning("Odometer.horizontalAlignment: %d is no horizontal alignment (AlignLeft, "
                 "AlignRight or AlignHCenter); the alignment stays %d",
                 int(alignment), int(d->alignment));
        return;
    }
    if (alignment == d->alignment) return;
    d->alignment = alignment;
    update();
    Q_EMIT horizontalAlignmentChanged();
}

void QorQuickOdometer::componentComplete()
{
    QQuickItem::componentComplete();
    d->accessible = accessibleOf(this);
    if (d->accessible) {
        d->accessible->setProperty("role", QVariant::fromValue(QAccessible::StaticText));
        d->announce();
    }
}

void QorQuickOdometer::itemChange(ItemChange change, const ItemChangeData& data)
{
    if (change == ItemDevicePixelRatioHasChanged) update();
    QQuickItem::itemChange(change, data);
}

QSGNode* QorQuickOdometer::updatePaintNode(QSGNode* oldNode, UpdatePaintNodeData*)
{
    auto* node = static_cast<QorNumberNode*>(oldNode);
    if (!node) node = new QorNumberNode(window());

    d->roll.frame(d->progress, d->columns);
    const QVector<QorRollColumn>& columns = d->columns;
    const QorGlyphAtlas::Look look{d->font, d->color,
                                   d->fractionColor.isValid() ? d->fractionColor : d->color,
                                   window()->effectiveDevicePixelRatio()};
    // The atlas holds the format's characters, and grows by any other that a frame shows.
    const auto lacks = [&](QChar c) { return !c.isSurrogate() && !d->atlas.contains(c.unicode()); };
    bool stale = !node->hasAtlas() || d->atlasStale || !(look == d->atlas.look());
    for (const QorRollColumn& column : columns)
        stale = stale || lacks(column.glyph) || lacks(column.incoming);
    if (stale) {
        QString glyphs, incoming;
        for (const QorRollColumn& column : columns) {
            glyphs += column.glyph;
            incoming += column.incoming;
        }
        d->atlas.build(look, d->atlas.chars() + d->formatChars + glyphs + incoming);
        d->atlasStale = false;
        node->setAtlas(d->atlas.image());
    }

    const qreal frameWidth = qorFrameWidth(columns, d->atlas);
    qreal left = 0;
    if (d->alignment == AlignRight) left = width() - frameWidth;
    if (d->alignment == AlignHCenter) left = (width() - frameWidth) / 2;
    const qreal top = (height() - d->atlas.lineHeight()) / 2;
    node->setQuads(qorGlyphQuads(columns, d->atlas, {left, top}));
    return node;
}
