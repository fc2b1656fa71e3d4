#!/usr/bin/python3
"""Reads the demonstration program over AT-SPI, as a screen reader does, and checks it.

Usage: atspi_check.py [--timeout SECONDS] [--pid PID] APP_NAME

Uses the session bus and the X display of its environment (demo_atspi.sh sets up both).
Every wheel and spin edit must be a spin button named by its label, with its value and range,
and every label must show its caption as text. Then 123 is typed into the value spin edit and
read back, from the spin edit and from the wheel that follows it. The tree is printed as it was
read last; then Close is pressed through the bus.

Exit status: 0 as expected, 1 not as expected, 4 the program never came onto the bus,
5 the program ended before it did.
"""
import argparse
import os
import subprocess
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402
import pyatspi  # noqa: E402

INT_MIN, INT_MAX = -(2**31), 2**31 - 1

LABELS = ["Spin Delay", "Value", "Integer QorWheel", "Hex QorRoller", "QorFloatWheel"]
# name: value, minimum, maximum, the text it shows (None: it has no text)
CONTROLS = {
    "Integer QorWheel": (0, 0, 9999999, None),
    "Hex QorRoller": (0, 0, 15, None),
    "QorFloatWheel": (0, 0, 99999.99, None),
    "Value": (0, INT_MIN, INT_MAX, "0"),
    "Spin Delay": (0, INT_MIN, INT_MAX, "0"),
}
WHEELS = ["Integer QorWheel", "Hex QorRoller", "QorFloatWheel"]

failures = []


def fail(message):
    failures.append(message)
    print("FAIL: " + message, file=sys.stderr, flush=True)


def find_app(name, timeout, pid):
    """The application called name, once it shows a window on the bus."""
    deadline = time.monotonic() + timeout
    while True:
        desktop = pyatspi.Registry.getDesktop(0)
        desktop.clearCache()
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            try:
                if app is not None and app.name == name and app.childCount > 0:
                    return app
            except GLib.Error:
                pass  # an application that left while we asked
        if pid and not os.path.exists(f"/proc/{pid}"):
            print(f"ERROR: the program ended before {name!r} came onto the bus", file=sys.stderr)
            sys.exit(5)
        if time.monotonic() > deadline:
            print(f"ERROR: {name!r} did not come onto the bus within {timeout} s",
                  file=sys.stderr)
            sys.exit(4)
        time.sleep(0.1)


def value_of(node):
    try:
        v = node.queryValue()
    except NotImplementedError:
        return None
    return v.currentValue, v.minimumValue, v.maximumValue


def text_of(node):
    try:
        return node.queryText().getText(0, -1)
    except NotImplementedError:
        return None


def labelled_by(node):
    names = []
    for relation in node.getRelationSet():
        if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY:
            for i in range(relation.getNTargets()):
                target = relation.getTarget(i)
                if target is not None:
                    names.append((target.getRoleName(), target.name))
    return names


def describe(node):
    parts = [node.getRoleName(), repr(node.name)]
    value = value_of(node)
    if value is not None:
        parts.append("value={:.10g} min={:.10g} max={:.10g}".format(*value))
    text = text_of(node)
    if text is not None:
        parts.append(f"text={text!r}")
    labels = labelled_by(node)
    if labels:
        parts.append("labelled-by=" + ",".join(repr(name) for _, name in labels))
    if node.getState().contains(pyatspi.STATE_FOCUSED):
        parts.append("{focused}")
    return " ".join(parts)


def walk(node, depth=0, out=None):
    """Every node under node, each with its depth, in tree order."""
    out = [] if out is None else out
    out.append((depth, node))
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is not None:
            walk(child, depth + 1, out)
    return out


def near(a, b):
    return abs(a - b) <= 1e-6 * max(1.0, abs(b))


def named(nodes, role, name):
    found = [n for _, n in nodes if n.getRoleName() == role and n.name == name]
    if len(found) != 1:
        fail(f"{len(found)} {role}s named {name!r}, expected one")
        return None
    return found[0]


def check_tree(nodes):
    for caption in LABELS:
        label = named(nodes, "label", caption)
        if label is not None and text_of(label) != caption:
            fail(f"label {caption!r} shows the text {text_of(label)!r}")
    for name, (value, low, high, text) in CONTROLS.items():
        control = named(nodes, "spin button", name)
        if control is None:
            continue
        read = value_of(control)
        if read is None or not all(near(a, b) for a, b in zip(read, (value, low, high))):
            fail(f"{name!r} reads value, minimum, maximum {read}, expected "
                 f"{(value, low, high)}")
        if text_of(control) != text:
            fail(f"{name!r} shows the text {text_of(control)!r}, expected {text!r}")
        if ("label", name) not in labelled_by(control):
            fail(f"{name!r} is not labelled by its label: {labelled_by(control)}")
    for name in WHEELS:
        wheel = named(nodes, "spin button", name)
        if wheel is not None and wheel.childCount != 0:
            fail(f"{name!r} shows {wheel.childCount} parts of its own to the screen reader")


def wait_for(condition, timeout):
    deadline = time.monotonic() + timeout
    while not condition():
        if time.monotonic() > deadline:
            return False
        time.sleep(0.05)
    return True


def type_into(nodes, name, text, pid, timeout):
    """Types text over the text of the spin edit called name, as the user would."""
    edit = named(nodes, "spin button", name)
    if edit is None:
        return
    # No window manager runs: the window takes keys only once it has the X input focus.
    windows = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--pid", str(pid)],
                             capture_output=True, text=True, timeout=timeout).stdout.split()
    if not windows:
        fail("the program's window is not on the X server")
        return
    subprocess.run(["xdotool", "windowfocus", "--sync", windows[0]], check=True, timeout=timeout)
    if not edit.queryComponent().grabFocus():
        fail(f"{name!r} refused the focus")
        return
    if not wait_for(lambda: edit.getState().contains(pyatspi.STATE_FOCUSED), timeout):
        fail(f"{name!r} did not take the focus")
        return
    subprocess.run(["xdotool", "key", "--clearmodifiers", "ctrl+a"], check=True, timeout=timeout)
    subprocess.run(["xdotool", "type", "--delay", "20", text], check=True, timeout=timeout)

    def arrived():
        edit.clearCache()
        return text_of(edit) == text and near(value_of(edit)[0], float(text))

    if not wait_for(arrived, timeout):
        fail(f"typed {text!r} into {name!r}, which reads {value_of(edit)} and shows "
             f"{text_of(edit)!r}")


def press(nodes, name):
    button = named(nodes, "push button", name)
    if button is None:
        return
    action = button.queryAction()
    names = [action.getName(i) for i in range(action.nActions)]
    if "Press" not in names:
        fail(f"{name!r} offers no Press, only {names}")
        return
    try:
        action.doAction(names.index("Press"))
    except GLib.Error:
        pass  # the program may end before it answers


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("app")
    parser.add_argument("--timeout", type=float, default=15)
    parser.add_argument("--pid", type=int, help="the program's process, which must not end")
    args = parser.parse_args()
    Atspi.set_timeout(3000, -1)  # no single call waits longer than 3 s

    app = find_app(args.app, args.timeout, args.pid)
    check_tree(walk(app))
    type_into(walk(app), "Value", "123", args.pid, args.timeout)
    # The integer wheel follows the value spin edit.
    wheel = named(walk(app), "spin button", "Integer QorWheel")
    if wheel is not None and not wait_for(lambda: near(value_of(wheel)[0], 123), args.timeout):
        fail(f"the integer wheel reads {value_of(wheel)} after 123 was typed")

    nodes = walk(app)
    for depth, node in nodes:
        print("  " * depth + describe(node), flush=True)
    press(nodes, "Close")
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
