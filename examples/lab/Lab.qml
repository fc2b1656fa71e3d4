// A lab instrument on segments: a bench supply's output voltage, its current and a probe's
// temperature, each display lit in its own colour over its faint unlit segments. The program
// sets the three readings; each Odometer rolls to its own.
import QtQuick
import QorWheel

Rectangle {
    id: bench

    property real volts: 0
    property real amps: 0
    property real celsius: 0

    width: 600
    height: 112
    color: "#0b0d0c"

    // A caption over a display's dark glass, in which the digits light.
    component Display: Column {
        property alias title: label.text
        default property alias digits: glass.data
        spacing: 4
        Text {
            id: label
            color: "#9aa39c"
            font.family: "DejaVu Sans"
            font.pixelSize: 13
            font.capitalization: Font.AllUppercase
        }
        Rectangle {
            id: glass
            width: 180
            height: 54
            radius: 4
            color: "#050605"
            border.color: "#27302a"
        }
    }

    component Segments: Odometer {
        anchors.fill: parent
        anchors.leftMargin: 10
        anchors.rightMargin: 10
        face: Odometer.Segment
        font.family: "DejaVu Sans Mono"
        font.pixelSize: 32
    }

    Row {
        anchors.centerIn: parent
        spacing: 16

        Display {
            title: qsTr("Output")
            Segments {
                objectName: "volts"
                value: bench.volts
                decimals: 2
                reservedDigitCount: 2 // 12.34 to 3.07 moves nothing
                suffix: " V"
                color: "#7cff6b"
                segmentOffColor: "#162c18"
            }
        }
        Display {
            title: qsTr("Current")
            Segments {
                objectName: "amps"
                value: bench.amps
                decimals: 3
                suffix: " A"
                color: "#ffb020"
                segmentOffColor: "#33260c"
            }
        }
        Display {
            title: qsTr("Probe")
            Segments {
                objectName: "celsius"
                value: bench.celsius
                decimals: 1
                reservedDigitCount: 2
                suffix: " °C"
                color: "#ff4a3d"
                segmentOffColor: "#381412"
            }
        }
    }
}
