#!/bin/bash
# Runs the example of the README's "Your own filters" as a user would, in a scratch folder with
# the built qsplot-efc and qsplot-render on PATH, where python3 has numpy and scipy (exit 77,
# a skip, where it has not), then checks what qsplot draws of the filter against the amplitude
# response numpy computes of the same taps.
#
# usage: readme_example.sh README QSPLOT_EFC QSPLOT_RENDER
set -eu
readme=$1
efc=$(realpath "$2")
render=$(realpath "$3")
fail() { echo "README example: $*" >&2; exit 1; }

/usr/bin/python3 -c 'import numpy, scipy.signal' 2> /dev/null || { echo "python3 with numpy and scipy is missing: skipped"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The indented block of the section, as it stands in the README.
awk '/^## / { if (inside) exit; inside = ($0 == "## Your own filters"); next }
     inside && /^    / { print substr($0, 5); block = 1; next }
     inside && block && /^$/ { print; next }
     inside && block { exit }' "$readme" > "$work/example.sh"
grep -q qsplot-efc "$work/example.sh" || fail "no example in the section \"Your own filters\" of $readme"

mkdir "$work/bin"
ln -s "$efc" "$work/bin/qsplot-efc"
ln -s "$render" "$work/bin/qsplot-render"
(cd "$work" && PATH="$work/bin:/usr/bin:/bin" LC_ALL=C.UTF-8 bash -eu example.sh) || fail "the example failed"
for file in lowpass.npy lowpass.efc lowpass.png; do
    [ -s "$work/$file" ] || fail "the example wrote no $file"
done

# Every sample of the drawing against numpy's amplitude of the taps the example designed.
"$render" -m 2 --data "$work/levels.txt" "$work/lowpass.efc"
/usr/bin/python3 - "$work/lowpass.npy" "$work/levels.txt" <<'PYTHON'
import sys
import numpy

taps = numpy.load(sys.argv[1])
levels = numpy.loadtxt(sys.argv[2], skiprows=1)
frequency, level, floored = levels[:, 1], levels[:, 2], levels[:, 5]
# The one stage is clocked at 2 fs: f fs is the angle pi f per tap.
n = numpy.arange(len(taps)) - (len(taps) - 1) / 2
amplitude = numpy.abs(numpy.cos(numpy.outer(numpy.pi * frequency, n)) @ taps)
expected = 20 * numpy.log10(numpy.maximum(amplitude, 1e-10))
above = expected > -160  # where double precision is far finer than the comparison
worst = numpy.max(numpy.abs(level[above] - expected[above]))
clear = numpy.abs(numpy.log10(numpy.maximum(amplitude, 1e-300)) + 10) > 1e-3  # not at the floor's edge
if worst > 1e-6 or not numpy.array_equal((floored == 1)[clear], (amplitude < 1e-10)[clear]):
    sys.exit(f"the drawn levels differ from numpy's by up to {worst} dB")
stop = level[(frequency >= 0.6) & (frequency <= 1.4)].max()
if stop > -80:
    sys.exit(f"the stop band reaches {stop} dB")
print(f"README example: {len(level)} levels within {worst:.1e} dB of numpy's, stop band at most {stop:.1f} dB")
PYTHON
