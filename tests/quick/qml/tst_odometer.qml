// The Odometer as QML sees it: its properties and their defaults, the text it writes, a roll
// on a clock that the test moves (testClock), refusals and its size.
import QtQuick
import QtTest
import QorWheel

TestCase {
    id: root
    name: "Odometer"
    when: windowShown
    // A TestCase is hidden, and a hidden Odometer shows changes at once, as the widget does.
    visible: true
    width: 400
    height: 200

    Component {
        id: odometerComponent
        Odometer {}
    }
    Component {
        id: spyComponent
        SignalSpy {}
    }

    // In the window's own content item: a TestCase is never visible, and an item that no one
    // can see shows a new value at once instead of rolling to it.
    function make(properties) {
        return createTemporaryObject(odometerComponent, root.Window.window.contentItem,
                                     properties || {})
    }
    function spy(target, signalName) {
        return createTemporaryObject(spyComponent, root, {target: target, signalName: signalName})
    }

    FontMetrics {
        id: metrics
    }

    function test_defaults() {
        const o = make()
        compare(o.value, 0)
        compare(o.decimals, 0)
        compare(o.digitCount, 1)
        compare(o.groupSeparatorShown, false)
        compare(o.prefix, "")
        compare(o.suffix, "")
        compare(o.duration, 600)
        compare(o.stagger, 0)
        compare(o.easing.type, Easing.OutCubic)
        compare(o.direction, Odometer.Auto)
        compare(o.counting, false)
        compare(o.animated, true)
        compare(o.animating, false)
        compare(o.text, "0")
        compare(o.horizontalAlignment, Odometer.AlignRight)
        compare(o.color, Qt.color("black"))
        verify(!o.fractionColor.valid) // the decimals take color
        compare(o.face, Odometer.Flat)
        verify(!o.segmentOffColor.valid) // a faint color
        compare(o.locale.name, Qt.locale().name)
        compare(o.displayIntegerBase, 10)
        compare(o.timeFormat, "")
        compare(o.wrapping, false)
        compare(o.reservedDigitCount, 0)
        compare(o.shownText, "0")
        compare(o.shownValue, 0)
        compare(o.motion, Odometer.Eased)
        compare(o.springStiffness, 200)
        compare(o.springDamping, 20)
        compare(o.fadeDuration, -1)
        compare(o.widthDuration, -1)
        compare(o.fadeEasing.type, Easing.OutCubic) // as easing
        compare(o.widthEasing.type, Easing.OutCubic)
    }

    function test_setters_data() {
        return [
            {tag: "decimals", property: "decimals", value: 3},
            {tag: "digitCount", property: "digitCount", value: 6},
            {tag: "groupSeparatorShown", property: "groupSeparatorShown", value: true},
            {tag: "prefix", property: "prefix", value: "€ "},
            {tag: "suffix", property: "suffix", value: " km"},
            {tag: "duration", property: "duration", value: 250},
            {tag: "stagger", property: "stagger", value: 40},
            {tag: "direction", property: "direction", value: Odometer.Shortest},
            {tag: "face", property: "face", value: Odometer.SplitFlap},
            {tag: "counting", property: "counting", value: true},
            {tag: "animated", property: "animated", value: false},
            {tag: "horizontalAlignment", property: "horizontalAlignment",
                value: Odometer.AlignHCenter},
            {tag: "displayIntegerBase", property: "displayIntegerBase", value: 16},
            {tag: "timeFormat", property: "timeFormat", value: "mm:ss"},
            {tag: "wrapping", property: "wrapping", value: true},
            {tag: "reservedDigitCount", property: "reservedDigitCount", value: 4},
            {tag: "motion", property: "motion", value: Odometer.Spring},
            {tag: "springStiffness", property: "springStiffness", value: 450},
            {tag: "springDamping", property: "springDamping", value: 12.5},
            {tag: "fadeDuration", property: "fadeDuration", value: 0},
            {tag: "widthDuration", property: "widthDuration", value: 900},
        ]
    }
    // Each setter takes its value and tells it once; the same value again tells nothing.
    function test_setters(data) {
        const o = make()
        const changed = spy(o, data.property + "Changed")
        o[data.property] = data.value
        compare(o[data.property], data.value)
        compare(changed.count, 1)
        o[data.property] = data.value
        compare(changed.count, 1)
    }

    // A change signal carries nothing, as Qt Quick's own: a handler that reads the property by
    // name reads the item's, with no warning about injected parameters.
    function test_changeHandlerReadsTheProperty_data() {
        return [
            {tag: "value", property: "value", set: "value", to: 42, heard: 42},
            {tag: "text", property: "text", set: "text", to: "ABC", heard: "ABC"},
            {tag: "decimals", property: "decimals", set: "decimals", to: 2, heard: 2},
            {tag: "animating", property: "animating", set: "value", to: 7, heard: true},
        ]
    }
    function test_changeHandlerReadsTheProperty(data) {
        failOnWarning(/Injection of parameters|is not declared/)
        const name = data.property
        const handler = "on" + name[0].toUpperCase() + name.slice(1) + "Changed"
        const o = Qt.createQmlObject("import QorWheel\nOdometer { property var heard: []; " +
                                     handler + ": heard.push(" + name + ") }",
                                     root.Window.window.contentItem)
        o[data.set] = data.to
        compare(o.heard[0], data.heard)
        o.destroy()
    }

    function test_easingByType() {
        const o = make({"easing.type": Easing.OutBack})
        compare(o.easing.type, Easing.OutBack)
        const changed = spy(o, "easingChanged")
        o.easing.type = Easing.Linear
        compare(o.easing.type, Easing.Linear)
        compare(changed.count, 1)
    }

    // The fade's curve is written as easing's, follows it until set, and again after undefined.
    function test_fadeEasingFollowsEasing() {
        const o = make({"fadeEasing.type": Easing.InQuad})
        compare(o.fadeEasing.type, Easing.InQuad)
        const changed = spy(o, "fadeEasingChanged")
        o.easing.type = Easing.Linear
        compare(changed.count, 0)
        compare(o.widthEasing.type, Easing.Linear)
        o.fadeEasing = undefined
        compare(o.fadeEasing.type, Easing.Linear)
        compare(changed.count, 1)
    }

    function test_text_data() {
        return [
            {tag: "plain", value: 42, props: {}, text: "42"},
            {tag: "negative", value: -7, props: {}, text: "-7"},
            {tag: "padded", value: 7, props: {digitCount: 3}, text: "007"},
            {tag: "decimals", value: 19.99, props: {decimals: 2, prefix: "$"},
                text: "$19.99"},
            {tag: "suffix", value: 12.5, props: {decimals: 1, suffix: " km"},
                text: "12.5 km"},
            {tag: "grouped", value: 1234567, props: {groupSeparatorShown: true},
                text: "1,234,567"},
            {tag: "German", value: 1234.5,
                props: {decimals: 2, groupSeparatorShown: true, locale: Qt.locale("de_DE")},
                text: "1.234,50"},
            // The same rows as the widget's ShowsEachReelAsTheItemDoes.
            {tag: "hex", value: 255, props: {displayIntegerBase: 16}, text: "ff"},
            {tag: "negative binary", value: -5, props: {displayIntegerBase: 2, digitCount: 4},
                text: "-0101"},
            {tag: "minutes", value: 3725, props: {timeFormat: "mm:ss"}, text: "62:05"},
            {tag: "countdown below zero", value: -59.5, props: {timeFormat: "h:mm:ss"},
                text: "-0:01:00"},
            {tag: "wrapped", value: 1000005, props: {wrapping: true, digitCount: 6},
                text: "000005"},
            {tag: "time of day", value: -60, props: {timeFormat: "hh:mm:ss", wrapping: true},
                text: "23:59:00"},
        ]
    }
    function test_text(data) {
        const props = Object.assign({locale: Qt.locale("en_US")}, data.props)
        const o = make(props)
        o.value = data.value
        compare(o.text, data.text)
    }

    // A new format shows at once, and is told through text.
    function test_reformat() {
        const o = make({locale: Qt.locale("en_US"), value: 3})
        const changed = spy(o, "textChanged")
        const told = [] // the text as each signal comes
        o.textChanged.connect(() => told.push(o.text))
        o.decimals = 2
        compare(o.text, "3.00")
        compare(changed.count, 1)
        compare(told[0], "3.00")
        o.locale = Qt.locale("de_DE")
        compare(o.text, "3,00")
        compare(changed.count, 2)
    }

    function test_rollEndsInItsDuration() {
        const o = make({duration: 1000})
        const animating = spy(o, "animatingChanged")
        const told = [] // animating as each signal comes
        o.animatingChanged.connect(() => told.push(o.animating))
        const values = spy(o, "valueChanged")
        o.value = 5
        compare(values.count, 1)
        compare(o.text, "5") // the text is where the roll goes
        verify(o.animating)
        compare(animating.count, 1)
        testClock.advance(500)
        verify(o.animating)
        testClock.advance(499)
        verify(o.animating)
        testClock.advance(2)
        verify(!o.animating)
        compare(animating.count, 2)
        compare(told[1], false)
    }

    // A new value during a roll takes over: still one start and one end.
    function test_interruption() {
        const o = make({duration: 400})
        const animating = spy(o, "animatingChanged")
        o.value = 5
        testClock.advance(200)
        o.value = 9
        testClock.advance(200)
        verify(o.animating) // the new roll has its own full duration
        testClock.advance(201)
        verify(!o.animating)
        compare(animating.count, 2)
        compare(o.text, "9")
    }

    function test_notAnimated() {
        const o = make({animated: false})
        const animating = spy(o, "animatingChanged")
        o.value = 5
        compare(o.text, "5")
        verify(!o.animating)
        compare(animating.count, 0)
    }

    // Turning motion off ends a roll under way.
    function test_animatedOffMidRoll() {
        const o = make({duration: 400})
        const animating = spy(o, "animatingChanged")
        o.value = 8
        testClock.advance(100)
        o.animated = false
        verify(!o.animating)
        compare(animating.count, 2)
    }

    function test_nonFinite_data() {
        return [{tag: "NaN", value: NaN}, {tag: "Infinity", value: Infinity},
                {tag: "-Infinity", value: -Infinity}]
    }
    function test_nonFinite(data) {
        const o = make({value: 3})
        const values = spy(o, "valueChanged")
        const texts = spy(o, "textChanged")
        ignoreWarning(new RegExp("Odometer.value: .* is no finite number; the value stays 3"))
        o.value = data.value
        compare(o.value, 3)
        compare(o.text, "3")
        compare(values.count, 0)
        compare(texts.count, 0)
        verify(!o.animating)
    }

    function test_outOfRange_data() {
        return [
            {tag: "decimals -1", property: "decimals", value: -1, kept: 0},
            {tag: "decimals 16", property: "decimals", value: 16, kept: 0},
            {tag: "digitCount 0", property: "digitCount", value: 0, kept: 1},
            {tag: "digitCount 33", property: "digitCount", value: 33, kept: 1},
            {tag: "duration -1", property: "duration", value: -1, kept: 600},
            {tag: "stagger -1", property: "stagger", value: -1, kept: 0},
            {tag: "direction 7", property: "direction", value: 7, kept: Odometer.Auto},
            {tag: "face 4", property: "face", value: 4, kept: Odometer.Flat},
            {tag: "horizontalAlignment AlignTop", property: "horizontalAlignment",
                value: Qt.AlignTop, kept: Odometer.AlignRight},
            {tag: "displayIntegerBase 1", property: "displayIntegerBase", value: 1, kept: 10},
            {tag: "displayIntegerBase 37", property: "displayIntegerBase", value: 37, kept: 10},
            {tag: "timeFormat with no field", property: "timeFormat", value: " : ", kept: ""},
            {tag: "timeFormat out of order", property: "timeFormat", value: "ss:mm", kept: ""},
            {tag: "reservedDigitCount -1", property: "reservedDigitCount", value: -1, kept: 0},
            {tag: "reservedDigitCount 33", property: "reservedDigitCount", value: 33, kept: 0},
        ]
    }
    function test_outOfRange(data) {
        const o = make(data.before)
        const changed = spy(o, data.property + "Changed")
        ignoreWarning(new RegExp("Odometer." + data.property + ": .*; the .* stay"))
        o[data.property] = data.value
        compare(o[data.property], data.kept)
        compare(changed.count, 0)
    }

    // A hex toggle written as bindings, in either order: whichever the engine writes first, no
    // warning, and the display ends in the base it was switched to.
    Component {
        id: baseFirst
        Odometer {
            property bool hex: false
            displayIntegerBase: hex ? 16 : 10
            decimals: hex ? 0 : 2
            animated: false
            value: 255.75
        }
    }
    Component {
        id: decimalsFirst
        Odometer {
            property bool hex: false
            decimals: hex ? 0 : 2
            displayIntegerBase: hex ? 16 : 10
            animated: false
            value: 255.75
        }
    }
    function test_toggledBindings_data() {
        return [{tag: "base first", component: baseFirst},
                {tag: "decimals first", component: decimalsFirst}]
    }
    function test_toggledBindings(data) {
        failOnWarning(/Odometer/)
        const o = createTemporaryObject(data.component, root.Window.window.contentItem)
        compare(o.text, "255.75")
        for (let round = 0; round < 2; ++round) {
            o.hex = true
            compare(o.displayIntegerBase, 16)
            compare(o.decimals, 0)
            compare(o.text, "100")
            o.hex = false
            compare(o.displayIntegerBase, 10)
            compare(o.decimals, 2)
            compare(o.text, "255.75")
        }
    }

    function test_implicitSize() {
        // The size at rest: during a roll the width follows the line on screen.
        const o = make({"font.pixelSize": 30, locale: Qt.locale("en_US"), animated: false})
        metrics.font = o.font
        o.value = 1234
        compare(o.implicitHeight, metrics.height)
        fuzzyCompare(o.implicitWidth, metrics.advanceWidth("1234"), 1)
        const wide = o.implicitWidth
        o.value = 12345
        verify(o.implicitWidth > wide)
        o.font.pixelSize = 60
        verify(o.implicitWidth > 2 * wide)
        metrics.font = o.font
        compare(o.implicitHeight, metrics.height)
    }

    // Room reserved for four places: 999 to 1000 keeps the width, as the widget's size hint.
    function test_reservedWidth() {
        const o = make({locale: Qt.locale("en_US"), animated: false, reservedDigitCount: 4})
        o.value = 999
        const reserved = o.implicitWidth
        o.value = 1000
        compare(o.implicitWidth, reserved)
        compare(o.text, "1000")
        o.value = 7
        compare(o.implicitWidth, reserved)
        compare(o.text, "7")
    }

    // What is on screen mid-roll, as the widget's ReadsTheScreenMidRoll.
    function test_shown() {
        const o = make({locale: Qt.locale("en_US"), duration: 1000, counting: true,
                        "easing.type": Easing.Linear, timeFormat: "m:ss", value: 50})
        o.value = 70
        testClock.advance(500)
        compare(o.shownText, "1:00")
        compare(o.shownValue, 60)
        compare(o.text, "1:10")
        testClock.advance(501)
        compare(o.shownText, o.text)
        compare(o.shownValue, o.value)
    }

    // A staggered roll as the widget's StaggersPlacesAsTheItemDoes: places start right to left.
    function test_stagger() {
        const o = make({locale: Qt.locale("en_US"), digitCount: 3, duration: 1000, stagger: 200,
                        "easing.type": Easing.Linear})
        o.value = 999
        testClock.advance(350)
        compare(o.shownText, "025")
        testClock.advance(400)
        compare(o.shownText, "589")
        testClock.advance(249)
        verify(o.animating)
        testClock.advance(2)
        verify(!o.animating)
        compare(o.shownText, "999")
    }
}
