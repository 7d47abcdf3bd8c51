// link: zr_image
// The effect filters on a 4096 x 4096 24-bit picture in Mpx/s, each beside
// ImageMagick's nearest operation on the same pixels (read from a PPM file,
// one thread, the time to read the file taken off). The box filters (blur,
// brightness maximum and minimum) run at two radii to show that their time
// does not grow with the radius.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include <unistd.h>

#include "image/dib_stream.h"
#include "image/effect_filters.h"

namespace {

constexpr int kSize = 4096;
constexpr double kPixels = double(kSize) * kSize;
const std::string kConvert = "/usr/bin/convert";

// Light and shade with edges and a little noise, so that neighbours differ.
const DibStream& Picture()
{
    // Made once and shared: later calls find its bits and return at once. RunFilter and the PPM
    // file both start from these pixels.
    static DibStream image;
    if (image.HasBits())
        return image;
    image.Create(kSize, kSize, 24);
    uint32_t seed = 77;
    for (int y = 0; y < kSize; ++y) {
        uint8_t* row = image.GetRowPtr(y);
        for (int x = 0; x < kSize; ++x) {
            // A linear congruential step, wrapping modulo 2^32. The fixed start value gives the
            // same picture in each run.
            seed = seed * 1664525u + 1013904223u;
            const double u = double(x) / kSize, v = double(y) / kSize;
            const double shade = 0.5 + 0.5 * std::sin(11.0 * u + 4.0 * std::sin(7.0 * v));
            // The top four bits, 0 to 15, shifted to -8..7. Added to a channel this can leave the
            // byte range, hence the clamps: 0 - 8 becomes 0, 255 + 7 becomes 255.
            const int grain = int(seed >> 28) - 8;
            row[3 * x] = uint8_t(std::clamp(int(200 * shade * v) + grain, 0, 255));
            row[3 * x + 1] = uint8_t(std::clamp(int(220 * shade) + grain, 0, 255));
            row[3 * x + 2] = uint8_t(std::clamp(int(255 * (1.0 - shade) * u) + grain, 0, 255));
        }
    }
    return image;
}

void SetRate(benchmark::State& state)
{
    // kIsRate divides by the time the benchmark reports: wall time for the filters, the manual
    // time for convert. One iteration is 16.78 Mpx, so 0.5 s each gives 33.6 Mpx/s.
    state.counters["Mpx/s"] = benchmark::Counter(double(state.iterations()) * kPixels / 1e6, benchmark::Counter::kIsRate);
}

using Filter = std::function<bool(DibStream*)>;

// The filter on a fresh copy of the picture in every iteration.
void RunFilter(benchmark::State& state, const Filter& filter)
{
    const DibStream& source = Picture();
    DibStream image;
    for (auto _ : state) {
        state.PauseTiming();
        // The filters work in place, so each iteration needs the untouched pixels back; the copy
        // stays outside the timing.
        if (!image.CopyFrom(source.header, source.bits))
            std::abort();
        state.ResumeTiming();
        if (!filter(&image))
            state.SkipWithError("the filter failed");
    }
    SetRate(state);
}

// The picture as a binary PPM for ImageMagick, removed at exit.
class PpmFile {
public:
    static const std::string& Path()
    {
        // A function-local static: the file is written at the first call, and the destructor
        // removes it at a normal exit.
        static PpmFile file;
        return file.path_;
    }
    ~PpmFile() { std::filesystem::remove(path_); }

private:
    PpmFile()
    {
        // The process id keeps runs side by side from sharing a file.
        path_ = (std::filesystem::temp_directory_path() / ("zr_effect_bench_" + std::to_string(getpid()) + ".ppm"))
                    .string();
        const DibStream& image = Picture();
        FILE* file = std::fopen(path_.c_str(), "wb");
        if (!file)
            std::abort();
        std::fprintf(file, "P6\n%d %d\n255\n", kSize, kSize);
        // PPM rows have no padding: 3 * 4096 = 12288 bytes each.
        std::string row(size_t(kSize) * 3, '\0');
        for (int y = 0; y < kSize; ++y) {
            const uint8_t* p = image.GetRowPtr(y);
            for (int x = 0; x < kSize; ++x) {
                // The picture stores blue, green, red; PPM wants red, green, blue.
                row[3 * size_t(x)] = char(p[3 * x + 2]);
                row[3 * size_t(x) + 1] = char(p[3 * x + 1]);
                row[3 * size_t(x) + 2] = char(p[3 * x]);
            }
            if (std::fwrite(row.data(), 1, row.size(), file) != row.size())
                std::abort();
        }
        // Buffered bytes may be written out only here, so a full disk can show up as a failed
        // close.
        if (std::fclose(file) != 0)
            std::abort();
    }
    std::string path_;
};

// The command goes through the shell: the temporary folder comes from the
// environment, so a path with anything but plain name characters is refused.
bool IsPlainPath(const std::string& path)
{
    // isalnum is undefined for negative values other than EOF, and a plain char can be negative,
    // hence the cast.
    return std::all_of(path.begin(), path.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '/' || c == '.' || c == '_' || c == '-';
    });
}

// Wall seconds of convert with the operation; negative when it failed.
double ConvertSeconds(const std::string& operation)
{
    // The null: output discards the result, so no encoding or writing enters the time.
    const std::string command =
        kConvert + " -limit thread 1 " + PpmFile::Path() + " " + operation + " null: > /dev/null 2>&1";
    const auto start = std::chrono::steady_clock::now();
    const int status = std::system(command.c_str());
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    return status == 0 ? elapsed.count() : -1.0;
}

// Reading the file and starting convert: the least of three runs.
double ReadSeconds()
{
    // Measured once, at the first need, then reused by the other convert benchmarks.
    static const double seconds = [] {
        double best = 1e9;
        for (int i = 0; i < 3; ++i) {
            const double s = ConvertSeconds("");
            // A failed run gives -1, which would otherwise win as the least.
            if (s >= 0)
                best = std::min(best, s);
        }
        return best;
    }();
    return seconds;
}

void RunConvert(benchmark::State& state, const std::string& operation)
{
    // Must come before ReadSeconds, which already puts the path on a shell command line.
    if (!IsPlainPath(PpmFile::Path())) {
        state.SkipWithError("the temporary folder's path needs quoting; set TMPDIR to a plain path");
        return;
    }
    const double reading = ReadSeconds();
    for (auto _ : state) {
        const double s = ConvertSeconds(operation);
        if (s < 0) {
            state.SkipWithError("convert failed (install imagemagick: scripts/install-deps)");
            return;
        }
        // Noise can bring a run below the reading time, and a zero or negative time would make the
        // rate meaningless, so 1 ms is the floor. With 1.85 s measured and 0.35 s for reading, 1.5
        // s counts: 11.2 Mpx/s.
        state.SetIterationTime(std::max(s - reading, 1e-3));
    }
    SetRate(state);
    state.SetLabel("ImageMagick, reading " + std::to_string(int(reading * 1000)) + " ms taken off");
}

// The call is pasted into a lambda whose parameter is d, so each use must name the picture d.
// Commas within the call's parentheses do not split the macro argument. UseRealTime counts wall
// time, which also covers work on other threads.
#define ZR_FILTER(name, call)                                                                    \
    void BM_##name(benchmark::State& state) { RunFilter(state, [](DibStream* d) { return call; }); } \
    BENCHMARK(BM_##name)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1)

// UseManualTime takes the seconds that RunConvert sets, not the loop's own time.
#define ZR_CONVERT(name, operation)                                                           \
    void BM_Convert_##name(benchmark::State& state) { RunConvert(state, operation); }         \
    BENCHMARK(BM_Convert_##name)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1)

constexpr float kPi = 3.1415927f;

// 2047.5 is the middle of pixels 0 to 4095.
ZR_FILTER(Ripple, RippleFilter(nullptr, nullptr, d, 2047.5f, 2047.5f, 40.0f, 0.05f, 0.0f, 3));
ZR_FILTER(Rotate, RotateFilter(nullptr, nullptr, d, kPi / 6, 3));
// 30 degrees, the same angle as kPi / 6 above.
ZR_CONVERT(DistortRotate, "-distort SRT 30");
ZR_FILTER(Wave, WaveFilter(nullptr, nullptr, d, 50.0f, 10.0f, 0.0f, 0.3f, 3));
ZR_CONVERT(Wave, "-wave 10x50");
ZR_FILTER(Whirl, WhirlFilter(nullptr, nullptr, d, 2047.5f, 2047.5f, 0.0005f, 3));
ZR_CONVERT(Swirl, "-swirl 90");
ZR_FILTER(Mozaic, MozaicFilter(nullptr, nullptr, d, 8));
ZR_FILTER(Diffuse, DiffuseFilter(nullptr, nullptr, d, 3, 3));
ZR_CONVERT(Spread, "-spread 3");
ZR_FILTER(MotionBlur, MotionBlurFilter(nullptr, nullptr, d, 12, kPi / 6, 3));
ZR_CONVERT(MotionBlur, "-motion-blur 0x4+30");
ZR_FILTER(BlurRadius2, BlurFilter(nullptr, nullptr, d, 2, 3));
ZR_FILTER(BlurRadius20, BlurFilter(nullptr, nullptr, d, 20, 3));
// Square:2 is the 5 x 5 window of radius 2, and convolve:scale=! normalises its weights to a sum
// of 1, which makes a plain mean.
ZR_CONVERT(BoxMean5x5, "-define convolve:scale=! -morphology Convolve Square:2");
ZR_CONVERT(StatisticMean5x5, "-statistic Mean 5x5");
ZR_CONVERT(GaussianBlur, "-blur 0x2");
ZR_FILTER(WeakBlur, WeakBlurFilter(nullptr, nullptr, d, 3));
// The four direct neighbours at a quarter each, the centre left out: the weights sum to 1, so flat
// areas keep their value.
ZR_CONVERT(CrossMean, "-morphology Convolve 3x3:0,0.25,0,0.25,0,0.25,0,0.25,0");
ZR_FILTER(WeakSharpen, WeakSharpenFilter(nullptr, nullptr, d, 3));
// 5 - 4 = 1: flat areas again keep their value, while differences from the neighbours grow.
ZR_CONVERT(CrossSharpen, "-morphology Convolve 3x3:0,-1,0,-1,5,-1,0,-1,0");
ZR_FILTER(BrightMaxRadius2, BrightMaxFilter(nullptr, nullptr, d, 2, 3));
ZR_FILTER(BrightMaxRadius20, BrightMaxFilter(nullptr, nullptr, d, 20, 3));
ZR_CONVERT(Dilate5x5, "-morphology Dilate Square:2");
ZR_FILTER(BrightMinRadius2, BrightMinFilter(nullptr, nullptr, d, 2, 3));
ZR_FILTER(BrightMinRadius20, BrightMinFilter(nullptr, nullptr, d, 20, 3));
ZR_CONVERT(Erode5x5, "-morphology Erode Square:2");
ZR_FILTER(Emboss, EmbossFilter(nullptr, nullptr, d, 1.0f, 2, kPi / 4, 3));
ZR_CONVERT(Emboss, "-emboss 2");
ZR_FILTER(Noise, NoiseFilter(nullptr, nullptr, d, 20));
ZR_CONVERT(UniformNoise, "+noise Uniform");
ZR_FILTER(Edge, EdgeFilter(nullptr, nullptr, d, 3));
ZR_CONVERT(Edge, "-edge 1");

// Compose blends with a second picture of the same size.
void BM_Compose(benchmark::State& state)
{
    // Made once, before the timing, and inverted so that the two pictures differ. Being static, it
    // can be named in the lambda below without a capture.
    static DibStream second;
    if (!second.HasBits()) {
        const DibStream& source = Picture();
        if (!second.CopyFrom(source.header, source.bits) || !second.Invert())
            std::abort();
    }
    RunFilter(state, [](DibStream* d) { return ComposeImage(nullptr, nullptr, d, &second, 0.5f, 0); });
}
BENCHMARK(BM_Compose)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1);

} // namespace

BENCHMARK_MAIN();
