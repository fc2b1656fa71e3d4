#!/usr/bin/env bash
# A soak of the real demonstration program in its own X server: random clicks, keys, typing and
# dialog use through xdotool for a while, with the program's resident memory sampled every few
# seconds. Passes when the program never ends or crashes, writes nothing to stderr, and its
# memory stays flat after the warm-up (the last third's mean within 5% of the first third's).
# Not part of the test command: it runs for ten minutes by default.
#
#   demo_soak.sh PATH/TO/qorwheel-demo [SECONDS]     (default 600)
#
# SOAK_SEED sets the random seed (printed), SOAK_SAMPLE the seconds between memory samples
# (default 3), SOAK_LOG a file for the memory samples. Never clicks Close: the window manager
# is absent, so there is no close box, and the clicks stay inside a list of safe areas.
# Needs Xvfb and xdotool (scripts/deps.sh test installs them).
set -euo pipefail

demo=${1:?usage: demo_soak.sh PATH/TO/qorwheel-demo [SECONDS]}
duration=${2:-600}
seed=${SOAK_SEED:-$(date +%s)}
sample_every=${SOAK_SAMPLE:-3}
RANDOM=$seed

for tool in Xvfb xdotool; do
    command -v "$tool" >/dev/null || { echo "FAIL: $tool is not installed" >&2; exit 1; }
done

work=$(mktemp -d)
memlog=${SOAK_LOG:-$work/memory.csv}
xvfb_pid=
demo_pid=
cleanup() {
    [[ -n $demo_pid ]] && kill "$demo_pid" 2>/dev/null || true
    [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do
    [[ -s $work/display ]] && break
    sleep 0.1
done
[[ -s $work/display ]] || { echo "FAIL: Xvfb did not start: $(cat "$work/xvfb.log")" >&2; exit 1; }
export DISPLAY=":$(cat "$work/display")"
export QT_QPA_PLATFORM=xcb
export XDG_RUNTIME_DIR=$work/run
mkdir -m 700 "$XDG_RUNTIME_DIR"
unset WAYLAND_DISPLAY

failures=()
fail_now() { # why: the soak cannot go on
    echo "FAIL: $*" >&2
    [[ -s $work/demo.err ]] && { echo "--- program stderr:" >&2; cat "$work/demo.err" >&2; }
    exit 1
}

window=
starts=0
start_demo() {
    starts=$((starts + 1))
    "$demo" 2>>"$work/demo.err" &
    demo_pid=$!
    window=$(timeout 30 xdotool search --sync --onlyvisible --name '^QorWheel Test Program$' |
        head -n1) || fail_now "the window did not appear"
    xdotool windowfocus --sync "$window"
}

# The program must still run; if it ended, that is a failure, and it starts again so that the
# soak can go on and report everything at the end.
check_alive() {
    kill -0 "$demo_pid" 2>/dev/null && return 0
    local status=0
    wait "$demo_pid" || status=$?
    failures+=("the program ended (exit status $status) after $(($(date +%s) - t0)) s")
    demo_pid=
    start_demo
    return 1
}

rss_kb() { awk '/^VmRSS:/ { print $2 }' "/proc/$demo_pid/status" 2>/dev/null || echo 0; }

declare -A done_count=()
count() { done_count[$1]=$((${done_count[$1]:-0} + 1)); }
pick() { echo $((RANDOM % $1)); }
pause() { sleep "0.$(printf '%02d' $((RANDOM % ${1:-20})))"; }

# Input to a program that has just ended fails; the next look at the program notices that.
click() { xdotool mousemove --window "$window" "$1" "$2" click 1 2>/dev/null || true; }
key() { xdotool key --delay 20 "$@" 2>/dev/null || true; }
typed() { xdotool type --delay 30 -- "$1" 2>/dev/null || true; }

# Areas of the window as stored (left top width height); Close (314,178 75x25) is not among
# them and every click lands well inside its own area.
radio1_items=(37 53 69)                 # Border Style, x 320
radio2_items=(42 64 86 108 130 152)     # Spin Style, x 170

value_edit() {
    click 330 160
    case $(pick 4) in
    0) key ctrl+a; typed "$(pick 10000000)" ;;
    1)
        # Texts that the wheel clamps or that read as 0.
        local odd=(- -5 12345678 x 007 0 9999999 +)
        key ctrl+a
        typed "${odd[$(pick 8)]}"
        ;;
    2) for _ in $(seq $((1 + $(pick 5)))); do key $([[ $(pick 2) == 0 ]] && echo Up || echo Down); done ;;
    3) key End BackSpace ;;
    esac
    count value-edit
}

delay_edit() {
    click 330 120
    key ctrl+a
    # Small delays keep the rolls going; now and then one that is refused or slow.
    case $(pick 6) in
    0) typed -1 ;;
    1) typed "$((20 + $(pick 60)))" ;;
    *) typed "$(pick 10)" ;;
    esac
    count delay-edit
}

border_style() { click 320 "${radio1_items[$(pick 3)]}"; count border-style; }
spin_style() { click 170 "${radio2_items[$(pick 6)]}"; count spin-style; }

integer_wheel() {
    click $((30 + $(pick 85))) $((46 + $(pick 15)))
    local keys=(Up Down Prior Next)
    for _ in $(seq $((1 + $(pick 6)))); do key "${keys[$(pick 4)]}"; done
    count integer-wheel
}

roller() {
    # Its upper and lower thirds turn it; its middle only focuses it.
    click 69 $((97 + $(pick 18)))
    [[ $(pick 2) == 0 ]] && key $([[ $(pick 2) == 0 ]] && echo Up || echo Down)
    count roller
}

decimal_wheel() {
    click $((30 + $(pick 85))) $((151 + $(pick 14)))
    local keys=(Up Down Prior Next)
    for _ in $(seq $((1 + $(pick 8)))); do key "${keys[$(pick 4)]}"; done
    count decimal-wheel
}

# Opens a dialog with its button, works in it a little, then confirms or cancels it.
dialog() { # x y title
    local x=$1 y=$2 title=$3 dlg
    click "$x" "$y"
    dlg=$(timeout 10 xdotool search --sync --onlyvisible --name "^$title\$" | head -n1) || {
        failures+=("the $title dialog did not open")
        return
    }
    xdotool windowfocus --sync "$dlg" 2>/dev/null || true
    for _ in $(seq $(pick 4)); do
        key $([[ $(pick 2) == 0 ]] && echo Down || echo Up)
        pause 10
    done
    if [[ $(pick 2) == 0 ]]; then
        key Return
        count "$title-confirmed"
    else
        key Escape
        count "$title-cancelled"
    fi
    for _ in $(seq 50); do
        xdotool search --onlyvisible --name "^$title\$" >/dev/null 2>&1 || break
        sleep 0.1
    done
    if xdotool search --onlyvisible --name "^$title\$" >/dev/null 2>&1; then
        failures+=("the $title dialog did not close")
        key Escape
    fi
    xdotool windowfocus --sync "$window" 2>/dev/null || true
}

start_demo
echo "soak: seed $seed, $duration s, memory every $sample_every s, display $DISPLAY"
# Warm-up: every kind of action once, both dialogs included, so that what the program loads
# on first use (the font database, the dialogs) is in before memory is measured.
value_edit; delay_edit; border_style; spin_style; integer_wheel; roller; decimal_wheel
dialog 190 190 Font
dialog 270 190 Color
echo "seconds,rss_kb" >"$memlog"
t0=$(date +%s)
next_sample=$t0
actions=0
while (($(date +%s) - t0 < duration)); do
    now=$(date +%s)
    if ((now >= next_sample)); then
        check_alive && echo "$((now - t0)),$(rss_kb)" >>"$memlog"
        next_sample=$((now + sample_every))
    fi
    case $(pick 20) in
    0 | 1 | 2) value_edit ;;
    3) delay_edit ;;
    4 | 5) border_style ;;
    6 | 7) spin_style ;;
    8 | 9 | 10) integer_wheel ;;
    11 | 12 | 13) roller ;;
    14 | 15 | 16) decimal_wheel ;;
    17) dialog 190 190 Font ;;
    18) dialog 270 190 Color ;;
    19) sleep 1; count idle ;;
    esac
    actions=$((actions + 1))
    pause 25
done
check_alive || true
echo "$(($(date +%s) - t0)),$(rss_kb)" >>"$memlog"

# The program still runs: end it as its user would not, and look at what it said.
kill "$demo_pid"
wait "$demo_pid" 2>/dev/null || true
demo_pid=

summary=$(for k in "${!done_count[@]}"; do echo "$k=${done_count[$k]}"; done | sort | tr '\n' ' ')
echo "soak: $actions actions: $summary"
echo "soak: program started $starts time(s)"

# Memory after the warm-up (the first fifth, at most a minute), in thirds.
read -r first last peak samples < <(awk -F, -v warm=$((duration / 5 < 60 ? duration / 5 : 60)) '
    NR > 1 && $1 >= warm && $2 > 0 { t[n] = $1; m[n++] = $2; if ($2 > peak) peak = $2 }
    END {
        k = int(n / 3); if (k < 1) { print 0, 0, peak, n; exit }
        for (i = 0; i < k; i++) { a += m[i]; b += m[n - 1 - i] }
        printf "%d %d %d %d\n", a / k, b / k, peak, n
    }' "$memlog")
echo "soak: resident memory after warm-up: first third ${first} kB, last third ${last} kB," \
    "peak ${peak} kB, ${samples} samples"
if ((first == 0)); then
    failures+=("too few memory samples after the warm-up")
elif ((last * 100 > first * 105 || last * 100 < first * 95)); then
    failures+=("memory is not flat: ${first} kB, then ${last} kB")
fi
if [[ -s $work/demo.err ]]; then
    failures+=("the program wrote to stderr: $(head -c 2000 "$work/demo.err")")
fi

if ((${#failures[@]})); then
    printf 'FAIL: %s\n' "${failures[@]}" >&2
    exit 1
fi
echo "PASS: $duration s of random use, no crash, nothing on stderr, memory flat"
