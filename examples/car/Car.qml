// A car's dashboard on drums: the odometer that wraps round six places, the trip in tenths of a
// kilometre, and a clock. The program sets the three readings; each Odometer rolls to its own.
import QtQuick
import QorWheel

Rectangle {
    id: dash

    property real distance: 0
    property real trip: 0
    property real clock: 0 // seconds since midnight

    width: 560
    height: 110
    color: "#12161c"

    // A caption over a dark window, in which the drum turns.
    component Reading: Column {
        property alias title: label.text
        property alias windowWidth: frame.width
        default property alias drum: frame.data
        spacing: 4
        Text {
            id: label
            color: "#8a96a8"
            font.family: "DejaVu Sans"
            font.pixelSize: 13
            font.capitalization: Font.AllUppercase
        }
        Rectangle {
            id: frame
            height: 50
            radius: 5
            color: "#05070a"
            border.color: "#2c3440"
        }
    }

    component Drum: Odometer {
        anchors.fill: parent
        anchors.leftMargin: 12
        anchors.rightMargin: 12
        face: Odometer.Drum
        horizontalAlignment: Odometer.AlignLeft
        color: "#e8edf4"
        font.family: "DejaVu Sans Mono"
        font.pixelSize: 30
    }

    Row {
        anchors.centerIn: parent
        spacing: 16

        Reading {
            title: qsTr("Odometer")
            windowWidth: 196
            Drum {
                objectName: "odometer"
                value: dash.distance
                digitCount: 6
                wrapping: true // past 999999 comes 000000, as on a car
                counting: true
                suffix: " km"
            }
        }
        Reading {
            title: qsTr("Trip")
            windowWidth: 160
            Drum {
                objectName: "trip"
                value: dash.trip
                decimals: 1
                counting: true
                suffix: " km"
                fractionColor: "#ff9a3c"
            }
        }
        Reading {
            title: qsTr("Clock")
            windowWidth: 116
            Drum {
                objectName: "clock"
                value: dash.clock
                timeFormat: "hh:mm"
                wrapping: true // 24:00 is 00:00, reached by rolling on
            }
        }
    }
}
