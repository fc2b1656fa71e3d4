"""The bindings as a PyQt6 program uses them: values, signals, rolls, refusals and pixels."""

import math
import os

import pytest
from PyQt6.QtCore import Qt, QtMsgType, QUrl
from PyQt6.QtGui import QColor

import QorWheel
from QorWheel import QorOdometer, QorOdometerGroup, QorRolling


@pytest.mark.parametrize(
    "setter, value, getter, signal",
    [
        ("setValue", 12.0, "value", "valueChanged"),
        ("setDecimals", 2, "decimals", "decimalsChanged"),
        ("setPrefix", "$", "prefix", "prefixChanged"),
        ("setSuffix", " km", "suffix", "suffixChanged"),
        ("setDigitCount", 6, "digitCount", "digitCountChanged"),
        ("setDuration", 250, "duration", "durationChanged"),
        ("setFace", QorRolling.Face.SplitFlap, "face", "faceChanged"),
        ("setDirection", QorOdometer.Direction.Up, "direction", "directionChanged"),
        ("setNotation", QorRolling.Notation.Compact, "notation", "notationChanged"),
        ("setCompactUnits", ["k", "m"], "compactUnits", "compactUnitsChanged"),
        ("setFractionColor", QColor("red"), "fractionColor", "fractionColorChanged"),
        ("setAlignment", Qt.AlignmentFlag.AlignLeft, "alignment", "alignmentChanged"),
    ],
)
def test_a_setter_stores_and_signals_once_with_the_new_value(qtbot, setter, value, getter,
                                                             signal):
    odometer = QorOdometer()
    qtbot.addWidget(odometer)
    with qtbot.waitSignal(getattr(odometer, signal), timeout=0) as emitted:
        getattr(odometer, setter)(value)
    assert getattr(odometer, getter)() == value
    assert emitted.args == [value]
    # The same again changes nothing and says nothing.
    with qtbot.assertNotEmitted(getattr(odometer, signal)):
        getattr(odometer, setter)(value)


def test_properties_reach_the_meta_object_as_from_cpp(qtbot):
    odometer = QorOdometer()
    qtbot.addWidget(odometer)
    assert odometer.setProperty("decimals", 3)
    assert odometer.decimals() == 3
    assert odometer.property("face") == QorOdometer.Face.Flat
    odometer.setValue(1.25)
    assert odometer.text() == "1.250"


def test_a_slot_takes_a_signal_of_another_widget(qtbot):
    from PyQt6.QtWidgets import QDoubleSpinBox

    spin = QDoubleSpinBox()
    odometer = QorOdometer()
    qtbot.addWidget(spin)
    qtbot.addWidget(odometer)
    spin.valueChanged.connect(odometer.setValue)
    spin.setValue(42)
    assert odometer.value() == 42


@pytest.mark.parametrize(
    "setter, bad, warning",
    [
        ("setValue", math.nan, "setValue"),
        ("setValue", math.inf, "setValue"),
        ("setDecimals", 16, "0..15"),
        ("setDigitCount", 0, "1..32"),
        ("setDuration", -1, "setDuration"),
        ("setDisplayIntegerBase", 37, "2..36"),
    ],
)
def test_bad_input_is_refused_with_one_qt_warning_and_nothing_changed(qtbot, qtlog, setter,
                                                                       bad, warning):
    odometer = QorOdometer()
    qtbot.addWidget(odometer)
    state = (odometer.value(), odometer.decimals(), odometer.digitCount(), odometer.duration(),
             odometer.displayIntegerBase())
    first = len(qtlog.records)
    with qtbot.assertNotEmitted(odometer.valueChanged):
        getattr(odometer, setter)(bad)
    messages = [record.message for record in qtlog.records[first:]]
    assert len(messages) == 1 and warning in messages[0], messages
    assert qtlog.records[first].type == QtMsgType.QtWarningMsg
    assert (odometer.value(), odometer.decimals(), odometer.digitCount(), odometer.duration(),
            odometer.displayIntegerBase()) == state


def test_a_roll_moves_through_frames_and_ends_where_it_was_sent(odometer, clock, qtbot):
    odometer.setDuration(400)
    seen = []
    odometer.animatingChanged.connect(seen.append)
    with qtbot.waitSignal(odometer.valueChanged, timeout=0):
        odometer.setValue(90)
    assert odometer.isAnimating()
    shown = []
    for _ in range(3):
        clock.step(100)
        shown.append(odometer.shownValue())
    assert all(0 <= value <= 90 for value in shown)
    assert any(0 < value < 90 for value in shown), shown
    clock.step(300)
    assert not odometer.isAnimating()
    assert odometer.shownValue() == 90
    assert odometer.shownText() == "90"
    assert seen == [True, False]


def test_a_grab_mid_roll_shows_the_frame_on_screen(odometer, clock):
    odometer.setDuration(400)
    odometer.setValue(88)
    clock.step(200)
    assert odometer.isAnimating()
    mid = odometer.grab().toImage()
    clock.step(400)
    settled = odometer.grab().toImage()
    assert mid.width() > 0 and mid.size() == settled.size()
    background = mid.pixel(0, 0)
    assert any(mid.pixel(x, y) != background
               for x in range(mid.width()) for y in range(mid.height())), "no ink mid-roll"
    assert mid != settled


def test_a_group_starts_and_ends_its_odometers_together(qtbot, clock):
    from PyQt6.QtWidgets import QHBoxLayout, QWidget

    window = QWidget()
    qtbot.addWidget(window)
    layout = QHBoxLayout(window)
    short, long = QorOdometer(), QorOdometer()
    short.setDuration(100)
    long.setDuration(500)
    for odometer in (short, long):
        layout.addWidget(odometer)
    group = QorOdometerGroup(window)
    group.addOdometer(short)
    group.addOdometer(long)
    assert group.odometers() == [short, long]
    window.show()
    qtbot.waitExposed(window)
    short.setValue(5)
    long.setValue(7)
    clock.step(200)
    assert short.isAnimating() and long.isAnimating()
    clock.step(400)
    assert not short.isAnimating() and not long.isAnimating()


def test_the_qml_import_path_holds_the_module():
    folder = QorWheel.qmlImportPath()
    if folder is None:
        pytest.fail("the package was built without its QML module")
    assert os.path.isfile(os.path.join(folder, "QorWheel", "qmldir"))


def test_the_qml_item_loads_from_python(qtbot):
    from PyQt6.QtQml import QQmlComponent, QQmlEngine

    engine = QQmlEngine()
    engine.addImportPath(QorWheel.qmlImportPath())
    component = QQmlComponent(engine)
    component.setData(b"import QorWheel\nOdometer { value: 42; decimals: 1 }", QUrl())
    item = component.create()
    assert item is not None, component.errorString()
    assert item.property("text") == "42.0"
