#include <QorWheel/QorRollController.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QPointer>
#include <QtCore/QVariantAnimation>

#include <algorithm>
#include <cmath>

namespace {

// Kept on the application, not in a static: a shared QML module holds a copy of the core of its
// own, and a program's switch must reach the items it draws too.
constexpr char ReducedMotionProperty[] = "_qor_reducedMotion";
bool ReducedMotionWithoutApp = false;

bool ReducedMotion()
{
    const QCoreApplication* app = QCoreApplication::instance();
    return app ? app->property(ReducedMotionProperty).toBool() : ReducedMotionWithoutApp;
}

// A double as written in full, so that a warning never shows a rounded stand-in for it.
QByteArray full(double value)
{
    return QByteArray::number(value, 'g', QLocale::FloatingPointShortest);
}

// What a data size can show, for a refusal: every byte of a qint64 that a double holds.
QByteArray dataSizeRange()
{
    const QByteArray most = QByteArray::number(qint64(QorNumberFormat::maxDataSize()));
    return " is no size of data (-" + most + ".." + most + " bytes)";
}

} // namespace

class QorRollController::Private
{
public:
    Private(QorRollController* q, Face* face, const char* owner, Naming naming)
        : q(q), face(face), owner(owner), naming(naming)
    {
    }

    enum class Start { None, Rolling, Stopped };

    // The animation's value: the eased progress, or the linear time of a staggered roll.
    qreal progress() const { return animating ? animation->currentValue().toReal() : 1; }
    bool staggered() const { return staggering.delay > 0; }
    bool mayMove() const
    {
        return animated && duration > 0 && !ReducedMotion() && face->rollMayMove();
    }
    // The name of a property as the face's users write it, for a warning.
    QByteArray where(const char* property) const;
    void refuse(const char* property, const QByteArray& what, const QByteArray& kept) const;
    Start rollTo(double target);
    // Whether notation can show value: a data size takes a count of bytes in a qint64.
    bool fitsNotation(double value, QorRolling::Notation notation) const;
    // The target at rest in the current format, at once; true if a roll was cut short.
    bool reformat();
    // Shows the value given again in a format that change() brings, then notify() and the
    // changes it made, in their one order.
    template <typename Change, typename Notify> void changeFormat(Change change, Notify notify);
    void stopAt(const QorRoll& rest);
    // Tells the face about a new text, then the listeners in their one order; false once a
    // handler has deleted the controller.
    bool emitChanges(const QString& textBefore, bool valueMoved, bool rollStopped);

    QorRollController* const q;
    Face* const face;
    const char* const owner;
    const Naming naming;
    QorNumberFormat format;
    double requested = 0; // as given: value() is it rounded to the decimals
    double value = 0;
    QorRoll roll;
    QString text;
    QVariantAnimation* animation = nullptr;
    bool inAnimationSignal = false; // a handler that deletes the face must not delete it now
    bool restarting = false;
    int duration = 600;
    int stagger = 0;
    QorRoll::Stagger staggering; // of the roll under way: a delay of 0 when it is not staggered
    QEasingCurve easing{QEasingCurve::OutCubic};
    QorRolling::Direction direction = QorRolling::Auto;
    int reservedDigitCount = 0;
    // The target with reservedDigitCount places, kept between frames: rebuilt once it is stale.
    mutable QVector<QorRollColumn> reserved;
    mutable bool reservedStale = true;
    bool counting = false;
    bool animated = true;
    bool animating = false;
    QColor fractionColor;
    QorRolling::Face kind = QorRolling::Flat; // the face property: face is who shows it
    QColor segmentOffColor;
};

QByteArray QorRollController::Private::where(const char* property) const
{
    QByteArray name(property);
    if (naming == Naming::Qml) return QByteArray(owner) + '.' + name;
    name[0] = char(std::toupper(static_cast<unsigned char>(name[0])));
    return QByteArray(owner) + "::set" + name;
}

void QorRollController::Private::refuse(const char* property, const QByteArray& what,
                                        const QByteArray& kept) const
{
    qWarning("%s: %s; %s", where(property).constData(), what.constData(), kept.constData());
}

bool QorRollController::Private::fitsNotation(double value, QorRolling::Notation notation) const
{
    const bool dataSize = notation >= QorRolling::DataSizeIec && format.timeFormat.isEmpty() &&
                          format.integerBase == 10;
    return !dataSize || std::fabs(std::round(value)) <= QorNumberFormat::maxDataSize();
}

QorRollController::Private::Start QorRollController::Private::rollTo(double target)
{
    if (!mayMove()) {
        const bool wasAnimating = animating;
        stopAt(QorRoll::settled(target, format));
        return wasAnimating ? Start::Stopped : Start::None;
    }
    const QorRoll::Options options{direction, counting};
    roll = staggered() ? roll.rollTo(target, progress(), staggering, options)
                       : roll.rollTo(target, progress(), options);
    text = roll.text().toString();
    // A staggered roll runs on linear time; the model eases each place's own part of it.
    staggering = {counting ? 0 : qreal(stagger) / duration, easing};
    animation->setDuration(duration);
    animation->setEasingCurve(staggered() ? QEasingCurve(QEasingCurve::Linear) : easing);
    if (animating) {
        // The new roll starts from the picture on screen: the next tick repaints, not this.
        restarting = true;
        animation->setCurrentTime(0);
        restarting = false;
        return Start::None;
    }
    animating = true;
    animation->start();
    face->rollRepaint();
    return Start::Rolling;
}

bool QorRollController::Private::reformat()
{
    const bool wasAnimating = animating;
    stopAt(roll.reformatted(format));
    return wasAnimating;
}

template <typename Change, typename Notify>
void QorRollController::Private::changeFormat(Change change, Notify notify)
{
    const QString before = text;
    const double old = value;
    change(format);
    reservedStale = true;
    // Shown again from what was given, so that fewer decimals and back loses nothing.
    value = format.shown(requested);
    roll = QorRoll::settled(value, format);
    const bool stopped = reformat();
    const QPointer<QorRollController> alive(q);
    notify();
    if (alive) emitChanges(before, value != old, stopped);
}

void QorRollController::Private::stopAt(const QorRoll& rest)
{
    animating = false;
    animation->stop();
    staggering = {};
    roll = rest;
    text = roll.text().toString();
    face->rollRepaint();
    face->rollWidthChanged();
    face->rollAnnounce();
}

bool QorRollController::Private::emitChanges(const QString& textBefore, bool valueMoved,
                                             bool rollStopped)
{
    const QPointer<QorRollController> alive(q);
    if (valueMoved) {
        Q_EMIT q->valueChanged(value);
        if (!alive) return false;
    }
    if (text != textBefore) {
        Q_EMIT q->textChanged(text);
        if (!alive) return false;
    }
    if (rollStopped) {
        Q_EMIT q->animatingChanged(false);
        if (!alive) return false;
    }
    return true;
}

QorRollController::QorRollController(Face* face, const char* owner, Naming naming, QObject* parent)
    : QObject(parent), d(std::make_unique<Private>(this, face, owner, naming))
{
    d->roll = QorRoll::settled(0, d->format);
    d->text = d->roll.text().toString();
    d->animation = new QVariantAnimation;
    d->animation->setStartValue(0.0);
    d->animation->setEndValue(1.0);
    connect(d->animation, &QVariantAnimation::valueChanged, this, [this] {
        if (d->restarting) return;
        d->face->rollRepaint();
        if (!d->roll.keepsWidth()) d->face->rollWidthChanged();
    });
    connect(d->animation, &QAbstractAnimation::finished, this, [this] {
        if (!d->animating) return; // stopped by us, not run out
        d->animating = false;
        d->staggering = {};
        d->face->rollRepaint();
        d->face->rollWidthChanged();
        d->face->rollAnnounce();
        d->inAnimationSignal = true;
        const QPointer<QorRollController> alive(this);
        Q_EMIT animatingChanged(false);
        if (alive) d->inAnimationSignal = false;
    });
}

QorRollController::~QorRollController()
{
    d->animation->disconnect(this);
    // Deleted from a handler of its own finished(): it still runs the code after that signal.
    if (d->inAnimationSignal)
        d->animation->deleteLater();
    else
        delete d->animation;
}

double QorRollController::value() const
{
    return d->value;
}

void QorRollController::setValue(double value)
{
    if (!std::isfinite(value)) {
        d->refuse("value", full(value) + " is no finite number",
                  "the value stays " + full(d->value));
        return;
    }
    if (!d->fitsNotation(value, d->format.notation)) {
        d->refuse("value", full(value) + dataSizeRange(), "the value stays " + full(d->value));
        return;
    }
    const double shown = d->format.shown(value);
    d->requested = value;
    if (shown == d->value) return;
    const QString before = d->text;
    d->value = shown;
    d->reservedStale = true;
    const Private::Start start = d->rollTo(shown);
    if (!d->emitChanges(before, true, start == Private::Start::Stopped)) return;
    if (start == Private::Start::Rolling) Q_EMIT animatingChanged(true);
}

int QorRollController::decimals() const
{
    return d->format.decimals;
}

void QorRollController::setDecimals(int decimals)
{
    if (decimals < 0 || decimals > MaxDecimals) {
        d->refuse("decimals",
                  QByteArray::number(decimals) + " is outside 0.." +
                      QByteArray::number(MaxDecimals),
                  "the decimals stay " + QByteArray::number(d->format.decimals));
        return;
    }
    if (decimals > 0 && d->format.integerBase != 10) {
        d->refuse("decimals",
                  QByteArray::number(decimals) + " decimals in base " +
                      QByteArray::number(d->format.integerBase) + " (only base 10 has decimals)",
                  "the decimals stay 0");
        return;
    }
    if (decimals == d->format.decimals) return;
    d->changeFormat([decimals](QorNumberFormat& f) { f.decimals = decimals; },
                    [this, decimals] { Q_EMIT decimalsChanged(decimals); });
}

QString QorRollController::prefix() const
{
    return d->format.prefix;
}

void QorRollController::setPrefix(const QString& prefix)
{
    if (prefix == d->format.prefix) return;
    d->changeFormat([&prefix](QorNumberFormat& f) { f.prefix = prefix; },
                    [this, &prefix] { Q_EMIT prefixChanged(prefix); });
}

QString QorRollController::suffix() const
{
    return d->format.suffix;
}

void QorRollController::setSuffix(const QString& suffix)
{
    if (suffix == d->format.suffix) return;
    d->changeFormat([&suffix](QorNumberFormat& f) { f.suffix = suffix; },
                    [this, &suffix] { Q_EMIT suffixChanged(suffix); });
}

bool QorRollController::isGroupSeparatorShown() const
{
    return d->format.groupSeparatorShown;
}

void QorRollController::setGroupSeparatorShown(bool shown)
{
    if (shown == d->format.groupSeparatorShown) return;
    d->changeFormat([&shown](QorNumberFormat& f) { f.groupSeparatorShown = shown; },
                    [this, &shown] { Q_EMIT groupSeparatorShownChanged(shown); });
}

int QorRollController::digitCount() const
{
    return d->format.digitCount;
}

void QorRollController::setDigitCount(int count)
{
    if (count < 1 || count > MaxDigitCount) {
        d->refuse("digitCount",
                  QByteArray::number(count) + " is outside 1.." + QByteArray::number(MaxDigitCount),
                  "the digit count stays " + QByteArray::number(d->format.digitCount));
        return;
    }
    if (count == d->format.digitCount) return;
    d->changeFormat([&count](QorNumberFormat& f) { f.digitCount = count; },
                    [this, &count] { Q_EMIT digitCountChanged(count); });
}

QLocale QorRollController::locale() const
{
    return d->format.locale;
}

void QorRollController::setLocale(const QLocale& locale)
{
    if (locale == d->format.locale) return;
    d->changeFormat([&locale](QorNumberFormat& f) { f.locale = locale; },
                    [this] { Q_EMIT localeChanged(); });
}

int QorRollController::displayIntegerBase() const
{
    return d->format.integerBase;
}

void QorRollController::setDisplayIntegerBase(int base)
{
    const QByteArray kept = "the base stays " + QByteArray::number(d->format.integerBase);
    if (base < QorNumberFormat::MinIntegerBase || base > QorNumberFormat::MaxIntegerBase) {
        d->refuse("displayIntegerBase",
                  QByteArray::number(base) + " is outside " +
                      QByteArray::number(QorNumberFormat::MinIntegerBase) + ".." +
                      QByteArray::number(QorNumberFormat::MaxIntegerBase),
                  kept);
        return;
    }
    if (base != 10 && d->format.decimals > 0) {
        d->refuse("displayIntegerBase",
                  "base " + QByteArray::number(base) + " with " +
                      QByteArray::number(d->format.decimals) +
                      " decimals (only base 10 has decimals: set decimals to 0 first)",
                  kept);
        return;
    }
    if (base != 10 && !d->format.timeFormat.isEmpty()) {
        d->refuse("displayIntegerBase",
                  "base " + QByteArray::number(base) +
                      " with a time format (a time is written in base 10: clear timeFormat first)",
                  kept);
        return;
    }
    if (base == d->format.integerBase) return;
    d->changeFormat([base](QorNumberFormat& f) { f.integerBase = base; },
                    [this, base] { Q_EMIT displayIntegerBaseChanged(base); });
}

QString QorRollController::timeFormat() const
{
    return d->format.timeFormat;
}

void QorRollController::setTimeFormat(const QString& format)
{
    const QByteArray kept = "the time format stays \"" + d->format.timeFormat.toUtf8() + '"';
    if (!format.isEmpty() && !QorNumberFormat::isTimeFormat(format)) {
        d->refuse("timeFormat",
                  '"' + format.toUtf8() +
                      "\" is no time format (h or hh, mm, ss, zzz in that order, none skipped, "
                      "between literals with no letter or digit, as \"mm:ss\" or "
                      "\"h:mm:ss.zzz\", and after hours first an AM/PM marker AP, A, ap or a "
                      "last, as \"h:mm AP\"; empty for a plain number)",
                  kept);
        return;
    }
    if (!format.isEmpty() && d->format.integerBase != 10) {
        d->refuse("timeFormat",
                  '"' + format.toUtf8() + "\" on a display in base " +
                      QByteArray::number(d->format.integerBase) +
                      " (a time is written in base 10: set displayIntegerBase to 10 first)",
                  kept);
        return;
    }
    if (format == d->format.timeFormat) return;
    d->changeFormat([&format](QorNumberFormat& f) { f.timeFormat = format; },
                    [this, &format] { Q_EMIT timeFormatChanged(format); });
}

bool QorRollController::isWrapping() const
{
    return d->format.wrapping;
}

void QorRollController::setWrapping(bool wrapping)
{
    if (wrapping == d->format.wrapping) return;
    d->changeFormat([wrapping](QorNumberFormat& f) { f.wrapping = wrapping; },
                    [this, wrapping] { Q_EMIT wrappingChanged(wrapping); });
}

QorRolling::Notation QorRollController::notation() const
{
    return d->format.notation;
}

void QorRollController::setNotation(QorRolling::Notation notation)
{
    const QByteArray kept = "the notation stays " + QByteArray::number(int(d->format.notation));
    if (notation < QorRolling::Standard || notation > QorRolling::DataSizeSI) {
        d->refuse("notation",
                  QByteArray::number(int(notation)) +
                      " is no notation (Standard, Compact, DataSizeIec, DataSizeTraditional or "
                      "DataSizeSI)",
                  kept);
        return;
    }
    if (!d->fitsNotation(d->requested, notation)) {
        d->refuse("notation", "the value " + full(d->requested) + dataSizeRange(), kept);
        return;
    }
    if (notation == d->format.notation) return;
    d->changeFormat([notation](QorNumberFormat& f) { f.notation = notation; },
                    [this, notation] { Q_EMIT notationChanged(notation); });
}

QStringList QorRollController::compactUnits() const
{
    return d->format.compactUnits;
}

void QorRollController::setCompactUnits(const QStringList& units)
{
    if (!QorNumberFormat::isUnitList(units)) {
        d->refuse("compactUnits",
                  '"' + units.join(QLatin1Char(',')).toUtf8() +
                      "\" is no unit list (one or more distinct units, each a single character "
                      "that is no digit, as K, M, B, T)",
                  "the units stay \"" + d->format.compactUnits.join(QLatin1Char(',')).toUtf8() +
                      '"');
        return;
    }
    if (units == d->format.compactUnits) return;
    d->changeFormat([&units](QorNumberFormat& f) { f.compactUnits = units; },
                    [this, &units] { Q_EMIT compactUnitsChanged(units); });
}

int QorRollController::reservedDigitCount() const
{
    return d->reservedDigitCount;
}

void QorRollController::setReservedDigitCount(int count)
{
    if (count < 0 || count > MaxDigitCount) {
        d->refuse("reservedDigitCount",
                  QByteArray::number(count) + " is outside 0.." + QByteArray::number(MaxDigitCount),
                  "the reserved digit count stays " + QByteArray::number(d->reservedDigitCount));
        return;
    }
    if (count == d->reservedDigitCount) return;
    d->reservedDigitCount = count;
    d->reservedStale = true;
    d->face->rollWidthChanged();
    Q_EMIT reservedDigitCountChanged(count);
}

QString QorRollController::shownText() const
{
    return d->staggered() ? d->roll.shownText(d->progress(), d->staggering)
                          : d->roll.shownText(d->progress());
}

double QorRollController::shownValue() const
{
    return d->staggered() ? d->roll.shownValue(d->progress(), d->staggering)
                          : d->roll.shownValue(d->progress());
}

QString QorRollController::text() const
{
    return d->text;
}

int QorRollController::duration() const
{
    return d->duration;
}

void QorRollController::setDuration(int milliseconds)
{
    if (milliseconds < 0) {
        d->refuse("duration",
                  QByteArray::number(milliseconds) +
                      " ms is negative (0 or more: 0 shows changes at once)",
                  "the duration stays " + QByteArray::number(d->duration) + " ms");
        return;
    }
    if (milliseconds == d->duration) return;
    d->duration = milliseconds;
    Q_EMIT durationChanged(milliseconds);
}

int QorRollController::stagger() const
{
    return d->stagger;
}

void QorRollController::setStagger(int milliseconds)
{
    if (milliseconds < 0) {
        d->refuse("stagger",
                  QByteArray::number(milliseconds) +
                      " ms is negative (0 or more: 0 starts every place at once)",
                  "the stagger stays " + QByteArray::number(d->stagger) + " ms");
        return;
    }
    if (milliseconds == d->stagger) return;
    d->stagger = milliseconds;
    Q_EMIT staggerChanged(milliseconds);
}

QEasingCurve QorRollController::easingCurve() const
{
    return d->easing;
}

void QorRollController::setEasingCurve(const QEasingCurve& curve)
{
    if (curve == d->easing) return;
    d->easing = curve;
    Q_EMIT easingCurveChanged(curve);
}

QorRolling::Direction QorRollController::direction() const
{
    return d->direction;
}

void QorRollController::setDirection(QorRolling::Direction direction)
{
    if (direction < QorRolling::Auto || direction > QorRolling::Shortest) {
        d->refuse("direction",
                  QByteArray::number(int(direction)) +
                      " is no direction (Auto, Up, Down or Shortest)",
                  "the direction stays " + QByteArray::number(int(d->direction)));
        return;
    }
    if (direction == d->direction) return;
    d->direction = direction;
    Q_EMIT directionChanged(direction);
}

bool QorRollController::isCounting() const
{
    return d->counting;
}

void QorRollController::setCounting(bool counting)
{
    if (counting == d->counting) return;
    d->counting = counting;
    Q_EMIT countingChanged(counting);
}

bool QorRollController::isAnimated() const
{
    return d->animated;
}

void QorRollController::setAnimated(bool animated)
{
    if (animated == d->animated) return;
    d->animated = animated;
    // Off: a roll under way ends at once.
    const bool stopped = !animated && d->animating && (d->reformat(), true);
    const QPointer<QorRollController> alive(this);
    Q_EMIT animatedChanged(animated);
    if (alive && stopped) Q_EMIT animatingChanged(false);
}

bool QorRollController::isAnimating() const
{
    return d->animating;
}

QColor QorRollController::fractionColor() const
{
    return d->fractionColor;
}

void QorRollController::setFractionColor(const QColor& color)
{
    if (color == d->fractionColor) return;
    d->fractionColor = color;
    d->face->rollRepaint();
    Q_EMIT fractionColorChanged(color);
}

QorRolling::Face QorRollController::face() const
{
    return d->kind;
}

void QorRollController::setFace(QorRolling::Face face)
{
    if (face < QorRolling::Flat || face > QorRolling::Segment) {
        d->refuse("face",
                  QByteArray::number(int(face)) + " is no face (Flat, Drum, SplitFlap or Segment)",
                  "the face stays " + QByteArray::number(int(d->kind)));
        return;
    }
    if (face == d->kind) return;
    d->kind = face;
    d->face->rollRepaint();
    Q_EMIT faceChanged(face);
}

QColor QorRollController::segmentOffColor() const
{
    return d->segmentOffColor;
}

void QorRollController::setSegmentOffColor(const QColor& color)
{
    if (color == d->segmentOffColor) return;
    d->segmentOffColor = color;
    d->face->rollRepaint();
    Q_EMIT segmentOffColorChanged(color);
}

bool QorRollController::reducedMotion()
{
    return ReducedMotion();
}

void QorRollController::setReducedMotion(bool reduced)
{
    if (QCoreApplication* app = QCoreApplication::instance())
        app->setProperty(ReducedMotionProperty, reduced);
    else
        ReducedMotionWithoutApp = reduced;
}

void QorRollController::motionPermissionChanged()
{
    if (!d->animating || d->mayMove()) return;
    d->reformat();
    Q_EMIT animatingChanged(false);
}

void QorRollController::frame(QVector<QorRollColumn>& columns) const
{
    if (d->staggered())
        d->roll.frame(d->progress(), d->staggering, columns);
    else
        d->roll.frame(d->progress(), columns);
}

const QVector<QorRollColumn>& QorRollController::reservedFrame() const
{
    if (!d->reservedStale) return d->reserved;
    d->reservedStale = false;
    d->reserved.clear();
    if (d->reservedDigitCount <= d->format.digitCount || !d->format.timeFormat.isEmpty())
        return d->reserved;
    QorNumberFormat padded = d->format;
    padded.digitCount = d->reservedDigitCount;
    QorRoll::settled(d->value, padded).frame(1, d->reserved);
    return d->reserved;
}

const QorNumberFormat& QorRollController::format() const
{
    return d->format;
}
