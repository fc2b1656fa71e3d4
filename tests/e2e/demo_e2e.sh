#!/usr/bin/env bash
# Runs the real demonstration program in its own X server and drives it with real key and
# mouse events: type a value, pick a border style, turn the roller, press the buttons with
# Return, press Close.
#
#   demo_e2e.sh PATH/TO/qorwheel-demo
#
# Needs Xvfb, xdotool and ImageMagick (import, convert, compare); scripts/test.sh installs them.
set -euo pipefail

demo=${1:?usage: demo_e2e.sh PATH/TO/qorwheel-demo}
here=$(cd "$(dirname "$0")" && pwd)

for tool in Xvfb xdotool import convert compare; do
    if ! command -v "$tool" >/dev/null; then
        echo "FAIL: $tool is not installed (scripts/deps.sh test installs it)" >&2
        exit 1
    fi
done

work=$(mktemp -d)
xvfb_pid=
demo_pid=
cleanup() {
    [[ -n $demo_pid ]] && kill "$demo_pid" 2>/dev/null || true
    [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    [[ -s $work/demo.err ]] && { echo "--- program output:" >&2; cat "$work/demo.err" >&2; }
    exit 1
}

# A server of our own on a free display, which it reports once it is ready.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do
    [[ -s $work/display ]] && break
    sleep 0.1
done
[[ -s $work/display ]] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
export DISPLAY=":$(cat "$work/display")"
export QT_QPA_PLATFORM=xcb
export XDG_RUNTIME_DIR=$work/run
mkdir -m 700 "$XDG_RUNTIME_DIR"
unset WAYLAND_DISPLAY
# Under LeakSanitizer, leaks of the font, X and Qt libraries at exit are theirs.
export LSAN_OPTIONS="suppressions=$here/lsan.supp:print_suppressions=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}"

"$demo" 2>"$work/demo.err" &
demo_pid=$!
window=$(timeout 30 xdotool search --sync --onlyvisible --name '^QorWheel Test Program$' | head -n1) ||
    fail "the window did not appear"
xdotool windowfocus --sync "$window"

# Areas of the window, as stored: left top width height.
integer_wheel="97x23+24+42"
decimal_wheel="97x21+24+148"
roller="20x20+59+96"

shot() { import -window "$window" "$work/$1.png"; }
crop() { convert "$work/$1.png" -crop "$2" +repage "$work/$3.png"; }
differing() { compare -metric AE "$work/$1.png" "$work/$2.png" null: 2>&1 || true; }
same() { [[ $(differing "$1" "$2") == 0 ]]; }

# Takes pictures of an area until three in a row agree: every roll in it has come to rest.
settled() {
    local area=$1 name=$2 calm=0
    shot "$name.full"
    crop "$name.full" "$area" "$name"
    for _ in $(seq 150); do
        sleep 0.1
        shot "$name.next.full"
        crop "$name.next.full" "$area" "$name.next"
        if same "$name" "$name.next"; then
            calm=$((calm + 1))
            ((calm == 3)) && return 0
        else
            calm=0
            cp "$work/$name.next.png" "$work/$name.png"
        fi
    done
    fail "$name did not come to rest"
}

click() { xdotool mousemove --window "$window" "$1" "$2" click 1; }
# Clicking the delay spin edit moves the focus without changing anything.
focus_elsewhere() { click 340 120; }

# The value spin edit: type 123 over its text.
settled "$integer_wheel" zeros
click 340 160
xdotool key ctrl+a
xdotool type --delay 60 123
settled "$integer_wheel" typed
! same zeros typed || fail "typing 123 left the integer wheel at 0000000"

# The wheel's own keys reach 123 another way: Page Up adds 100, Up adds 1. Both pictures
# must agree, so the typed value arrived as 123 and nothing else.
xdotool key ctrl+a
xdotool type --delay 60 0
settled "$integer_wheel" zeros.again
same zeros zeros.again || fail "typing 0 did not bring back 0000000"
click 60 53
xdotool key Prior
for _ in $(seq 23); do xdotool key Up; done
focus_elsewhere
settled "$integer_wheel" keyed
same typed keyed || fail "typed 123 and keyed 123 look different ($(differing typed keyed) pixels)"

# Border style Raised: both wheels' frames change, the roller stays as it is.
settled "$decimal_wheel" decimal.ctl3d
crop decimal.ctl3d.full "$roller" roller.before
click 340 69
settled "$integer_wheel" integer.raised
settled "$decimal_wheel" decimal.raised
crop decimal.raised.full "$roller" roller.after
! same keyed integer.raised || fail "Raised did not change the integer wheel's frame"
! same decimal.ctl3d decimal.raised || fail "Raised did not change the decimal wheel's frame"
same roller.before roller.after || fail "Raised changed the roller"

# The roller: its upper third turns it one up, its lower third one down again.
click 69 98
focus_elsewhere
settled "$roller" roller.one
! same roller.before roller.one || fail "clicking the roller's upper third did not turn it"
click 69 114
focus_elsewhere
settled "$roller" roller.zero
same roller.before roller.zero || fail "the lower third did not turn the roller back to 0"

# A focused button answers Return: Tab from the delay spin edit past the spin styles, the roller
# and "Change Font" to "Change Color", whose dialog opens; Escape closes it again.
focus_elsewhere
for _ in 1 2 3 4; do xdotool key Tab; done
xdotool key Return
dialog=$(timeout 10 xdotool search --sync --onlyvisible --name '^Color$' | head -n1) ||
    fail "Return on the focused \"Change Color\" opened no dialog"
xdotool windowfocus --sync "$dialog" key Escape
for _ in $(seq 50); do
    xdotool search --onlyvisible --name '^Color$' >/dev/null || break
    sleep 0.1
done
xdotool search --onlyvisible --name '^Color$' >/dev/null && fail "Escape left the colour dialog open"
xdotool windowfocus --sync "$window"

# Waits for the program to end by itself; it must end cleanly.
ended() {
    for _ in $(seq 100); do
        kill -0 "$demo_pid" 2>/dev/null || break
        sleep 0.1
    done
    kill -0 "$demo_pid" 2>/dev/null && fail "$1 did not end the program"
    local status=0
    wait "$demo_pid" || status=$?
    demo_pid=
    ((status == 0)) || fail "the program ended with exit code $status after $1"
}

# Close ends the program, cleanly.
click 351 190
ended "Close"

# Once more, from the keyboard alone: Tab to Close and press Return.
"$demo" 2>"$work/demo.err" &
demo_pid=$!
window=$(timeout 30 xdotool search --sync --onlyvisible --name '^QorWheel Test Program$' | head -n1) ||
    fail "the window did not appear the second time"
xdotool windowfocus --sync "$window"
focus_elsewhere
for _ in 1 2 3 4 5; do xdotool key Tab; done
xdotool key Return
ended "Return on Close"
echo "PASS: typed value, border style, roller, Return on the buttons and Close all seen in the real window"
