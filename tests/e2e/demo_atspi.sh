#!/usr/bin/env bash
# Reads the real demonstration program as a screen reader does: over the accessibility bus
# (AT-SPI), in its own X server and session bus. Checks that every wheel and spin edit is named
# by its label, with its value and range, types 123 into the value spin edit and reads it back,
# then presses Close through the bus and expects a clean exit. Prints the tree it read.
#
#   demo_atspi.sh PATH/TO/qorwheel-demo
#
# Needs Xvfb, dbus-daemon, at-spi2-core, python3-pyatspi, xdotool and procps; scripts/test.sh
# installs them.
set -euo pipefail

demo=${1:?usage: demo_atspi.sh PATH/TO/qorwheel-demo}
here=$(cd "$(dirname "$0")" && pwd)

# The bus launcher starts the accessibility bus, which is no child of ours: run in a process
# group of our own, so that the end can take down whatever was started. This outer copy only
# waits, and passes a signal on.
if [[ ${QOR_ATSPI_INNER:-} != 1 ]]; then
    QOR_ATSPI_INNER=1 setsid bash "$0" "$@" &
    inner=$!
    trap 'kill -TERM "$inner" 2>/dev/null || true' TERM INT HUP
    status=0
    wait "$inner" || status=$?
    # A signal interrupts the wait: wait again for the inner copy's own end.
    while kill -0 "$inner" 2>/dev/null; do wait "$inner" || status=$?; done
    exit "$status"
fi

python=/usr/bin/python3 # Debian's, which has pyatspi; another python3 on PATH may not
launcher=/usr/libexec/at-spi-bus-launcher
registry=/usr/libexec/at-spi2-registryd
for tool in Xvfb dbus-daemon dbus-send xdotool setsid pgrep "$launcher" "$registry" "$python"; do
    if ! command -v "$tool" >/dev/null; then
        echo "FAIL: $tool is not installed (scripts/deps.sh test installs it)" >&2
        exit 1
    fi
done
if ! "$python" -c 'import gi; gi.require_version("Atspi", "2.0"); import pyatspi' 2>/dev/null; then
    echo "FAIL: python3-pyatspi is not installed (scripts/deps.sh test installs it)" >&2
    exit 1
fi

work=$(mktemp -d)
group=$(ps -o pgid= $$ | tr -d ' ')
pids=()
demo_pid=

# What runs in our group besides this shell and its own children: what the launcher started
# (the accessibility bus).
strays() {
    local pid state
    for pid in $(pgrep -g "$group"); do
        [[ $pid == "$$" || $pid == "$BASHPID" || " ${pids[*]} " == *" $pid "* ]] && continue
        state=$(ps -o stat= -p "$pid") || continue
        [[ $state != Z* ]] && echo "$pid"
    done
}

# Sends signal $1 to the processes that follow and gives them 3 s to end; false if one is left.
stop() {
    local signal=$1 pid alive
    shift
    kill "-$signal" "$@" 2>/dev/null
    for _ in $(seq 30); do
        alive=0
        for pid in "$@"; do
            [[ $(ps -o stat= -p "$pid") == [^Z]* ]] && alive=1
        done
        ((alive)) || return 0
        sleep 0.1
    done
    return 1
}

# Ends the strays, leaves first, so that the parent of each is still there to reap it.
end_strays() {
    local stray parents pid leaves
    for _ in $(seq 20); do
        mapfile -t stray < <(strays)
        ((${#stray[@]})) || return 0
        parents=" "
        for pid in "${stray[@]}"; do parents+="$(ps -o ppid= -p "$pid" | tr -d ' ') "; done
        leaves=()
        for pid in "${stray[@]}"; do [[ $parents == *" $pid "* ]] || leaves+=("$pid"); done
        stop TERM "${leaves[@]}" || stop KILL "${leaves[@]}"
    done
}

cleanup() {
    local status=$?
    set +e
    trap '' TERM INT HUP # a signal now would cut the cleanup short
    # The program, then what the buses started, then the rest, last started first: the bus
    # launcher, the session bus, the X server.
    [[ -n $demo_pid ]] && { stop TERM "$demo_pid" || stop KILL "$demo_pid"; }
    end_strays
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
        stop TERM "${pids[i]}" || stop KILL "${pids[i]}"
    done
    end_strays
    wait 2>/dev/null
    rm -rf "$work"
    exit "$status"
}
trap cleanup EXIT
trap 'exit 143' TERM INT HUP

fail() {
    echo "FAIL: $*" >&2
    for log in xvfb dbus atspi demo; do
        [[ -s $work/$log.log ]] && { echo "--- $log output:" >&2; cat "$work/$log.log" >&2; }
    done
    exit 1
}

# Waits up to $2 seconds for file $1 to have content.
wait_for() {
    local end=$((SECONDS + $2))
    until [[ -s $1 ]]; do
        ((SECONDS < end)) || return 1
        sleep 0.05
    done
}

export HOME=$work/home XDG_RUNTIME_DIR=$work/run
mkdir -p "$HOME" && mkdir -m 700 "$XDG_RUNTIME_DIR"
unset WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS AT_SPI_BUS_ADDRESS SESSION_MANAGER

# A server of our own on a free display, which it reports once it is ready.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
pids+=($!)
wait_for "$work/display" 10 || fail "Xvfb did not start"
DISPLAY=":$(head -n1 "$work/display")"
export DISPLAY

# A session bus of our own (not forked, so that its pid is ours to end).
dbus-daemon --session --nofork --nopidfile --print-address=3 3>"$work/bus" \
    >"$work/dbus.log" 2>&1 &
pids+=($!)
wait_for "$work/bus" 10 || fail "the session bus did not start"
DBUS_SESSION_BUS_ADDRESS=$(head -n1 "$work/bus")
export DBUS_SESSION_BUS_ADDRESS

# The accessibility bus, started by hand rather than by the session bus, so that it is ours.
# Asking org.a11y.Bus anything before it owns its name would have the session bus start a
# second one: only ask whether the name has an owner.
"$launcher" --launch-immediately --a11y=1 >"$work/atspi.log" 2>&1 &
pids+=($!)
end=$((SECONDS + 10))
until dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.NameHasOwner string:org.a11y.Bus 2>/dev/null | grep -q 'boolean true'; do
    ((SECONDS < end)) || fail "the accessibility bus did not start"
    sleep 0.05
done

# The registry daemon, started by hand as well: started by the accessibility bus, it would be
# nobody's child to reap. Again, only ask whether its name has an owner.
a11y_bus=$(dbus-send --session --print-reply=literal --dest=org.a11y.Bus /org/a11y/bus \
    org.a11y.Bus.GetAddress | tr -d ' ') || fail "the accessibility bus has no address"
"$registry" >>"$work/atspi.log" 2>&1 &
pids+=($!)
end=$((SECONDS + 10))
until dbus-send --bus="$a11y_bus" --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.NameHasOwner string:org.a11y.atspi.Registry 2>/dev/null |
    grep -q 'boolean true'; do
    ((SECONDS < end)) || fail "the accessibility registry did not start"
    sleep 0.05
done

# Under LeakSanitizer, leaks of the system libraries at exit are theirs (see lsan.supp).
export LSAN_OPTIONS="suppressions=$here/lsan.supp:print_suppressions=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
# The program ends itself if the check loses it; Close normally comes long before.
QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$demo" --quit-after 60000 \
    >"$work/demo.log" 2>&1 &
demo_pid=$!
pids+=("$demo_pid")

status=0
timeout --kill-after=2 50 "$python" "$here/atspi_check.py" --pid "$demo_pid" \
    qorwheel-demo || status=$?
((status == 0)) || fail "the accessibility check failed (exit status $status)"

# Close was pressed through the bus: the program ends, cleanly.
for _ in $(seq 100); do
    kill -0 "$demo_pid" 2>/dev/null || break
    sleep 0.1
done
kill -0 "$demo_pid" 2>/dev/null && fail "Close pressed through the bus did not end the program"
status=0
wait "$demo_pid" || status=$?
((status == 0)) || fail "the program ended with exit code $status"
echo "PASS: wheels, labels and spin edits read over AT-SPI, 123 typed and read back, Close pressed"
