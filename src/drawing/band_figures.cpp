#include "drawing/band_figures.h"

#include "drawing/parallel_tasks.h"

#include <algorithm>
#include <stdexcept>

namespace qsplot {

namespace {

// Lobes whose grid level lies within this of their band's grid extreme are refined: a lobe
// narrower than a few samples can hide a top this much higher between them.
constexpr long double RefinedWithinDb = 3;
constexpr std::array<long double, 2> EdgeDepthsDb = {3, 6};
// A band's end this close to its outermost sample (in samples, 2.5e-8 fs) is that sample.
constexpr long double EndOnSample = 1e-4L;

long double FrequencyOf(long double position) { return position / SamplesPerFs; }

// A band [fromFs, toFs] and the samples first..last of the drawing that count in it.
struct Band {
    std::span<const SampleLevel> levels;  // every sample of the drawing
    long double fromFs;
    long double toFs;
    std::size_t first;
    std::size_t last;

    LevelPoint Sample(std::size_t k) const
    {
        return {static_cast<long double>(k), levels[k].levelDb, levels[k].floored};
    }
    Figure FigureOf(const LevelPoint& point) const
    {
        return {std::clamp(FrequencyOf(point.position), fromFs, toFs), point.levelDb, point.floored};
    }
};

// Both ends included; every band holds at least the sample at its centre, or at 0 fs.
Band SamplesIn(std::span<const SampleLevel> levels, long double fromFs, long double toFs)
{
    std::size_t first = 0;
    while (FrequencyOf(static_cast<long double>(first)) < fromFs) ++first;
    std::size_t last = first;
    while (last + 1 < levels.size() && FrequencyOf(static_cast<long double>(last + 1)) <= toFs) ++last;
    return {levels, fromFs, toFs, first, last};
}

// The points a lobe's top is sought between: the neighbouring samples of sample k, or the
// band's end where k is its outermost sample.
std::vector<LevelPoint> KnownAround(const Band& band, std::size_t k, const LevelAtPosition& levelAt)
{
    const auto position = static_cast<long double>(k);
    const long double start = band.fromFs * SamplesPerFs;
    const long double end = band.toFs * SamplesPerFs;
    std::vector<LevelPoint> known;
    if (k > band.first) {
        known.push_back(band.Sample(k - 1));
    } else if (start < position - EndOnSample) {
        known.push_back(EvaluatedAt(start, levelAt));
    }
    known.push_back(band.Sample(k));
    if (k < band.last) {
        known.push_back(band.Sample(k + 1));
    } else if (end > position + EndOnSample) {
        known.push_back(EvaluatedAt(end, levelAt));
    }
    return known;
}

RefinedExtreme ExtremeOf(const Band& band, Extreme extreme, const LevelAtPosition& levelAt)
{
    const auto score = [&](std::size_t k) { return ScoreOf(band.levels[k].levelDb, extreme); };
    std::size_t gridBest = band.first;
    for (std::size_t k = band.first + 1; k <= band.last; ++k) {
        if (score(k) > score(gridBest)) gridBest = k;
    }
    const auto isLocalExtreme = [&](std::size_t k) {
        return (k == band.first || score(k) >= score(k - 1)) && (k == band.last || score(k) >= score(k + 1));
    };
    LevelPoint best = band.Sample(gridBest);
    for (std::size_t k = band.first; k <= band.last; ++k) {
        if (band.levels[k].floored || score(k) < score(gridBest) - RefinedWithinDb || !isLocalExtreme(k)) continue;
        const LevelPoint found = RefineExtreme(KnownAround(band, k, levelAt), extreme, levelAt);
        if (ScoreOf(found.levelDb, extreme) > ScoreOf(best.levelDb, extreme)) best = found;
    }
    return {band.FigureOf(band.Sample(gridBest)), band.FigureOf(best)};
}

EdgeFigure EdgeOf(std::span<const SampleLevel> levels, long double depthDb, const LevelAtPosition& levelAt)
{
    const std::size_t last = levels.size() - 1;
    const Band whole{levels, 0, FrequencyOf(static_cast<long double>(last)), 0, last};
    const long double targetDb = levels.front().levelDb - depthDb;
    EdgeFigure edge{depthDb, std::nullopt, std::nullopt};
    const auto crossing = std::ranges::find_if(levels, [&](const SampleLevel& level) { return level.levelDb <= targetDb; });
    if (crossing == levels.end()) return edge;
    const auto k = static_cast<std::size_t>(crossing - levels.begin());  // never 0: the depth is positive
    edge.grid = whole.FigureOf(whole.Sample(k));
    edge.refined = whole.FigureOf(RefineCrossing(whole.Sample(k - 1), whole.Sample(k), targetDb, levelAt));
    return edge;
}

}  // namespace

const ImageBandFigures& BandFigures::WorstBand() const
{
    return *std::ranges::max_element(bands, {}, [](const ImageBandFigures& band) { return band.worst.refined.levelDb; });
}

BandFigures MeasureBands(std::span<const SampleLevel> levels, long double passEdgeFs, const LevelAtPosition& levelAt,
                         int threads)
{
    const auto samplesPerFs = static_cast<std::size_t>(SamplesPerFs);
    if (levels.size() < 2 * samplesPerFs + 1 || (levels.size() - 1) % samplesPerFs != 0) {
        throw std::invalid_argument("the levels of every sample of a drawing are needed");
    }
    if (!(passEdgeFs > SmallestPassEdgeFs && passEdgeFs < LargestPassEdgeFs)) {
        throw std::invalid_argument("the pass-band edge lies between 0 and 0.5 fs");
    }
    BandFigures figures;
    figures.spanFs = static_cast<int>((levels.size() - 1) / samplesPerFs);
    figures.referenceDb = levels.front().levelDb;
    figures.passBand.edgeFs = passEdgeFs;
    figures.bands.resize(static_cast<std::size_t>(figures.spanFs - 1));

    // Every figure on its own: the bands take from a few evaluations to thousands each.
    const Band passBand = SamplesIn(levels, 0, passEdgeFs);
    std::vector<std::function<void()>> tasks = {
        [&] { figures.passBand.largest = ExtremeOf(passBand, Extreme::Largest, levelAt); },
        [&] { figures.passBand.smallest = ExtremeOf(passBand, Extreme::Smallest, levelAt); },
    };
    for (std::size_t i = 0; i < figures.bands.size(); ++i) {
        tasks.emplace_back([&, i] {
            const int m = static_cast<int>(i) + 1;
            const Band band = SamplesIn(levels, m - passEdgeFs, m + passEdgeFs);
            figures.bands[i] = {m, band.fromFs, band.toFs, ExtremeOf(band, Extreme::Largest, levelAt)};
        });
    }
    for (std::size_t i = 0; i < EdgeDepthsDb.size(); ++i) {
        tasks.emplace_back([&, i] { figures.edges[i] = EdgeOf(levels, EdgeDepthsDb[i], levelAt); });
    }
    RunTasks(tasks, threads);
    return figures;
}

}  // namespace qsplot
