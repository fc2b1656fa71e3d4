// The enums that every face of a rolling number shares, declared once for C++, Designer and QML,
// and the classic controls' two beside them: a namespace has one meta-object.
#pragma once

#include <QorWheel/QorWheelRollExport.h>

#include <QtCore/qobjectdefs.h>

#include <cstdint>

/// Names shared by the QorOdometer widget, the QML Odometer item and the roll core under them.
namespace Qor {
Q_NAMESPACE_EXPORT(QORWHEELROLL_EXPORT)

/// Which way the digits roll to their new places.
enum Direction : int {
    Auto,    ///< Up when the value grows, down when it shrinks.
    Up,      ///< Every digit rolls upwards, from 9 on to 0.
    Down,    ///< Every digit rolls downwards, from 0 on to 9.
    Shortest ///< Each digit rolls the shorter way round.
};
Q_ENUM_NS(Direction)

/// Which colour a piece of a frame is drawn in.
enum ColorRole : int {
    TextRole,    ///< The number's colour: the palette's text, or the item's color.
    FractionRole ///< The decimals' colour, where one is set.
};
Q_ENUM_NS(ColorRole)

/// How a new value arrives: a roller chooses the direction of each roll by it, a wheel counts
/// or lets each digit roll by itself. The default of every control is SpinOptimal.
enum TSpinStyle : std::uint8_t {
    /// No animation: the new digits show at the next paint.
    NoSpin,
    /// A roller rolls up; a wheel counts up through every number, from Max on to Min.
    SpinForward,
    /// A roller rolls down; a wheel counts down through every number, from Min on to Max.
    SpinBackward,
    /// Each digit rolls by itself the shorter way (a distance of up to five the direct way).
    SpinOptimal,
    /// Each digit rolls by itself, always up.
    SpinOptimalForward,
    /// Each digit rolls by itself, always down.
    SpinOptimalBackward,
};
Q_ENUM_NS(TSpinStyle)

/// The frame of a wheel: 2 pixels on every side, except for bsFlat.
enum TBorderStyle : std::uint8_t {
    bsFlat,   ///< No frame: the rollers fill the wheel.
    bsCtl3D,  ///< A sunken frame (the default).
    bsRaised, ///< A raised frame.
};
Q_ENUM_NS(TBorderStyle)

} // namespace Qor
