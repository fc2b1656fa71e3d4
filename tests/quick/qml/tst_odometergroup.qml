// Odometers in an OdometerGroup as QML declares them: set in one handler, they show the same
// progress at every frame and end in the same step, on a clock that the test moves (testClock).
import QtQuick
import QtTest
import QorWheel

TestCase {
    id: root
    name: "OdometerGroup"
    when: windowShown
    // A hidden Odometer shows changes at once: the pair lives in the window's content item.
    visible: true
    width: 400
    height: 200

    Component {
        id: dashboardComponent
        Item {
            property alias quick: quick
            property alias slow: slow
            property alias group: group
            Odometer {
                id: quick
                duration: 300
                digitCount: 3
            }
            Odometer {
                id: slow
                y: 40
                duration: 700
                digitCount: 3
            }
            OdometerGroup {
                id: group
                odometers: [quick, slow]
            }
        }
    }

    function make() {
        return createTemporaryObject(dashboardComponent, root.Window.window.contentItem)
    }

    Component {
        id: groupComponent
        OdometerGroup {}
    }
    Component {
        id: spyComponent
        SignalSpy {}
    }

    function test_endTogether() {
        const d = make()
        compare(d.group.odometers.length, 2)
        let quickEnded = -1, slowEnded = -1, now = 0
        d.quick.animatingChanged.connect(() => { if (!d.quick.animating) quickEnded = now })
        d.slow.animatingChanged.connect(() => { if (!d.slow.animating) slowEnded = now })
        d.quick.value = 479
        d.slow.value = 479
        verify(d.quick.animating && d.slow.animating)
        while (d.slow.animating && now < 2000) {
            now += 10
            testClock.advance(10)
            compare(d.quick.shownText, d.slow.shownText, "at " + now + " ms")
        }
        compare(quickEnded, slowEnded)
        verify(slowEnded >= 700 && slowEnded <= 710, "ended at " + slowEnded + " ms")
        compare(d.quick.text, "479")
    }

    // Out of the list, an odometer rolls on its own again.
    function test_leaveTheList() {
        const d = make()
        d.group.odometers = [d.slow]
        compare(d.group.odometers.length, 1)
        compare(d.group.odometers[0], d.slow)
        d.quick.value = 5
        d.slow.value = 5
        testClock.advance(310)
        verify(!d.quick.animating)
        verify(d.slow.animating)
        testClock.advance(400)
        verify(!d.slow.animating)
    }

    // Another group that takes an odometer, and a deleted one, change the list: it tells.
    function test_listFollowsOtherGroupsAndDeletion() {
        const d = make()
        // Set once, not bound: a binding would list the odometers again as they change.
        d.group.odometers = [d.quick, d.slow]
        const other = createTemporaryObject(groupComponent, root)
        const changed = createTemporaryObject(spyComponent, root,
                                              {target: d.group, signalName: "odometersChanged"})
        other.odometers = [d.quick]
        compare(d.group.odometers.length, 1)
        compare(d.group.odometers[0], d.slow)
        tryCompare(changed, "count", 1)
        d.slow.destroy()
        tryCompare(changed, "count", 2)
        compare(d.group.odometers.length, 0)
        compare(other.odometers.length, 1)
    }
}
