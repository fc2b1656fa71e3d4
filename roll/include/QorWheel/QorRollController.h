// What every face of a rolling number shares: its properties and their defaults, the refusal of
// bad input, the motion, the reduced-motion rule and the order of the signals.
#pragma once

#include <QorWheel/QorRollEnums.h>
#include <QorWheel/QorRollModel.h>
#include <QorWheel/QorWheelRollExport.h>

#include <QtCore/QEasingCurve>
#include <QtCore/QObject>
#include <QtGui/QColor>

#include <memory>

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

    protected:
        ~Face() = default;
    };

    /// The limits that setters check.
    static constexpr int MaxDecimals = QorNumberFormat::MaxDecimals;
    static constexpr int MaxDigitCount = QorNumberFormat::MaxDigitCount;

    /// A controller for face, whose warnings name each property as `owner` + naming(property).
    /// With QmlNames, a refused decimals reads "Odometer.decimals"; with C++ names,
    /// "QorOdometer::setDecimals".
    enum class Naming { Cpp, Qml };
    QorRollController(Face* face, const char* owner, Naming naming, QObject* parent = nullptr);
    ~QorRollController() override;

    double value() const;
    /// Rounds value to decimals as QDoubleSpinBox does; a value that is not finite is refused.
    void setValue(double value);
    int decimals() const;
    void setDecimals(int decimals);
    QString prefix() const;
    void setPrefix(const QString& prefix);
    QString suffix() const;
    void setSuffix(const QString& suffix);
    bool isGroupSeparatorShown() const;
    void setGroupSeparatorShown(bool shown);
    int digitCount() const;
    void setDigitCount(int count);
    QLocale locale() const;
    void setLocale(const QLocale& locale);
    QString text() const;
    /// 2..36; in a base other than 10, digits above 9 are a-z, as QSpinBox writes them.
    int displayIntegerBase() const;
    void setDisplayIntegerBase(int base); ///< \see displayIntegerBase()
    /// A value in seconds as a duration: "mm:ss", "h:mm:ss.zzz"; empty for a plain number.
    QString timeFormat() const;
    void setTimeFormat(const QString& format); ///< \see timeFormat()
    /// The integer part wraps round digitCount places, as a car's odometer.
    bool isWrapping() const;
    void setWrapping(bool wrapping); ///< \see isWrapping()
    /// Integer places that the width always has room for, shown or not: 0..MaxDigitCount.
    int reservedDigitCount() const;
    void setReservedDigitCount(int count); ///< \see reservedDigitCount()
    /// The text on screen now, read from the frame; text() once settled.
    QString shownText() const;
    /// The number that shownText() reads as; value() once settled.
    double shownValue() const;

    int duration() const;
    void setDuration(int milliseconds);
    QEasingCurve easingCurve() const;
    void setEasingCurve(const QEasingCurve& curve);
    QorRolling::Direction direction() const;
    void setDirection(QorRolling::Direction direction);
    bool isCounting() const;
    void setCounting(bool counting);
    bool isAnimated() const;
    void setAnimated(bool animated);
    bool isAnimating() const;

    QColor fractionColor() const;
    void setFractionColor(const QColor& color);

    /// The application-wide switch that settles every roll at once.
    static bool reducedMotion();
    /// \see reducedMotion()
    static void setReducedMotion(bool reduced);

    /// The face's permission to move changed (a style, a first show): a roll that may no longer
    /// move ends where it was going.
    void motionPermissionChanged();
    /// The columns to draw now, written into columns (which keeps its capacity).
    void frame(QVector<QorRollColumn>& columns) const;
    /// The target at rest with room for reservedDigitCount() integer places, the narrowest the
    /// face may be; empty where it reserves no more than it shows. Kept until the target, the
    /// format or the reserve changes, so that asking on every frame costs nothing.
    const QVector<QorRollColumn>& reservedFrame() const;
    /// The format every frame is written in.
    const QorNumberFormat& format() const;

Q_SIGNALS:
    void valueChanged(double value);
    void decimalsChanged(int decimals);
    void prefixChanged(const QString& prefix);
    void suffixChanged(const QString& suffix);
    void groupSeparatorShownChanged(bool shown);
    void digitCountChanged(int count);
    void localeChanged();
    void textChanged(const QString& text);
    void displayIntegerBaseChanged(int base);      ///< \see displayIntegerBase()
    void timeFormatChanged(const QString& format); ///< \see timeFormat()
    void wrappingChanged(bool wrapping);           ///< \see isWrapping()
    void reservedDigitCountChanged(int count);     ///< \see reservedDigitCount()
    void durationChanged(int milliseconds);
    void easingCurveChanged(const QEasingCurve& curve);
    void directionChanged(QorRolling::Direction direction);
    void countingChanged(bool counting);
    void animatedChanged(bool animated);
    void animatingChanged(bool animating);
    void fractionColorChanged(const QColor& color);

private:
    class Private;
    std::unique_ptr<Private> const d;
};
