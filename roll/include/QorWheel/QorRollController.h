// What every face of a rolling number shares: its properties and their defaults, the refusal of
// bad input, the motion, the reduced-motion rule and the order of the signals.
#pragma once

#include <QorWheel/QorRollEnums.h>
#include <QorWheel/QorRollModel.h>
#include <QorWheel/QorWheelRollExport.h>

#include <QtCore/QEasingCurve>
#include <QtCore/QList>
#include <QtCore/QMetaMethod>
#include <QtCore/QObject>
#include <QtGui/QColor>

#include <initializer_list>
#include <memory>
#include <utility>

class QorRollGroup;

/// The state behind a QorOdometer widget or a QML Odometer item. A face owns one, forwards its
/// properties to it, re-emits its signals, and draws frame() when asked to repaint. The
/// controller never touches the face after a signal that a handler may have used to delete it.
class QORWHEELROLL_EXPORT QorRollController : public QObject
{
    Q_OBJECT

public:
    /// What the controller asks of the face that shows it.
    class Face
    {
    public:
        /// Draws a new frame when the toolkit next paints; called at most once per change.
        virtual void rollRepaint() = 0;
        /// The width of the line on screen may have changed (a roll step, a new text).
        virtual void rollWidthChanged() = 0;
        /// Whether the face may move now: shown, and its style lets it animate. A face that
        /// nobody sees yet shows a new value at once instead of rolling to it on first show.
        virtual bool rollMayMove() const = 0;
        /// The announcement of a settled text to assistive tools.
        virtual void rollAnnounce() = 0;
        /// One of the controller's signals, by its index among them, with Qt's arguments (the
        /// return slot first): heard before the controller's own listeners, so that a face
        /// re-emits them all through one Relay instead of a connection each.
        virtual void rollSignal(int signal, void** arguments)
        {
            Q_UNUSED(signal);
            Q_UNUSED(arguments);
        }

    protected:
        ~Face() = default; ///< The controller never deletes its face.
    };

    /// A face's own signal for each of the controller's, matched by name once per face class:
    /// relay() emits it with the controller's arguments, or with none where the face's signal
    /// takes none (as Qt Quick's change signals).
    class QORWHEELROLL_EXPORT Relay
    {
    public:
        /// renamed: the face's names of signals that it calls otherwise, controller's first.
        Relay(const QMetaObject& face,
              std::initializer_list<std::pair<const char*, const char*>> renamed = {});
        /// Emits face's signal for the controller's signal, if it has one.
        void relay(QObject* face, int signal, void** arguments) const;
        /// The index that Face::rollSignal() gets for signal.
        template <typename Signal> static int indexOf(Signal signal)
        {
            return QMetaMethod::fromSignal(signal).methodIndex() -
                   QorRollController::staticMetaObject.methodOffset();
        }
        /// Whether a signal tells of a change in the glyphs' look: the fraction's colour, the
        /// face, the unlit segments' colour.
        static bool changesLook(int signal);

    private:
        const QMetaObject* m_face;
        QList<int> m_signals; // the face's local index per controller signal, -1 for none
    };

    static constexpr int MaxDecimals = QorNumberFormat::MaxDecimals; ///< Checked by setDecimals().
    static constexpr int MaxDigitCount =
        QorNumberFormat::MaxDigitCount; ///< Checked by setDigitCount().

    /// How a warning names a property: "QorOdometer::setDecimals" or "Odometer.decimals".
    enum class Naming {
        Cpp, ///< owner::setProperty
        Qml  ///< owner.property
    };
    /// A controller for face, whose warnings name the face as owner, in naming's way.
    QorRollController(Face* face, const char* owner, Naming naming, QObject* parent = nullptr);
    ~QorRollController() override; ///< Safe from within a handler of any of its signals.

    /// The number, rounded to decimals() from what was given: where a roll ends. Default 0.
    double value() const;
    /// Rounds value to decimals as QDoubleSpinBox does; a value that is not finite is refused.
    void setValue(double value);
    int decimals() const;                    ///< 0..MaxDecimals. Default 0.
    void setDecimals(int decimals);          ///< \see decimals()
    QString prefix() const;                  ///< Text before the sign. Default empty.
    void setPrefix(const QString& prefix);   ///< \see prefix()
    QString suffix() const;                  ///< Text after the digits. Default empty.
    void setSuffix(const QString& suffix);   ///< \see suffix()
    bool isGroupSeparatorShown() const;      ///< The locale's group separators.
    void setGroupSeparatorShown(bool shown); ///< \see isGroupSeparatorShown()
    int digitCount() const;                  ///< 1..MaxDigitCount integer digits.
    void setDigitCount(int count);           ///< \see digitCount()
    QLocale locale() const;                  ///< Digits, signs and separators.
    void setLocale(const QLocale& locale);   ///< \see locale()
    QString text() const;                    ///< The text once the roll has settled.
    /// Shows text instead of the value: each character on characters() rolls along it, the
    /// others fade. setValue() shows the value again; the format applies to it alone.
    void setText(const QString& text);
    bool isTextShown() const; ///< Whether setText() is shown, not the value.
    /// The list a text rolls along: one symbol or more, each once. Default
    /// QorRoll::defaultCharacters().
    QString characters() const;
    void setCharacters(const QString& characters); ///< \see characters()
    /// 2..36; in a base other than 10, digits above 9 are a-z, as QSpinBox writes them, and
    /// decimals are kept but not shown. A time format overrides the base: any order is taken.
    int displayIntegerBase() const;
    void setDisplayIntegerBase(int base); ///< \see displayIntegerBase()
    /// A value in seconds as a duration: "mm:ss", "h:mm:ss.zzz"; with an AM/PM marker
    /// ("h:mm AP") a 12-hour time of day; empty for a plain number.
    QString timeFormat() const;
    void setTimeFormat(const QString& format); ///< \see timeFormat()
    /// The integer part wraps round digitCount places, as a car's odometer.
    bool isWrapping() const;
    void setWrapping(bool wrapping); ///< \see isWrapping()
    /// How a base-10 number without a time format is written: in full (Standard, the
    /// default), Compact ("1.2M") or as a size of data ("1.50 KiB").
    QorRolling::Notation notation() const;
    /// \see notation(); a data size is refused while the value is beyond maxDataSize().
    void setNotation(QorRolling::Notation notation);
    /// The units of Compact notation for 10^3, 10^6, ...: distinct single characters. Default
    /// K, M, B, T.
    QStringList compactUnits() const;
    void setCompactUnits(const QStringList& units); ///< \see compactUnits()
    /// Integer places that the width always has room for, shown or not: 0..MaxDigitCount.
    int reservedDigitCount() const;
    void setReservedDigitCount(int count); ///< \see reservedDigitCount()
    /// The text on screen now, read from the frame; text() once settled.
    QString shownText() const;
    /// The number that shownText() reads as; value() once settled.
    double shownValue() const;

    int duration() const;               ///< Of a roll, in ms. Default 600.
    void setDuration(int milliseconds); ///< \see duration(); 0 or more.
    /// In ms, 0 or more (default 0): each place starts this long after its right neighbour and
    /// the roll still ends by duration(); the easing curve paces each place's own part. A
    /// stagger that would leave a place less than half the duration is shortened to leave it
    /// half. A counting roll turns all places as one counter and ignores it.
    int stagger() const;
    void setStagger(int milliseconds);              ///< \see stagger()
    QEasingCurve easingCurve() const;               ///< The pace of a roll. Default OutCubic.
    void setEasingCurve(const QEasingCurve& curve); ///< \see easingCurve()

    /// Eased (the default) or Spring. A spring roll runs until it settles, whatever the
    /// duration (one still moving after a minute ends there); a new value during it keeps the
    /// speed on screen, up to what the model's hold on progress (-1..2) allows. It ignores the
    /// stagger, as a spring has no end to fit the places' starts into.
    QorRolling::Motion motion() const;
    void setMotion(QorRolling::Motion motion); ///< \see motion()
    /// The spring's pull towards the target, per second squared of a roll's progress:
    /// MinSpringStiffness..MaxSpringStiffness. Default 200.
    qreal springStiffness() const;
    void setSpringStiffness(qreal stiffness); ///< \see springStiffness()
    /// The spring's braking, per second: MinSpringDamping..MaxSpringDamping. Default 20, with the
    /// default stiffness a small overshoot that settles in about 600 ms.
    qreal springDamping() const;
    void setSpringDamping(qreal damping);              ///< \see springDamping()
    static constexpr qreal MinSpringStiffness = 1;     ///< Checked by setSpringStiffness().
    static constexpr qreal MaxSpringStiffness = 10000; ///< Checked by setSpringStiffness().
    static constexpr qreal MinSpringDamping = 1;       ///< Checked by setSpringDamping().
    static constexpr qreal MaxSpringDamping = 1000;    ///< Checked by setSpringDamping().

    /// How long places that enter or leave take to fade, in ms: 0 or more, or -1 (the default)
    /// for the spin's own time (duration(), or a spring's). A counting roll brings places in
    /// with its count and ignores it.
    int fadeDuration() const;
    void setFadeDuration(int milliseconds); ///< \see fadeDuration()
    /// The pace of the fade; easingCurve() until set. resetFadeEasingCurve() follows it again.
    QEasingCurve fadeEasingCurve() const;
    void setFadeEasingCurve(const QEasingCurve& curve); ///< \see fadeEasingCurve()
    void resetFadeEasingCurve();                        ///< \see fadeEasingCurve()
    /// How long places that enter or leave take to grow or shrink, the line's reflow, in ms:
    /// as fadeDuration().
    int widthDuration() const;
    void setWidthDuration(int milliseconds); ///< \see widthDuration()
    /// The pace of the reflow; easingCurve() until set. resetWidthEasingCurve() follows it again.
    QEasingCurve widthEasingCurve() const;
    void setWidthEasingCurve(const QEasingCurve& curve); ///< \see widthEasingCurve()
    void resetWidthEasingCurve();                        ///< \see widthEasingCurve()
    QorRolling::Direction direction() const;             ///< Which way digits roll. Default Auto.
    void setDirection(QorRolling::Direction direction);  ///< \see direction()
    bool isCounting() const;                             ///< Through every number between.
    void setCounting(bool counting);                     ///< \see isCounting()
    bool isAnimated() const;                             ///< Whether changes roll. Default true.
    void setAnimated(bool animated);                     ///< \see isAnimated()
    bool isAnimating() const;                            ///< Whether a roll is under way.

    QColor fractionColor() const;               ///< Of the decimals; invalid: the text's.
    void setFractionColor(const QColor& color); ///< \see fractionColor()
    QorRolling::Face face() const;              ///< How each place is drawn. Default Flat.
    void setFace(QorRolling::Face face);        ///< \see face()
    /// Invalid (the default): a faint version of the text's colour.
    QColor segmentOffColor() const;
    void setSegmentOffColor(const QColor& color); ///< \see segmentOffColor()

    /// The application-wide switch that settles every roll at once, the rolls under way too.
    static bool reducedMotion();
    /// \see reducedMotion()
    static void setReducedMotion(bool reduced);

    /// While a face is set up (a QML item between classBegin() and componentComplete()), its
    /// changes build no roll and text() keeps what it was: endSetUp() builds the one that
    /// stands then, once, has the face lay it out and announce it, and tells textChanged().
    void beginSetUp();
    void endSetUp(); ///< \see beginSetUp()

    /// The face's permission to move changed (a style, a first show): a roll that may no longer
    /// move ends where it was going.
    void motionPermissionChanged();
    /// The columns to draw now, written into columns (which keeps its capacity).
    void frame(QVector<QorRollColumn>& columns) const;
    /// The columns of the roll under way at progress, 0 its start and 1 its end, written into
    /// columns; at rest both are frame().
    void frameAt(qreal progress, QVector<QorRollColumn>& columns) const;
    /// The target at rest with room for reservedDigitCount() integer places, the narrowest the
    /// face may be; empty where it reserves no more than it shows. Kept until the target, the
    /// format or the reserve changes, so that asking on every frame costs nothing.
    const QVector<QorRollColumn>& reservedFrame() const;
    /// The format every frame is written in.
    const QorNumberFormat& format() const;

    // Each change emits the property's own signal, then valueChanged, textChanged and
    // animatingChanged as each applies, in that order.
Q_SIGNALS:
    void valueChanged(double value);                        ///< \see value()
    void decimalsChanged(int decimals);                     ///< \see decimals()
    void prefixChanged(const QString& prefix);              ///< \see prefix()
    void suffixChanged(const QString& suffix);              ///< \see suffix()
    void groupSeparatorShownChanged(bool shown);            ///< \see isGroupSeparatorShown()
    void digitCountChanged(int count);                      ///< \see digitCount()
    void localeChanged();                                   ///< \see locale()
    void textChanged(const QString& text);                  ///< \see text()
    void charactersChanged(const QString& characters);      ///< \see characters()
    void displayIntegerBaseChanged(int base);               ///< \see displayIntegerBase()
    void timeFormatChanged(const QString& format);          ///< \see timeFormat()
    void wrappingChanged(bool wrapping);                    ///< \see isWrapping()
    void notationChanged(QorRolling::Notation notation);    ///< \see notation()
    void compactUnitsChanged(const QStringList& units);     ///< \see compactUnits()
    void reservedDigitCountChanged(int count);              ///< \see reservedDigitCount()
    void durationChanged(int milliseconds);                 ///< \see duration()
    void staggerChanged(int milliseconds);                  ///< \see stagger()
    void easingCurveChanged(const QEasingCurve& curve);     ///< \see easingCurve()
    void motionChanged(QorRolling::Motion motion);          ///< \see motion()
    void springStiffnessChanged(qreal stiffness);           ///< \see springStiffness()
    void springDampingChanged(qreal damping);               ///< \see springDamping()
    void fadeDurationChanged(int milliseconds);             ///< \see fadeDuration()
    void fadeEasingCurveChanged(const QEasingCurve& curve); ///< \see fadeEasingCurve()
    void widthDurationChanged(int milliseconds);            ///< \see widthDuration()
    /// \see widthEasingCurve()
    void widthEasingCurveChanged(const QEasingCurve& curve);
    void directionChanged(QorRolling::Direction direction); ///< \see direction()
    void countingChanged(bool counting);                    ///< \see isCounting()
    void animatedChanged(bool animated);                    ///< \see isAnimated()
    void animatingChanged(bool animating);                  ///< At a roll's start and end.
    void fractionColorChanged(const QColor& color);         ///< \see fractionColor()
    void faceChanged(QorRolling::Face face);                ///< \see face()
    void segmentOffColorChanged(const QColor& color);       ///< \see segmentOffColor()

private:
    // A QorRollGroup runs the rolls of its members on its own clock instead of theirs.
    friend class QorRollGroup;
    QorRollGroup* group() const;
    // Null: a roll under way on the group's clock goes on on the controller's own.
    void setGroup(QorRollGroup* group);
    // The linear time of the group roll, 0..1, which this roll's curve paces.
    void setGroupTime(qreal time);
    // The group roll has run out: the roll settles, as its own animation's end settles it.
    void endGroupRoll();

    class Private;
    std::unique_ptr<Private> const d;
};
