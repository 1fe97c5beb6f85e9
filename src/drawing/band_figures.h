#pragma once

#include "drawing/cascade_response.h"
#include "drawing/level_search.h"

#include <array>
#include <optional>
#include <span>
#include <vector>

namespace qsplot {

// A level read off the response, and where.
struct Figure {
    long double frequencyFs = 0;
    long double levelDb = 0;
    bool floored = false;  // at the -200 dB floor: the magnitude there is 1e-10 or less
};

// An extreme of a band: of the drawing's own samples, and sought between them too.
struct RefinedExtreme {
    Figure grid;     // the extreme of the samples in the band; of equal ones, the lowest frequency
    Figure refined;  // never worse than `grid`: never below it for a largest level, never above for a smallest
    // Whether a level beyond the grid's was found between its samples.
    bool IsRefined() const { return refined.levelDb != grid.levelDb; }
};

// The pass band [0, FP] fs.
struct PassBandFigures {
    long double edgeFs = 0;  // FP
    RefinedExtreme largest;
    RefinedExtreme smallest;
    long double RippleDb() const { return largest.refined.levelDb - smallest.refined.levelDb; }
    long double GridRippleDb() const { return largest.grid.levelDb - smallest.grid.levelDb; }
};

// The band [m - FP, m + FP] fs, which images onto the pass band in interpolation and aliases
// onto it in decimation.
struct ImageBandFigures {
    int centreFs = 0;  // m: 1 .. span - 1
    long double fromFs = 0;
    long double toFs = 0;
    RefinedExtreme worst;  // its largest level
};

// The first frequency where the level is `depthDb` or more below its level at 0 fs.
struct EdgeFigure {
    long double depthDb = 0;
    std::optional<Figure> grid;     // the first such sample; none when no sample is so low
    std::optional<Figure> refined;  // between that sample and the one before, to EdgeToleranceFs
};

// The figures that decide a multirate design, from one drawing.
struct BandFigures {
    int spanFs = 0;
    long double referenceDb = 0;  // the level at 0 fs
    PassBandFigures passBand;
    std::vector<ImageBandFigures> bands;  // m = 1 .. span - 1, in order
    std::array<EdgeFigure, 2> edges;      // 3 dB and 6 dB below the level at 0 fs

    // Of the image bands, the one whose (refined) worst level is largest; the first of equals.
    const ImageBandFigures& WorstBand() const;
};

// The pass-band edge FP lies strictly between these, in fs: from 0.5 fs on, the bands around
// neighbouring multiples of fs would overlap.
inline constexpr long double SmallestPassEdgeFs = 0;
inline constexpr long double LargestPassEdgeFs = 0.5L;

// The figures of a drawing whose samples k = 0..N (N = 4000 x span, span >= 2) have `levels`,
// for the pass-band edge `passEdgeFs` (0 < FP < 0.5). A sample counts in a band when its
// frequency k / 4000 fs lies in it, both ends included. Every local extreme of the samples
// within 3 dB of its band's extreme (the largest level of an image band, the largest and the
// smallest of the pass band) that the floor did not raise is refined between its neighbouring
// samples (or the band's ends) by `levelAt`, which must give the samples' own levels at whole
// positions and answer from several threads at once; edges are refined between the sample that
// crosses and the one before. The figures are refined on up to `threads` threads, and are the
// same for every count.
BandFigures MeasureBands(std::span<const SampleLevel> levels, long double passEdgeFs, const LevelAtPosition& levelAt,
                         int threads);

}  // namespace qsplot
