// How fast a drawing is: the cosine per tap, and whole qsplot-render runs of the largest
// drawing and of four stages of 64 taps, with rows decided by their float64 estimates and with
// every sample in 80 bits (--direct), each against the straightforward serial evaluation with
// the C library's cosl measured in the same run; the samples the estimates leave undecided;
// the fixed cost of a run; and how much memory stage files with very long lines take.
//
//     qsplot-bench            both ways
//     qsplot-bench --direct   every drawing in 80 bits only, as before rows were decided

#include "core/efc_header.h"
#include "drawing/cascade_response.h"
#include "drawing/decided_cascade_response.h"
#include "drawing/extended_cosine.h"
#include "drawing/parallel_trace_points.h"
#include "drawing/stage_estimate.h"

#include <spawn.h>
#include <sys/wait.h>

#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

using namespace qsplot;
using Clock = std::chrono::steady_clock;

double Seconds(const std::function<void()>& work)
{
    const auto start = Clock::now();
    work();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The best of a few runs: the least disturbed by whatever else the machine does.
double BestSeconds(int runs, const std::function<void()>& work)
{
    double best = 1e300;
    for (int i = 0; i < runs; ++i) best = std::min(best, Seconds(work));
    return best;
}

// Tap arguments as the response forms them, for 64 samples of a 2 fs stage.
struct TapArguments {
    std::vector<long double> bases;
    std::int32_t taps = 2000;
};

TapArguments SomeSamples()
{
    TapArguments arguments;
    for (std::int32_t k = 1000; k < 64000; k += 1000) {
        arguments.bases.push_back(static_cast<long double>(k) * TwoPi / 400 / PointsFactor);
    }
    return arguments;
}

double NanosecondsPerCosine(const std::function<long double(long double, std::int32_t)>& sumOfCosines)
{
    const auto arguments = SomeSamples();
    volatile long double sink = 0;
    const double seconds = BestSeconds(3, [&] {
        for (const long double base : arguments.bases) sink = sink + sumOfCosines(base, arguments.taps);
    });
    return seconds * 1e9 / (static_cast<double>(arguments.bases.size()) * arguments.taps);
}

long double SumWith(long double (*cosine)(long double), long double base, std::int32_t taps)
{
    long double sum = 0;
    for (std::int32_t n = 1; n <= taps; ++n) sum += cosine(base * n);
    return sum;
}

long double LibraryCosine(long double x) { return std::cos(x); }

long double SumWithTapCosines(void (*tapCosines)(long double, std::int32_t, std::span<double>, std::span<double>),
                              long double base, std::int32_t taps)
{
    static std::vector<double> hi(2001);
    static std::vector<double> lo(2001);
    tapCosines(base, 1, std::span(hi).first(static_cast<std::size_t>(taps)), std::span(lo).first(static_cast<std::size_t>(taps)));
    long double sum = 0;
    for (std::int32_t n = 0; n < taps; ++n) sum += static_cast<long double>(hi[n]) + lo[n];
    return sum;
}

// The float64 estimate of a stage of 2001 taps at 2 fs, per tap and sample, sixteen samples
// a pass as a drawing takes them.
double NanosecondsPerEstimatedTap()
{
    StageFilter filter;
    filter.count = 2001;
    for (std::int32_t n = 0; n < filter.count; ++n) filter.coefficients[static_cast<std::size_t>(n)] = 1.0L / (n + 1);
    const StageEstimator estimator(filter);
    std::array<StageEstimate, EstimateLanes> estimates;
    volatile double sink = 0;
    constexpr std::int32_t Passes = 400;
    const double seconds = BestSeconds(3, [&] {
        for (std::int32_t pass = 0; pass < Passes; ++pass) {
            estimator.Estimate(400, pass * EstimateLanes, estimates);
            sink = sink + estimates[0].amplitude;
        }
    });
    return seconds * 1e9 / (static_cast<double>(Passes) * EstimateLanes * (filter.count - 1));
}

// The response evaluated the straightforward way: every tap's cosine by cosl, in turn, on
// one thread; every `stride`-th sample only, the time scaled up to all of them.
double SerialLibrarySeconds(const std::vector<StageFilter>& stages, int stride)
{
    const std::int32_t last = 64000;
    volatile long double sink = 0;
    const double seconds = Seconds([&] {
        for (std::int32_t k = 0; k <= last; k += stride) {
            long double product = 1;
            for (std::size_t s = 0; s < stages.size(); ++s) {
                const auto divisor = ClockDivisor(ProfileOf(0), 0, static_cast<int>(s) + 1);
                long double sum = stages[s].coefficients[0];
                for (std::int32_t n = 1; n < stages[s].count; ++n) {
                    const long double w = static_cast<long double>(k) * TwoPi / divisor / PointsFactor * n;
                    sum += std::cos(w) * (2.0L * stages[s].coefficients[n]);
                }
                product *= sum;
            }
            sink = sink + product;
        }
    });
    return seconds * stride;
}

struct Cascade {
    std::vector<StageFilter> stages;
    std::vector<std::string> files;
};

// Four stages of `taps` random coefficients, written as efc files into `folder`.
Cascade RandomCascade(const std::filesystem::path& folder, int taps)
{
    std::mt19937 random(static_cast<unsigned>(taps));
    std::uniform_real_distribution<double> tap(-1.0, 1.0);
    Cascade cascade;
    for (int s = 0; s < 4; ++s) {
        StageFilter filter;
        filter.count = taps;
        const auto file = folder / ("stage" + std::to_string(s + 1) + "_" + std::to_string(taps) + ".efc");
        std::ofstream out(file);
        out << EfcHeaderText({"random", std::to_string(2 * (taps - 1)), "zero", "-", std::to_string(taps), "", ""});
        for (int n = 0; n < taps; ++n) {
            char text[64];
            std::snprintf(text, sizeof text, "%.20e", tap(random) / (n + 1));
            out << text << "\n";
            filter.coefficients[static_cast<std::size_t>(n)] = std::strtold(text, nullptr);
        }
        cascade.stages.push_back(filter);
        cascade.files.push_back(file.string());
    }
    return cascade;
}

// Runs `program` with `arguments`, which must succeed, and returns how long it took.
double RunSeconds(const std::string& program, const std::vector<std::string>& arguments)
{
    std::vector<char*> argv = {const_cast<char*>(program.c_str())};
    for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    const auto start = Clock::now();
    pid_t child = 0;
    int status = 0;
    if (posix_spawn(&child, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0 ||
        waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "%s failed\n", program.c_str());
        std::exit(1);
    }
    return std::chrono::duration<double>(Clock::now() - start).count();
}

double RenderRun(const std::vector<std::string>& arguments) { return RunSeconds(QSPLOT_RENDER, arguments); }

// The best of at least three runs, and of up to twenty for runs short enough that twenty take
// under two seconds: a short run is the one other work on the machine disturbs most.
double BestRun(const std::vector<std::string>& arguments)
{
    double best = 1e300;
    double total = 0;
    for (int i = 0; i < 20 && (i < 3 || total < 2.0); ++i) {
        const double seconds = RenderRun(arguments);
        best = std::min(best, seconds);
        total += seconds;
    }
    return best;
}

// The peak resident size of one qsplot-render run, as /usr/bin/time -v reports it: measured
// there, a process of its own, so that none of this benchmark's memory is counted.
long PeakKilobytes(const std::vector<std::string>& arguments, const std::filesystem::path& folder)
{
    const auto report = folder / "peak.txt";
    std::vector<std::string> timed = {"-f", "%M", "-o", report.string(), QSPLOT_RENDER};
    timed.insert(timed.end(), arguments.begin(), arguments.end());
    RunSeconds("/usr/bin/time", timed);
    long kilobytes = 0;
    std::ifstream(report) >> kilobytes;
    return kilobytes;
}

double RenderSeconds(const Cascade& cascade, int threads, bool direct, const std::filesystem::path& folder)
{
    std::vector<std::string> arguments = {"-j", std::to_string(threads), "-o", (folder / "bench.bmp").string()};
    if (direct) arguments.push_back("--direct");
    arguments.insert(arguments.end(), cascade.files.begin(), cascade.files.end());
    return BestRun(arguments);
}

// The samples of the x16 interpolation drawing whose rows the estimates leave to the 80-bit
// evaluation, of all its samples.
std::pair<std::int32_t, std::int32_t> UndecidedSamples(const Cascade& cascade)
{
    const CascadeResponse response(0, ProfileOf(0), cascade.stages);
    const DecidedCascadeResponse decided(response);
    const ParallelTracePoints points(decided, AvailableCores());
    for (std::int32_t k = 0; k <= response.LastSampleIndex(); ++k) points.PointAt(k);
    return {decided.UndecidedSamples(), response.LastSampleIndex() + 1};
}

// A stage file: a title line, the header, `taps` coefficient lines.
void WriteStage(const std::filesystem::path& file, const std::string& title, int taps, const std::string& coefficient)
{
    std::ofstream out(file);
    out << EfcHeaderText({title, std::to_string(2 * (taps - 1)), "zero", "-", std::to_string(taps), "", ""});
    for (int n = 0; n < taps; ++n) out << coefficient << "\n";
}

void ReportMemory(const std::filesystem::path& folder)
{
    std::printf("\nmemory, qsplot-render -m 2 on one stage file (peak resident size):\n");
    const auto longLine = folder / "long_line.efc";
    WriteStage(longLine, std::string(100'000'000, 'x'), 3, "0.25");
    const auto longNumbers = folder / "long_numbers.efc";
    WriteStage(longNumbers, "2001 coefficients of 10,000 characters", 2001, "1." + std::string(9998, '0'));
    const auto smallStage = folder / "small.efc";
    WriteStage(smallStage, "small", 3, "0.25");
    const auto output = (folder / "memory.bmp").string();
    for (const auto& [name, file] : {std::pair{"a small stage file, for comparison", smallStage},
                                     std::pair{"a title line of 100 MB", longLine},
                                     std::pair{"2001 coefficient lines of 10,000 characters", longNumbers}}) {
        const std::vector<std::string> arguments = {"-m", "2", "-o", output, file.string()};
        std::printf("  %-44s %7.1f MB  %6.2f s\n", name, PeakKilobytes(arguments, folder) / 1024.0, RenderRun(arguments));
    }
}

void ReportDrawing(const char* name, const Cascade& cascade, double serialLibrary, bool directOnly,
                   const std::filesystem::path& folder)
{
    std::printf("\n%s, x16 interpolation, qsplot-render as a whole process:\n", name);
    std::printf("  %-34s %9.3f s\n", "serial cosl evaluation (response)", serialLibrary);
    if (!directOnly) {
        const auto [undecided, samples] = UndecidedSamples(cascade);
        std::printf("  rows decided by the estimates; left to the 80-bit evaluation: %d of %d samples\n", undecided, samples);
        std::printf("  %-34s %-30s   %s\n", "", "rows decided", "--direct (every sample in 80 bits)");
    }
    const int cores = AvailableCores();
    for (const int threads : {1, 2, cores}) {
        const std::string run = "qsplot-render -j " + std::to_string(threads);
        const double direct = RenderSeconds(cascade, threads, true, folder);
        if (directOnly) {
            std::printf("  %-34s %9.3f s   %6.1f x faster\n", run.c_str(), direct, serialLibrary / direct);
        } else {
            const double decided = RenderSeconds(cascade, threads, false, folder);
            std::printf("  %-34s %7.3f s  %7.1f x faster   %7.3f s  %7.1f x faster\n", run.c_str(), decided,
                        serialLibrary / decided, direct, serialLibrary / direct);
        }
        if (threads == cores) break;
    }
}

// The best runs that draw one stage of one tap: what every run costs besides its sums.
void ReportFixedCost(const std::filesystem::path& folder)
{
    const auto stage = folder / "one_tap.efc";
    WriteStage(stage, "one tap", 1, "1");
    std::printf("\none stage of one tap, x2 (the fixed cost of a run):\n");
    for (const char* picture : {"fixed.bmp", "fixed.png"}) {
        const double best = BestRun({"-o", (folder / picture).string(), stage.string()});
        std::printf("  %-34s %9.3f s\n", ("qsplot-render -o " + std::string(picture)).c_str(), best);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    const bool directOnly = argc > 1 && std::string_view(argv[1]) == "--direct";
    std::printf("qsplot-bench: %d cores, fast cosine path %s\n", AvailableCores(),
                HasFastCosinePath() ? "AVX2 + FMA" : "not available");

    std::printf("\ncosine per tap, arguments of a 2 fs stage with 2000 taps:\n");
    const double library = NanosecondsPerCosine([](long double b, std::int32_t t) { return SumWith(LibraryCosine, b, t); });
    const double portable = NanosecondsPerCosine([](long double b, std::int32_t t) { return SumWith(ExtendedCosine, b, t); });
    std::printf("  %-34s %9.1f ns\n", "cosl", library);
    std::printf("  %-34s %9.1f ns   %6.1f x faster\n", "ours, extended", portable, library / portable);
    if (HasFastCosinePath()) {
        const double fast = NanosecondsPerCosine([](long double b, std::int32_t t) { return SumWithTapCosines(TapCosinesAvx2, b, t); });
        std::printf("  %-34s %9.1f ns   %6.1f x faster\n", "ours, double-double (AVX2 + FMA)", fast, library / fast);
        const double estimate = NanosecondsPerEstimatedTap();
        std::printf("  %-34s %9.2f ns   %6.0f x faster\n", "float64 estimate (rotation, AVX2)", estimate, library / estimate);
    }

    const auto folder = std::filesystem::temp_directory_path() / "qsplot-bench";
    std::filesystem::create_directories(folder);
    const auto largest = RandomCascade(folder, 2001);
    const auto small = RandomCascade(folder, 64);
    constexpr int LargestStride = 32;
    ReportDrawing("four stages of 2001 taps (512 million cosines)", largest, SerialLibrarySeconds(largest.stages, LargestStride),
                  directOnly, folder);
    std::printf("  (the serial cosl figure from every %dth sample, scaled to all)\n", LargestStride);
    ReportDrawing("four stages of 64 taps (16 million cosines)", small, SerialLibrarySeconds(small.stages, 1), directOnly, folder);
    ReportFixedCost(folder);
    ReportMemory(folder);
    std::filesystem::remove_all(folder);
    return 0;
}
