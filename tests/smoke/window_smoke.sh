#!/bin/bash
# Uses the built window as a user would, on a virtual X display with a real window manager: its
# place and client area (also at twice the scale), its icon, the keyboard from the moment it
# opens, the file dialog cancelled and then answered by a typed path, a flat box ticked with one
# click, a drawing saved and compared with qsplot-render's, the boxes centred, long drawings
# during which the window answers the window manager's ping and takes a close request, which
# must end the program with status 0 once the curve is complete; nothing may be left in the
# user's configuration or cache folders.
#
# Then files given to it: four on its command line, one through the desktop entry's Exec line
# as a file manager expands it, five (refused), a file dropped on stage 1's row (and a web
# address, refused), and the chart copied with Ctrl+C, read back from the clipboard.
#
# usage: window_smoke.sh QSPLOT QSPLOT_RENDER X_PROBE EXAMPLES_FOLDER TAPS DESKTOP_ENTRY
#   TAPS: the taps of each stage of the long drawings
set -u

qsplot=$(realpath "$1")
render=$(realpath "$2")
x_probe=$(realpath "$3")
examples=$4
taps=$5
desktop_entry=$6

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
    echo "window smoke test (${LANG:-no LANG}): $*" >&2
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
main_window_of() { xdotool search --onlyvisible --pid "$1" --name Quellspan 2>/dev/null | head -n 1; }

# "X Y WIDTH HEIGHT" of the window with its frame, as the window manager placed it.
outer_geometry() {
    local id=$1 x y width height
    read -r x y width height < <(client_geometry "$id")
    local left right top bottom
    IFS=', ' read -r left right top bottom < <(xprop -id "$id" _NET_FRAME_EXTENTS | sed 's/.*= //')
    echo "$((x - left)) $((y - top)) $((width + left + right)) $((height + top + bottom))"
}

# "X Y WIDTH HEIGHT" of the client area alone.
client_geometry() {
    xwininfo -id "$1" | awk '/Absolute upper-left X/ {x = $NF} /Absolute upper-left Y/ {y = $NF}
        /^ *Width/ {w = $NF} /^ *Height/ {h = $NF} END {print x, y, w, h}'
}

framed() { xprop -id "$1" _NET_FRAME_EXTENTS | grep -q "= "; }

# The designed client area, its frame's top-left corner where it was designed to stand.
placed_as_designed() {
    local x y width height
    read -r x y width height < <(client_geometry "$1")
    [ "$width $height" = "938 657" ] && [ "$(outer_geometry "$1" | cut -d' ' -f1,2)" = "73 49" ]
}

# The desktop's work area: "X Y WIDTH HEIGHT".
work_area() { xprop -root _NET_WORKAREA | sed 's/.*= //; s/,//g' | cut -d' ' -f1-4; }

inside_work_area() {
    local x y width height area_x area_y area_width area_height
    read -r x y width height < <(outer_geometry "$1")
    read -r area_x area_y area_width area_height < <(work_area)
    [ "$x" -ge "$area_x" ] && [ "$y" -ge "$area_y" ] &&
        [ $((x + width)) -le $((area_x + area_width)) ] && [ $((y + height)) -le $((area_y + area_height)) ]
}

# The box's frame centred on the desktop's work area, to a pixel.
centred_on_work_area() {
    local x y width height area_x area_y area_width area_height
    read -r x y width height < <(outer_geometry "$1")
    read -r area_x area_y area_width area_height < <(work_area)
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

# Chooses the file $2 for stage $1 by typing its path into the dialog.
choose_file() {
    click 195 $((56 + 32 * ($1 - 1)))
    poll 100 shown Open || fail "set stage $1's file opened no dialog"
    xdotool windowactivate --sync "$(window_titled Open)" type --delay 10 "$2"
    xdotool key Return
    poll 50 gone Open || fail "Enter did not close stage $1's file dialog"
}

# Pings the main window while the drawing $1 runs, with a click on saveBmpFile queued behind it:
# no picture saved before the ping means the drawing had not ended; none saved when the
# answer comes means the window answered while the drawing still ran.
ping_during_drawing() {
    [ -e "$filters/qsPlot.bmp" ] && fail "$1 was over before the ping; too short to show anything"
    "$x_probe" ping "$main" 60 || fail "the window did not answer the ping during $1"
    [ -e "$filters/qsPlot.bmp" ] && fail "the window answered the ping only once $1 was over"
}

# Starts the window in the filters' folder through the command $2..., waits until it is shown and
# framed, and sets started_pid and started_window.
start_window() {
    local what=$1
    shift
    start_in "$filters" "$what" "$@" "$qsplot"
}

# Starts the command $3... in the folder $1 and waits for its window as start_window does.
start_in() {
    local folder=$1 what=$2
    shift 2
    (cd "$folder" && exec env QT_QPA_PLATFORM=xcb "$@") >"$work/qsplot.log" 2>&1 &
    started_pid=$!
    pids+=("$started_pid")
    poll 150 eval '[ -n "$(main_window_of '"$started_pid"')" ]' || fail "the window ($what) did not appear"
    started_window=$(main_window_of "$started_pid")
    poll 100 framed "$started_window" || fail "the window ($what) got no frame"
}

# Ends the program by closing its window through the window manager; it must exit with 0.
close_and_expect_success() {
    wmctrl -i -c "$2" || fail "wmctrl could not close the window"
    poll 600 eval "! kill -0 $1" || fail "the program runs on after its window was closed ($3)"
    wait "$1"
    local status=$?
    [ "$status" -eq 0 ] || fail "the program ended with status $status after its window was closed ($3)"
}

filters="$work/filters 2fs"
mkdir -p "$filters"
cp "$examples"/*.efc "$filters/"
# Four stages of random taps, the last of each below the range of the float64 estimates
# (2^-600), so that every sample is evaluated in 80 bits: a drawing that takes seconds on one core.
for stage in 1 2 3 4; do
    LC_ALL=C awk -v seed="$stage" -v taps="$taps" 'BEGIN {
        srand(seed); print "random stage"; print "order: " 2 * (taps - 1); print "phase: zero"; print "-";
        print "coefficients: " taps; print ""; print "--------";
        for (n = 0; n < taps - 1; ++n) printf "%.20e\n", (2 * rand() - 1) / (n + 1);
        print "1e-200" }' > "$filters/big$stage.efc"
done

# The user's own folders, empty, which the window must leave so.
export XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/cache"
mkdir -p "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME"

Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
pids+=($!)
poll 100 test -s "$work/display" || fail "Xvfb did not start"
export DISPLAY=":$(cat "$work/display")"

HOME=$work icewm >"$work/icewm.log" 2>&1 &
pids+=($!)
poll 100 eval 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"' || fail "the window manager did not start"

# At twice the scale the window is larger than the screen: it is shrunk to the work area. Its
# chart is the same pixels, labels included, as qsplot-render's unscaled one.
start_in "$filters" "at twice the scale" env QT_SCALE_FACTOR=2 "$qsplot" "$filters/hb64_2fs.efc"
scaled_pid=$started_pid
scaled=$started_window
poll 50 inside_work_area "$scaled" ||
    fail "at twice the scale the window stands at $(outer_geometry "$scaled"), not inside the work area $(work_area)"
"$render" -o "$work/unscaled.bmp" "$filters/hb64_2fs.efc" || fail "qsplot-render failed"
copied_as() { xdotool windowactivate --sync "$1" key ctrl+c && xclip -selection clipboard -t image/bmp -o | cmp -s - "$2"; }
poll 100 copied_as "$scaled" "$work/unscaled.bmp" ||
    fail "at twice the scale the window's chart is not qsplot-render's picture of the same file"
close_and_expect_success "$scaled_pid" "$scaled" "at twice the scale"

# The window pinned to one core, so that a large drawing takes seconds.
start_window "pinned to one core" taskset -c 0
qsplot_pid=$started_pid
main=$started_window
poll 50 placed_as_designed "$main" ||
    fail "the window's client area is $(client_geometry "$main") in a frame at $(outer_geometry "$main"), not 938 x 657 with the frame at 73 49"
xprop -id "$main" _NET_WM_ICON | grep -q "Icon (" || fail "the window has no icon"

# The keyboard from the window as it opens: four Tabs reach the rate change, Up selects x4 and
# so enables stage 2, whose button then opens the dialog.
poll 50 eval '[ "$(xdotool getactivewindow)" = "$main" ]' || fail "the window is not active after it opened"
xdotool key Tab Tab Tab Tab Up
click 195 88
poll 100 shown Open || fail "Tab x 4 and Up from the start did not enable stage 2 (x4)"
xdotool windowactivate --sync "$(window_titled Open)" key Escape
poll 50 gone Open || fail "Escape did not close the file dialog"
click 22 165  # x2 again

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

# A long drawing: the window answers the ping while it runs. The click on saveBmpFile, made
# before the ping, waits for the curve, so a picture not yet saved when the answer comes shows
# that the drawing was still under way; saved afterwards, it is the whole curve.
click 22 44    # interpolation, with no path to empty
click 22 115   # x16
for stage in 1 2 3 4; do choose_file "$stage" "$filters/big$stage.efc"; done
"$render" -m 16 -f 1 -o "$work/big.bmp" "$filters"/big{1,2,3,4}.efc || fail "qsplot-render failed on the large stages"
rm "$filters/qsPlot.bmp"
click 877 36   # draw
click 877 140  # saveBmpFile, taken once the curve is complete
ping_during_drawing "the long drawing"
poll 1200 test -s "$filters/qsPlot.bmp" || fail "the click on saveBmpFile during the drawing was lost"
poll 50 cmp -s "$filters/qsPlot.bmp" "$work/big.bmp" || fail "the long drawing is not qsplot-render's"

# Closed during a long drawing: the window closes once the curve is complete.
rm "$filters/qsPlot.bmp"
click 877 36
click 877 140
ping_during_drawing "the second long drawing"
close_and_expect_success "$qsplot_pid" "$main" "during a long drawing"

# Four stage files on the command line, given from another folder: drawn at the start as
# "draw" draws them, and saved into their folder.
examples4=("$filters/hb64_2fs.efc" "$filters/hb20_4fs.efc" "$filters/hb12_8fs.efc" "$filters/hb10_16fs.efc")
"$render" -o "$work/examples4.bmp" "${examples4[@]}" || fail "qsplot-render failed on the examples"
rm -f "$filters/qsPlot.bmp"
start_in "$work" "with four files" "$qsplot" "${examples4[@]}"
qsplot_pid=$started_pid
main=$started_window
click 877 140  # saveBmpFile
poll 100 test -s "$filters/qsPlot.bmp" || fail "the picture of the four files given was not saved into their folder"
[ -e "$work/qsPlot.bmp" ] && fail "the picture was saved into the folder qsplot was started in"
poll 50 cmp -s "$filters/qsPlot.bmp" "$work/examples4.bmp" || fail "the picture of the four files given is not qsplot-render's"

# Ctrl+C: the clipboard holds the picture as PNG, and as the very bitmap saveBmpFile wrote.
xdotool windowactivate --sync "$main" key ctrl+c
poll 50 eval 'xclip -selection clipboard -t TARGETS -o | grep -qx image/png' || fail "Ctrl+C put no image/png on the clipboard"
xclip -selection clipboard -t image/png -o >"$work/clip.png" || fail "xclip read no image/png"
convert "$work/clip.png" rgb:"$work/clip.rgb" && convert "$filters/qsPlot.bmp" rgb:"$work/saved.rgb" ||
    fail "the copied or the saved picture does not decode"
cmp -s "$work/clip.rgb" "$work/saved.rgb" || fail "the copied PNG's pixels are not the saved picture's"
xclip -selection clipboard -t image/bmp -o | cmp -s - "$filters/qsPlot.bmp" ||
    fail "the copied bitmap is not the bytes saveBmpFile wrote"

# A file dropped on stage 1's path box is stage 1's; a web address is refused.
"$x_probe" drop "$main" 500 58 "https://example.com/hb20_4fs.efc"
[ $? -eq 3 ] || fail "a web address dropped on the window was not refused"
"$x_probe" drop "$main" 500 58 "file://$(sed 's/ /%20/g' <<<"$filters")/hb20_4fs.efc" || fail "the file dropped on stage 1's row was not taken"
dropped=("$filters/hb20_4fs.efc" "${examples4[@]:1}")
"$render" -o "$work/dropped.bmp" "${dropped[@]}" || fail "qsplot-render failed on the dropped file"
rm "$filters/qsPlot.bmp"
click 877 36   # draw
click 877 140  # saveBmpFile
poll 100 test -s "$filters/qsPlot.bmp" || fail "the drawing after the drop was not saved"
poll 50 cmp -s "$filters/qsPlot.bmp" "$work/dropped.bmp" || fail "the file dropped on stage 1's row is not stage 1's"
close_and_expect_success "$qsplot_pid" "$main" "with four files"

# The desktop entry's Exec line, expanded as a file manager expands it for one file.
read -ra exec_words < <(sed -n 's/^Exec=//p' "$desktop_entry")
command_line=()
for word in "${exec_words[@]}"; do
    case "$word" in
    %F | %f) command_line+=("$filters/hb64_2fs.efc") ;;
    *) command_line+=("$word") ;;
    esac
done
export PATH="$(dirname "$qsplot"):$PATH"
[ "$(command -v "${command_line[0]}")" = "$qsplot" ] || fail "the desktop entry's Exec does not start the built qsplot"
"$render" -o "$work/one.bmp" "$filters/hb64_2fs.efc" || fail "qsplot-render failed on one file"
rm "$filters/qsPlot.bmp"
start_in "$work" "from the desktop entry" "${command_line[@]}"
qsplot_pid=$started_pid
main=$started_window
click 877 140
poll 100 test -s "$filters/qsPlot.bmp" || fail "the picture of the file opened through the desktop entry was not saved"
poll 50 cmp -s "$filters/qsPlot.bmp" "$work/one.bmp" || fail "the file opened through the desktop entry was not drawn"
close_and_expect_success "$qsplot_pid" "$main" "from the desktop entry"

# Five files: one box, then an empty window (its drawing finds no file for stage 1).
start_in "$work" "with five files" "$qsplot" "${examples4[@]}" "$filters/hb64_2fs.efc"
qsplot_pid=$started_pid
main=$started_window
answer_box "five files given"
click 877 36
answer_box "a drawing after five files were refused"
close_and_expect_success "$qsplot_pid" "$main" "with five files"

left=$(find "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME" -mindepth 1)
[ -z "$left" ] || fail "the window left files in the user's folders: $left"
echo "window smoke test passed (${LANG:-no LANG})"
