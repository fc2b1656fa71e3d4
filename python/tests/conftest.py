"""What the binding tests share: a shown odometer, and a clock the test steps."""

import pytest
from PyQt6.QtCore import QCoreApplication, QEvent
from PyQt6.QtWidgets import QVBoxLayout, QWidget

from QorWheel import QAnimationDriver, QorOdometer


class SteppedClock(QAnimationDriver):
    """Qt's animation time, moved only by step(): every roll advances when the test says."""

    def __init__(self):
        super().__init__()
        self.now = 0

    def elapsed(self):
        return self.now

    def step(self, milliseconds):
        # Animations started since the last step join Qt's timer through queued calls.
        for _ in range(2):
            QCoreApplication.sendPostedEvents(None, QEvent.Type.MetaCall)
        for _ in range(milliseconds):
            self.now += 1
            self.advance()


@pytest.fixture
def clock():
    stepped = SteppedClock()
    stepped.install()
    yield stepped
    stepped.uninstall()


@pytest.fixture
def odometer(qtbot):
    """An odometer in a QVBoxLayout, on screen: a hidden one shows a new value at once."""
    window = QWidget()
    qtbot.addWidget(window)
    layout = QVBoxLayout(window)
    shown = QorOdometer()
    layout.addWidget(shown)
    window.resize(200, 60)
    window.show()
    qtbot.waitExposed(window)
    yield shown
