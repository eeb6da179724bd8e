// Saving a full-screen photo: the PNG writer plus writing the file, beside libpng at its defaults.
//
// The pictures stand in for a 1080 x 2400 capture of the character photo screen with its controls hidden:
// - a background: a smooth diagonal colour gradient;
// - a rendered character: an ellipse with smooth radial shading and a darker outline;
// - six stickers: flat-coloured discs with hard edges;
// - a name label: a white panel with thin dark glyph-like strokes.
// Argument 0 ("rendered") is that scene as drawn, without noise. Arguments 1 and 2 put sensor noise of up
// to 2 ("camera") or 6 ("noisy camera") levels per channel on the background, as when it is the live
// camera picture; every pixel then differs from its neighbours and the compressors have much more to do.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <libdeflate.h>
#include <png.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <random>
#include <stdexcept>
#include <string>

#include "host/image.h"
#include "platform/gfx/png_deflate.h"
#include "platform/gfx/png_writer.h"

namespace {

using kivo::Bytes;
using kivo::Image;

constexpr int kWidth = 1080;
constexpr int kHeight = 2400;

std::uint8_t Channel(double v) {
    return static_cast<std::uint8_t>(std::clamp(std::lround(v), 0L, 255L));
}

void Put(Image& image, int x, int y, double r, double g, double b) {
    std::uint8_t* p = image.At(x, y);
    p[0] = Channel(r);
    p[1] = Channel(g);
    p[2] = Channel(b);
}

Image ScreenPicture(int noiseLevels) {
    Image image(kWidth, kHeight);
    std::mt19937 random(2400);
    std::uniform_int_distribution<int> noise(-noiseLevels, noiseLevels);  // noise(random) is 0 for level 0
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const double fx = double(x) / kWidth, fy = double(y) / kHeight;
            Put(image, x, y, 70 + 110 * fy + 25 * std::sin(fx * 5) + noise(random),
                95 + 70 * fx + noise(random), 150 + 60 * (1 - fy) - 30 * fx + noise(random));
        }
    // The character: shading falls off from a light above-left.
    const double cx = kWidth * 0.5, cy = kHeight * 0.52, rx = 330, ry = 560;
    for (int y = int(cy - ry); y <= int(cy + ry); ++y)
        for (int x = int(cx - rx); x <= int(cx + rx); ++x) {
            const double dx = (x - cx) / rx, dy = (y - cy) / ry, d = dx * dx + dy * dy;
            if (d > 1) continue;
            const double light = 1 - 0.5 * std::hypot(dx + 0.4, dy + 0.4);
            if (d > 0.96)
                Put(image, x, y, 40, 25, 10);
            else
                Put(image, x, y, 250 * light + 10, 160 * light + 20, 50 * light + 10);
        }
    const int stickers[6][6] = {{180, 300, 90, 255, 80, 80},    {880, 420, 110, 80, 200, 90},
                                {200, 1900, 130, 250, 220, 60}, {860, 1750, 95, 90, 120, 240},
                                {540, 250, 70, 255, 255, 255},  {700, 2100, 120, 200, 90, 220}};
    for (const auto& s : stickers)
        for (int y = s[1] - s[2]; y <= s[1] + s[2]; ++y)
            for (int x = s[0] - s[2]; x <= s[0] + s[2]; ++x)
                if ((x - s[0]) * (x - s[0]) + (y - s[1]) * (y - s[1]) <= s[2] * s[2])
                    Put(image, x, y, s[3], s[4], s[5]);
    for (int y = 2220; y < 2320; ++y)
        for (int x = 240; x < 840; ++x) {
            const bool stroke =
                y > 2245 && y < 2295 && x > 270 && x < 810 && ((x * 7 + (y / 3) * 5) % 23 < 4);
            if (stroke)
                Put(image, x, y, 30, 30, 40);
            else
                Put(image, x, y, 245, 245, 240);
        }
    return image;
}

constexpr int kNoiseLevels[] = {0, 2, 6};
constexpr const char* kPictureNames[] = {"rendered", "camera", "noisy camera"};

const Image& Picture(int which) {
    static const Image pictures[] = {ScreenPicture(kNoiseLevels[0]), ScreenPicture(kNoiseLevels[1]),
                                     ScreenPicture(kNoiseLevels[2])};
    return pictures[which];
}

const std::string& OutputPath() {
    static const std::string path =
        (std::filesystem::temp_directory_path() / "kivo_bench_shared img.png").string();
    return path;
}

enum class Write { Plain, Flushed };

// Replaces the file with the bytes. Plain: the file rewritten in place, as a temporary cache file needs.
// Flushed: the bytes go to a temporary file that is flushed to storage and renamed over the file, as a
// write that must survive a crash does; that costs what the disk's flush costs.
void WriteFile(const Bytes& bytes, Write how) {
    const std::string target = how == Write::Plain ? OutputPath() : OutputPath() + ".new";
    const int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) throw std::runtime_error("cannot open " + target);
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0) throw std::runtime_error("cannot write " + target);
        done += static_cast<std::size_t>(n);
    }
    if (how == Write::Flushed && ::fsync(fd) != 0) throw std::runtime_error("cannot flush " + target);
    ::close(fd);
    if (how == Write::Flushed && std::rename(target.c_str(), OutputPath().c_str()) != 0)
        throw std::runtime_error("cannot rename " + target);
}

void SetLabel(benchmark::State& state, int which) {
    state.SetLabel(kPictureNames[which]);
}

void EncodeAndWrite(benchmark::State& state, Write how) {
    const Image& image = Picture(static_cast<int>(state.range(0)));
    kivo::PngWriter writer;
    std::size_t size = 0;
    for (auto _ : state) {
        auto png = writer.Encode(image);
        if (!png) throw std::runtime_error(png.message());
        WriteFile(*png, how);
        size = png->size();
    }
    SetLabel(state, static_cast<int>(state.range(0)));
    state.counters["file_KiB"] = double(size) / 1024;
}

void BM_PngWriterEncodeAndWrite(benchmark::State& state) {
    EncodeAndWrite(state, Write::Plain);
}
BENCHMARK(BM_PngWriterEncodeAndWrite)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

void BM_PngWriterEncodeAndWriteFlushed(benchmark::State& state) {
    EncodeAndWrite(state, Write::Flushed);
}
BENCHMARK(BM_PngWriterEncodeAndWriteFlushed)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);

void BM_PngWriterEncodeOnly(benchmark::State& state) {
    const Image& image = Picture(static_cast<int>(state.range(0)));
    kivo::PngWriter writer;
    for (auto _ : state) benchmark::DoNotOptimize(writer.Encode(image));
    SetLabel(state, static_cast<int>(state.range(0)));
}
BENCHMARK(BM_PngWriterEncodeOnly)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

// The compression step alone, on the rows as the writer filters them (Up; the first row unfiltered here,
// which makes no difference to the figure): the writer's own deflate beside libdeflate at its fastest level.
std::vector<std::uint8_t> UpFilteredRows(const Image& image) {
    const std::size_t n = image.RowBytes();
    std::vector<std::uint8_t> rows((n + 1) * image.height);
    for (int y = 0; y < image.height; ++y) {
        std::uint8_t* dest = rows.data() + y * (n + 1);
        dest[0] = y ? 2 : 0;
        for (std::size_t i = 0; i < n; ++i)
            dest[1 + i] = static_cast<std::uint8_t>(image.Row(y)[i] - (y ? image.Row(y - 1)[i] : 0));
    }
    return rows;
}

void BM_CompressRowsPngDeflater(benchmark::State& state) {
    const auto rows = UpFilteredRows(Picture(static_cast<int>(state.range(0))));
    std::vector<std::uint8_t> out(kivo::PngDeflater::Bound(rows.size()));
    kivo::PngDeflater deflater;
    std::size_t size = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(size = deflater.Compress(rows.data(), rows.size(), out.data()));
    SetLabel(state, static_cast<int>(state.range(0)));
    state.counters["stream_KiB"] = double(size) / 1024;
}
BENCHMARK(BM_CompressRowsPngDeflater)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

void BM_CompressRowsLibdeflateLevel1(benchmark::State& state) {
    const auto rows = UpFilteredRows(Picture(static_cast<int>(state.range(0))));
    libdeflate_compressor* compressor = libdeflate_alloc_compressor(1);
    std::vector<std::uint8_t> out(libdeflate_zlib_compress_bound(compressor, rows.size()));
    std::size_t size = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(
            size = libdeflate_zlib_compress(compressor, rows.data(), rows.size(), out.data(), out.size()));
    libdeflate_free_compressor(compressor);
    SetLabel(state, static_cast<int>(state.range(0)));
    state.counters["stream_KiB"] = double(size) / 1024;
}
BENCHMARK(BM_CompressRowsLibdeflateLevel1)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

// libpng with every setting left at its default (zlib level 6, adaptive choice among all five filters),
// writing straight to the file.
void BM_LibpngDefaultsEncodeAndWrite(benchmark::State& state) {
    const Image& image = Picture(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        std::FILE* file = std::fopen(OutputPath().c_str(), "wb");
        if (!file) throw std::runtime_error("cannot open " + OutputPath());
        png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        png_infop info = png_create_info_struct(png);
        if (setjmp(png_jmpbuf(png))) throw std::runtime_error("libpng failed");
        png_init_io(png, file);
        png_set_IHDR(png, info, kWidth, kHeight, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        for (int y = 0; y < kHeight; ++y) png_write_row(png, image.Row(y));
        png_write_end(png, nullptr);
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
    }
    SetLabel(state, static_cast<int>(state.range(0)));
    state.counters["file_KiB"] = double(std::filesystem::file_size(OutputPath())) / 1024;
}
BENCHMARK(BM_LibpngDefaultsEncodeAndWrite)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

}  // namespace
