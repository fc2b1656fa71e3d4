// What the roll core exports. Kept in the source tree, so that every public header compiles from
// the sources alone.
#pragma once

#include <QtCore/qcompilerdetection.h>

#if defined(QORWHEELROLL_STATIC_DEFINE)
#define QORWHEELROLL_EXPORT
#elif defined(QorWheelRoll_EXPORTS) // set by the build of the shared library itself
#define QORWHEELROLL_EXPORT Q_DECL_EXPORT
#else
#define QORWHEELROLL_EXPORT Q_DECL_IMPORT
#endif
