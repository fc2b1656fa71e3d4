// The QML Odometer: the roll core's controller and frame, drawn by the scene graph from one
// texture of glyphs per window. Its properties are described in the reference, once.
#pragma once

#include <QorWheel/QorRollEnums.h>

#include <QtCore/QEasingCurve>
#include <QtCore/QLocale>
#include <QtCore/QStringList>
#include <QtGui/QColor>
#include <QtGui/QFont>
#include <QtQml/qqmlregistration.h>
#include <QtQuick/QQuickItem>

#include <memory>

class QorQuickOdometerPrivate;
// Declared only, as the header hands it out by pointer from rollController() alone.
class QorRollController;

// A QQuickItem that QML creates as Odometer. Each property pairs a getter, a setter and an
// argumentless NOTIFY signal, and FINAL keeps a QML subtype from overriding any of them.
class QorQuickOdometer : public QQuickItem
{
    Q_OBJECT
    QML_NAMED_ELEMENT(Odometer)
    // Odometer.Up and the rest, from the enums that the widget shares.
    QML_EXTENDED_NAMESPACE(QorRolling)
    Q_PROPERTY(double value READ value WRITE setValue NOTIFY valueChanged FINAL)
    Q_PROPERTY(int decimals READ decimals WRITE setDecimals NOTIFY decimalsChanged FINAL)
    Q_PROPERTY(QString prefix READ prefix WRITE setPrefix NOTIFY prefixChanged FINAL)
    Q_PROPERTY(QString suffix READ suffix WRITE setSuffix NOTIFY suffixChanged FINAL)
    Q_PROPERTY(bool groupSeparatorShown READ isGroupSeparatorShown WRITE setGroupSeparatorShown
                   NOTIFY groupSeparatorShownChanged FINAL)
    Q_PROPERTY(int digitCount READ digitCount WRITE setDigitCount NOTIFY digitCountChanged FINAL)
    Q_PROPERTY(int duration READ duration WRITE setDuration NOTIFY durationChanged FINAL)
    Q_PROPERTY(int stagger READ stagger WRITE setStagger NOTIFY staggerChanged FINAL)
    Q_PROPERTY(QEasingCurve easing READ easing WRITE setEasing NOTIFY easingChanged FINAL)
    Q_PROPERTY(QorRolling::Motion motion READ motion WRITE setMotion NOTIFY motionChanged FINAL)
    Q_PROPERTY(qreal springStiffness READ springStiffness WRITE setSpringStiffness NOTIFY
                   springStiffnessChanged FINAL)
    Q_PROPERTY(qreal springDamping READ springDamping WRITE setSpringDamping NOTIFY
                   springDampingChanged FINAL)
    Q_PROPERTY(
        int fadeDuration READ fadeDuration WRITE setFadeDuration NOTIFY fadeDurationChanged FINAL)
    Q_PROPERTY(QEasingCurve fadeEasing READ fadeEasing WRITE setFadeEasing RESET resetFadeEasing
                   NOTIFY fadeEasingChanged FINAL)
    Q_PROPERTY(int widthDuration READ widthDuration WRITE setWidthDuration NOTIFY
                   widthDurationChanged FINAL)
    Q_PROPERTY(QEasingCurve widthEasing READ widthEasing WRITE setWidthEasing RESET resetWidthEasing
                   NOTIFY widthEasingChanged FINAL)
    Q_PROPERTY(QorRolling::Direction direction READ direction WRITE setDirection NOTIFY
                   directionChanged FINAL)
    Q_PROPERTY(bool counting READ isCounting WRITE setCounting NOTIFY countingChanged FINAL)
    Q_PROPERTY(bool animated READ isAnimated WRITE setAnimated NOTIFY animatedChanged FINAL)
    Q_PROPERTY(bool animating READ isAnimating NOTIFY animatingChanged FINAL)
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged FINAL)
    Q_PROPERTY(
        QString characters READ characters WRITE setCharacters NOTIFY charactersChanged FINAL)
    Q_PROPERTY(int displayIntegerBase READ displayIntegerBase WRITE setDisplayIntegerBase NOTIFY
                   displayIntegerBaseChanged FINAL)
    Q_PROPERTY(
        QString timeFormat READ timeFormat WRITE setTimeFormat NOTIFY timeFormatChanged FINAL)
    Q_PROPERTY(bool wrapping READ isWrapping WRITE setWrapping NOTIFY wrappingChanged FINAL)
    Q_PROPERTY(
        QorRolling::Notation notation READ notation WRITE setNotation NOTIFY notationChanged FINAL)
    Q_PROPERTY(QStringList compactUnits READ compactUnits WRITE setCompactUnits NOTIFY
                   compactUnitsChanged FINAL)
    Q_PROPERTY(int reservedDigitCount READ reservedDigitCount WRITE setReservedDigitCount NOTIFY
                   reservedDigitCountChanged FINAL)
    // Read when asked, mid-roll too: no signal per frame, so not for bindings.
    Q_PROPERTY(QString shownText READ shownText STORED false FINAL)
    Q_PROPERTY(double shownValue READ shownValue STORED false FINAL)
    Q_PROPERTY(
        QLocale locale READ locale WRITE setLocale RESET resetLocale NOTIFY localeChanged FINAL)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged FINAL)
    Q_PROPERTY(QColor fractionColor READ fractionColor WRITE setFractionColor RESET
                   unsetFractionColor NOTIFY fractionColorChanged FINAL)
    Q_PROPERTY(QorRolling::Face face READ face WRITE setFace NOTIFY faceChanged FINAL)
    Q_PROPERTY(QColor segmentOffColor READ segmentOffColor WRITE setSegmentOffColor RESET
                   unsetSegmentOffColor NOTIFY segmentOffColorChanged FINAL)
    Q_PROPERTY(QFont font READ font WRITE setFont NOTIFY fontChanged FINAL)
    Q_PROPERTY(HAlignment horizontalAlignment READ horizontalAlignment WRITE setHorizontalAlignment
                   NOTIFY horizontalAlignmentChanged FINAL)

public:
    // As Text names them.
    enum HAlignment : int {
        // Each value equals its Qt::AlignmentFlag, so a stored HAlignment converts straight to
        // Qt::Alignment, while QML writes Odometer.AlignLeft and so on.
        AlignLeft = Qt::AlignLeft,
        AlignRight = Qt::AlignRight,
        AlignHCenter = Qt::AlignHCenter
    };
    // Registers the enum with the meta-object, so that the horizontalAlignment property can be
    // read and written from QML by key.
    Q_ENUM(HAlignment)

    explicit QorQuickOdometer(QQuickItem* parent = nullptr);
    // Declared here and defined out of line, because destroying the unique_ptr in d needs
    // QorQuickOdometerPrivate complete, and this header sees only its declaration.
    ~QorQuickOdometer() override;

    double value() const;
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
    int displayIntegerBase() const;
    void setDisplayIntegerBase(int base);
    QString timeFormat() const;
    void setTimeFormat(const QString& format);
    bool isWrapping() const;
    void setWrapping(bool wrapping);
    QorRolling::Notation notation() const;
    void setNotation(QorRolling::Notation notation);
    QStringList compactUnits() const;
    void setCompactUnits(const QStringList& units);
    int reservedDigitCount() const;
    void setReservedDigitCount(int count);
    // Computed at the moment of the call from the roll under way, so two reads in one frame of a
    // roll can differ from text or value.
    QString shownText() const;
    double shownValue() const;

    int duration() const;
    void setDuration(int milliseconds);
    int stagger() const;
    void setStagger(int milliseconds);
    QEasingCurve easing() const;
    void setEasing(const QEasingCurve& easing);
    QorRolling::Motion motion() const;
    void setMotion(QorRolling::Motion motion);
    qreal springStiffness() const;
    void setSpringStiffness(qreal stiffness);
    qreal springDamping() const;
    void setSpringDamping(qreal damping);
    int fadeDuration() const;
    void setFadeDuration(int milliseconds);
    QEasingCurve fadeEasing() const;
    void setFadeEasing(const QEasingCurve& curve);
    // The property's RESET: a QML binding that assigns undefined to fadeEasing calls this instead
    // of the setter.
    void resetFadeEasing();
    int widthDuration() const;
    void setWidthDuration(int milliseconds);
    QEasingCurve widthEasing() const;
    void setWidthEasing(const QEasingCurve& curve);
    // The RESET of widthEasing, called when QML assigns undefined to it.
    void resetWidthEasing();
    QorRolling::Direction direction() const;
    void setDirection(QorRolling::Direction direction);
    bool isCounting() const;
    void setCounting(bool counting);
    bool isAnimated() const;
    void setAnimated(bool animated);
    // Read-only: the property has no WRITE, so animatingChanged is the only way QML learns that a
    // roll began or ended.
    bool isAnimating() const;

    QString text() const;
    void setText(const QString& text);
    QString characters() const;
    void setCharacters(const QString& characters);
    QLocale locale() const;
    void setLocale(const QLocale& locale);
    // The RESET of locale, called when QML assigns undefined to it.
    void resetLocale();
    QColor color() const;
    void setColor(const QColor& color);
    QColor fractionColor() const;
    void setFractionColor(const QColor& color);
    // The RESET of fractionColor; it bears another verb than the easings' resets, but QML reaches
    // it the same way, through undefined.
    void unsetFractionColor();
    QorRolling::Face face() const;
    void setFace(QorRolling::Face face);
    // The Segment face's unlit segments; invalid (the default) draws them in a faint color.
    QColor segmentOffColor() const;
    void setSegmentOffColor(const QColor& color);
    // The RESET of segmentOffColor, called when QML assigns undefined to it.
    void unsetSegmentOffColor();
    QFont font() const;
    void setFont(const QFont& font);
    HAlignment horizontalAlignment() const;
    void setHorizontalAlignment(HAlignment alignment);

public Q_SLOTS:
    // A public slot as well as the property's WRITE, so that a signal can connect straight to it
    // and QML can call it as a method.
    void setValue(double value);

Q_SIGNALS:
    // Without arguments, as Qt Quick's own: a handler reads the property.
    void valueChanged();
    void decimalsChanged();
    void prefixChanged();
    void suffixChanged();
    void groupSeparatorShownChanged();
    void digitCountChanged();
    void displayIntegerBaseChanged();
    void timeFormatChanged();
    void wrappingChanged();
    void notationChanged();
    void compactUnitsChanged();
    void reservedDigitCountChanged();
    void durationChanged();
    void staggerChanged();
    void easingChanged();
    void motionChanged();
    void springStiffnessChanged();
    void springDampingChanged();
    void fadeDurationChanged();
    void fadeEasingChanged();
    void widthDurationChanged();
    void widthEasingChanged();
    void directionChanged();
    void countingChanged();
    void animatedChanged();
    // Emitted with no argument, as every signal here: a handler reads animating to learn whether a
    // roll is under way.
    void animatingChanged();
    void textChanged();
    void charactersChanged();
    void localeChanged();
    void colorChanged();
    void fractionColorChanged();
    void faceChanged();
    void segmentOffColorChanged();
    void fontChanged();
    void horizontalAlignmentChanged();

protected:
    // The QML engine calls this before it assigns the properties written in the declaration;
    // componentComplete follows once they are all set, so the two bracket the initial assignments.
    void classBegin() override;
    void componentComplete() override;
    // The scene graph calls this on its render thread while the GUI thread waits; node is what the
    // previous call returned, or null the first time.
    QSGNode* updatePaintNode(QSGNode* node, UpdatePaintNodeData* data) override;
    // Qt calls this on changes to the item such as a move to another window (ItemSceneChange) or a
    // change of visibility.
    void itemChange(ItemChange change, const ItemChangeData& data) override;

private:
    // An OdometerGroup runs this item's rolls on its clock.
    friend class QorQuickOdometerGroup;
    // OdometerGroup hands this pointer to its roll group and finds its members again by it, so an
    // odometer whose controller changed would drop out of its group.
    QorRollController* rollController() const;

    // Const: set once by the constructor and never reseated, it owns the item's state for the
    // item's whole life.
    std::unique_ptr<QorQuickOdometerPrivate> const d;
    // Lets the private class reach this item's protected and private members.
    friend class QorQuickOdometerPrivate;
};
