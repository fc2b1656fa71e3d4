#include "QorQuickOdometer.h"

#include "QorNumberNode.h"

#include <QorWheel/QorRollController.h>
#include <QorWheel/QorRollFrame.h>

#include <QtCore/QMetaMethod>
#include <QtCore/QMetaProperty>
#include <QtGui/QAccessible>
#include <QtGui/QFontMetricsF>
#include <QtQml/qqml.h>
#include <QtQuick/QQuickRenderControl>
#include <QtQuick/QQuickWindow>

#include <algorithm>
#include <cmath>

namespace {

// Qt Quick keeps an item's attached objects in types that its public headers do not name: each
// is reached through the meta-type system, looked up once.
class Attachment
{
public:
    explicit Attachment(const char* typeName) : m_typeName(typeName) {}
    // The item's object of this type, made where it has none yet.
    QObject* of(QQuickItem* item)
    {
        if (!m_attach) {
            const QMetaObject* const type = QMetaType::fromName(m_typeName).metaObject();
            if (!type) return nullptr;
            m_attach = qmlAttachedPropertiesFunction(item, type);
        }
        return m_attach ? qmlAttachedPropertiesObject(item, m_attach, true) : nullptr;
    }

private:
    const char* const m_typeName;
    QQmlAttachedPropertiesFunc m_attach = nullptr;
};

Attachment Mirroring("QQuickLayoutMirroringAttached*");
Attachment Accessible("QQuickAccessibleAttached*");

// The frame in the making, one room per thread for every item: an item lays its frame out there
// and its node copies the quads, so that no item keeps a frame of its own between frames.
struct Scratch
{
    QVector<QorRollColumn> columns;
    QorRollFrame frame;
};
Scratch& scratch()
{
    thread_local Scratch room;
    return room;
}

// A method of an object of Qt Quick's by its signature, found once.
QMetaMethod methodOf(const QMetaObject* type, const char* signature)
{
    return type->method(type->indexOfMethod(signature));
}

} // namespace

class QorQuickOdometerPrivate final : public QorRollController::Face
{
public:
    explicit QorQuickOdometerPrivate(QorQuickOdometer* q)
        : q(q), roll(this, "Odometer", QorRollController::Naming::Qml)
    {
    }

    void rollRepaint() override { q->update(); }
    void rollWidthChanged() override;
    bool rollMayMove() const override
    {
        // A window not yet shown shows its first frame at rest, as a widget does. In a
        // QQuickWidget the scene's own window is never shown: the widget's window is what counts.
        QQuickWindow* scene = q->window();
        QWindow* shown = scene ? QQuickRenderControl::renderWindowFor(scene) : nullptr;
        if (!shown) shown = scene;
        return q->isComponentComplete() && shown && shown->isVisible() && q->isVisible();
    }
    void rollAnnounce() override;
    void rollSignal(int signal, void** arguments) override;
    void followMirroring();
    bool isMirrored() const;
    QorGlyphAtlas::Look look(qreal ratio) const
    {
        return {font,       color, roll.fractionColor(), ratio, roll.face(), roll.segmentOffColor(),
                direction()};
    }
    // LayoutMirroring is the item's layout direction, as it is Text's.
    Qt::LayoutDirection direction() const
    {
        return isMirrored() ? Qt::RightToLeft : Qt::LeftToRight;
    }

    QorQuickOdometer* const q;
    QorRollController roll;
    // The item's own LayoutMirroring, which tells what Qt resolved for it from its ancestors and
    // signals each change: made when the item first enters a window.
    QObject* mirroring = nullptr;
    QColor color{Qt::black};
    QFont font; // the application's, resolved where drawn, as Text has it
    QorQuickOdometer::HAlignment alignment = QorQuickOdometer::AlignRight;
    QObject* accessible = nullptr;
    QMetaObject::Connection windowVisibility; // a hidden window ends a roll, as a hidden item does
    QString announced; // the name this item last gave its Accessible, to tell it from a user's
    std::shared_ptr<const QorGlyphAtlas> measure; // the GUI thread's, for the implicit width
    bool lookStale = true; // the font or a colour changed since the render thread found atlas
    std::shared_ptr<const QorGlyphAtlas> atlas;
};

// The implicit width follows the line on screen, so that a layout moves with the roll; while
// QML sets the properties, once they all stand.
void QorQuickOdometerPrivate::rollWidthChanged()
{
    if (!q->isComponentComplete()) return;
    // Every face's places are as wide, whatever the colour: measure with the plainest atlas.
    if (!measure || !measure->holds(roll.format()) || measure->look().direction != direction())
        measure = QorGlyphAtlas::find({font, color, {}, 1, QorRolling::Flat, {}, direction()},
                                      roll.format());
    const qreal reserved = QorRollFrame::widthOf(roll.reservedFrame(), *measure);
    QVector<QorRollColumn>& columns = scratch().columns;
    roll.frame(columns);
    q->setImplicitSize(std::max(QorRollFrame::widthOf(columns, *measure), reserved),
                       measure->lineHeight());
}

// Every signal of the controller goes on as the item's own, through one table rather than a
// connection each; those that change the glyphs' look find new glyphs first.
void QorQuickOdometerPrivate::rollSignal(int signal, void** arguments)
{
    static const QorRollController::Relay relay(
        QorQuickOdometer::staticMetaObject, {{"easingCurveChanged", "easingChanged"},
                                             {"fadeEasingCurveChanged", "fadeEasingChanged"},
                                             {"widthEasingCurveChanged", "widthEasingChanged"}});
    if (QorRollController::Relay::changesLook(signal)) lookStale = true;
    relay.relay(q, signal, arguments);
}

// Follows LayoutMirroring as Text does, at runtime too: a change that mirrors the item, on it or
// handed down from an ancestor, repaints it.
void QorQuickOdometerPrivate::followMirroring()
{
    if (mirroring) return;
    mirroring = Mirroring.of(q);
    if (!mirroring) return;
    static const QMetaMethod changed = methodOf(mirroring->metaObject(), "enabledChanged()");
    static const QMetaMethod update = methodOf(&QQuickItem::staticMetaObject, "update()");
    QObject::connect(mirroring, changed, q, update);
}

// Read where drawn, on the render thread while the GUI thread waits.
bool QorQuickOdometerPrivate::isMirrored() const
{
    if (!mirroring) return false;
    static const QMetaProperty enabled =
        mirroring->metaObject()->property(mirroring->metaObject()->indexOfProperty("enabled"));
    return enabled.read(mirroring).toBool();
}

// A screen reader hears the number once it stands, not every digit on its way; where the
// program named the item, the number goes in the description, so that both are heard.
void QorQuickOdometerPrivate::rollAnnounce()
{
    if (!accessible) return;
    const QString text = roll.text();
    const QString name = accessible->property("name").toString();
    const bool named = !name.isEmpty() && name != announced;
    if (named) {
        accessible->setProperty("description", text);
        return;
    }
    announced = text;
    accessible->setProperty("name", text);
}

QorQuickOdometer::QorQuickOdometer(QQuickItem* parent)
    : QQuickItem(parent), d(std::make_unique<QorQuickOdometerPrivate>(this))
{
    setFlag(ItemHasContents);
    d->roll.setLocale(QLocale());
}

QorQuickOdometer::~QorQuickOdometer() = default;

double QorQuickOdometer::value() const
{
    return d->roll.value();
}

void QorQuickOdometer::setValue(double value)
{
    d->roll.setValue(value);
}

int QorQuickOdometer::decimals() const
{
    return d->roll.decimals();
}

void QorQuickOdometer::setDecimals(int decimals)
{
    d->roll.setDecimals(decimals);
}

QString QorQuickOdometer::prefix() const
{
    return d->roll.prefix();
}

void QorQuickOdometer::setPrefix(const QString& prefix)
{
    d->roll.setPrefix(prefix);
}

QString QorQuickOdometer::suffix() const
{
    return d->roll.suffix();
}

void QorQuickOdometer::setSuffix(const QString& suffix)
{
    d->roll.setSuffix(suffix);
}

bool QorQuickOdometer::isGroupSeparatorShown() const
{
    return d->roll.isGroupSeparatorShown();
}

void QorQuickOdometer::setGroupSeparatorShown(bool shown)
{
    d->roll.setGroupSeparatorShown(shown);
}

int QorQuickOdometer::displayIntegerBase() const
{
    return d->roll.displayIntegerBase();
}

void QorQuickOdometer::setDisplayIntegerBase(int base)
{
    d->roll.setDisplayIntegerBase(base);
}

QString QorQuickOdometer::timeFormat() const
{
    return d->roll.timeFormat();
}

void QorQuickOdometer::setTimeFormat(const QString& format)
{
    d->roll.setTimeFormat(format);
}

bool QorQuickOdometer::isWrapping() const
{
    return d->roll.isWrapping();
}

void QorQuickOdometer::setWrapping(bool wrapping)
{
    d->roll.setWrapping(wrapping);
}

QorRolling::Notation QorQuickOdometer::notation() const
{
    return d->roll.notation();
}

void QorQuickOdometer::setNotation(QorRolling::Notation notation)
{
    d->roll.setNotation(notation);
}

QStringList QorQuickOdometer::compactUnits() const
{
    return d->roll.compactUnits();
}

void QorQuickOdometer::setCompactUnits(const QStringList& units)
{
    d->roll.setCompactUnits(units);
}

int QorQuickOdometer::reservedDigitCount() const
{
    return d->roll.reservedDigitCount();
}

void QorQuickOdometer::setReservedDigitCount(int count)
{
    d->roll.setReservedDigitCount(count);
}

QString QorQuickOdometer::shownText() const
{
    return d->roll.shownText();
}

double QorQuickOdometer::shownValue() const
{
    return d->roll.shownValue();
}

int QorQuickOdometer::digitCount() const
{
    return d->roll.digitCount();
}

void QorQuickOdometer::setDigitCount(int count)
{
    d->roll.setDigitCount(count);
}

int QorQuickOdometer::duration() const
{
    return d->roll.duration();
}

void QorQuickOdometer::setDuration(int milliseconds)
{
    d->roll.setDuration(milliseconds);
}

int QorQuickOdometer::stagger() const
{
    return d->roll.stagger();
}

void QorQuickOdometer::setStagger(int milliseconds)
{
    d->roll.setStagger(milliseconds);
}

QorRolling::Motion QorQuickOdometer::motion() const
{
    return d->roll.motion();
}

void QorQuickOdometer::setMotion(QorRolling::Motion motion)
{
    d->roll.setMotion(motion);
}

qreal QorQuickOdometer::springStiffness() const
{
    return d->roll.springStiffness();
}

void QorQuickOdometer::setSpringStiffness(qreal stiffness)
{
    d->roll.setSpringStiffness(stiffness);
}

qreal QorQuickOdometer::springDamping() const
{
    return d->roll.springDamping();
}

void QorQuickOdometer::setSpringDamping(qreal damping)
{
    d->roll.setSpringDamping(damping);
}

int QorQuickOdometer::fadeDuration() const
{
    return d->roll.fadeDuration();
}

void QorQuickOdometer::setFadeDuration(int milliseconds)
{
    d->roll.setFadeDuration(milliseconds);
}

QEasingCurve QorQuickOdometer::fadeEasing() const
{
    return d->roll.fadeEasingCurve();
}

void QorQuickOdometer::setFadeEasing(const QEasingCurve& curve)
{
    d->roll.setFadeEasingCurve(curve);
}

void QorQuickOdometer::resetFadeEasing()
{
    d->roll.resetFadeEasingCurve();
}

int QorQuickOdometer::widthDuration() const
{
    return d->roll.widthDuration();
}

void QorQuickOdometer::setWidthDuration(int milliseconds)
{
    d->roll.setWidthDuration(milliseconds);
}

QEasingCurve QorQuickOdometer::widthEasing() const
{
    return d->roll.widthEasingCurve();
}

void QorQuickOdometer::setWidthEasing(const QEasingCurve& curve)
{
    d->roll.setWidthEasingCurve(curve);
}

void QorQuickOdometer::resetWidthEasing()
{
    d->roll.resetWidthEasingCurve();
}

QorRolling::Direction QorQuickOdometer::direction() const
{
    return d->roll.direction();
}

void QorQuickOdometer::setDirection(QorRolling::Direction direction)
{
    d->roll.setDirection(direction);
}

bool QorQuickOdometer::isCounting() const
{
    return d->roll.isCounting();
}

void QorQuickOdometer::setCounting(bool counting)
{
    d->roll.setCounting(counting);
}

bool QorQuickOdometer::isAnimated() const
{
    return d->roll.isAnimated();
}

void QorQuickOdometer::setAnimated(bool animated)
{
    d->roll.setAnimated(animated);
}

bool QorQuickOdometer::isAnimating() const
{
    return d->roll.isAnimating();
}

QString QorQuickOdometer::text() const
{
    return d->roll.text();
}

void QorQuickOdometer::setText(const QString& text)
{
    d->roll.setText(text);
}

QString QorQuickOdometer::characters() const
{
    return d->roll.characters();
}

void QorQuickOdometer::setCharacters(const QString& characters)
{
    d->roll.setCharacters(characters);
}

QLocale QorQuickOdometer::locale() const
{
    return d->roll.locale();
}

void QorQuickOdometer::setLocale(const QLocale& locale)
{
    d->roll.setLocale(locale);
}

QColor QorQuickOdometer::fractionColor() const
{
    return d->roll.fractionColor();
}

void QorQuickOdometer::setFractionColor(const QColor& color)
{
    d->roll.setFractionColor(color);
}

QEasingCurve QorQuickOdometer::easing() const
{
    return d->roll.easingCurve();
}

void QorQuickOdometer::setEasing(const QEasingCurve& easing)
{
    d->roll.setEasingCurve(easing);
}

void QorQuickOdometer::resetLocale()
{
    setLocale(QLocale());
}

void QorQuickOdometer::unsetFractionColor()
{
    setFractionColor(QColor());
}

QColor QorQuickOdometer::color() const
{
    return d->color;
}

void QorQuickOdometer::setColor(const QColor& color)
{
    if (color == d->color) return;
    d->color = color;
    d->lookStale = true;
    update();
    Q_EMIT colorChanged();
}

QorRolling::Face QorQuickOdometer::face() const
{
    return d->roll.face();
}

void QorQuickOdometer::setFace(QorRolling::Face face)
{
    d->roll.setFace(face);
}

QColor QorQuickOdometer::segmentOffColor() const
{
    return d->roll.segmentOffColor();
}

void QorQuickOdometer::setSegmentOffColor(const QColor& color)
{
    d->roll.setSegmentOffColor(color);
}

void QorQuickOdometer::unsetSegmentOffColor()
{
    setSegmentOffColor(QColor());
}

QFont QorQuickOdometer::font() const
{
    return d->font;
}

void QorQuickOdometer::setFont(const QFont& font)
{
    if (font == d->font) return;
    d->font = font;
    d->lookStale = true;
    d->measure.reset();
    d->rollWidthChanged();
    update();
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

// The properties that QML sets next build one roll, once they all stand.
void QorQuickOdometer::classBegin()
{
    QQuickItem::classBegin();
    d->roll.beginSetUp();
}

void QorQuickOdometer::componentComplete()
{
    QQuickItem::componentComplete();
    d->accessible = Accessible.of(this);
    if (d->accessible)
        d->accessible->setProperty("role", QVariant::fromValue(QAccessible::StaticText));
    d->roll.endSetUp(); // lays the number out and announces it
}

void QorQuickOdometer::itemChange(ItemChange change, const ItemChangeData& data)
{
    QQuickItem::itemChange(change, data);
    switch (change) {
    case ItemDevicePixelRatioHasChanged:
    case ItemParentHasChanged:
        update();
        break;
    case ItemSceneChange:
        if (data.window) {
            d->followMirroring();
            if (!d->measure) d->rollWidthChanged(); // made in C++, without componentComplete()
        }
        disconnect(d->windowVisibility);
        if (data.window)
            d->windowVisibility = connect(data.window, &QWindow::visibleChanged, this,
                                          [this] { d->roll.motionPermissionChanged(); });
        d->roll.motionPermissionChanged();
        break;
    case ItemVisibleHasChanged:
        d->roll.motionPermissionChanged();
        break;
    default:
        break;
    }
}

QSGNode* QorQuickOdometer::updatePaintNode(QSGNode* oldNode, UpdatePaintNodeData*)
{
    auto* node = static_cast<QorNumberNode*>(oldNode);
    if (!node) node = new QorNumberNode(window());
    // On the render thread, while the GUI thread waits: the controller holds still.
    const qreal ratio = window()->effectiveDevicePixelRatio();
    if (d->lookStale || !d->atlas || d->atlas->look().devicePixelRatio != ratio ||
        d->atlas->look().direction != d->direction() || !d->atlas->holds(d->roll.format())) {
        const QorGlyphAtlas::Look look = d->look(ratio);
        if (!d->atlas || !d->atlas->serves(look, d->roll.format()))
            d->atlas = QorGlyphAtlas::find(look, d->roll.format());
        d->lookStale = false;
    }
    auto& [columns, frame] = scratch();
    d->roll.frame(columns);
    const QSizeF line(QorRollFrame::widthOf(columns, *d->atlas), d->atlas->lineHeight());
    Qt::Alignment alignment = Qt::Alignment(d->alignment) | Qt::AlignVCenter;
    if (d->isMirrored() && !(alignment & Qt::AlignHCenter))
        alignment ^= Qt::AlignLeft | Qt::AlignRight;
    const QRectF bounds(0, 0, width(), height());
    frame.layout(columns, *d->atlas, QorRollFrame::origin(line, bounds, alignment), bounds);
    node->setAtlas(d->atlas);
    node->setQuads(frame.quads);
    return node;
}

QorRollController* QorQuickOdometer::rollController() const
{
    return &d->roll;
}
