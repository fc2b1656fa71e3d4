#!/usr/bin/env python3
"""A small instrument panel in PyQt6: a speed on a QorOdometer widget and a trip distance on
the QML Odometer item in a QQuickWidget, both fed by one slider.

    python3 panel.py            the panel; the slider sets the speed, the distance follows
    python3 panel.py --check    drives the panel, exits 0 when every check holds

Run it with the package on PYTHONPATH (the build tree's python/ folder, or the install's
site-packages), on the PyQt6 of the Qt that QorWheel was built against.
"""

import sys

from PyQt6.QtCore import QElapsedTimer, QEventLoop, QObject, Qt, QUrl
from PyQt6.QtQuickWidgets import QQuickWidget
from PyQt6.QtWidgets import QApplication, QLabel, QSlider, QVBoxLayout, QWidget

import QorWheel
from QorWheel import QorOdometer

DISTANCE_QML = b"""
import QtQuick
import QorWheel

Rectangle {
    color: "#202428"
    property alias distance: odometer.value
    Odometer {
        id: odometer
        objectName: "distance"
        anchors.centerIn: parent
        face: Odometer.Drum
        decimals: 1
        suffix: " km"
        color: "#f0f0f0"
        font.pixelSize: 28
    }
}
"""


class Panel(QWidget):
    def __init__(self):
        super().__init__()
        self.setWindowTitle("QorWheel from Python")
        layout = QVBoxLayout(self)

        self.speed = QorOdometer()
        self.speed.setObjectName("speed")
        self.speed.setSuffix(" km/h")
        self.speed.setDigitCount(3)
        font = self.speed.font()
        font.setPixelSize(36)
        self.speed.setFont(font)
        layout.addWidget(QLabel("Speed"))
        layout.addWidget(self.speed)

        self.distance = QQuickWidget()
        self.distance.engine().addImportPath(QorWheel.qmlImportPath())
        self.distance.setResizeMode(QQuickWidget.ResizeMode.SizeRootObjectToView)
        self.distance.setMinimumHeight(60)
        layout.addWidget(QLabel("Trip"))
        layout.addWidget(self.distance)

        self.throttle = QSlider(Qt.Orientation.Horizontal)
        self.throttle.setRange(0, 180)
        layout.addWidget(self.throttle)
        self.throttle.valueChanged.connect(self.speed.setValue)
        self.speed.valueChanged.connect(self.drive)
        self.trip = 0.0

    def load(self):
        """Loads the QML view; the errors, if any."""
        from PyQt6.QtQml import QQmlComponent

        component = QQmlComponent(self.distance.engine())
        component.setData(DISTANCE_QML, QUrl())
        root = component.create()
        if root is None:
            return component.errorString()
        self.distance.setContent(QUrl(), component, root)
        self.root = root
        return ""

    def drive(self, speed):
        # Each change of speed adds a minute's worth of driving to the trip.
        self.trip += speed / 60.0
        self.root.setProperty("distance", round(self.trip, 1))

    def distanceItem(self):
        return self.root.findChild(QObject, "distance")


def check(app, panel):
    failures = []

    def verify(holds, what):
        print(("ok" if holds else "FAILED") + ": " + what)
        if not holds:
            failures.append(what)

    def settle(*odometers):
        timer = QElapsedTimer()
        timer.start()
        seen = []
        while any(o.property("animating") for o in odometers) and timer.elapsed() < 5000:
            seen.append(odometers[0].property("shownValue"))
            # Waits for the next frame rather than spinning.
            app.processEvents(QEventLoop.ProcessEventsFlag.WaitForMoreEvents)
        return seen, not any(o.property("animating") for o in odometers)

    distance = panel.distanceItem()
    verify(distance is not None, "the QML Odometer loaded from qmlImportPath()")
    panel.throttle.setValue(120)
    verify(panel.speed.isAnimating(), "a new speed rolls on the widget")
    seen, settled = settle(panel.speed, distance)
    verify(settled, "both odometers settle")
    verify(any(0 < value < 120 for value in seen), "the widget showed values on the way")
    verify(panel.speed.text() == "120 km/h", "the widget shows the speed: " + panel.speed.text())
    verify(distance.property("text") == "2.0 km", "the item shows the trip: "
           + str(distance.property("text")))
    image = panel.speed.grab().toImage()
    background = image.pixel(0, 0)
    verify(any(image.pixel(x, y) != background for x in range(image.width())
               for y in range(image.height())), "the widget paints its digits")
    print("all checks hold" if not failures else "some checks failed")
    return 0 if not failures else 1


def main():
    app = QApplication(sys.argv)
    panel = Panel()
    errors = panel.load()
    if errors:
        print(errors, file=sys.stderr)
        return 1
    panel.resize(320, 240)
    panel.show()
    if "--check" in sys.argv:
        return check(app, panel)
    return app.exec()


if __name__ == "__main__":
    sys.exit(main())
