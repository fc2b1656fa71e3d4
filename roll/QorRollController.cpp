#include <QorWheel/QorRollController.h>
#include <QorWheel/QorRollGroup.h>

#include <QtCore/QAbstractAnimation>
#include <QtCore/QCoreApplication>
#include <QtCore/QMetaEnum>
#include <QtCore/QMetaMethod>
#include <QtCore/QPointer>
#include <QtCore/QThread>

#include <algorithm>
#include <cmath>
#include <optional>
#include <type_traits>

namespace {

// Kept on a plain object under the application, not in a static: a shared QML module holds a
// copy of the core of its own, and a program's switch must reach the items it draws too. Every
// controller watches the object's properties, so that the switch settles the rolls under way.
constexpr char ReducedMotionProperty[] = "_qor_reducedMotion";
bool ReducedMotionWithoutApp = false;

// The switch that every copy of the core finds by its name; null without an application, or
// while none is made and create is false.
QObject* ReducedMotionSwitch(bool create)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) return nullptr;
    static QPointer<QObject> found; // this copy's, cleared with the application
    if (!found)
        found = app->findChild<QObject*>(QLatin1String(ReducedMotionProperty),
                                         Qt::FindDirectChildrenOnly);
    if (!found && create && app->thread() == QThread::currentThread()) {
        found = new QObject(app);
        found->setObjectName(QLatin1String(ReducedMotionProperty));
    }
    return found;
}

bool ReducedMotion()
{
    if (!QCoreApplication::instance()) return ReducedMotionWithoutApp;
    const QObject* reduced = ReducedMotionSwitch(false);
    return reduced && reduced->property(ReducedMotionProperty).toBool();
}

// A double as written in full, so that a warning never shows a rounded stand-in for it.
QByteArray full(double value)
{
    return QByteArray::number(value, 'g', QLocale::FloatingPointShortest);
}

// A spring's progress towards 1 and its rate per second, from 0 at a rate of velocity, after
// seconds: the damped oscillator's own solution, so that any frame rate sees the same roll.
struct SpringState
{
    qreal position = 1;
    qreal velocity = 0;
};

SpringState springAt(qreal seconds, qreal stiffness, qreal damping, qreal velocity)
{
    const qreal y0 = -1; // from the target
    const qreal a = damping / 2;
    const qreal w0 = std::sqrt(stiffness);
    const qreal t = seconds;
    qreal y = 0, v = 0;
    if (std::fabs(a - w0) < 1e-9 * w0) { // critically damped
        const qreal b = velocity + a * y0;
        const qreal e = std::exp(-a * t);
        y = e * (y0 + b * t);
        v = e * (velocity - a * b * t);
    } else if (a < w0) {
        const qreal wd = std::sqrt(w0 * w0 - a * a);
        const qreal b = (velocity + a * y0) / wd;
        const qreal e = std::exp(-a * t);
        const qreal c = std::cos(wd * t), s = std::sin(wd * t);
        y = e * (y0 * c + b * s);
        v = e * (velocity * c - (a * b + y0 * wd) * s);
    } else {
        const qreal root = std::sqrt(a * a - w0 * w0);
        const qreal r1 = -a + root, r2 = -a - root;
        const qreal c1 = (velocity - r2 * y0) / (r1 - r2), c2 = y0 - c1;
        y = c1 * std::exp(r1 * t) + c2 * std::exp(r2 * t);
        v = r1 * c1 * std::exp(r1 * t) + r2 * c2 * std::exp(r2 * t);
    }
    return {1 + y, v};
}

// A spring has settled once the rolling place can swing no further than this many lines from its
// target, with all the energy it has left: far below a pixel.
constexpr qreal SpringRestLines = 2e-3;
constexpr int MaxSpringMilliseconds = 60000; // a spring barely damped still ends

// What a data size can show, for a refusal: every byte of a qint64 that a double holds.
QByteArray dataSizeRange()
{
    const QByteArray most = QByteArray::number(qint64(QorNumberFormat::maxDataSize()));
    return " is no size of data (-" + most + ".." + most + " bytes)";
}

// An enum's keys as a refusal lists them, from Qt's own table: "Flat, Drum, SplitFlap or Segment".
QByteArray keysOf(const QMetaEnum& meta)
{
    QByteArray keys;
    for (int i = 0; i < meta.keyCount(); ++i) {
        if (i > 0) keys += i + 1 < meta.keyCount() ? ", " : " or ";
        keys += meta.key(i);
    }
    return keys;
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

    // The roll's clock on Qt's animation timer: it steps the roll straight at each new moment,
    // with no value boxed and signalled as a QVariantAnimation would, a hundred rolls a frame.
    class Clock final : public QAbstractAnimation
    {
    public:
        explicit Clock(Private* roll) : roll(roll) {}
        int duration() const override { return length; }
        // A new length moves the progress under the time now, as an animation's value would.
        void setDuration(int milliseconds)
        {
            if (milliseconds == length) return;
            length = milliseconds;
            moveTo(currentTime());
        }
        Private* roll; // null once the controller is gone and the clock waits to be deleted

        // The application's reduced-motion switch moved: a roll that may no longer move ends.
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() != QEvent::DynamicPropertyChange || !roll) return false;
            Private* const r = roll;
            r->inAnimationSignal = true; // a handler may delete the controller, and so us
            const QPointer<QorRollController> alive(r->q);
            r->q->motionPermissionChanged();
            if (alive) r->inAnimationSignal = false;
            return false;
        }

    protected:
        void updateCurrentTime(int milliseconds) override { moveTo(milliseconds); }

    private:
        // A step only where the progress moved: a tick of the same moment draws nothing new.
        void moveTo(int milliseconds)
        {
            const qreal now =
                length == 0 ? 1 : std::clamp(qreal(milliseconds) / length, qreal(0), qreal(1));
            if (now == progress) return;
            progress = now;
            if (roll && !roll->restarting) roll->stepped();
        }
        int length = 250;
        qreal progress = 0;
    };

    // The pace of the roll under way, fixed at its start as the properties stood.
    struct Timing
    {
        bool spring = false;
        int spin = 0; // ms: the duration, or the time a spring takes to settle
        QEasingCurve spinEasing;
        qreal stiffness = 0, damping = 0;
        qreal velocity = 0;      // of a spring's progress at the start, per second
        bool fadeFollows = true; // the fade goes with each place's spin
        int fade = 0;
        QEasingCurve fadeEasing;
        bool widthFollows = true;
        int width = 0;
        QEasingCurve widthEasing;
    };

    bool staggered() const { return staggering.delay > 0; }
    // ms into the roll under way; on a group's clock, its share of the group's roll.
    qreal elapsed() const
    {
        return onGroupClock ? groupTime * animation->duration() : animation->currentTime() + lead;
    }
    // The spin of place (-1: the whole roll) of the roll under way, ms into it.
    qreal spinAt(qreal ms, int place) const;
    // The three progresses ms into the roll under way, without a stagger.
    QorRoll::Progress progressAt(qreal ms) const;
    // Asks the roll under way about the moment on screen: ask(progress) without a stagger,
    // ask(time, stagger) or ask(progress, stagger) with one.
    template <typename Ask> auto atNow(Ask ask) const;
    // How the next roll runs, from the properties; velocity is set by rollTo().
    Timing timing() const;
    // Lines a second that place turns on screen now.
    qreal speedNow(int place) const;
    // The ms a spring takes from rest to settle, for a roll whose rolling place turns lines.
    int settleTime(const Timing& t, qreal lines) const;
    bool mayMove() const
    {
        return animated && duration > 0 && !ReducedMotion() && face->rollMayMove();
    }
    // The name of a property as the face's users write it, for a warning.
    QByteArray where(const char* property) const;
    void refuse(const char* property, const QByteArray& what, const QByteArray& kept) const;
    // A value that its enum names none of is refused, naming the keys; true when refused.
    template <typename Enum> bool refuseUnnamed(const char* property, Enum value, Enum kept) const
    {
        const QMetaEnum meta = QMetaEnum::fromType<Enum>();
        if (meta.valueToKey(int(value))) return false;
        const QByteArray noun = QByteArray(meta.enumName()).toLower();
        refuse(property,
               QByteArray::number(int(value)) + " is no " + noun + " (" + keysOf(meta) + ')',
               "the " + noun + " stays " + QByteArray::number(int(kept)));
        return true;
    }
    // A separate duration is -1 (the spin's) or 0 or more; true when milliseconds is neither.
    bool refuseDuration(const char* property, const char* name, int milliseconds, int kept) const;
    // A spring's setting lies in min..max (NaN does not); true when value is outside.
    bool refuseOutside(const char* property, const char* name, qreal value, qreal min, qreal max,
                       qreal kept) const;
    // own becomes to (unset: it follows the easing), with changed() where the curve in force moved.
    void setOwnEasing(std::optional<QEasingCurve>& own, const std::optional<QEasingCurve>& to,
                      void (QorRollController::*changed)(const QEasingCurve&));
    Start rollTo(double target);
    // The roll joins its group's roll of this turn instead of running the animation.
    Start rollOnGroupClock();
    // A frame of the roll is due.
    void stepped();
    // The roll has run its course: settled, told, and animatingChanged(false) last.
    void finishRoll();
    Start rollToText(const QString& target);
    // Starts the roll that next(start) makes from the picture on screen, or shows rest() at once
    // where nothing may move: built only then, as a settled roll costs as much as a roll.
    template <typename Rest, typename Next> Start start(Rest rest, Next next);
    // The atlas's characters: the list, and those of the text on screen and of target that are
    // not on it, so that what leaves is drawn too.
    void drawTextOf(const QString& target);
    // Drops the characters and runs of texts once a number is at rest.
    void forgetTexts();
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
    // Emits signal: the face relays it first, then the controller's listeners hear it, unless a
    // handler of the face's deleted the controller (and this) on the way.
    template <typename... Args>
    void tell(void (QorRollController::*signal)(Args...), std::type_identity_t<Args>... values);

    QorRollController* const q;
    Face* const face;
    const char* const owner;
    const Naming naming;
    QorNumberFormat format;
    double requested = 0; // as given: value() is it rounded to the decimals
    double value = 0;
    QorRoll roll;
    QString text;
    bool showsText = false; // a text given by setText(), not the value
    QString characters = QorRoll::defaultCharacters();
    Clock* animation = nullptr;
    QorRollGroup* group = nullptr;
    bool onGroupClock = false; // the roll under way runs on the group's clock, at groupTime
    qreal groupTime = 0;
    // ms that the roll is ahead of its own clock, which counts whole ms: the part of one that a
    // roll taken over from the group's clock had run.
    qreal lead = 0;
    bool inAnimationSignal = false; // a handler that deletes the face must not delete it now
    bool restarting = false;
    int duration = 600;
    int stagger = 0;
    QorRoll::Stagger staggering; // of the roll under way: a delay of 0 when it is not staggered
    Timing running;              // of the roll under way
    QEasingCurve easing{QEasingCurve::OutCubic};
    QorRolling::Motion motion = QorRolling::Eased;
    qreal stiffness = 200;
    qreal damping = 20;
    int fadeDuration = -1;
    int widthDuration = -1;
    std::optional<QEasingCurve> fadeEasing; // unset: the easing curve's
    std::optional<QEasingCurve> widthEasing;
    QorRolling::Direction direction = QorRolling::Auto;
    int reservedDigitCount = 0;
    // The target with reservedDigitCount places, kept between frames: rebuilt once it is stale.
    mutable QVector<QorRollColumn> reserved;
    mutable bool reservedStale = true;
    // Between beginSetUp() and endSetUp() changes build no roll: restStale says one is due.
    bool settingUp = false;
    bool restStale = false;
    QString heldText; // what setText() gave while set up
    bool counting = false;
    bool animated = true;
    bool animating = false;
    QColor fractionColor;
    QorRolling::Face kind = QorRolling::Flat; // the face property: face is who shows it
    QColor segmentOffColor;
};

template <typename... Args>
void QorRollController::Private::tell(void (QorRollController::*signal)(Args...),
                                      std::type_identity_t<Args>... values)
{
    void* arguments[] = {nullptr, const_cast<void*>(static_cast<const void*>(&values))...};
    const QMetaMethod method = QMetaMethod::fromSignal(signal);
    const int index = method.methodIndex() - QorRollController::staticMetaObject.methodOffset();
    if (!q->isSignalConnected(method)) {
        face->rollSignal(index, arguments);
        return;
    }
    const QPointer<QorRollController> alive(q);
    face->rollSignal(index, arguments);
    if (alive) Q_EMIT(alive->*signal)(values...);
}

QorRollController::Relay::Relay(const QMetaObject& face,
                                std::initializer_list<std::pair<const char*, const char*>> renamed)
    : m_face(&face)
{
    const QMetaObject& from = QorRollController::staticMetaObject;
    for (int i = from.methodOffset(); i < from.methodCount(); ++i) {
        const QMetaMethod signal = from.method(i);
        if (signal.methodType() != QMetaMethod::Signal) break; // moc lists the signals first
        QByteArray name = signal.name();
        for (const auto& [theirs, ours] : renamed)
            if (name == theirs) name = ours;
        int to = -1;
        for (int j = face.methodOffset(); j < face.methodCount() && to < 0; ++j) {
            const QMetaMethod own = face.method(j);
            if (own.methodType() != QMetaMethod::Signal || own.name() != name) continue;
            // Arguments go on as they are: the face takes them all or none.
            if (own.parameterCount() == 0 || own.parameterTypes() == signal.parameterTypes())
                to = j - face.methodOffset();
            else
                qWarning("QorRollController::Relay: %s::%s does not take the arguments of %s",
                         face.className(), own.methodSignature().constData(),
                         signal.methodSignature().constData());
        }
        m_signals.append(to);
    }
}

bool QorRollController::Relay::changesLook(int signal)
{
    static const int looks[] = {indexOf(&QorRollController::fractionColorChanged),
                                indexOf(&QorRollController::faceChanged),
                                indexOf(&QorRollController::segmentOffColorChanged)};
    return std::find(std::begin(looks), std::end(looks), signal) != std::end(looks);
}

void QorRollController::Relay::relay(QObject* face, int signal, void** arguments) const
{
    if (signal < 0 || signal >= m_signals.size() || m_signals[signal] < 0) return;
    QMetaObject::activate(face, m_face, m_signals[signal], arguments);
}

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

qreal QorRollController::Private::spinAt(qreal ms, int place) const
{
    if (running.spring)
        return springAt(ms / 1000, running.stiffness, running.damping, running.velocity).position;
    const qreal time = running.spin > 0 ? std::min<qreal>(ms / running.spin, 1) : 1;
    return staggered() ? roll.placeProgress(place, time, staggering)
                       : running.spinEasing.valueForProgress(time);
}

QorRoll::Progress QorRollController::Private::progressAt(qreal ms) const
{
    const auto own = [ms](int duration, const QEasingCurve& curve) {
        return duration > 0 ? curve.valueForProgress(std::min<qreal>(ms / duration, 1)) : 1;
    };
    const qreal spin = spinAt(ms, -1);
    return {spin, running.fadeFollows ? spin : own(running.fade, running.fadeEasing),
            running.widthFollows ? spin : own(running.width, running.widthEasing)};
}

template <typename Ask> auto QorRollController::Private::atNow(Ask ask) const
{
    if (!animating) return ask(QorRoll::Progress{});
    const qreal ms = elapsed();
    if (!staggered()) return ask(progressAt(ms));
    // A staggered roll runs on linear time; the model eases each place's own part of it.
    const qreal time = std::min<qreal>(ms / running.spin, 1);
    if (running.fadeFollows && running.widthFollows) return ask(time, staggering);
    QorRoll::Progress whole = progressAt(ms);
    whole.spin = time;
    return ask(whole, staggering);
}

QorRollController::Private::Timing QorRollController::Private::timing() const
{
    Timing t;
    t.spring = motion == QorRolling::Spring;
    t.spin = duration;
    t.spinEasing = easing;
    t.stiffness = stiffness;
    t.damping = damping;
    // A counting roll brings its places in and out with its count, on the spin's time.
    t.fadeFollows = counting || (fadeDuration < 0 && !fadeEasing);
    t.fadeEasing = fadeEasing.value_or(easing);
    t.fade = fadeDuration;
    t.widthFollows = counting || (widthDuration < 0 && !widthEasing);
    t.widthEasing = widthEasing.value_or(easing);
    t.width = widthDuration;
    return t;
}

qreal QorRollController::Private::speedNow(int place) const
{
    if (!animating || place < 0) return 0;
    const qreal ms = elapsed();
    if (running.spring)
        return roll.travel(place) *
               springAt(ms / 1000, running.stiffness, running.damping, running.velocity).velocity;
    // Over the millisecond around now, or from the start.
    const qreal from = std::max<qreal>(ms - 0.5, 0), to = ms + 0.5;
    return roll.travel(place) * (spinAt(to, place) - spinAt(from, place)) / (to - from) * 1000;
}

int QorRollController::Private::settleTime(const Timing& t, qreal lines) const
{
    lines = std::max<qreal>(std::fabs(lines), 1);
    for (int ms = 1; ms < MaxSpringMilliseconds; ++ms) {
        const SpringState s = springAt(ms / 1000.0, t.stiffness, t.damping, t.velocity);
        // The farthest it can still swing: its energy left, all turned into stretch.
        const qreal reach = std::hypot(1 - s.position, s.velocity / std::sqrt(t.stiffness));
        if (reach * lines < SpringRestLines) return ms;
    }
    return MaxSpringMilliseconds;
}

bool QorRollController::Private::refuseDuration(const char* property, const char* name,
                                                int milliseconds, int kept) const
{
    if (milliseconds >= -1) return false;
    refuse(property,
           QByteArray::number(milliseconds) +
               " ms is below -1 (-1 keeps the spin's time, 0 or more its own)",
           QByteArray("the ") + name + " duration stays " + QByteArray::number(kept) + " ms");
    return true;
}

bool QorRollController::Private::fitsNotation(double value, QorRolling::Notation notation) const
{
    const bool dataSize = notation >= QorRolling::DataSizeIec && format.timeFormat.isEmpty() &&
                          format.integerBase == 10;
    return !dataSize || std::fabs(std::round(value)) <= QorNumberFormat::maxDataSize();
}

bool QorRollController::Private::refuseOutside(const char* property, const char* name, qreal value,
                                               qreal min, qreal max, qreal kept) const
{
    if (value >= min && value <= max) return false;
    refuse(property, full(value) + " is outside " + full(min) + ".." + full(max),
           QByteArray("the spring ") + name + " stays " + full(kept));
    return true;
}

void QorRollController::Private::setOwnEasing(
    std::optional<QEasingCurve>& own, const std::optional<QEasingCurve>& to,
    void (QorRollController::*changed)(const QEasingCurve&))
{
    if (own == to) return;
    const QEasingCurve before = own.value_or(easing);
    own = to;
    const QEasingCurve now = own.value_or(easing);
    if (now != before) tell(changed, now);
}

QorRollController::Private::Start QorRollController::Private::rollTo(double target)
{
    return start([this, target] { return QorRoll::settled(target, format); },
                 [this, target](const QorRoll::Options& options, const auto&... at) {
                     // After a text, the number comes in the format that the properties hold.
                     return roll.withFormat(format).rollTo(target, at..., options);
                 });
}

void QorRollController::Private::drawTextOf(const QString& target)
{
    QList<uint> symbols;
    for (const QString& shown : {text, target})
        for (uint c : shown.toUcs4())
            if (!symbols.contains(c)) symbols.append(c);
    format.symbols =
        QString::fromUcs4(reinterpret_cast<const char32_t*>(symbols.constData()), symbols.size());
    format.listSymbols = characters;
    // The runs that an interrupted roll still fades stay drawn, beside the two ends.
    QStringList runs =
        format.shapedTexts.mid(std::max<qsizetype>(0, format.shapedTexts.size() - 2));
    for (const QString& shown : {text, target})
        if (QorRoll::isShaped(shown) && !runs.contains(shown)) runs.append(shown);
    format.shapedTexts = runs;
}

void QorRollController::Private::forgetTexts()
{
    // A number at rest is drawn as its format alone, whatever was shown before: a text's letters
    // would keep a segment display on fourteen segments.
    if (showsText ||
        (format.symbols.isEmpty() && format.listSymbols.isEmpty() && format.shapedTexts.isEmpty()))
        return;
    format.symbols.clear();
    format.listSymbols.clear();
    format.shapedTexts.clear();
    roll = roll.reformatted(format);
}

QorRollController::Private::Start QorRollController::Private::rollToText(const QString& target)
{
    drawTextOf(target);
    if (settingUp) heldText = target;
    return start([this, &target] { return QorRoll::settledText(target, characters); },
                 [this, &target](const QorRoll::Options& options, const auto&... at) {
                     return roll.rollToText(target, characters, at..., options);
                 });
}

template <typename Rest, typename Next>
QorRollController::Private::Start QorRollController::Private::start(Rest rest, Next next)
{
    if (!mayMove()) {
        const bool wasAnimating = animating;
        if (settingUp)
            restStale = true;
        else
            stopAt(rest());
        return wasAnimating ? Start::Stopped : Start::None;
    }
    const QorRoll::Options options{direction, counting};
    const QorRoll rolled =
        atNow([&next, &options](const auto&... at) { return next(options, at...); });
    Timing t = timing();
    if (t.spring) {
        // The speed on screen carries over: the rolling place's lines a second, in the new
        // roll's progress.
        const int place = rolled.rollingPlace();
        const qreal travel = rolled.travel(place);
        t.velocity = travel != 0 ? speedNow(place) / travel : 0;
        t.spin = settleTime(t, travel);
    }
    roll = rolled;
    text = roll.text().toString();
    // A spring has no end time to fit the places' starts into.
    staggering = {counting || t.spring ? 0 : qreal(stagger) / duration, easing};
    const auto own = [&t](bool follows, int ms) { return follows ? 0 : ms < 0 ? t.spin : ms; };
    t.fade = own(t.fadeFollows, t.fade);
    t.width = own(t.widthFollows, t.width);
    running = t;
    lead = 0;
    // The animation keeps the time of the whole roll, which lasts as long as its longest
    // motion. Its new length moves no frame: the new roll starts from the picture on screen,
    // and a frame drawn at the old roll's time would show neither.
    restarting = true;
    animation->setDuration(std::max({t.spin, t.fade, t.width}));
    restarting = false;
    if (group) return rollOnGroupClock();
    if (animating) {
        // The next tick repaints, not this.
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

QorRollController::Private::Start QorRollController::Private::rollOnGroupClock()
{
    animation->stop(); // a roll of its own under way goes on on the group's clock
    onGroupClock = true;
    groupTime = 0;
    group->join(q, animation->duration());
    if (animating) return Start::None; // from the picture on screen, as on its own clock
    animating = true;
    face->rollRepaint();
    return Start::Rolling;
}

void QorRollController::Private::stepped()
{
    face->rollRepaint();
    if (!roll.keepsWidth()) face->rollWidthChanged();
}

void QorRollController::Private::finishRoll()
{
    animating = false;
    staggering = {};
    running = {};
    forgetTexts();
    face->rollRepaint();
    face->rollWidthChanged();
    face->rollAnnounce();
    const QPointer<QorRollController> alive(q);
    tell(&QorRollController::animatingChanged, false);
    if (alive) inAnimationSignal = false;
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
    // A text shown instead of the value stays, and so does its roll.
    bool stopped = false;
    if (settingUp) {
        restStale = restStale || !showsText;
    } else if (!showsText) {
        roll = QorRoll::settled(value, format);
        stopped = reformat();
    }
    const QPointer<QorRollController> alive(q);
    notify();
    if (alive) emitChanges(before, value != old, stopped);
}

void QorRollController::Private::stopAt(const QorRoll& rest)
{
    animating = false;
    animation->stop();
    if (onGroupClock) {
        onGroupClock = false;
        group->leave(q);
    }
    staggering = {};
    running = {};
    lead = 0;
    roll = rest;
    forgetTexts();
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
        tell(&QorRollController::valueChanged, value);
        if (!alive) return false;
    }
    if (text != textBefore) {
        tell(&QorRollController::textChanged, text);
        if (!alive) return false;
    }
    if (rollStopped) {
        tell(&QorRollController::animatingChanged, false);
        if (!alive) return false;
    }
    return true;
}

QorRollController::QorRollController(Face* face, const char* owner, Naming naming, QObject* parent)
    : QObject(parent), d(std::make_unique<Private>(this, face, owner, naming))
{
    d->roll = QorRoll::settled(0, d->format);
    d->text = d->roll.text().toString();
    d->animation = new Private::Clock(d.get());
    if (QObject* reducedMotion = ReducedMotionSwitch(true))
        if (reducedMotion->thread() == thread()) reducedMotion->installEventFilter(d->animation);
    connect(d->animation, &QAbstractAnimation::finished, this, [this] {
        if (!d->animating) return; // stopped by us, not run out
        d->inAnimationSignal = true;
        d->finishRoll();
    });
}

QorRollController::~QorRollController()
{
    if (d->group) d->group->forget(this);
    d->animation->disconnect(this);
    d->animation->roll = nullptr;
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
    if (shown == d->value && !d->showsText) return;
    const QString before = d->text;
    const bool moved = shown != d->value;
    d->value = shown;
    d->showsText = false;
    d->reservedStale = true;
    const Private::Start start = d->rollTo(shown);
    if (!d->emitChanges(before, moved, start == Private::Start::Stopped)) return;
    if (start == Private::Start::Rolling) d->tell(&QorRollController::animatingChanged, true);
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
    if (decimals == d->format.decimals) return;
    d->changeFormat([decimals](QorNumberFormat& f) { f.decimals = decimals; },
                    [this, decimals] { d->tell(&QorRollController::decimalsChanged, decimals); });
}

QString QorRollController::prefix() const
{
    return d->format.prefix;
}

void QorRollController::setPrefix(const QString& prefix)
{
    if (prefix == d->format.prefix) return;
    d->changeFormat([&prefix](QorNumberFormat& f) { f.prefix = prefix; },
                    [this, &prefix] { d->tell(&QorRollController::prefixChanged, prefix); });
}

QString QorRollController::suffix() const
{
    return d->format.suffix;
}

void QorRollController::setSuffix(const QString& suffix)
{
    if (suffix == d->format.suffix) return;
    d->changeFormat([&suffix](QorNumberFormat& f) { f.suffix = suffix; },
                    [this, &suffix] { d->tell(&QorRollController::suffixChanged, suffix); });
}

bool QorRollController::isGroupSeparatorShown() const
{
    return d->format.groupSeparatorShown;
}

void QorRollController::setGroupSeparatorShown(bool shown)
{
    if (shown == d->format.groupSeparatorShown) return;
    d->changeFormat(
        [&shown](QorNumberFormat& f) { f.groupSeparatorShown = shown; },
        [this, &shown] { d->tell(&QorRollController::groupSeparatorShownChanged, shown); });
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
                    [this, &count] { d->tell(&QorRollController::digitCountChanged, count); });
}

QLocale QorRollController::locale() const
{
    return d->format.locale;
}

void QorRollController::setLocale(const QLocale& locale)
{
    if (locale == d->format.locale) return;
    d->changeFormat([&locale](QorNumberFormat& f) { f.locale = locale; },
                    [this] { d->tell(&QorRollController::localeChanged); });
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
    if (base == d->format.integerBase) return;
    d->changeFormat([base](QorNumberFormat& f) { f.integerBase = base; },
                    [this, base] { d->tell(&QorRollController::displayIntegerBaseChanged, base); });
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
    if (format == d->format.timeFormat) return;
    d->changeFormat([&format](QorNumberFormat& f) { f.timeFormat = format; },
                    [this, &format] { d->tell(&QorRollController::timeFormatChanged, format); });
}

bool QorRollController::isWrapping() const
{
    return d->format.wrapping;
}

void QorRollController::setWrapping(bool wrapping)
{
    if (wrapping == d->format.wrapping) return;
    d->changeFormat([wrapping](QorNumberFormat& f) { f.wrapping = wrapping; },
                    [this, wrapping] { d->tell(&QorRollController::wrappingChanged, wrapping); });
}

QorRolling::Notation QorRollController::notation() const
{
    return d->format.notation;
}

void QorRollController::setNotation(QorRolling::Notation notation)
{
    if (d->refuseUnnamed("notation", notation, d->format.notation)) return;
    if (!d->fitsNotation(d->requested, notation)) {
        d->refuse("notation", "the value " + full(d->requested) + dataSizeRange(),
                  "the notation stays " + QByteArray::number(int(d->format.notation)));
        return;
    }
    if (notation == d->format.notation) return;
    d->changeFormat([notation](QorNumberFormat& f) { f.notation = notation; },
                    [this, notation] { d->tell(&QorRollController::notationChanged, notation); });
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
                    [this, &units] { d->tell(&QorRollController::compactUnitsChanged, units); });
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
    d->tell(&QorRollController::reservedDigitCountChanged, count);
}

QString QorRollController::shownText() const
{
    return d->atNow([this](const auto&... at) { return d->roll.shownText(at...); });
}

double QorRollController::shownValue() const
{
    if (d->showsText) return d->value;
    return d->atNow([this](const auto&... at) { return d->roll.shownValue(at...); });
}

QString QorRollController::text() const
{
    return d->text;
}

void QorRollController::setText(const QString& text)
{
    // Kept whole, as the roll keeps it: a lone surrogate becomes the replacement character.
    const QString whole = QorRoll::settledText(text, {}).text().integer;
    if (d->showsText && whole == d->text) return;
    const QString before = d->text;
    d->showsText = true;
    d->reservedStale = true;
    const Private::Start start = d->rollToText(whole);
    if (!d->emitChanges(before, false, start == Private::Start::Stopped)) return;
    if (start == Private::Start::Rolling) d->tell(&QorRollController::animatingChanged, true);
}

bool QorRollController::isTextShown() const
{
    return d->showsText;
}

QString QorRollController::characters() const
{
    return d->characters;
}

void QorRollController::setCharacters(const QString& characters)
{
    if (!QorRoll::isCharacterList(characters)) {
        d->refuse("characters",
                  '"' + characters.toUtf8() +
                      (characters.isEmpty() ? "\" is empty" : "\" repeats a symbol") +
                      " (a list of one symbol or more, each once)",
                  "the characters stay \"" + d->characters.toUtf8() + '"');
        return;
    }
    if (characters == d->characters) return;
    d->characters = characters;
    if (d->showsText) d->drawTextOf(d->text);
    // A text on screen takes its new list at once, as a number takes a new format.
    const bool stopped = d->showsText && d->animating;
    if (d->showsText && d->settingUp)
        d->restStale = true;
    else if (d->showsText)
        d->stopAt(QorRoll::settledText(d->text, characters));
    const QPointer<QorRollController> alive(this);
    d->tell(&QorRollController::charactersChanged, characters);
    if (alive && stopped) d->tell(&QorRollController::animatingChanged, false);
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
    d->tell(&QorRollController::durationChanged, milliseconds);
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
    d->tell(&QorRollController::staggerChanged, milliseconds);
}

QEasingCurve QorRollController::easingCurve() const
{
    return d->easing;
}

void QorRollController::setEasingCurve(const QEasingCurve& curve)
{
    if (curve == d->easing) return;
    d->easing = curve;
    const QPointer<QorRollController> alive(this);
    d->tell(&QorRollController::easingCurveChanged, curve);
    // The fade and the reflow follow it until they have a pace of their own.
    if (alive && !d->fadeEasing) d->tell(&QorRollController::fadeEasingCurveChanged, curve);
    if (alive && !d->widthEasing) d->tell(&QorRollController::widthEasingCurveChanged, curve);
}

QorRolling::Motion QorRollController::motion() const
{
    return d->motion;
}

void QorRollController::setMotion(QorRolling::Motion motion)
{
    if (d->refuseUnnamed("motion", motion, d->motion)) return;
    if (motion == d->motion) return;
    d->motion = motion;
    d->tell(&QorRollController::motionChanged, motion);
}

qreal QorRollController::springStiffness() const
{
    return d->stiffness;
}

void QorRollController::setSpringStiffness(qreal stiffness)
{
    if (d->refuseOutside("springStiffness", "stiffness", stiffness, MinSpringStiffness,
                         MaxSpringStiffness, d->stiffness))
        return;
    if (stiffness == d->stiffness) return;
    d->stiffness = stiffness;
    d->tell(&QorRollController::springStiffnessChanged, stiffness);
}

qreal QorRollController::springDamping() const
{
    return d->damping;
}

void QorRollController::setSpringDamping(qreal damping)
{
    if (d->refuseOutside("springDamping", "damping", damping, MinSpringDamping, MaxSpringDamping,
                         d->damping))
        return;
    if (damping == d->damping) return;
    d->damping = damping;
    d->tell(&QorRollController::springDampingChanged, damping);
}

int QorRollController::fadeDuration() const
{
    return d->fadeDuration;
}

void QorRollController::setFadeDuration(int milliseconds)
{
    if (d->refuseDuration("fadeDuration", "fade", milliseconds, d->fadeDuration)) return;
    if (milliseconds == d->fadeDuration) return;
    d->fadeDuration = milliseconds;
    d->tell(&QorRollController::fadeDurationChanged, milliseconds);
}

QEasingCurve QorRollController::fadeEasingCurve() const
{
    return d->fadeEasing.value_or(d->easing);
}

void QorRollController::setFadeEasingCurve(const QEasingCurve& curve)
{
    d->setOwnEasing(d->fadeEasing, curve, &QorRollController::fadeEasingCurveChanged);
}

void QorRollController::resetFadeEasingCurve()
{
    d->setOwnEasing(d->fadeEasing, std::nullopt, &QorRollController::fadeEasingCurveChanged);
}

int QorRollController::widthDuration() const
{
    return d->widthDuration;
}

void QorRollController::setWidthDuration(int milliseconds)
{
    if (d->refuseDuration("widthDuration", "width", milliseconds, d->widthDuration)) return;
    if (milliseconds == d->widthDuration) return;
    d->widthDuration = milliseconds;
    d->tell(&QorRollController::widthDurationChanged, milliseconds);
}

QEasingCurve QorRollController::widthEasingCurve() const
{
    return d->widthEasing.value_or(d->easing);
}

void QorRollController::setWidthEasingCurve(const QEasingCurve& curve)
{
    d->setOwnEasing(d->widthEasing, curve, &QorRollController::widthEasingCurveChanged);
}

void QorRollController::resetWidthEasingCurve()
{
    d->setOwnEasing(d->widthEasing, std::nullopt, &QorRollController::widthEasingCurveChanged);
}

QorRolling::Direction QorRollController::direction() const
{
    return d->direction;
}

void QorRollController::setDirection(QorRolling::Direction direction)
{
    if (d->refuseUnnamed("direction", direction, d->direction)) return;
    if (direction == d->direction) return;
    d->direction = direction;
    d->tell(&QorRollController::directionChanged, direction);
}

bool QorRollController::isCounting() const
{
    return d->counting;
}

void QorRollController::setCounting(bool counting)
{
    if (counting == d->counting) return;
    d->counting = counting;
    d->tell(&QorRollController::countingChanged, counting);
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
    d->tell(&QorRollController::animatedChanged, animated);
    if (alive && stopped) d->tell(&QorRollController::animatingChanged, false);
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
    d->tell(&QorRollController::fractionColorChanged, color);
}

QorRolling::Face QorRollController::face() const
{
    return d->kind;
}

void QorRollController::setFace(QorRolling::Face face)
{
    if (d->refuseUnnamed("face", face, d->kind)) return;
    if (face == d->kind) return;
    d->kind = face;
    d->face->rollRepaint();
    d->tell(&QorRollController::faceChanged, face);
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
    d->tell(&QorRollController::segmentOffColorChanged, color);
}

bool QorRollController::reducedMotion()
{
    return ReducedMotion();
}

void QorRollController::beginSetUp()
{
    d->settingUp = true;
}

void QorRollController::endSetUp()
{
    d->settingUp = false;
    const QString before = d->text;
    if (d->restStale) {
        d->restStale = false;
        const QString target = d->heldText.isNull() ? d->text : d->heldText;
        d->heldText = QString();
        d->stopAt(d->showsText ? QorRoll::settledText(target, d->characters)
                               : QorRoll::settled(d->value, d->format));
    } else {
        d->face->rollRepaint();
        d->face->rollWidthChanged();
        d->face->rollAnnounce();
    }
    if (d->text != before) d->tell(&QorRollController::textChanged, d->text);
}

void QorRollController::setReducedMotion(bool reduced)
{
    // Each controller hears the property change and settles a roll under way.
    if (QObject* reducedMotion = ReducedMotionSwitch(true))
        reducedMotion->setProperty(ReducedMotionProperty, reduced);
    else
        ReducedMotionWithoutApp = reduced;
}

void QorRollController::motionPermissionChanged()
{
    if (!d->animating || d->mayMove()) return;
    d->reformat();
    d->tell(&QorRollController::animatingChanged, false);
}

void QorRollController::frame(QVector<QorRollColumn>& columns) const
{
    d->atNow([this, &columns](const auto&... at) { d->roll.frame(at..., columns); });
}

void QorRollController::frameAt(qreal progress, QVector<QorRollColumn>& columns) const
{
    d->roll.frame(progress, columns);
}

const QVector<QorRollColumn>& QorRollController::reservedFrame() const
{
    if (!d->reservedStale) return d->reserved;
    d->reservedStale = false;
    d->reserved.clear();
    if (d->reservedDigitCount <= d->format.digitCount || !d->format.timeFormat.isEmpty() ||
        d->showsText)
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

QorRollGroup* QorRollController::group() const
{
    return d->group;
}

void QorRollController::setGroup(QorRollGroup* group)
{
    d->group = group;
    if (group || !d->onGroupClock) return;
    // The rest of the roll on the controller's own clock, from the very moment on screen: its
    // whole ms short of its end, so that no signal comes from here, and the part of one besides
    // in the lead, so that the picture never steps back.
    const int duration = d->animation->duration();
    const qreal now = d->groupTime * duration;
    const int clock = std::min(int(std::floor(now)), duration - 1);
    d->onGroupClock = false;
    d->restarting = true;
    d->animation->start();
    d->animation->setCurrentTime(clock);
    d->restarting = false;
    d->lead = now - clock;
}

void QorRollController::setGroupTime(qreal time)
{
    if (!d->onGroupClock) return;
    d->groupTime = time;
    d->stepped();
}

void QorRollController::endGroupRoll()
{
    if (!d->onGroupClock) return;
    d->onGroupClock = false;
    d->finishRoll();
}
