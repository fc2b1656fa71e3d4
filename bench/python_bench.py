#!/usr/bin/env python3
"""A bound odometer against one made in C++: the CPU that each frame of a roll costs.

    PYTHONPATH=build/python python3 bench/python_bench.py build/bench/roll_cpu [seconds]

Both roll without a pause on Qt's animation timer for the same seconds (a new value whenever a
roll ends) and count the ticks of Qt's animation timer, a frame each; the C++ one in its own
process (roll_cpu), the bound one here, made from Python, so that each of its virtual calls
looks for a Python override. The ticks are counted by a slot, in Python here: a microsecond or
two a frame that count against the bindings. Run it on a quiet machine, offscreen or under
Xvfb.
"""

import subprocess
import sys
import time

from PyQt6.QtCore import QTimer, QVariantAnimation
from PyQt6.QtWidgets import QApplication

from QorWheel import QorOdometer


def bound(seconds):
    """Frames painted and CPU seconds spent, for an odometer made here."""
    app = QApplication.instance() or QApplication(sys.argv)
    odometer = QorOdometer()
    odometer.setDecimals(2)
    odometer.setDuration(400)
    odometer.resize(240, 48)
    odometer.show()
    # A frame is a tick of Qt's animation timer, which repaints the rolling odometer.
    frames = [0]
    ticks = QVariantAnimation()
    ticks.setStartValue(0.0)
    ticks.setEndValue(1.0)
    ticks.setDuration(1000)
    ticks.setLoopCount(-1)
    ticks.valueChanged.connect(lambda _: frames.__setitem__(0, frames[0] + 1))
    ticks.start()
    value = [0.0]

    def roll():
        value[0] += 1234.56
        odometer.setValue(value[0])

    odometer.animatingChanged.connect(lambda animating: None if animating else roll())
    result = []

    def measure():
        frames[0] = 0
        start = time.process_time()
        roll()

        def stop():
            result.extend([frames[0], time.process_time() - start])
            app.quit()

        QTimer.singleShot(int(seconds * 1000), stop)

    QTimer.singleShot(200, measure)
    app.exec()
    return result


def main():
    if len(sys.argv) < 2:
        print(__doc__)
        return 2
    seconds = float(sys.argv[2]) if len(sys.argv) > 2 else 3.0
    made_in_cpp = subprocess.run([sys.argv[1], str(seconds)], check=True, capture_output=True,
                                 text=True).stdout.split()
    cpp_frames, cpp_cpu = int(made_in_cpp[0]), float(made_in_cpp[1])
    py_frames, py_cpu = bound(seconds)
    cpp_per_frame = cpp_cpu / max(cpp_frames, 1) * 1e6
    py_per_frame = py_cpu / max(py_frames, 1) * 1e6
    print(f"made in C++:    {cpp_frames:5d} frames, {cpp_per_frame:8.1f} us CPU a frame")
    print(f"bound (Python): {py_frames:5d} frames, {py_per_frame:8.1f} us CPU a frame")
    print(f"ratio bound / C++: {py_per_frame / cpp_per_frame:.2f}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
