// link: zr_image
// The median-cut quantiser on a 4096 x 4096 photo-like picture beside
// netpbm's pnmcolormap making a palette of the same size from the same
// pixels (read from a PPM file), and the depth conversions in MB/s.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "image/dib_stream.h"
#include "image/median_cut.h"

namespace {

// Times the median-cut code as a whole conversion and as the palette alone, sets an outside
// program's palette beside it, and then times four depth conversions. Picture paints its synthetic
// images on first use and keeps them, and PpmFile writes the large one to disk when the peer first
// asks for it. Conversions change an image in place, so they work on copies, made while the timing
// is paused.
constexpr int kQuantiseSize = 4096;
constexpr int kConvertSize = 2048;
constexpr int kColours = 256;

// Smooth regions of light and shade with edges between them and a little
// sensor noise, so most pixels differ slightly from their neighbours.
void PaintPhotoLike(DibStream& image, int size)
{
    image.Create(size, size, 24);
    uint32_t seed = 2024;
    // The multiplication wraps at 32 bits, as unsigned arithmetic allows, and the top four bits, 0
    // to 15, become noise from -8 to 7. The fixed seed gives the same picture on every run.
    auto noise = [&] {
        seed = seed * 1664525u + 1013904223u;
        return int(seed >> 28) - 8;
    };
    for (int y = 0; y < size; ++y) {
        uint8_t* row = image.GetRowPtr(y);
        for (int x = 0; x < size; ++x) {
            const double u = double(x) / size, v = double(y) / size;
            const double sky = 1.0 - v;
            const double hill = 0.5 + 0.5 * std::sin(7.0 * u + 3.0 * std::sin(5.0 * v));
            // The border is a wave, between v = 0.45 and v = 0.65, so it gives the picture a
            // curved hard edge.
            const bool ground = v > 0.55 + 0.1 * std::sin(9.0 * u);
            double red, green, blue;
            if (ground) {
                red = 60 + 90 * hill;
                green = 80 + 120 * hill * (1.0 - 0.4 * v);
                blue = 30 + 40 * std::cos(13.0 * u * v);
            } else {
                red = 90 + 120 * sky * (0.6 + 0.4 * std::sin(4.0 * u));
                green = 120 + 100 * sky;
                blue = 170 + 80 * sky;
            }
            // Stored in the order blue, green, red. Noise can push a channel out of range, and the
            // clamp keeps it from wrapping: sky blue reaches 250 at v = 0, and 250 + 7 = 257 would
            // become 1.
            const int channels[3] = {int(blue) + noise(), int(green) + noise(), int(red) + noise()};
            for (int c = 0; c < 3; ++c)
                row[3 * x + c] = uint8_t(std::clamp(channels[c], 0, 255));
        }
    }
}

// There is one slot for kQuantiseSize and one shared by every other size, and a filled slot isn't
// painted again. Callers therefore have to keep to a single other size, here kConvertSize.
const DibStream& Picture(int size)
{
    static DibStream quantise, convert;
    DibStream& image = size == kQuantiseSize ? quantise : convert;
    if (!image.HasBits())
        PaintPhotoLike(image, size);
    return image;
}

// The picture as a binary PPM for the peer, removed at exit.
class PpmFile {
public:
    // The file is written on the first call, so a run without the peer's benchmark makes none.
    static const PpmFile& Get()
    {
        static PpmFile file;
        return file;
    }
    ~PpmFile() { std::filesystem::remove(path); }

    std::string path;

private:
    PpmFile()
    {
        path = (std::filesystem::temp_directory_path()
                / ("zr_quantise_bench_" + std::to_string(getpid()) + ".ppm"))
                   .string();
        const DibStream& image = Picture(kQuantiseSize);
        FILE* file = std::fopen(path.c_str(), "wb");
        if (!file)
            std::abort();
        std::fprintf(file, "P6\n%d %d\n255\n", image.GetWidth(), image.GetHeight());
        std::string row(size_t(image.GetWidth()) * 3, '\0');
        for (int y = 0; y < image.GetHeight(); ++y) {
            const uint8_t* source = image.GetRowPtr(y);
            for (int x = 0; x < image.GetWidth(); ++x) {
                // A binary PPM wants red first, while the picture's rows start with blue.
                row[3 * x] = char(source[3 * x + 2]);
                row[3 * x + 1] = char(source[3 * x + 1]);
                row[3 * x + 2] = char(source[3 * x]);
            }
            std::fwrite(row.data(), 1, row.size(), file);
        }
        // Buffered data may be written as late as the close, so a full disk can show up here
        // first.
        if (std::fclose(file) != 0)
            std::abort();
    }
};

void CopyPicture(const DibStream& source, DibStream& target)
{
    if (!target.CopyFrom(source.header, source.bits))
        std::abort();
}

// Palette and indices: the whole 24 to 8-bit median-cut conversion.
void BM_MedianCutConvert(benchmark::State& state)
{
    const DibStream& source = Picture(kQuantiseSize);
    DibStream image;
    for (auto _ : state) {
        // After a round the image has 8 bits, so the next one needs a fresh 24-bit copy; making it
        // isn't counted.
        state.PauseTiming();
        CopyPicture(source, image);
        state.ResumeTiming();
        if (!image.ConvertBitCount(8, 2))
            state.SkipWithError("conversion failed");
    }
    state.SetItemsProcessed(state.iterations() * int64_t(kQuantiseSize) * kQuantiseSize);
}
BENCHMARK(BM_MedianCutConvert)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

// The palette alone, as the peer makes only the palette.
void BM_MedianCutPalette(benchmark::State& state)
{
    const DibStream& source = Picture(kQuantiseSize);
    DibStream image;
    CopyPicture(source, image);
    // The pixel block is made once, ahead of the loop, and belongs to this function, which frees
    // it below. Each round starts with a new mediancut, so no boxes carry over.
    uint8_t* bgr = image.ToBgr24();
    for (auto _ : state) {
        dibmedian::mediancut cut;
        if (!cut.Quantize(bgr, kQuantiseSize, kQuantiseSize, kColours))
            state.SkipWithError("quantisation failed");
        benchmark::DoNotOptimize(cut.GetBoxCount());
    }
    FreeDibBlock(bgr, kDibProcessHeap);
}
BENCHMARK(BM_MedianCutPalette)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

// The command goes through the shell: the temporary folder comes from the
// environment, so a path with anything but plain name characters is refused.
bool IsPlainPath(const std::string& path)
{
    for (char c : path) {
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '/' && c != '.' && c != '_' && c != '-')
            return false;
    }
    return true;
}

void BM_PnmColormap(benchmark::State& state)
{
    const std::string& path = PpmFile::Get().path;
    if (!IsPlainPath(path)) {
        state.SkipWithError("the temporary folder's path needs quoting; set TMPDIR to a plain path");
        return;
    }
    const std::string command = "pnmcolormap " + std::to_string(kColours) + " " + path + " > /dev/null 2>&1";
    for (auto _ : state) {
        // The time includes starting the shell and the program and reading the file. A program
        // that isn't installed also gives a nonzero status, so it is reported as an error and not
        // as a very fast run.
        if (std::system(command.c_str()) != 0)
            state.SkipWithError("pnmcolormap failed (install netpbm: scripts/install-deps)");
    }
}
// The work happens in a child process, whose processor time isn't counted for this one, so the
// wall clock has to be used. The median-cut benchmarks use it too, which keeps the figures
// comparable.
BENCHMARK(BM_PnmColormap)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

// Depth conversions; bytes processed are the source pixel bytes.
void ConvertBench(benchmark::State& state, int fromBits, int toBits, int method)
{
    DibStream source;
    CopyPicture(Picture(kConvertSize), source);
    // The painted picture already has 24 bits; for other depths the source is converted once here,
    // before the timing.
    if (fromBits != 24 && !source.ConvertBitCount(fromBits, 0))
        std::abort();
    DibStream image;
    for (auto _ : state) {
        state.PauseTiming();
        CopyPicture(source, image);
        state.ResumeTiming();
        if (!image.ConvertBitCount(toBits, method))
            state.SkipWithError("conversion failed");
    }
    // Counts the depth converted from, not the result: 2048 x 2048 pixels are 4,194,304 bytes at 8
    // bits and 16,777,216 at 32.
    state.SetBytesProcessed(state.iterations() * int64_t(kConvertSize) * kConvertSize * fromBits / 8);
}

void BM_Convert24To8Grey(benchmark::State& state) { ConvertBench(state, 24, 8, 0); }
void BM_Convert24To8Dither(benchmark::State& state) { ConvertBench(state, 24, 8, 1); }
void BM_Convert8To24(benchmark::State& state) { ConvertBench(state, 8, 24, 0); }
void BM_Convert32To24(benchmark::State& state) { ConvertBench(state, 32, 24, 0); }
BENCHMARK(BM_Convert24To8Grey)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Convert24To8Dither)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Convert8To24)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Convert32To24)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
