// The PNG writer's deflate streams decompress to their input, within the promised bound, for inputs that
// reach each of its paths: stored blocks, matches of every length, block and piece boundaries.
#include "platform/gfx/png_deflate.h"

#include <gtest/gtest.h>
#include <libdeflate.h>

#include <functional>
#include <random>
#include <string>

namespace kivo {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The name becomes the test's suffix, so it has to be unique and hold only letters, digits and
// underscores. The bytes come from a function so that each test builds its own input when it runs.
struct Input {
    std::string name;
    std::function<Bytes()> make;
};

// The generator's sequence is fixed by the C++ standard, so a seed gives the same bytes on every
// run and a failure can be repeated.
Bytes Random(std::size_t size, unsigned seed) {
    std::mt19937 random(seed);
    Bytes b(size);
    for (auto& v : b) v = static_cast<std::uint8_t>(random());
    return b;
}

// The pattern must not be empty, since its size is the divisor. The last copy may be cut: 100003
// bytes of a six-byte pattern end with its first byte alone.
Bytes Repeated(std::size_t size, std::vector<std::uint8_t> pattern) {
    Bytes b(size);
    for (std::size_t i = 0; i < size; ++i) b[i] = pattern[i % pattern.size()];
    return b;
}

// Short random stretches between repeats of random length: every match length, literals beside matches.
Bytes RunsAndNoise(std::size_t size) {
    std::mt19937 random(99);
    Bytes b;
    while (b.size() < size) {
        const std::size_t noise = random() % 12, run = random() % 600;
        for (std::size_t i = 0; i < noise; ++i) b.push_back(static_cast<std::uint8_t>(random() % 5));
        // Reads three bytes behind the growing end, so a long run repeats the last three bytes
        // over and over. Nothing can be copied until three bytes exist.
        for (std::size_t i = 0; i < run && b.size() >= 3; ++i) b.push_back(b[b.size() - 3]);
    }
    // The last round may overshoot by up to 609 bytes, 11 of noise and 599 of run onto size - 1.
    b.resize(size);
    return b;
}

class PngDeflaterStream : public testing::TestWithParam<Input> {};

TEST_P(PngDeflaterStream, DecompressesToTheInput) {
    const Bytes input = GetParam().make();
    PngDeflater deflater;
    Bytes stream(PngDeflater::Bound(input.size()));  // exactly the bound, so an overrun shows
    const std::size_t size = deflater.Compress(input.data(), input.size(), stream.data());
    // Fatal, because the decompressor below reads this many bytes from the stream.
    ASSERT_LE(size, stream.size());

    libdeflate_decompressor* decompressor = libdeflate_alloc_decompressor();
    // The spare byte lets a stream that yields one byte too many show up as a wrong size, and
    // keeps the buffer non-empty for the empty input.
    Bytes output(input.size() + 1);
    std::size_t outputSize = 0;
    const auto result = libdeflate_zlib_decompress(decompressor, stream.data(), size, output.data(),
                                                   output.size(), &outputSize);
    // Freed before the assertion, which leaves the function when it fails.
    libdeflate_free_decompressor(decompressor);
    ASSERT_EQ(result, LIBDEFLATE_SUCCESS);
    output.resize(outputSize);
    EXPECT_TRUE(output == input) << "decompressed " << outputSize << " bytes of " << input.size();
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, PngDeflaterStream,
    testing::Values(Input{"empty", [] { return Bytes{}; }}, Input{"one_byte", [] { return Bytes{7}; }},
                    Input{"shorter_than_a_pixel",
                          [] {
                              return Bytes{1, 2};
                          }},
                    Input{"one_pixel_then_its_repeat", [] { return Bytes{1, 2, 3, 1, 2, 3}; }},
                    Input{"longest_match_and_one_more", [] { return Repeated(3 + 258 + 1, {0}); }},
                    Input{"pixel_pattern_over_blocks",
                          [] {
                              return Repeated(200000, {9, 200, 31});
                          }},
                    Input{"two_pixel_pattern",
                          [] {
                              return Repeated(100003, {1, 2, 3, 200, 100, 50});
                          }},
                    Input{"one_and_two_pixel_repeats_mixed",
                          [] {
                              Bytes b = RunsAndNoise(50000);
                              // The two halves differ only in their last byte, so a repeat six
                              // bytes back breaks off after five bytes, while one twelve back goes
                              // on.
                              const Bytes two = Repeated(9000, {4, 4, 4, 9, 9, 9, 4, 4, 4, 9, 9, 8});
                              b.insert(b.begin() + 20000, two.begin(), two.end());
                              return b;
                          }},
                    Input{"random_over_stored_pieces", [] { return Random(65535 * 2 + 17, 1); }},
                    Input{"random_then_runs",
                          [] {
                              Bytes b = Random(70000, 2);
                              const Bytes runs = Repeated(70000, {5, 5, 6});
                              b.insert(b.end(), runs.begin(), runs.end());
                              return b;
                          }},
                    Input{"runs_and_noise", [] { return RunsAndNoise(300001); }}),
    [](const testing::TestParamInfo<Input>& info) { return info.param.name; });

}  // namespace
}  // namespace kivo
