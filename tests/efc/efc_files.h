#pragma once

// What the tests of qsplot-efc make and read: NumPy files as numpy.save writes them, the efc
// files qsplot-efc writes as qsplot reads them, and runs of the built programs.

#include "drawing/efc_reader.h"
#include "drawing/stage_file.h"
#include "support/run_raw.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace qsplot::testing {

// A NumPy file as numpy.save writes it: the header padded with spaces to a multiple of 64
// bytes and ended by a line feed, then `data`. Format 1.0 gives the header's length in two
// bytes, 2.0 in four.
inline std::string NpyWithHeader(std::string header, const std::string& data, int major = 1)
{
    const std::size_t lengthBytes = major == 1 ? 2 : 4;
    const std::size_t total = (8 + lengthBytes + header.size() + 1 + 63) / 64 * 64;
    header.resize(total - 8 - lengthBytes - 1, ' ');
    header += '\n';
    std::string length;
    for (std::size_t i = 0; i < lengthBytes; ++i) length += static_cast<char>((header.size() >> (8 * i)) & 0xFF);
    return std::string("\x93NUMPY", 6) + static_cast<char>(major) + '\0' + length + header + data;
}

inline std::string Npy(const std::string& descr, const std::string& shape, const std::string& data,
                       bool fortranOrder = false, int major = 1)
{
    return NpyWithHeader("{'descr': '" + descr + "', 'fortran_order': " + (fortranOrder ? "True" : "False") +
                             ", 'shape': " + shape + ", }",
                         data, major);
}

// The bytes of `values` as this machine stores them, each reversed when `bigEndian`; a long
// double takes its 16 bytes, as NumPy's longdouble.
template <typename T>
std::string BytesOf(const std::vector<T>& values, bool bigEndian = false)
{
    std::string bytes;
    for (const T& value : values) {
        std::string one(sizeof value, '\0');
        std::memcpy(one.data(), &value, sizeof value);
        if (bigEndian) std::reverse(one.begin(), one.end());
        bytes += one;
    }
    return bytes;
}

// The coefficients of an efc file as qsplot reads it with `separator`, c(0) first.
inline std::vector<long double> ReadEfcCoefficients(const std::string& path, char separator = '.')
{
    StageFile file(path);
    std::vector<LineReader> readers{LineReader(file)};
    const bool flat[1] = {false};
    const auto reading = ReadStageFilters(readers, flat, separator);
    const auto& filter = std::get<std::vector<StageFilter>>(reading).front();
    return {filter.coefficients.begin(), filter.coefficients.begin() + filter.count};
}

// The same 80-bit value: sign, exponent and significand, negative zero told from zero.
inline bool SameBits(long double a, long double b) { return std::memcmp(&a, &b, 10) == 0; }

inline void ExpectSameBits(const std::vector<long double>& actual, const std::vector<long double>& expected)
{
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t n = 0; n < actual.size(); ++n) {
        EXPECT_TRUE(SameBits(actual[n], expected[n])) << "c(" << n << "): " << static_cast<double>(actual[n])
                                                      << " instead of " << static_cast<double>(expected[n]);
    }
}

// qsplot-efc with `arguments`, run in `folder`.
inline Run RunEfc(const std::filesystem::path& folder, std::vector<std::string> arguments,
                  const std::vector<std::string>& environment = {})
{
    arguments.insert(arguments.begin(), QSPLOT_EFC);
    return RunRaw(folder, arguments, environment);
}

// The numbers behind the curve qsplot-render draws of `efc` as the one stage of a x2
// interpolation.
inline std::string ResponseData(const std::filesystem::path& folder, const std::string& efc)
{
    const auto run = RunRaw(folder, {QSPLOT_RENDER, "-m", "2", "--data", "-", efc});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    return run.out;
}

}  // namespace qsplot::testing
