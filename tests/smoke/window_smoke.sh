#!/bin/bash
# Uses the built window as a user would, on a virtual X display with a real window manager:
# its place and icon, the file dialog cancelled and then answered by a typed path, a flat box
# ticked with one click, a drawing saved and compared with qsplot-render's, the boxes centred,
# and the window closed through the window manager, which must end the program with status 0.
#
# usage: window_smoke.sh QSPLOT QSPLOT_RENDER EXAMPLES_FOLDER
set -u

qsplot=$(realpath "$1")
render=$(realpath "$2")
examples=$3

work=$(mktemp -d)
pids=()
cleanup() {
    local pid
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
    for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null; done
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "window smoke test: $*" >&2
    [ -s "$work/qsplot.log" ] && sed 's/^/  qsplot: /' "$work/qsplot.log" >&2
    exit 1
}

# Runs the command until it succeeds, for at most $1 tenths of a second.
poll() {
    local tries=$1
    shift
    while ! "$@" 2>/dev/null; do
        tries=$((tries - 1))
        [ "$tries" -gt 0 ] || return 1
        sleep 0.1
    done
}

# The visible top-level window titled exactly $1.
window_titled() { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1; }
shown() { [ -n "$(window_titled "$1")" ]; }
gone() { [ -z "$(window_titled "$1")" ]; }

# "X Y WIDTH HEIGHT" of the window with its frame, as the window manager placed it.
outer_geometry() {
    local id=$1 x y width height
    read -r x y width height < <(xwininfo -id "$id" | awk '
        /Absolute upper-left X/ {x = $NF} /Absolute upper-left Y/ {y = $NF}
        /^ *Width/ {w = $NF} /^ *Height/ {h = $NF} END {print x, y, w, h}')
    local left right top bottom
    IFS=', ' read -r left right top bottom < <(xprop -id "$id" _NET_FRAME_EXTENTS | sed 's/.*= //')
    echo "$((x - left)) $((y - top)) $((width + left + right)) $((height + top + bottom))"
}

placed_at() { [ "$(outer_geometry "$1")" = "$2" ]; }

# The box's frame centred on the desktop's work area, to a pixel.
centred_on_work_area() {
    local x y width height area_x area_y area_width area_height
    read -r x y width height < <(outer_geometry "$1")
    IFS=', ' read -r area_x area_y area_width area_height _ < <(xprop -root _NET_WORKAREA | sed 's/.*= //')
    local dx=$((2 * x + width - 2 * area_x - area_width)) dy=$((2 * y + height - 2 * area_y - area_height))
    [ "${dx#-}" -le 2 ] && [ "${dy#-}" -le 2 ]
}

click() {  # a point of the main window's client area
    xdotool mousemove --window "$main" "$1" "$2" click 1
}

# Waits for the box titled "qsplot", checks its place and answers it with Return.
answer_box() {
    poll 100 shown qsplot || fail "no box titled qsplot after $1"
    local box
    box=$(window_titled qsplot)
    poll 50 centred_on_work_area "$box" || fail "the box after $1 stands at $(outer_geometry "$box"), not centred"
    xdotool windowactivate --sync "$box" key Return
    poll 50 gone qsplot || fail "the box after $1 did not close on Return"
}

filters="$work/filters 2fs"
mkdir -p "$filters"
cp "$examples"/*.efc "$filters/"

Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
pids+=($!)
poll 100 test -s "$work/display" || fail "Xvfb did not start"
export DISPLAY=":$(cat "$work/display")"

HOME=$work icewm >"$work/icewm.log" 2>&1 &
pids+=($!)
poll 100 eval 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"' || fail "the window manager did not start"

QT_QPA_PLATFORM=xcb env -C "$filters" "$qsplot" >"$work/qsplot.log" 2>&1 &
qsplot_pid=$!
pids+=("$qsplot_pid")
poll 150 eval '[ -n "$(xdotool search --onlyvisible --pid '"$qsplot_pid"' --name Quellspan)" ]' ||
    fail "the window did not appear"
main=$(xdotool search --onlyvisible --pid "$qsplot_pid" --name Quellspan | head -n 1)

poll 50 placed_at "$main" "73 49 946 684" || fail "the window stands at $(outer_geometry "$main"), not 73 49 946 684"
xprop -id "$main" _NET_WM_ICON | grep -q "Icon (" || fail "the window has no icon"

# The first dialog, cancelled; then a drawing with no file.
click 195 56
poll 100 shown Open || fail "set1stStageFile opened no dialog"
xdotool windowactivate --sync "$(window_titled Open)" key Escape
poll 50 gone Open || fail "Escape did not close the file dialog"
click 877 36
answer_box "a drawing with no file"

# The file named by typing its path; the dialog's name completer is up when Enter closes it.
click 195 56
poll 100 shown Open || fail "set1stStageFile opened no dialog the second time"
xdotool windowactivate --sync "$(window_titled Open)" type --delay 20 "$filters/hb64_2"
sleep 0.5
xdotool type --delay 20 "fs.efc"
sleep 0.3
xdotool key Return
poll 50 gone Open || fail "Enter did not close the file dialog"
click 768 56   # flat, with a single click
click 877 36   # draw
click 877 140  # saveBmpFile
poll 100 test -s "$filters/qsPlot.bmp" || fail "saveBmpFile wrote no qsPlot.bmp"

"$render" -f 1 -o "$work/flat.bmp" "$filters/hb64_2fs.efc" || fail "qsplot-render failed"
"$render" -o "$work/filter.bmp" "$filters/hb64_2fs.efc" || fail "qsplot-render failed"
cmp -s "$work/flat.bmp" "$work/filter.bmp" && fail "a flat stage draws as the filter itself; the comparison would prove nothing"
poll 50 cmp -s "$filters/qsPlot.bmp" "$work/flat.bmp" ||
    fail "the saved picture is not the flat stage's drawing (was the click on flat lost?)"

# The notice of a mode change with a path set.
click 22 62
answer_box "the change to decimation"
click 877 36
answer_box "a drawing after the paths were emptied"

wmctrl -i -c "$main" || fail "wmctrl could not close the window"
for _ in $(seq 100); do
    kill -0 "$qsplot_pid" 2>/dev/null || break
    sleep 0.1
done
kill -0 "$qsplot_pid" 2>/dev/null && fail "the program runs on after its window was closed"
wait "$qsplot_pid"
status=$?
[ "$status" -eq 0 ] || fail "the program ended with status $status after its window was closed"
echo "window smoke test passed"
