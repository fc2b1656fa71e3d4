// A number that rolls into place as on a mechanical counter: the Qt widget.
#pragma once

#include <QorWheel/QorRollEnums.h>
#include <QorWheel/QorWheelExport.h>

#include <QtCore/QEasingCurve>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtGui/QColor>
#include <QtWidgets/QFrame>

#include <memory>

class QorRollController;

/// Shows a number that rolls into place, digit by digit, when its value changes.
///
/// A display, as QLCDNumber is: it takes no focus and no input. It formats its value with its
/// own locale() as QDoubleSpinBox does (decimals, prefix, suffix, group separators), and
/// paints with its own font() and palette(), so that style sheets reach it. The motion comes
/// from Qt's animation framework: it runs with every other Qt animation, and nothing wakes
/// while the number rests.
///
/// \code
/// auto* price = new QorOdometer(parent);
/// price->setDecimals(2);
/// price->setPrefix(QStringLiteral("$"));
/// price->setValue(19.99);
/// connect(spinBox, &QDoubleSpinBox::valueChanged, price, &QorOdometer::setValue);
/// \endcode
///
/// Input that no setting can show (a value that is not a finite number, decimals or a digit
/// count out of range, a negative duration) is refused: a warning names the allowed range,
/// and the widget changes nothing and emits nothing.
class QORWHEEL_EXPORT QorOdometer : public QFrame
{
    Q_OBJECT
    // The number shown. Default 0; any finite number.
    Q_PROPERTY(double value READ value WRITE setValue NOTIFY valueChanged)
    // Digits after the decimal point. Default 0; 0 to 15.
    Q_PROPERTY(int decimals READ decimals WRITE setDecimals NOTIFY decimalsChanged)
    // Text before the number, such as a currency sign. Default empty.
    Q_PROPERTY(QString prefix READ prefix WRITE setPrefix NOTIFY prefixChanged)
    // Text after the number, such as a unit. Default empty.
    Q_PROPERTY(QString suffix READ suffix WRITE setSuffix NOTIFY suffixChanged)
    // Whether the locale's group separators are shown. Default false.
    Q_PROPERTY(bool groupSeparatorShown READ isGroupSeparatorShown WRITE setGroupSeparatorShown
                   NOTIFY groupSeparatorShownChanged)
    // The fewest integer digits, padded with zeros. Default 1; 1 to 32.
    Q_PROPERTY(int digitCount READ digitCount WRITE setDigitCount NOTIFY digitCountChanged)
    // The value as shown once the roll has settled; written, a text shown instead of the value.
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    // The symbols a text rolls along, in order. Default QorRoll::defaultCharacters().
    Q_PROPERTY(QString characters READ characters WRITE setCharacters NOTIFY charactersChanged)
    // The base of the digits, as QSpinBox's. Default 10; 2 to 36.
    Q_PROPERTY(int displayIntegerBase READ displayIntegerBase WRITE setDisplayIntegerBase NOTIFY
                   displayIntegerBaseChanged)
    // A value in seconds shown as a duration, such as "mm:ss". Default empty: a plain number.
    Q_PROPERTY(QString timeFormat READ timeFormat WRITE setTimeFormat NOTIFY timeFormatChanged)
    // Whether the integer part wraps round digitCount places. Default false.
    Q_PROPERTY(bool wrapping READ isWrapping WRITE setWrapping NOTIFY wrappingChanged)
    // In full, compact ("1.2M") or as a size of data ("1.50 KiB"). Default Standard.
    Q_PROPERTY(QorRolling::Notation notation READ notation WRITE setNotation NOTIFY notationChanged)
    // The units of compact notation. Default K, M, B, T.
    Q_PROPERTY(
        QStringList compactUnits READ compactUnits WRITE setCompactUnits NOTIFY compactUnitsChanged)
    // Integer places the size hint always has room for. Default 0; 0 to 32.
    Q_PROPERTY(int reservedDigitCount READ reservedDigitCount WRITE setReservedDigitCount NOTIFY
                   reservedDigitCountChanged)
    // The text on screen at this moment, mid-roll too; no signal per frame.
    Q_PROPERTY(QString shownText READ shownText STORED false)
    // The number on screen at this moment, mid-roll too; no signal per frame.
    Q_PROPERTY(double shownValue READ shownValue STORED false)
    // How long a roll lasts, in milliseconds, at any size. Default 600; 0 or more.
    Q_PROPERTY(int duration READ duration WRITE setDuration NOTIFY durationChanged)
    // How long each place starts after its right neighbour, in milliseconds. Default 0.
    Q_PROPERTY(int stagger READ stagger WRITE setStagger NOTIFY staggerChanged)
    // The pace of a roll. Default QEasingCurve::OutCubic.
    Q_PROPERTY(QEasingCurve easingCurve READ easingCurve WRITE setEasingCurve NOTIFY
                   easingCurveChanged DESIGNABLE false)
    // What paces a roll: the easing curve (Eased, the default) or a spring.
    Q_PROPERTY(QorRolling::Motion motion READ motion WRITE setMotion NOTIFY motionChanged)
    // The spring's stiffness. Default 200; 1 to 10000.
    Q_PROPERTY(qreal springStiffness READ springStiffness WRITE setSpringStiffness NOTIFY
                   springStiffnessChanged)
    // The spring's damping. Default 20; 1 to 1000.
    Q_PROPERTY(
        qreal springDamping READ springDamping WRITE setSpringDamping NOTIFY springDampingChanged)
    // How long entering and leaving places fade, in milliseconds. Default -1: as the digits.
    Q_PROPERTY(int fadeDuration READ fadeDuration WRITE setFadeDuration NOTIFY fadeDurationChanged)
    // The pace of the fade. Default: the easing curve.
    Q_PROPERTY(QEasingCurve fadeEasingCurve READ fadeEasingCurve WRITE setFadeEasingCurve RESET
                   resetFadeEasingCurve NOTIFY fadeEasingCurveChanged DESIGNABLE false)
    // How long entering and leaving places grow or shrink, in milliseconds. Default -1: as the
    // digits.
    Q_PROPERTY(
        int widthDuration READ widthDuration WRITE setWidthDuration NOTIFY widthDurationChanged)
    // The pace of the width's change. Default: the easing curve.
    Q_PROPERTY(QEasingCurve widthEasingCurve READ widthEasingCurve WRITE setWidthEasingCurve RESET
                   resetWidthEasingCurve NOTIFY widthEasingCurveChanged DESIGNABLE false)
    // Which way the digits roll. Default Auto.
    Q_PROPERTY(
        QorRolling::Direction direction READ direction WRITE setDirection NOTIFY directionChanged)
    // Whether a roll runs through every number between, as a mechanical counter does.
    // Default false.
    Q_PROPERTY(bool counting READ isCounting WRITE setCounting NOTIFY countingChanged)
    // Whether changes roll at all. Default true.
    Q_PROPERTY(bool animated READ isAnimated WRITE setAnimated NOTIFY animatedChanged)
    // Whether a roll is under way.
    Q_PROPERTY(bool animating READ isAnimating NOTIFY animatingChanged)
    // The colour of the decimals. Default invalid: the colour of the other digits.
    Q_PROPERTY(QColor fractionColor READ fractionColor WRITE setFractionColor RESET
                   unsetFractionColor NOTIFY fractionColorChanged)
    // The machine it imitates. Default Flat.
    Q_PROPERTY(QorRolling::Face face READ face WRITE setFace NOTIFY faceChanged)
    // The colour of unlit segments of the Segment face. Default invalid: a faint text colour.
    Q_PROPERTY(QColor segmentOffColor READ segmentOffColor WRITE setSegmentOffColor RESET
                   unsetSegmentOffColor NOTIFY segmentOffColorChanged)
    // Where the number sits in the widget. Default Qt::AlignRight | Qt::AlignVCenter.
    Q_PROPERTY(Qt::Alignment alignment READ alignment WRITE setAlignment NOTIFY alignmentChanged)

public:
    /// Which way the digits roll to their new places: QorRolling::Direction, which the QML item
    /// shares.
    using Direction = QorRolling::Direction;
    static constexpr Direction Auto = QorRolling::Auto;         ///< \see QorRolling::Auto
    static constexpr Direction Up = QorRolling::Up;             ///< \see QorRolling::Up
    static constexpr Direction Down = QorRolling::Down;         ///< \see QorRolling::Down
    static constexpr Direction Shortest = QorRolling::Shortest; ///< \see QorRolling::Shortest
    /// The machine the odometer imitates: QorRolling::Face, which the QML item shares.
    using Face = QorRolling::Face;
    static constexpr Face Flat = QorRolling::Flat;           ///< \see QorRolling::Flat
    static constexpr Face Drum = QorRolling::Drum;           ///< \see QorRolling::Drum
    static constexpr Face SplitFlap = QorRolling::SplitFlap; ///< \see QorRolling::SplitFlap
    static constexpr Face Segment = QorRolling::Segment;     ///< \see QorRolling::Segment
    /// What paces a roll: QorRolling::Motion, which the QML item shares.
    using Motion = QorRolling::Motion;
    static constexpr Motion Eased = QorRolling::Eased;   ///< \see QorRolling::Eased
    static constexpr Motion Spring = QorRolling::Spring; ///< \see QorRolling::Spring
    /// How a number is written: QorRolling::Notation, which the QML item shares.
    using Notation = QorRolling::Notation;
    static constexpr Notation Standard = QorRolling::Standard; ///< \see QorRolling::Standard
    static constexpr Notation Compact = QorRolling::Compact;   ///< \see QorRolling::Compact
    static constexpr Notation DataSizeIec =
        QorRolling::DataSizeIec; ///< \see QorRolling::DataSizeIec
    static constexpr Notation DataSizeTraditional =
        QorRolling::DataSizeTraditional; ///< \see QorRolling::DataSizeTraditional
    static constexpr Notation DataSizeSI = QorRolling::DataSizeSI; ///< \see QorRolling::DataSizeSI

    /// A display showing 0.
    explicit QorOdometer(QWidget* parent = nullptr);
    ~QorOdometer() override;

    /// The number shown. Default 0; any finite number, rounded to decimals() as
    /// QDoubleSpinBox rounds it. Reading it during a roll gives where the roll ends.
    double value() const;
    /// Digits after the decimal point. Default 0; 0 to 15.
    int decimals() const;
    /// \see decimals()
    void setDecimals(int decimals);
    /// Text before the number, such as a currency sign. Default empty. A right-to-left prefix or
    /// suffix stands, with its spaces, where QLabel shows the same line.
    QString prefix() const;
    /// \see prefix()
    void setPrefix(const QString& prefix);
    /// Text after the number, such as a unit. Default empty.
    QString suffix() const;
    /// \see suffix()
    void setSuffix(const QString& suffix);
    /// Whether the locale's group separators are shown. A data size has them as
    /// QLocale::formattedDataSize writes it, and, with this set, where the locale leaves them out.
    /// Default false.
    bool isGroupSeparatorShown() const;
    /// \see isGroupSeparatorShown()
    void setGroupSeparatorShown(bool shown);
    /// The fewest integer digits, padded with zeros. Default 1; 1 to 32.
    int digitCount() const;
    /// \see digitCount()
    void setDigitCount(int count);
    /// The value as shown once the roll has settled: prefix, the locale's sign, digits and
    /// separators, suffix. Once setText() has shown a text, that text.
    QString text() const;
    /// The list a text rolls along, in order: one symbol or more, none twice (an empty list or
    /// a repeated symbol is refused). A text on screen takes a new list at once. Default
    /// QorRoll::defaultCharacters(): a space, 0-9, A-Z, a-z and . , : - / % $ €.
    QString characters() const;
    /// \see characters()
    void setCharacters(const QString& characters);
    /// The base the integer is written in, as QSpinBox::displayIntegerBase: digits above 9
    /// are a to z. Default 10; 2 to 36. A base other than 10 shows no decimals and rounds the
    /// value to a whole number; decimals() are kept for base 10, so that the two can be set in
    /// either order. A timeFormat() is written in base 10 whatever the base says.
    int displayIntegerBase() const;
    /// \see displayIntegerBase()
    void setDisplayIntegerBase(int base);
    /// A value in seconds shown as a duration, with QTime::toString's letters: h or hh, mm, ss
    /// and zzz, in that order and none skipped, between literals with no letter or digit:
    /// "mm:ss", "h:mm:ss", "hh:mm:ss.zzz". The first field holds all above it (3725 s in "mm:ss"
    /// is 62:05); the tens of minutes and of seconds roll on reels of 0 to 5, and a count
    /// carries as a clock does. The value rounds to the last field. After hours first, an AM/PM
    /// marker last ("h:mm AP", "hh:mm ap"; AP, A, ap or a) makes a 12-hour time of day, whatever
    /// isWrapping() says: the hours roll on a reel of 12, 1 .. 11, the marker changes at 12:00,
    /// and every roll counts, so that hours, tens and marker always read as one time. Default
    /// empty: a number. A time is written in base 10 whatever displayIntegerBase() says.
    QString timeFormat() const;
    /// \see timeFormat()
    void setTimeFormat(const QString& format);
    /// Whether the integer part wraps round digitCount() places, as a car's odometer does: the
    /// value becomes the value modulo displayIntegerBase()^digitCount(), never negative, and
    /// a count runs round the way direction() says (Auto and Shortest: the shorter way). With
    /// a timeFormat(), a time of day: its first field wraps at 24 hours, 60 minutes or 60
    /// seconds. Without wrapping, a count always runs towards its target. Default false.
    bool isWrapping() const;
    /// \see isWrapping()
    void setWrapping(bool wrapping);
    /// How a base-10 number without a timeFormat() is written. Standard (the default): every
    /// digit. Compact: scaled by thousands to one of compactUnits(), which is a place of its own
    /// and rolls from K to M as 999.9K becomes 1.0M; decimals() are the places of the scaled
    /// number, and below the first unit none show ("999", "1.0K"). The data sizes: as
    /// QLocale::formattedDataSize writes them, decimals() being its precision ("1.50 KiB",
    /// "1,000 bytes"), the unit one place that turns from KiB to MiB where it stands; a
    /// value beyond QorNumberFormat::maxDataSize() bytes is refused. Compact numbers and data
    /// sizes count whole things: the value rounds to a whole number, wrapping does not apply,
    /// and a counting roll turns each place to its target, as a unit changes their worth.
    Notation notation() const;
    /// \see notation()
    void setNotation(Notation notation);
    /// The units of Compact notation for thousands, millions, ...: one or more distinct single
    /// characters that are no digits; a number beyond the last keeps it. Another list is
    /// refused. Default K, M, B, T.
    QStringList compactUnits() const;
    /// \see compactUnits()
    void setCompactUnits(const QStringList& units);
    /// Integer places that the size hint always has room for, without showing zeros, so that
    /// 999 to 1000 moves nothing around the widget. Default 0; 0 to 32.
    int reservedDigitCount() const;
    /// \see reservedDigitCount()
    void setReservedDigitCount(int count);
    /// The text on screen now, as the eye reads each place mid-roll; text() once settled.
    /// Computed when read: no signal follows it.
    QString shownText() const;
    /// The number that shownText() reads as; value() once settled.
    double shownValue() const;

    /// How long a roll lasts, in milliseconds, at any size and over any distance. Default 600;
    /// 0 (no roll) or more.
    int duration() const;
    /// \see duration()
    void setDuration(int milliseconds);
    /// How long each place starts after its right neighbour, in milliseconds; the roll still
    /// ends by duration(), and the easing curve paces each place's own part. Default 0; 0 or
    /// more. A stagger that would leave a place less than half the duration is shortened to
    /// leave it half. A counting roll turns as one counter and ignores it.
    int stagger() const;
    /// \see stagger()
    void setStagger(int milliseconds);
    /// The pace of a roll. Default QEasingCurve::OutCubic; a curve that overshoots rolls the
    /// digits past their places and back.
    QEasingCurve easingCurve() const;
    /// \see easingCurve()
    void setEasingCurve(const QEasingCurve& curve);
    /// What paces a roll. Eased (the default): the easing curve, over duration(). Spring: a
    /// damped spring that runs until it settles, whatever the duration (one still moving after
    /// a minute ends there), and may overshoot; a new value during a spring roll keeps the
    /// speed on screen. A spring ignores the stagger.
    Motion motion() const;
    /// \see motion()
    void setMotion(Motion motion);
    /// The spring's pull: higher is quicker. Default 200; 1 to 10000.
    qreal springStiffness() const;
    /// \see springStiffness()
    void setSpringStiffness(qreal stiffness);
    /// The spring's braking: lower overshoots more. Default 20 (with the default stiffness, a
    /// small overshoot that settles in about 600 ms); 1 to 1000.
    qreal springDamping() const;
    /// \see springDamping()
    void setSpringDamping(qreal damping);
    /// How long places that enter or leave the number take to fade in or out, in
    /// milliseconds. Default -1: as long as the digits roll; 0 or more: its own time. The roll
    /// lasts as long as the longest of its motions. A counting roll ignores it.
    int fadeDuration() const;
    /// \see fadeDuration()
    void setFadeDuration(int milliseconds);
    /// The pace of the fade. The easing curve until set.
    QEasingCurve fadeEasingCurve() const;
    /// \see fadeEasingCurve()
    void setFadeEasingCurve(const QEasingCurve& curve);
    /// Makes the fade follow the easing curve again. \see fadeEasingCurve()
    void resetFadeEasingCurve();
    /// How long places that enter or leave the number take to grow or shrink (the line's
    /// reflow), in milliseconds: as fadeDuration().
    int widthDuration() const;
    /// \see widthDuration()
    void setWidthDuration(int milliseconds);
    /// The pace of the reflow. The easing curve until set.
    QEasingCurve widthEasingCurve() const;
    /// \see widthEasingCurve()
    void setWidthEasingCurve(const QEasingCurve& curve);
    /// Makes the reflow follow the easing curve again. \see widthEasingCurve()
    void resetWidthEasingCurve();
    /// Which way the digits roll. Default Auto.
    Direction direction() const;
    /// \see direction()
    void setDirection(Direction direction);
    /// Whether a roll runs through every number between the old value and the new one, as a
    /// mechanical counter does, still within duration. Default false.
    bool isCounting() const;
    /// \see isCounting()
    void setCounting(bool counting);
    /// Whether changes roll at all; off, they show at once. Default true.
    bool isAnimated() const;
    /// \see isAnimated()
    void setAnimated(bool animated);
    /// Whether a roll is under way. Read-only; false at rest.
    bool isAnimating() const;

    /// The colour of the decimals. Default invalid: they take the colour of the other digits,
    /// the palette's WindowText.
    QColor fractionColor() const;
    /// \see fractionColor()
    void setFractionColor(const QColor& color);
    /// Lets the decimals take the colour of the other digits again.
    void unsetFractionColor();
    /// The machine it imitates: Flat glyphs that slide, a Drum that turns in a window, leaves of
    /// a SplitFlap that fall (each place a card of two halves, light under dark text and dark
    /// under light), or Segment digits whose segments change one by one (fourteen segments where
    /// a letter needs them). Default Flat. Every face keeps the same size, colours and timing.
    Face face() const;
    /// \see face()
    void setFace(Face face);
    /// The colour of the segments that are off, in the Segment face. Default invalid: the
    /// palette's WindowText, faint.
    QColor segmentOffColor() const;
    /// \see segmentOffColor()
    void setSegmentOffColor(const QColor& color);
    /// Lets the unlit segments take a faint text colour again.
    void unsetSegmentOffColor();
    /// Where the number sits in the widget. Default Qt::AlignRight | Qt::AlignVCenter.
    Qt::Alignment alignment() const;
    /// \see alignment()
    void setAlignment(Qt::Alignment alignment);

    /// Whether every odometer of the application shows changes at once, with no roll, as for
    /// users who ask for reduced motion. Default false. Switching it on ends every roll under way,
    /// each where it was going. A style whose QStyle::SH_Widget_Animation_Duration is 0 has the
    /// same effect on its widgets.
    static bool reducedMotion();
    /// \see reducedMotion()
    static void setReducedMotion(bool reduced);

    /// As wide as the line on screen, every digit as wide as the widest digit, and at least as
    /// wide as reservedDigitCount() asks: during a roll it moves from the old width to the new,
    /// so that a layout follows. As high as a line of the font.
    QSize sizeHint() const override;
    /// sizeHint() at rest; during a roll, the narrower of its two ends, which stays put while
    /// the roll runs, so that a window's minimum size moves once per roll, not at every frame.
    QSize minimumSizeHint() const override;

public Q_SLOTS:
    /// Rolls to value; a value that is not a finite number is refused. \see value()
    void setValue(double value);
    /// Shows text instead of the value, as QLCDNumber::display() shows a string: each character
    /// rolls to the character at its place from the left along characters() (Auto and Shortest:
    /// the shorter way round the list; Up and Down: always that way), a character not on the
    /// list fades in and out, and places come and go as a number's leading digits do. The
    /// format applies to the value alone, and counting to numbers alone; setValue() shows the
    /// value again. A text that joins or reads right to left (Arabic, Hebrew) is drawn whole, as
    /// QPainter::drawText draws it, and fades into the next one. \see text()
    void setText(const QString& text);

Q_SIGNALS:
    /// \see value()
    void valueChanged(double value);
    /// \see decimals()
    void decimalsChanged(int decimals);
    /// \see prefix()
    void prefixChanged(const QString& prefix);
    /// \see suffix()
    void suffixChanged(const QString& suffix);
    /// \see isGroupSeparatorShown()
    void groupSeparatorShownChanged(bool shown);
    /// \see digitCount()
    void digitCountChanged(int count);
    /// \see text()
    void textChanged(const QString& text);
    /// \see characters()
    void charactersChanged(const QString& characters);
    /// \see displayIntegerBase()
    void displayIntegerBaseChanged(int base);
    /// \see timeFormat()
    void timeFormatChanged(const QString& format);
    /// \see isWrapping()
    void wrappingChanged(bool wrapping);
    /// \see notation()
    void notationChanged(QorRolling::Notation notation);
    /// \see compactUnits()
    void compactUnitsChanged(const QStringList& units);
    /// \see reservedDigitCount()
    void reservedDigitCountChanged(int count);
    /// \see duration()
    void durationChanged(int milliseconds);
    /// \see stagger()
    void staggerChanged(int milliseconds);
    /// \see easingCurve()
    void easingCurveChanged(const QEasingCurve& curve);
    /// \see motion()
    void motionChanged(QorRolling::Motion motion);
    /// \see springStiffness()
    void springStiffnessChanged(qreal stiffness);
    /// \see springDamping()
    void springDampingChanged(qreal damping);
    /// \see fadeDuration()
    void fadeDurationChanged(int milliseconds);
    /// \see fadeEasingCurve()
    void fadeEasingCurveChanged(const QEasingCurve& curve);
    /// \see widthDuration()
    void widthDurationChanged(int milliseconds);
    /// \see widthEasingCurve()
    void widthEasingCurveChanged(const QEasingCurve& curve);
    /// \see direction()
    void directionChanged(QorRolling::Direction direction);
    /// \see isCounting()
    void countingChanged(bool counting);
    /// \see isAnimated()
    void animatedChanged(bool animated);
    /// Emitted once when a roll starts and once when it has settled; a value that arrives
    /// during a roll carries it on without a signal. \see isAnimating()
    void animatingChanged(bool animating);
    /// \see fractionColor()
    void fractionColorChanged(const QColor& color);
    /// \see face()
    void faceChanged(QorRolling::Face face);
    /// \see segmentOffColor()
    void segmentOffColorChanged(const QColor& color);
    /// \see alignment()
    void alignmentChanged(Qt::Alignment alignment);

protected:
    /// Draws the frame and the number.
    void paintEvent(QPaintEvent* event) override;
    /// Follows changes of font, palette, style, locale and layout direction.
    void changeEvent(QEvent* event) override;

private:
    // A group runs this widget's rolls on its clock.
    friend class QorOdometerGroup;
    QorRollController* rollController() const;

    class Private;
    std::unique_ptr<Private> const d;
};
