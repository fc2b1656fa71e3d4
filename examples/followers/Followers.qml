// A profile's follower count in compact notation and a 12-hour clock, each an Odometer.
import QtQuick
import QorWheel

Rectangle {
    id: screen

    property real followers: 998700
    property real time: (11 * 60 + 58) * 60 // seconds since midnight

    width: 440
    height: 170
    color: "#ffffff"

    Column {
        anchors.centerIn: parent
        spacing: 12

        Row {
            spacing: 16
            Text {
                width: 150
                text: qsTr("Followers")
                font.pixelSize: 22
                color: "#56606e"
            }
            Odometer {
                objectName: "followers"
                width: 180
                height: 40
                value: screen.followers
                // 1 234 567 as 1.2M; the unit rolls from K to M with the number.
                notation: Odometer.Compact
                decimals: 1
                duration: 900
                color: "#1d2733"
                font.pixelSize: 32
                font.bold: true
            }
        }
        Row {
            spacing: 16
            Text {
                width: 150
                text: qsTr("Local time")
                font.pixelSize: 22
                color: "#56606e"
            }
            Odometer {
                objectName: "clock"
                width: 180
                height: 40
                value: screen.time
                // 11:59 AM to 12:00 PM: the hours roll on 12, 1 .. 11 and the marker turns.
                timeFormat: "h:mm AP"
                face: Odometer.SplitFlap
                duration: 900
                color: "#1d2733"
                font.pixelSize: 32
            }
        }
    }
}
