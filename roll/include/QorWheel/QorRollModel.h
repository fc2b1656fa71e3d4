// The roll of a number from one value to another, as value types and pure functions: what a
// rolling-number widget or item draws at a given eased progress, with no widget, timer or painter.
#pragma once

#include <QorWheel/QorRollEnums.h>
#include <QorWheel/QorWheelRollExport.h>

#include <QtCore/QChar>
#include <QtCore/QEasingCurve>
#include <QtCore/QLocale>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVector>

#include <memory>

/// How a number is written: the locale's digits, signs and separators, as QDoubleSpinBox writes
/// them, with a minimum count of integer digits. Counts outside their range are held at its ends.
///
/// Each digit place rolls on its own reel, a wrapping list of symbols: the locale's ten digits;
/// in another integerBase, 0-9 then a-z as QSpinBox writes them; in a timeFormat, 0-5 for the
/// tens of minutes and of seconds. A place carries into its left neighbour as its reel wraps.
///
/// In Compact notation the unit is a place too, on a reel of compactUnits: it rolls from K to M
/// as the number crosses 999.9K to 1.0M. A data size's unit is one place on the reel of the
/// locale's units, each character turning where it stands: KiB to MiB turns the K to an M. A
/// 12-hour time rolls its hours on a reel of 12, 1 .. 11 and its AM/PM marker on a reel of two.
struct QORWHEELROLL_EXPORT QorNumberFormat
{
    static constexpr int MaxDecimals = 15;    ///< A double holds no more decimal places exactly.
    static constexpr int MaxDigitCount = 32;  ///< The widest zero padding that can be asked for.
    static constexpr int MinIntegerBase = 2;  ///< Binary.
    static constexpr int MaxIntegerBase = 36; ///< 0-9 then a-z.

    QLocale locale;                   ///< Digits, sign, decimal point and group separator.
    int decimals = 0;                 ///< 0..MaxDecimals.
    int digitCount = 1;               ///< 1..MaxDigitCount: integer digits, padded with zeros.
    bool groupSeparatorShown = false; ///< The locale's group separators; a data size has Qt's.
    QString prefix;                   ///< Written before the sign.
    QString suffix;                   ///< Written after the last digit.
    int integerBase = 10;             ///< 2..36; in a base other than 10 no decimals or groups.
    /// A value in seconds written as a duration, with QTime::toString's letters: h or hh, mm,
    /// ss, zzz, in that order, none skipped, separated by literals with no letter or digit
    /// (the first field may take one letter: "m:ss"). Empty: a plain number. The first field
    /// holds all that is above it ("mm:ss" of 3725 s is 62:05).
    QString timeFormat;
    /// The integer part wraps at digitCount places (a car's odometer): the value shown is the
    /// value modulo integerBase^digitCount, never negative. With a timeFormat, a time of day:
    /// the first field wraps at 24 hours (its tens on a reel of 0-2), 60 minutes or 60 seconds.
    /// A 12-hour time (a marker: "h:mm AP") is a time of day whatever this says.
    bool wrapping = false;
    /// Characters a face draws besides the number's own: those of a text on screen and of its
    /// target. The roll model ignores them; the glyph atlas draws them.
    QString symbols;
    /// The text's list of characters, which its places roll through: drawn too, but, unlike
    /// symbols, never what the display shows at rest, so no reason for more segments.
    QString listSymbols;
    /// How a base-10 number without a time format is written. Compact and the data sizes count
    /// whole things: the value is rounded to a whole number, and decimals are the places of the
    /// scaled number (1.2M, 1.50 KiB); below the first unit a compact number shows no decimals.
    /// The data sizes write the number's magnitude as QLocale::formattedDataSize does, with
    /// decimals as its precision, after the locale's sign for a negative size, and with the
    /// separators Qt writes (and, with groupSeparatorShown, those the locale's options omit).
    QorRolling::Notation notation = QorRolling::Standard;
    /// The units of Compact notation for 10^3, 10^6, ...: distinct single characters (one place
    /// of a reel each); a larger number keeps the last unit. See isUnitList().
    QStringList compactUnits = {QStringLiteral("K"), QStringLiteral("M"), QStringLiteral("B"),
                                QStringLiteral("T")};
    /// Texts that a face draws whole, as shaped runs (those that QorRoll::isShaped() finds): a
    /// text's on screen and its target. The roll model ignores them; the glyph atlas draws them.
    QStringList shapedTexts;

    /// Whether format is a time format that a QorNumberFormat can show (empty is not): fields as
    /// described at timeFormat, optionally followed by an AM/PM marker ("AP", "A", "ap" or "a",
    /// as QTime::toString writes them) after hours first, which makes the hours 12-hour.
    static bool isTimeFormat(const QString& format);
    /// Whether units can be compactUnits: at least one, each a single character (a surrogate
    /// pair counts as one) that is no digit, none repeated.
    static bool isUnitList(const QStringList& units);
    /// The largest magnitude that a data size notation shows: a count of bytes in a qint64.
    static double maxDataSize();
    /// value as this format shows it: rounded to its last place and wrapped where it wraps.
    double shown(double value) const;

    /// Every field equal (the locale with its number options).
    friend QORWHEELROLL_EXPORT bool operator==(const QorNumberFormat& a, const QorNumberFormat& b);
    /// Any field different.
    friend bool operator!=(const QorNumberFormat& a, const QorNumberFormat& b) { return !(a == b); }
};

/// A number written out, in the parts that roll and fade separately. A text roll keeps its whole
/// text in integer.
struct QORWHEELROLL_EXPORT QorNumberText
{
    QString prefix;   ///< The format's prefix.
    QString sign;     ///< The locale's negative sign, or empty (never for a shown zero).
    QString integer;  ///< The locale's digits, with group separators where shown.
    QString point;    ///< The locale's decimal point, or empty without decimals.
    QString fraction; ///< The locale's digits.
    /// A compact unit ("M"), a data size's unit (" KiB") or a 12-hour marker with the literal
    /// before it (" PM"); empty elsewhere.
    QString unit;
    QString suffix; ///< The format's suffix.

    /// All parts in reading order, as QDoubleSpinBox shows the number.
    QString toString() const { return prefix + sign + integer + point + fraction + unit + suffix; }

    /// value written by format; a non-finite value gives an empty text.
    static QorNumberText format(double value, const QorNumberFormat& format);
};

/// One character position of a number on screen, and how it stands at a moment of a roll.
///
/// The position shows `glyph`, moved by `roll` lines: at a positive roll, upwards, with `incoming`
/// entering from below; at a negative roll, downwards, with `incoming` entering from above. At
/// rest, roll is 0 and incoming equals glyph. A position that enters or leaves the number takes
/// `width` of its advance and is drawn at `opacity`.
///
/// A character outside the Basic Multilingual Plane (an emoji in a prefix, the digits of a few
/// scripts) takes two columns in a row, its high and its low surrogate, with the same roll, width
/// and opacity: draw the pair as one character.
struct QORWHEELROLL_EXPORT QorRollColumn
{
    QChar glyph;           ///< Shown, moved by roll.
    QChar incoming;        ///< Follows glyph in the direction of the roll.
    qreal roll = 0;        ///< -1 < roll < 1, in lines of text.
    qreal width = 1;       ///< 0..1 of the character's advance.
    qreal opacity = 1;     ///< 0..1.
    bool fraction = false; ///< One of the decimals (drawn in the fraction colour).
    bool affix = false; ///< Of the prefix or suffix: text that is shaped as a whole, never rolled.
    /// The text that is shaped as a whole that the column is a character of: its columns make one
    /// place that shows the run as a line of text shows it, never rolled.
    enum Run : quint8 { NoRun, PrefixRun, SuffixRun, TextRun };
    Run run = NoRun; ///< The run that the column is a character of, or NoRun.

    /// Every field equal.
    friend bool operator==(const QorRollColumn& a, const QorRollColumn& b)
    {
        return a.glyph == b.glyph && a.incoming == b.incoming && a.roll == b.roll &&
               a.width == b.width && a.opacity == b.opacity && a.fraction == b.fraction &&
               a.affix == b.affix && a.run == b.run;
    }
    /// Any field different.
    friend bool operator!=(const QorRollColumn& a, const QorRollColumn& b) { return !(a == b); }
};

/// A roll from what is on screen to a new value. Build one with settled() or rollTo(); ask it
/// with frame() what to draw at an eased progress from 0 (where it started) to 1 (arrived).
///
/// A text roll (settledText(), rollToText()) shows any string instead of a number: each
/// character that is on its list of characters rolls along that list, as a digit rolls along
/// its reel, to the character at the same place from the left; a character that is not on the
/// list fades in and out, and never rolls. Places that the new text has and the old one lacks
/// come in (and the others leave) as a number's leading places do. Auto rolls the shorter way
/// round the list; a text roll never counts. A roll between a number and a text, or between two
/// lists, fades the old characters out as the new ones come in. A text that isShaped() (Arabic,
/// Hebrew, a text that mixes them with Latin) is one run: it fades out as a whole while the next
/// text comes in.
class QORWHEELROLL_EXPORT QorRoll
{
public:
    /// Which way the digits turn: QorRolling::Direction, spelled as the model has always named it.
    using Direction = QorRolling::Direction;

    /// How a roll moves.
    struct Options
    {
        /// Which way the digits turn. When counting on a wrapping display, which way round it
        /// counts (Auto and Shortest: the shorter way); on one that does not wrap, a count
        /// always runs towards its target, the only way that shows no number from outside.
        Direction direction = Direction::Auto;
        /// Run through every number between, as a mechanical counter. Compact numbers and data
        /// sizes, whose places change their worth with the unit, turn each place to its target.
        bool counting = false;
    };

    /// Places that start one after another, right to left, and all arrive when the roll ends.
    /// A text's places start left to right: place k counts from the left.
    ///
    /// Place k from the right (the last place is 0, the leftmost K) rolls while the roll's time
    /// runs over [k*s, k*s + 1 - K*s], with s = delay, held to at most 1/(2K) so that every
    /// place keeps at least half the roll; easing paces each place's own part. A counting roll
    /// turns one counter for all places and ignores the delay. The sign and the affixes follow
    /// the whole roll, the separators of the integer part the place to their left.
    struct Stagger
    {
        qreal delay = 0;     ///< Between neighbouring places' starts, as a share of the roll.
        QEasingCurve easing; ///< The pace of each place's own roll.
    };

    /// How far a roll has come in each of its three motions, each an eased progress from 0 (where
    /// it started) to 1 (arrived), so that each may keep its own time and pace. A frame at
    /// progress p has all three equal to p.
    struct Progress
    {
        qreal spin = 1;  ///< The digits' turn.
        qreal fade = 1;  ///< The opacity of places that enter or leave.
        qreal width = 1; ///< The width of places that enter or leave: the reflow of the line.
    };

    /// Nothing on screen.
    QorRoll();
    /// value shown at rest; a non-finite value shows nothing.
    static QorRoll settled(double value, const QorNumberFormat& format);

    /// The characters a text rolls along unless a program gives its own: a space, 0-9, A-Z, a-z
    /// and . , : - / % $ €, in that order.
    static QString defaultCharacters();
    /// Whether characters can be a list for a text roll: one symbol or more, none twice.
    static bool isCharacterList(const QString& characters);
    /// text shown at rest, as a text roll along characters (a list that isCharacterList() refuses
    /// rolls nothing: its characters fade, and a repeated symbol rolls to its first place).
    static QorRoll settledText(const QString& text, const QString& characters);
    /// A new text roll to text along characters that starts from frame(progressNow) of this one.
    QorRoll rollToText(const QString& text, const QString& characters, qreal progressNow,
                       const Options& options) const;
    /// A new text roll to text that starts from frame(progressNow) of this one.
    QorRoll rollToText(const QString& text, const QString& characters, const Progress& progressNow,
                       const Options& options) const;
    /// A new text roll to text that starts from frame(timeNow, stagger) of this one.
    QorRoll rollToText(const QString& text, const QString& characters, qreal timeNow,
                       const Stagger& stagger, const Options& options) const;
    /// A new text roll to text that starts from frame(now, stagger) of this one.
    QorRoll rollToText(const QString& text, const QString& characters, const Progress& now,
                       const Stagger& stagger, const Options& options) const;
    /// Whether text is shown as a whole rather than rolled symbol by symbol: a text with a
    /// character of a script that joins, a combining mark or a character that bidi reorders.
    /// Such a text is one run that fades as a whole, drawn as QPainter::drawText draws it in the
    /// direction of its first strong character (QLabel's and Text's reading of a plain text).
    static bool isShaped(const QString& text);
    /// Whether this is a text roll.
    bool isText() const;
    /// The list a text roll rolls along; empty for a number.
    QString characters() const;

    /// A new roll to value that starts from frame(progressNow) of this one, so that a value that
    /// arrives during a roll takes over with no jump. progressNow is 1 for a roll that has ended.
    /// A non-finite value rolls on to this roll's target.
    QorRoll rollTo(double value, qreal progressNow, const Options& options) const;
    /// This roll, the same on screen, whose next rollTo() of a number writes it in format: a
    /// text on screen has no format of its own, and a number in another format fades in as the
    /// old one fades out, as between a number and a text.
    QorRoll withFormat(const QorNumberFormat& format) const;
    /// This roll's target shown at rest in another format (the format changes at once); a text
    /// roll's text at rest, whatever the format.
    QorRoll reformatted(const QorNumberFormat& format) const;

    /// What to draw at an eased progress. Below 0 or above 1 (an overshooting easing curve) the
    /// digits roll on past their targets and back; progress is held within -1..2, and a count
    /// runs on by half a step of its last place at most, never past zero when both ends are on
    /// one side of it. Columns stand in reading order; a column that has wholly left or not yet
    /// entered (width and opacity 0) is left out.
    QVector<QorRollColumn> frame(qreal progress) const;
    /// frame(progress), written into columns in place of what they held. A list kept from frame
    /// to frame keeps its capacity, so that drawing a roll allocates nothing once it has grown.
    void frame(qreal progress, QVector<QorRollColumn>& columns) const;
    /// What to draw with each motion at its own progress, held within -1..2 as frame() holds
    /// one. A counting roll brings its places in and out with its count, and so follows the
    /// spin alone.
    QVector<QorRollColumn> frame(const Progress& progress) const;
    /// frame(progress), written into columns in place of what they held.
    void frame(const Progress& progress, QVector<QorRollColumn>& columns) const;
    /// A new roll to value that starts from frame(progressNow) of this one.
    QorRoll rollTo(double value, const Progress& progressNow, const Options& options) const;
    /// What to draw at time (0..1, linear, of the whole roll) with places staggered.
    void frame(qreal time, const Stagger& stagger, QVector<QorRollColumn>& columns) const;
    /// What to draw with places staggered, each spinning at its own part of progress.spin (the
    /// linear time of the whole roll), while progress.fade and progress.width, the whole roll's
    /// own, pace every place's fade and width alike.
    void frame(const Progress& progress, const Stagger& stagger,
               QVector<QorRollColumn>& columns) const;
    /// A new roll to value that starts from frame(timeNow, stagger) of this one.
    QorRoll rollTo(double value, qreal timeNow, const Stagger& stagger,
                   const Options& options) const;
    /// A new roll to value that starts from frame(now, stagger) of this one.
    QorRoll rollTo(double value, const Progress& now, const Stagger& stagger,
                   const Options& options) const;
    /// The eased progress of place (0: the last) at time under stagger; the whole roll's eased
    /// progress for a counting roll or a place outside the roll.
    qreal placeProgress(int place, qreal time, const Stagger& stagger) const;

    /// Whether every frame of the roll is as wide as its start: no place enters or leaves, so
    /// that a face need not measure the line again at every step.
    bool keepsWidth() const;

    /// The text on screen at progress: each place's symbol as it reads at that moment (the one
    /// that fills more of its place), without the places that have not half come in.
    QString shownText(qreal progress) const;
    /// The number that shownText(progress) reads as; value() once the roll has ended; value()
    /// (0) for a text roll.
    double shownValue(qreal progress) const;
    QString shownText(qreal time, const Stagger& stagger) const; ///< \see shownText()
    double shownValue(qreal time, const Stagger& stagger) const; ///< \see shownValue()
    QString shownText(const Progress& progress) const;           ///< \see shownText()
    double shownValue(const Progress& progress) const;           ///< \see shownValue()
    /// \see shownText()
    QString shownText(const Progress& progress, const Stagger& stagger) const;
    /// \see shownValue()
    double shownValue(const Progress& progress, const Stagger& stagger) const;

    /// The rightmost place (0: the last) that turns in this roll; -1 when none does.
    int rollingPlace() const;
    /// How many lines place (0: the last) turns from the start of the roll to its end: upwards
    /// positive, 0 for a place that stands or is not in the roll. Its speed on screen is this
    /// times the rate of the spin's progress; a counting roll turns each place by its share of
    /// the count.
    qreal travel(int place) const;

    double value() const;                  ///< Where the roll ends (0 when nothing is shown).
    const QorNumberText& text() const;     ///< The text where it ends.
    const QorNumberFormat& format() const; ///< How the value is written.

private:
    struct Data; // the target, the start on screen and each position's path between them
    explicit QorRoll(std::shared_ptr<const Data> data);
    std::shared_ptr<const Data> d; // shared: a roll never changes once built
};
