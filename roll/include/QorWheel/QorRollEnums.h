// The enums that every face of a rolling number shares, declared once for C++, Designer and QML.
#pragma once

#include <QorWheel/QorWheelRollExport.h>

#include <QtCore/qobjectdefs.h>

/// Names shared by the QorOdometer widget, the QML Odometer item and the roll core under them.
namespace QorRolling {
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
    TextRole,     ///< The number's colour: the palette's text, or the item's color.
    FractionRole, ///< The decimals' colour, where one is set.
    UnlitRole,    ///< A segment that is off: the segment off colour.
    ShadeRole,    ///< Black at the quad's opacity, darkening what lies under it.
    CardRole      ///< A split flap's card: opaque, light under dark text and dark under light.
};
Q_ENUM_NS(ColorRole)

/// The machine that a rolling number imitates: how each place looks as it turns.
enum Face : int {
    Flat,      ///< Glyphs slide in a clipped line.
    Drum,      ///< A printed cylinder in a window: symbols shrink and darken towards its edges.
    SplitFlap, ///< Leaves fall: the old symbol's top half folds down to show the next one.
               ///< Each place is a card of two halves, parted by a gap.
    Segment    ///< Seven segments per digit, which fade in and out one by one; fourteen, with
               ///< diagonals, where a letter needs them. Every symbol is drawn in segments.
};
Q_ENUM_NS(Face)

/// What paces a roll.
enum Motion : int {
    Eased, ///< The easing curve, over the duration.
    Spring ///< A damped spring, until it settles: it may overshoot, and a new value keeps its
           ///< speed.
};
Q_ENUM_NS(Motion)

/// How a number is written: in full, scaled to a unit, or as a size of data.
enum Notation : int {
    Standard,            ///< Every digit, as QDoubleSpinBox writes the number.
    Compact,             ///< Scaled by thousands to a unit that rolls with it: 1234567 as 1.2M.
    DataSizeIec,         ///< QLocale::formattedDataSize in IEC units: 1536 as 1.50 KiB.
    DataSizeTraditional, ///< QLocale::formattedDataSize in powers of 1024 named KB, MB.
    DataSizeSI           ///< QLocale::formattedDataSize in SI units: 1536 as 1.54 kB.
};
Q_ENUM_NS(Notation)
} // namespace QorRolling
