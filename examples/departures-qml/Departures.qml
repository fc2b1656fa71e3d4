// The departures board of examples/departures in QML: each field an Odometer that shows a text
// on the SplitFlap face, its flaps turning forwards through the board's symbols.
pragma ComponentBehavior: Bound

import QtQuick
import QorWheel

Rectangle {
    id: board

    // Which board is up, and whether the next one rolls in or shows at once.
    property int scene: 0
    property bool animated: true
    // Time, destination, platform and remarks of three trains, board after board. Ü has no flap:
    // it fades in.
    readonly property var scenes: [
        [["09:15", "LONDON", "4", "ON TIME"], ["09:40", "PARIS", "11", "ON TIME"],
         ["10:05", "BRUSSELS", "7", "ON TIME"]],
        [["09:15", "LONDON", "4", "BOARDING"], ["09:40", "PARIS", "11", "DELAYED"],
         ["10:05", "BRUSSELS", "7", "ON TIME"]],
        [["09:40", "PARIS", "11", "DELAYED"], ["10:05", "BRUSSELS", "7", "ON TIME"],
         ["10:20", "ZÜRICH", "2", "ON TIME"]],
        [["09:55", "PARIS", "12", "BOARDING"], ["10:05", "BRUSSELS", "7", "ON TIME"],
         ["10:20", "ZÜRICH", "2", "ON TIME"]]
    ]
    readonly property var flaps: [5, 9, 2, 8] // per field
    readonly property int flapWidth: 17

    width: 560
    height: 170
    color: "#16181c"

    Grid {
        anchors.centerIn: parent
        columns: 4
        columnSpacing: 18
        rowSpacing: 6

        Repeater {
            model: ["TIME", "DESTINATION", "PLAT", "REMARKS"]
            Text {
                required property string modelData
                required property int index
                width: board.flaps[index] * board.flapWidth
                text: modelData
                color: "#8a96a8"
                font.family: "DejaVu Sans"
                font.pixelSize: 13
            }
        }
        Repeater {
            model: 12
            Odometer {
                required property int index
                objectName: "field" + index
                width: board.flaps[index % 4] * board.flapWidth
                height: 34
                face: Odometer.SplitFlap
                characters: " ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789:.-"
                direction: Odometer.Up // flaps only ever fall forwards
                duration: 1600
                stagger: 60 // the flaps start left to right
                animated: board.animated
                horizontalAlignment: Odometer.AlignLeft
                color: "#f2c94c"
                font.family: "DejaVu Sans Mono"
                font.pixelSize: 26
                font.bold: true
                text: board.scenes[board.scene % board.scenes.length][Math.floor(index / 4)][index % 4]
            }
        }
    }
}
