// A small instrument screen: the distance in kilometres, a trip counter with one decimal, and
// the price of fuel, each an Odometer.
import QtQuick
import QorWheel

Rectangle {
    id: screen

    // What the car reports; the program (or the timer below) moves them.
    property real distance: 128464
    property real trip: 42.7
    property real price: 1.799
    property bool driving: false

    function drive(km: real) {
        distance += km
        trip += km
    }

    width: 520
    height: 230
    color: "#12161c"

    Timer {
        interval: 1200
        repeat: true
        running: screen.driving
        onTriggered: {
            screen.drive(0.4 + Math.random() * 1.5)
            if (Math.random() < 0.25)
                screen.price = Math.round((1.7 + Math.random() * 0.2) * 1000) / 1000
        }
    }

    component Gauge: Column {
        property alias title: label.text
        default property alias reading: frame.data
        spacing: 4
        Text {
            id: label
            color: "#8a96a8"
            font.family: "DejaVu Sans"
            font.pixelSize: 14
            font.capitalization: Font.AllUppercase
        }
        Rectangle {
            id: frame
            width: 220
            height: 56
            radius: 6
            color: "#05070a"
            border.color: "#2c3440"
        }
    }

    Column {
        anchors.centerIn: parent
        spacing: 16

        Row {
            spacing: 24
            Gauge {
                title: qsTr("Odometer")
                Odometer {
                    objectName: "odometer"
                    anchors.fill: parent
                    anchors.rightMargin: 12
                    value: Math.floor(screen.distance)
                    digitCount: 6
                    counting: true // every kilometre passes, as on a mechanical counter
                    suffix: " km"
                    color: "#e8edf4"
                    font.family: "DejaVu Sans Mono"
                    font.pixelSize: 34
                }
            }
            Gauge {
                title: qsTr("Trip")
                Odometer {
                    objectName: "trip"
                    anchors.fill: parent
                    anchors.rightMargin: 12
                    value: screen.trip
                    decimals: 1
                    counting: true
                    suffix: " km"
                    color: "#e8edf4"
                    fractionColor: "#ff9a3c"
                    font.family: "DejaVu Sans Mono"
                    font.pixelSize: 34
                }
            }
        }
        Gauge {
            title: qsTr("Diesel per litre")
            Odometer {
                objectName: "price"
                anchors.fill: parent
                anchors.rightMargin: 12
                value: screen.price
                decimals: 3
                prefix: "€ "
                direction: Odometer.Shortest
                // Qt 6.4's linter has no type for QLocale; the engine sets it as any property.
                locale: Qt.locale("de_DE") // qmllint disable type
                color: "#7fe0a0"
                font.family: "DejaVu Sans Mono"
                font.pixelSize: 34
                easing.type: Easing.OutBack
            }
        }
    }
}
