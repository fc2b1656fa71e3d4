// Three reels on one screen: a clock that turns past midnight, a countdown that crosses a
// minute, and a register in hexadecimal. The program sets the three values; each Odometer rolls
// to its own.
import QtQuick
import QorWheel

Rectangle {
    id: reels

    property real time: 0 // seconds since midnight
    property real secondsLeft: 0
    property int register: 0

    width: 560
    height: 112
    color: "#15181d"

    // A caption over a dark panel that holds one odometer.
    component Panel: Column {
        property alias title: label.text
        property alias panelWidth: panel.width
        default property alias reading: panel.data
        spacing: 4
        Text {
            id: label
            color: "#8d96a3"
            font.family: "DejaVu Sans"
            font.pixelSize: 13
            font.capitalization: Font.AllUppercase
        }
        Rectangle {
            id: panel
            height: 54
            radius: 5
            color: "#07090c"
            border.color: "#2e3542"
        }
    }

    component Reading: Odometer {
        anchors.fill: parent
        anchors.leftMargin: 12
        anchors.rightMargin: 12
        horizontalAlignment: Odometer.AlignHCenter
        color: "#eef1f5"
        font.family: "DejaVu Sans Mono"
        font.pixelSize: 32
    }

    Row {
        anchors.centerIn: parent
        spacing: 16

        Panel {
            title: qsTr("Clock")
            panelWidth: 190
            Reading {
                objectName: "clock"
                value: reels.time
                timeFormat: "hh:mm:ss"
                wrapping: true // 24:00:00 is 00:00:00, reached by rolling on
                counting: true
            }
        }
        Panel {
            title: qsTr("Countdown")
            panelWidth: 140
            Reading {
                objectName: "countdown"
                value: reels.secondsLeft
                timeFormat: "mm:ss"
                counting: true
                direction: Odometer.Down // 01:00 to 00:59: the minute falls as 59 comes
                face: Odometer.SplitFlap
                color: "#ffd34d"
            }
        }
        Panel {
            title: qsTr("Register")
            panelWidth: 160
            Reading {
                objectName: "register"
                value: reels.register
                displayIntegerBase: 16
                prefix: "0x"
                digitCount: 4
                color: "#7fd4ff"
            }
        }
    }
}
