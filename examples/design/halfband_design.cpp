// Designs the bundled example cascade: four Kaiser-windowed half-band lowpass stages for a
// x16 interpolator (stages clocked at 2, 4, 8 and 16 fs), each written as an efc file.
//
//     qsplot-design-examples OUTPUT_FOLDER

#include "core/efc_header.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct StageDesign {
    const char* fileName;
    int clockFs;  // the stage's clock in multiples of fs
    int taps;     // L: the half list, centre tap first
    long double beta;
};

// Lengths fall with the clock: each later stage has a wider transition band (from the signal
// band edge 0.42 fs to the nearest image the stage must reject); the window shapes were chosen
// for the deepest stop band of the whole cascade, below -130 dB.
constexpr StageDesign Stages[] = {
    {"hb64_2fs.efc", 2, 64, 15.5L},
    {"hb20_4fs.efc", 4, 20, 13.5L},
    {"hb12_8fs.efc", 8, 12, 14.0L},
    {"hb10_16fs.efc", 16, 10, 13.5L},
};

// The modified Bessel function of the first kind, order 0, by its power series.
long double BesselI0(long double x)
{
    long double sum = 1.0L;
    long double term = 1.0L;
    for (int k = 1; term > sum * 1e-22L; ++k) {
        term *= (x / (2 * k)) * (x / (2 * k));
        sum += term;
    }
    return sum;
}

// Half list c(0) .. c(L-1) of a half-band lowpass (cutoff a quarter of the clock) under a
// Kaiser window, scaled to unit gain at 0 Hz.
std::vector<long double> HalfBandTaps(int taps, long double beta)
{
    std::vector<long double> c(static_cast<std::size_t>(taps));
    const long double edge = taps;  // the window reaches zero one tap beyond the last
    for (int n = 0; n < taps; ++n) {
        // sinc(n / 2) vanishes at every even n but the centre: write those taps as exact zeros.
        const bool zeroTap = n != 0 && n % 2 == 0;
        const long double ideal =
            n == 0 ? 0.5L : std::sin(std::numbers::pi_v<long double> * n / 2) / (std::numbers::pi_v<long double> * n);
        const long double r = n / edge;
        const long double window = BesselI0(beta * std::sqrt(1 - r * r)) / BesselI0(beta);
        c[static_cast<std::size_t>(n)] = zeroTap ? 0.0L : ideal * window;
    }
    long double dc = c[0];
    for (int n = 1; n < taps; ++n) dc += 2 * c[static_cast<std::size_t>(n)];
    for (auto& tap : c) tap /= dc;
    return c;
}

void WriteEfc(const std::filesystem::path& path, const StageDesign& stage)
{
    const auto taps = HalfBandTaps(stage.taps, stage.beta);
    std::ofstream out(path, std::ios::binary);
    std::ostringstream beta;
    beta << static_cast<double>(stage.beta);
    out << qsplot::EfcFileOf(
        "qsplot example: half-band lowpass for a stage clocked at " + std::to_string(stage.clockFs) + " fs",
        "design: Kaiser window, beta " + beta.str() + ", cutoff a quarter of the clock, unit gain at 0 Hz", taps, '.');
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: qsplot-design-examples OUTPUT_FOLDER\n";
        return 2;
    }
    try {
        for (const auto& stage : Stages) WriteEfc(std::filesystem::path(argv[1]) / stage.fileName, stage);
    } catch (const std::exception& e) {
        std::cerr << e.what() << "\n";
        return 1;
    }
    return 0;
}
