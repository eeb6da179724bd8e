// Saving a full-screen photo: the PNG writer plus the safe file write (temporary file, flush, rename, as
// the photo file is written), beside libpng at level 1 with the Up filter and at its defaults.
//
// The pictures stand in for a 1080 x 2400 capture of the character photo screen with its controls hidden:
// 0 "rendered": a drawn scene without noise (smooth background, a shaded character, flat stickers, a
//   name label), as an interface screen compresses;
// 1 "photo": a real photograph (the shared test portrait, 512 x 512) scaled up to cover the screen with
//   camera sensor noise of about 2 levels per channel, as a photo over the live camera picture;
// 2 "checks": single-pixel checks, the compressor's worst case before it looked two pixels back.
// Every figure is for one core (bench.sh pins the run with taskset); the "cores" counter shows it.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <libdeflate.h>
#include <png.h>
#include <sched.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <stdexcept>
#include <string>

#include "host/image.h"
#include "platform/desktop/desktop_file_system.h"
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

// The shared portrait, read with libpng; the run stops when the test pictures are not there.
Image ReadPortrait() {
    const char* folder = std::getenv("KIVO_TESTDATA");
    const std::string path =
        std::string(folder ? folder : KIVO_SOURCE_DIR "/../shared/testdata") + "/faces/astronaut.png";
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path.c_str())) throw std::runtime_error("cannot read " + path);
    png.format = PNG_FORMAT_RGB;
    Image image(int(png.width), int(png.height));
    if (!png_image_finish_read(&png, nullptr, image.pixels.data(), 0, nullptr))
        throw std::runtime_error("cannot decode " + path);
    return image;
}

// The photograph scaled (bilinear) to cover the screen, cropped at the sides, with sensor noise.
Image CameraPhoto() {
    const Image portrait = ReadPortrait();
    Image image(kWidth, kHeight);
    const double scale = std::max(double(kWidth) / portrait.width, double(kHeight) / portrait.height);
    const double offsetX = (portrait.width * scale - kWidth) / 2,
                 offsetY = (portrait.height * scale - kHeight) / 2;
    std::mt19937 random(2400);
    std::normal_distribution<double> noise(0, 2);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const double sx = std::clamp((x + offsetX) / scale - 0.5, 0.0, portrait.width - 1.001);
            const double sy = std::clamp((y + offsetY) / scale - 0.5, 0.0, portrait.height - 1.001);
            const int x0 = int(sx), y0 = int(sy);
            const double fx = sx - x0, fy = sy - y0;
            double c[3];
            for (int k = 0; k < 3; ++k)
                c[k] = (1 - fy) * ((1 - fx) * portrait.At(x0, y0)[k] + fx * portrait.At(x0 + 1, y0)[k]) +
                       fy * ((1 - fx) * portrait.At(x0, y0 + 1)[k] + fx * portrait.At(x0 + 1, y0 + 1)[k]);
            Put(image, x, y, c[0] + noise(random), c[1] + noise(random), c[2] + noise(random));
        }
    return image;
}

Image Checks() {
    Image image(kWidth, kHeight);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const bool dark = (x + y) % 2 == 0;
            Put(image, x, y, dark ? 20 : 230, dark ? 40 : 200, dark ? 90 : 60);
        }
    return image;
}

constexpr const char* kPictureNames[] = {"rendered", "photo", "checks"};

const Image& Picture(int which) {
    static const Image pictures[] = {ScreenPicture(0), CameraPhoto(), Checks()};
    return pictures[which];
}

const std::string& OutputPath() {
    static const std::string path =
        (std::filesystem::temp_directory_path() / "kivo_bench_shared img.png").string();
    return path;
}

// The photo file's write: a temporary file beside the target, flushed to storage and renamed over it.
void WriteSafely(const Bytes& bytes) {
    static kivo::DesktopFileSystem files;
    if (auto s = files.WriteAtomic(OutputPath(), bytes); !s) throw std::runtime_error(s.message());
}

int CoresUsed() {
    cpu_set_t set;
    return sched_getaffinity(0, sizeof set, &set) == 0 ? CPU_COUNT(&set) : 0;
}

void Describe(benchmark::State& state, int which, const char* counter, double bytes) {
    state.SetLabel(kPictureNames[which]);
    state.counters[counter] = bytes / 1024;
    state.counters["cores"] = CoresUsed();
}

void BM_PngWriterEncodeAndSafeWrite(benchmark::State& state) {
    const int which = static_cast<int>(state.range(0));
    const Image& image = Picture(which);
    kivo::PngWriter writer;
    std::size_t size = 0;
    for (auto _ : state) {
        auto png = writer.Encode(image);
        if (!png) throw std::runtime_error(png.message());
        WriteSafely(*png);
        size = png->size();
    }
    Describe(state, which, "file_KiB", double(size));
}
BENCHMARK(BM_PngWriterEncodeAndSafeWrite)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

void BM_PngWriterEncodeOnly(benchmark::State& state) {
    const Image& image = Picture(static_cast<int>(state.range(0)));
    kivo::PngWriter writer;
    std::size_t size = 0;
    for (auto _ : state) {
        auto png = writer.Encode(image);
        size = png ? png->size() : 0;
        benchmark::DoNotOptimize(size);
    }
    Describe(state, static_cast<int>(state.range(0)), "file_KiB", double(size));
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
    Describe(state, static_cast<int>(state.range(0)), "stream_KiB", double(size));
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
    Describe(state, static_cast<int>(state.range(0)), "stream_KiB", double(size));
}
BENCHMARK(BM_CompressRowsLibdeflateLevel1)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

// libpng into memory, then the same safe write. Level 1 with the Up filter alone is its fastest sensible
// setting, the same filtering as the writer's; the defaults are zlib level 6 with the adaptive choice
// among all five filters.
enum class LibpngSetting { Level1Up, Defaults };

Bytes LibpngEncode(const Image& image, LibpngSetting setting) {
    Bytes out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) throw std::runtime_error("libpng failed");
    png_set_write_fn(
        png, &out,
        [](png_structp p, png_bytep data, png_size_t length) {
            auto* bytes = static_cast<Bytes*>(png_get_io_ptr(p));
            bytes->insert(bytes->end(), data, data + length);
        },
        nullptr);
    if (setting == LibpngSetting::Level1Up) {
        png_set_compression_level(png, 1);
        png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_UP);
    }
    png_set_IHDR(png, info, png_uint_32(image.width), png_uint_32(image.height), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < image.height; ++y) png_write_row(png, image.Row(y));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

void LibpngEncodeAndSafeWrite(benchmark::State& state, LibpngSetting setting) {
    const int which = static_cast<int>(state.range(0));
    const Image& image = Picture(which);
    std::size_t size = 0;
    for (auto _ : state) {
        const Bytes png = LibpngEncode(image, setting);
        WriteSafely(png);
        size = png.size();
    }
    Describe(state, which, "file_KiB", double(size));
}

void BM_LibpngLevel1UpEncodeAndSafeWrite(benchmark::State& state) {
    LibpngEncodeAndSafeWrite(state, LibpngSetting::Level1Up);
}
BENCHMARK(BM_LibpngLevel1UpEncodeAndSafeWrite)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

void BM_LibpngDefaultsEncodeAndSafeWrite(benchmark::State& state) {
    LibpngEncodeAndSafeWrite(state, LibpngSetting::Defaults);
}
BENCHMARK(BM_LibpngDefaultsEncodeAndSafeWrite)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

}  // namespace
