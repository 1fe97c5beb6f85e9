/*
 * Carries out one drawing from the request to the finished trace. Draw checks the paths, reads the
 * filters, lays out the chart and then pulls the trace through a chain of point sources: the
 * response, optionally the row decision over it, the threads, and the pacing calls outermost. Each
 * source points at the one before, so all of them live until the trace is done. RunDrawCommand
 * wraps this to turn a lack of memory into a PlatformError.
 */
#include "drawing/draw_command.h"

#include "chart/chart_layout.h"
#include "core/platform_error.h"
#include "chart/response_trace.h"
#include "drawing/cascade_response.h"
#include "drawing/decided_cascade_response.h"
#include "drawing/efc_extension.h"
#include "drawing/efc_reader.h"
#include "drawing/parallel_trace_points.h"
#include "drawing/stage_file.h"

#include <algorithm>
#include <new>
#include <optional>
#include <span>
#include <vector>

namespace qsplot {

namespace {

constexpr std::string_view MissingPathMessage = "指定されていないファイルがあります。";
constexpr std::string_view NotEfcMessage = "係数ファイルはすべてｅｆｃフォーマットのファイルとして下さい。";

// Opens the files in stage order; a failure closes those opened before it.
std::vector<StageFile> OpenStageFiles(std::span<const std::string> paths)
{
    std::vector<StageFile> files;
    files.reserve(paths.size());
    for (const auto& path : paths) files.emplace_back(path);
    return files;
}

// The points of a trace as `points` gives them, with a call of `between`, when set, before every
// block of them; the trace stays what it would be without.
class PacedTracePoints final : public TracePoints {
public:
    PacedTracePoints(const TracePoints& points, const std::function<void()>& between)
        : points_(&points), between_(&between) {}

    std::int32_t LastSampleIndex() const override { return points_->LastSampleIndex(); }
    TracePoint StartPoint() const override { return points_->StartPoint(); }
    TracePoint PointAt(std::int32_t k) const override
    {
        // With blocks of 64 the call comes before samples 0, 64, 128 and so on. An empty function
        // is tested for first, since calling one would throw.
        if (k % SamplesBetweenCalls == 0 && *between_) (*between_)();
        return points_->PointAt(k);
    }

private:
    // A block of four stages of 2001 taps takes some 6 ms on one core.
    static constexpr std::int32_t SamplesBetweenCalls = 64;

    const TracePoints* points_;
    const std::function<void()>* between_;
};

std::vector<LineReader> LineReadersOf(std::vector<StageFile>& files)
{
    std::vector<LineReader> readers;
    readers.reserve(files.size());
    for (auto& file : files) readers.emplace_back(file);
    return readers;
}

DrawOutcome Draw(const DrawRequest& request, ChartPicture& picture, MessageDisplay& messages,
                 const DrawSettings& settings)
{
    // Clearing comes before the checks, so a refused drawing still leaves the chart cleared when
    // the request asked for it.
    if (request.clearBeforeDraw) ClearChartRaster(picture);

    const MultipleProfile profile = ProfileOf(request.multiple);
    const auto stages = static_cast<std::size_t>(profile.stagesInUse);
    // Only the paths of the stages in use are checked and opened; whatever the request holds for
    // later stages has no effect.
    const auto paths = std::span(request.stagePaths).first(stages);
    // Empty paths are looked for first: they have no extension either, and would otherwise get the
    // message about the format.
    if (std::ranges::any_of(paths, [](const auto& path) { return path.empty(); })) {
        messages.Show(MissingPathMessage);
        return DrawOutcome::Refused;
    }
    if (!std::ranges::all_of(paths, HasEfcExtension)) {
        messages.Show(NotEfcMessage);
        return DrawOutcome::Refused;
    }

    auto files = OpenStageFiles(paths);
    auto readers = LineReadersOf(files);
    auto reading =
        ReadStageFilters(readers, std::span(request.stageFlat).first(stages), settings.decimalSeparator);
    if (const auto* refusal = std::get_if<StageRefusal>(&reading)) {
        messages.Show(RefusalMessage(*refusal));
        return DrawOutcome::Refused;
    }

    // The picture gets its layout only once every filter has been read, so a refusal or a reading
    // error adds nothing to it. An overflow met while tracing comes later and leaves the layout
    // drawn.
    ChartRaster& raster = picture.Raster();
    DrawChartLayout(raster, profile, request.mode, paths);
    auto& filters = std::get<std::vector<StageFilter>>(reading);
    CascadeResponse response(request.mode, profile, filters);
    std::vector<SampleLevel> levels;
    if (settings.levels) {
        // One element for each sample 0..N: with a span of 2, N is 8000 and 8001 levels are kept.
        levels.resize(static_cast<std::size_t>(response.LastSampleIndex()) + 1);
        response.RecordLevels(levels);
    }
    std::optional<DecidedCascadeResponse> decided;
    // A row decided by estimates never reaches the response, which would leave that sample's level
    // unrecorded; so wanting levels rules the decision out.
    if (!settings.direct && !settings.levels) decided.emplace(response);
    const ParallelTracePoints points(decided ? static_cast<const TracePoints&>(*decided) : response, settings.threads);
    DrawResponseTrace(raster, request.colourIndex, PacedTracePoints(points, settings.whileDrawing));
    for (auto& file : files) file.Close();
    // The caller's vectors are written only after the trace is complete, so a refusal or an
    // exception on the way leaves them as they were. The filters go last because the response
    // views them rather than owning a copy.
    if (settings.levels) *settings.levels = std::move(levels);
    if (settings.stages) *settings.stages = std::move(filters);
    return DrawOutcome::Drawn;
}

}  // namespace

DrawOutcome RunDrawCommand(const DrawRequest& request, ChartPicture& picture,
                           MessageDisplay& messages, const DrawSettings& settings)
{
    try {
        return Draw(request, picture, messages, settings);
    } catch (const std::bad_alloc&) {
        throw PlatformError(std::string(OutOfMemoryMessage));
    }
}

}  // namespace qsplot
