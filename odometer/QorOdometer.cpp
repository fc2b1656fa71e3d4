#include <QorWheel/QorOdometer.h>

#include <QorWheel/QorRollController.h>
#include <QorWheel/QorRollFrame.h>

#include <QAccessible>
#include <QAccessibleWidget>
#include <QEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QStyle>

#include <algorithm>
#include <cmath>
#include <mutex>

namespace {

// Read as a QLCDNumber is read: static text whose value is the number shown. The name is the
// accessible name where one is set (or a buddy label's), so that a screen reader hears both.
class QorOdometerAccessible : public QAccessibleWidget
{
public:
    explicit QorOdometerAccessible(QorOdometer* odometer)
        : QAccessibleWidget(odometer, QAccessible::StaticText)
    {
    }

    QString text(QAccessible::Text t) const override
    {
        const QString number = static_cast<QorOdometer*>(widget())->text();
        switch (t) {
        case QAccessible::Name: {
            const QString name = QAccessibleWidget::text(t);
            return name.isEmpty() ? number : name;
        }
        case QAccessible::Value:
            return number;
        case QAccessible::Description: {
            // With a name of its own, the number still reaches a reader that reads only names.
            const QString description = QAccessibleWidget::text(t);
            const bool named = !QAccessibleWidget::text(QAccessible::Name).isEmpty();
            return description.isEmpty() && named ? number : description;
        }
        default:
            return QAccessibleWidget::text(t);
        }
    }
};

QAccessibleInterface* AccessibleFactory(const QString& className, QObject* object)
{
    if (className != QLatin1String("QorOdometer")) return nullptr;
    auto* odometer = qobject_cast<QorOdometer*>(object);
    return odometer ? new QorOdometerAccessible(odometer) : nullptr;
}

} // namespace

class QorOdometer::Private final : public QorRollController::Face
{
public:
    explicit Private(QorOdometer* q)
        : q(q), roll(this, "QorOdometer", QorRollController::Naming::Cpp)
    {
    }

    void rollRepaint() override;
    void rollWidthChanged() override { updateSizeHint(); }
    bool rollMayMove() const override
    {
        return q->isVisible() &&
               q->style()->styleHint(QStyle::SH_Widget_Animation_Duration, nullptr, q) != 0;
    }
    void rollAnnounce() override;
    void rollSignal(int signal, void** arguments) override;

    const QorGlyphAtlas& atlas(qreal ratio);
    void lookChanged();
    const QVector<QorRollColumn>& shown();
    void updateSizeHint();
    qreal narrowerEnd();
    bool measure();
    void measureIfStale();
    bool layOut(qreal ratio);
    QRect changedPlaces(const QorRollFrame& before) const;
    void drawNumber(QPainter& painter, const QRect& exposed);
    void drawQuads(QPainter& painter, const QRect& exposed) const;

    QorOdometer* const q;
    QorRollController roll;
    Qt::Alignment alignment = Qt::AlignRight | Qt::AlignVCenter;
    QString announced;
    QSize content; // the size hint's line, without frame and margins, unless contentStale
    QSize least;   // the minimum size hint's line: the narrower end of the roll under way
    bool contentStale = true;
    struct Ends
    {
        QString target;                           // the roll's text, whose ends these are
        std::weak_ptr<const QorGlyphAtlas> atlas; // that measured them; a new look measures anew
        qreal narrower = 0;
        QVector<QorRollColumn> columns; // kept, so that measuring a new roll reuses its room
    } ends;
    std::shared_ptr<const QorGlyphAtlas> glyphs;
    bool lookStale = true;          // font, palette or colours changed since glyphs was found
    QVector<QorRollColumn> columns; // kept from frame to frame, so that frames reuse their room
    bool framed = false;            // columns and lineWidth hold the picture on screen now
    qreal lineWidth = 0;
    QorRollFrame frame; // laid out from columns in laidOut's area, unless frameStale
    bool frameStale = true;
    QorRollFrame shownFrame; // the frame before, kept so that its room is reused
    struct Area
    {
        QRectF rect;
        qreal ratio = 0;
        Qt::Alignment alignment;
        bool operator==(const Area&) const = default;
    } laidOut;
};

// Every signal of the controller goes on as the widget's own, through one table rather than a
// connection each; those that change the glyphs' look find new glyphs first.
void QorOdometer::Private::rollSignal(int signal, void** arguments)
{
    static const QorRollController::Relay relay(QorOdometer::staticMetaObject);
    if (QorRollController::Relay::changesLook(signal)) lookChanged();
    relay.relay(q, signal, arguments);
}

// A frame repaints only the places that it changed: while a number counts, most of its places
// stand still, and their pixels need no background, no glyph and no flush again.
void QorOdometer::Private::rollRepaint()
{
    framed = false;
    frameStale = true;
    if (!q->isVisible() || laidOut.ratio == 0) {
        q->update();
        return;
    }
    std::swap(frame, shownFrame);
    if (!layOut(q->devicePixelRatioF())) {
        q->update();
        return;
    }
    const QRect changed = changedPlaces(shownFrame);
    if (!changed.isEmpty()) q->update(changed);
}

// Lays out the columns on screen now in the contents at ratio; false if the area differs from
// the one laid out before, so that no place can be compared with its old self.
bool QorOdometer::Private::layOut(qreal ratio)
{
    const QorGlyphAtlas& glyphs = atlas(ratio);
    shown();
    const Area area{q->contentsRect(), ratio,
                    QStyle::visualAlignment(q->layoutDirection(), alignment)};
    const QPointF at =
        QorRollFrame::origin(QSizeF(lineWidth, glyphs.lineHeight()), area.rect, area.alignment);
    frame.layout(columns, glyphs, at, area.rect);
    frameStale = false;
    const bool same = area == laidOut;
    laidOut = area;
    return same;
}

// The places whose quads differ between before and the frame laid out now; all of the widget
// where the places themselves moved.
QRect QorOdometer::Private::changedPlaces(const QorRollFrame& before) const
{
    if (before.places != frame.places) return q->rect();
    QRectF changed;
    qsizetype a = 0, b = 0; // both lists run place by place
    for (qsizetype place = 0; place < frame.places.size(); ++place) {
        const qsizetype startA = a, startB = b;
        while (a < before.quads.size() && before.quads[a].place == place)
            ++a;
        while (b < frame.quads.size() && frame.quads[b].place == place)
            ++b;
        const bool same = std::equal(before.quads.cbegin() + startA, before.quads.cbegin() + a,
                                     frame.quads.cbegin() + startB, frame.quads.cbegin() + b);
        if (!same) changed |= frame.places[place];
    }
    return changed.toAlignedRect();
}

void QorOdometer::Private::rollAnnounce()
{
    const QString text = roll.text();
    if (text == announced) return;
    announced = text;
    if (!QAccessible::isActive()) return;
    QAccessibleEvent event(q, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&event);
}

// The atlas of the widget's look: shared with every odometer of the same font, colours and format.
// Asked twice a frame, so the look is only built again once something changed it.
const QorGlyphAtlas& QorOdometer::Private::atlas(qreal ratio)
{
    if (!lookStale && glyphs && glyphs->look().devicePixelRatio == ratio &&
        glyphs->holds(roll.format()))
        return *glyphs;
    const QColor color = q->palette().color(q->foregroundRole());
    const QorGlyphAtlas::Look look{q->font(),
                                   color,
                                   roll.fractionColor(),
                                   ratio,
                                   roll.face(),
                                   roll.segmentOffColor(),
                                   q->layoutDirection()};
    if (!glyphs || !glyphs->serves(look, roll.format()))
        glyphs = QorGlyphAtlas::find(look, roll.format());
    lookStale = false;
    return *glyphs;
}

void QorOdometer::Private::lookChanged()
{
    lookStale = true;
    framed = false;
    frameStale = true;
    updateSizeHint();
    q->update();
}

// The columns on screen now, worked out once for the size hint and the paint of a frame.
const QVector<QorRollColumn>& QorOdometer::Private::shown()
{
    if (!framed) {
        roll.frame(columns);
        lineWidth = QorRollFrame::widthOf(columns, *glyphs);
        framed = true;
    }
    return columns;
}

// The line as wide as it is on screen now: a layout follows a roll from the old width to the new.
// The minimum holds the narrower end of the roll, so that a window's minimum size moves once
// per roll rather than at every frame (a platform may answer each move with a warning). A hidden
// widget measures only when asked, so that setting it up measures once.
void QorOdometer::Private::updateSizeHint()
{
    if (!q->isVisible()) {
        contentStale = true;
        q->updateGeometry();
        return;
    }
    if (measure()) q->updateGeometry();
}

// Whether the line or its minimum moved.
bool QorOdometer::Private::measure()
{
    const QorGlyphAtlas& glyphs = atlas(q->devicePixelRatioF());
    shown();
    const qreal reserved = QorRollFrame::widthOf(roll.reservedFrame(), glyphs);
    const int height = int(std::ceil(glyphs.lineHeight()));
    const QSize size(int(std::ceil(std::max(lineWidth, reserved))), height);
    const qreal floor = roll.isAnimating() ? narrowerEnd() : lineWidth;
    const QSize smallest(int(std::ceil(std::max(floor, reserved))), height);
    contentStale = false;
    if (size == content && smallest == least) return false;
    content = size;
    least = smallest;
    return true;
}

void QorOdometer::Private::measureIfStale()
{
    if (contentStale) measure();
}

// Measured once per roll: its start and its end stay put while it runs.
qreal QorOdometer::Private::narrowerEnd()
{
    const QString target = roll.text();
    if (target == ends.target && ends.atlas.lock() == glyphs) return ends.narrower;
    roll.frameAt(0, ends.columns);
    const qreal start = QorRollFrame::widthOf(ends.columns, *glyphs);
    roll.frameAt(1, ends.columns);
    ends.narrower = std::min(start, QorRollFrame::widthOf(ends.columns, *glyphs));
    ends.target = target;
    ends.atlas = glyphs;
    return ends.narrower;
}

void QorOdometer::Private::drawNumber(QPainter& painter, const QRect& exposed)
{
    const qreal ratio = painter.device()->devicePixelRatioF();
    // The frame that the last roll step laid out, unless anything it stood on has changed since.
    if (frameStale || laidOut != Area{q->contentsRect(), ratio,
                                      QStyle::visualAlignment(q->layoutDirection(), alignment)})
        layOut(ratio);
    drawQuads(painter, exposed);
}

void QorOdometer::Private::drawQuads(QPainter& painter, const QRect& exposed) const
{
    const QImage& image = glyphs->image();
    const QRectF area(exposed);
    qreal opacity = 1;
    for (const QorRollQuad& quad : frame.quads) {
        if (!quad.target.intersects(area)) continue; // clipped away: a place that stood still
        if (quad.opacity != opacity) painter.setOpacity(opacity = quad.opacity);
        painter.drawImage(quad.target, image, quad.source);
    }
    if (opacity != 1) painter.setOpacity(1);
}

// ---- The widget ---------------------------------------------------------------------------

QorOdometer::QorOdometer(QWidget* parent) : QFrame(parent), d(std::make_unique<Private>(this))
{
    static std::once_flag accessible;
    std::call_once(accessible, [] { QAccessible::installFactory(&AccessibleFactory); });
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    d->roll.setLocale(locale());
    d->announced = d->roll.text();
    d->updateSizeHint();
}

QorOdometer::~QorOdometer() = default;

double QorOdometer::value() const
{
    return d->roll.value();
}

void QorOdometer::setValue(double value)
{
    d->roll.setValue(value);
}

int QorOdometer::decimals() const
{
    return d->roll.decimals();
}

void QorOdometer::setDecimals(int decimals)
{
    d->roll.setDecimals(decimals);
}

QString QorOdometer::prefix() const
{
    return d->roll.prefix();
}

void QorOdometer::setPrefix(const QString& prefix)
{
    d->roll.setPrefix(prefix);
}

QString QorOdometer::suffix() const
{
    return d->roll.suffix();
}

void QorOdometer::setSuffix(const QString& suffix)
{
    d->roll.setSuffix(suffix);
}

bool QorOdometer::isGroupSeparatorShown() const
{
    return d->roll.isGroupSeparatorShown();
}

void QorOdometer::setGroupSeparatorShown(bool shown)
{
    d->roll.setGroupSeparatorShown(shown);
}

int QorOdometer::displayIntegerBase() const
{
    return d->roll.displayIntegerBase();
}

void QorOdometer::setDisplayIntegerBase(int base)
{
    d->roll.setDisplayIntegerBase(base);
}

QString QorOdometer::timeFormat() const
{
    return d->roll.timeFormat();
}

void QorOdometer::setTimeFormat(const QString& format)
{
    d->roll.setTimeFormat(format);
}

bool QorOdometer::isWrapping() const
{
    return d->roll.isWrapping();
}

void QorOdometer::setWrapping(bool wrapping)
{
    d->roll.setWrapping(wrapping);
}

QorRolling::Notation QorOdometer::notation() const
{
    return d->roll.notation();
}

void QorOdometer::setNotation(QorRolling::Notation notation)
{
    d->roll.setNotation(notation);
}

QStringList QorOdometer::compactUnits() const
{
    return d->roll.compactUnits();
}

void QorOdometer::setCompactUnits(const QStringList& units)
{
    d->roll.setCompactUnits(units);
}

int QorOdometer::reservedDigitCount() const
{
    return d->roll.reservedDigitCount();
}

void QorOdometer::setReservedDigitCount(int count)
{
    d->roll.setReservedDigitCount(count);
}

QString QorOdometer::shownText() const
{
    return d->roll.shownText();
}

double QorOdometer::shownValue() const
{
    return d->roll.shownValue();
}

int QorOdometer::digitCount() const
{
    return d->roll.digitCount();
}

void QorOdometer::setDigitCount(int count)
{
    d->roll.setDigitCount(count);
}

QString QorOdometer::text() const
{
    return d->roll.text();
}

void QorOdometer::setText(const QString& text)
{
    d->roll.setText(text);
}

QString QorOdometer::characters() const
{
    return d->roll.characters();
}

void QorOdometer::setCharacters(const QString& characters)
{
    d->roll.setCharacters(characters);
}

int QorOdometer::duration() const
{
    return d->roll.duration();
}

void QorOdometer::setDuration(int milliseconds)
{
    d->roll.setDuration(milliseconds);
}

int QorOdometer::stagger() const
{
    return d->roll.stagger();
}

void QorOdometer::setStagger(int milliseconds)
{
    d->roll.setStagger(milliseconds);
}

QEasingCurve QorOdometer::easingCurve() const
{
    return d->roll.easingCurve();
}

void QorOdometer::setEasingCurve(const QEasingCurve& curve)
{
    d->roll.setEasingCurve(curve);
}

QorOdometer::Motion QorOdometer::motion() const
{
    return d->roll.motion();
}

void QorOdometer::setMotion(Motion motion)
{
    d->roll.setMotion(motion);
}

qreal QorOdometer::springStiffness() const
{
    return d->roll.springStiffness();
}

void QorOdometer::setSpringStiffness(qreal stiffness)
{
    d->roll.setSpringStiffness(stiffness);
}

qreal QorOdometer::springDamping() const
{
    return d->roll.springDamping();
}

void QorOdometer::setSpringDamping(qreal damping)
{
    d->roll.setSpringDamping(damping);
}

int QorOdometer::fadeDuration() const
{
    return d->roll.fadeDuration();
}

void QorOdometer::setFadeDuration(int milliseconds)
{
    d->roll.setFadeDuration(milliseconds);
}

QEasingCurve QorOdometer::fadeEasingCurve() const
{
    return d->roll.fadeEasingCurve();
}

void QorOdometer::setFadeEasingCurve(const QEasingCurve& curve)
{
    d->roll.setFadeEasingCurve(curve);
}

void QorOdometer::resetFadeEasingCurve()
{
    d->roll.resetFadeEasingCurve();
}

int QorOdometer::widthDuration() const
{
    return d->roll.widthDuration();
}

void QorOdometer::setWidthDuration(int milliseconds)
{
    d->roll.setWidthDuration(milliseconds);
}

QEasingCurve QorOdometer::widthEasingCurve() const
{
    return d->roll.widthEasingCurve();
}

void QorOdometer::setWidthEasingCurve(const QEasingCurve& curve)
{
    d->roll.setWidthEasingCurve(curve);
}

void QorOdometer::resetWidthEasingCurve()
{
    d->roll.resetWidthEasingCurve();
}

QorOdometer::Direction QorOdometer::direction() const
{
    return d->roll.direction();
}

void QorOdometer::setDirection(Direction direction)
{
    d->roll.setDirection(direction);
}

bool QorOdometer::isCounting() const
{
    return d->roll.isCounting();
}

void QorOdometer::setCounting(bool counting)
{
    d->roll.setCounting(counting);
}

bool QorOdometer::isAnimated() const
{
    return d->roll.isAnimated();
}

void QorOdometer::setAnimated(bool animated)
{
    d->roll.setAnimated(animated);
}

bool QorOdometer::isAnimating() const
{
    return d->roll.isAnimating();
}

QColor QorOdometer::fractionColor() const
{
    return d->roll.fractionColor();
}

void QorOdometer::setFractionColor(const QColor& color)
{
    d->roll.setFractionColor(color);
}

void QorOdometer::unsetFractionColor()
{
    setFractionColor(QColor());
}

QorOdometer::Face QorOdometer::face() const
{
    return d->roll.face();
}

void QorOdometer::setFace(Face face)
{
    d->roll.setFace(face);
}

QColor QorOdometer::segmentOffColor() const
{
    return d->roll.segmentOffColor();
}

void QorOdometer::setSegmentOffColor(const QColor& color)
{
    d->roll.setSegmentOffColor(color);
}

void QorOdometer::unsetSegmentOffColor()
{
    setSegmentOffColor(QColor());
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
    return QorRollController::reducedMotion();
}

void QorOdometer::setReducedMotion(bool reduced)
{
    QorRollController::setReducedMotion(reduced);
}

QSize QorOdometer::sizeHint() const
{
    d->measureIfStale();
    return d->content + (size() - contentsRect().size());
}

QSize QorOdometer::minimumSizeHint() const
{
    d->measureIfStale();
    return d->least + (size() - contentsRect().size());
}

void QorOdometer::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    // A frame of no shape draws nothing, unless a style sheet gives it a border.
    if (frameShape() != QFrame::NoFrame || testAttribute(Qt::WA_StyleSheet)) drawFrame(&painter);
    d->drawNumber(painter, event->rect());
}

void QorOdometer::changeEvent(QEvent* event)
{
    switch (event->type()) {
    case QEvent::FontChange:
    case QEvent::StyleChange:
        d->lookChanged();
        d->roll.motionPermissionChanged();
        break;
    case QEvent::LocaleChange:
        d->roll.setLocale(locale());
        break;
    case QEvent::PaletteChange:
    case QEvent::EnabledChange:
    case QEvent::ActivationChange:
        d->lookChanged(); // the text's colour follows the palette's group
        break;
    case QEvent::LayoutDirectionChange:
        d->lookChanged(); // a run reads, and the parts of the line stand, in the direction
        break;
    default:
        break;
    }
    QFrame::changeEvent(event);
}

QorRollController* QorOdometer::rollController() const
{
    return &d->roll;
}
