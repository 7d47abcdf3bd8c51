// link: zr_paint
// Texture painting's hot paths beside ImageMagick doing the same pixels in
// the same run (one thread, the time to start it and read its input taken
// off):
// - the bucket fill of a uniform 4096 x 4096 texture (flood fill from the
//   centre and the fill of every marked pixel), against `-draw "color x,y
//   floodfill"` on the same image read from ImageMagick's own cache format
//   (.mpc, which maps the pixels without decoding them);
// - a radius-20 flat pen stamped at interval 1 along one 800-pixel segment on
//   a 1024 x 1024 texture with its alpha and bump maps, against `-draw
//   circle` of the same discs on a 1024 x 1024 image. The frame figure is a
//   20-pixel mouse move's share of the segment;
// - the same segment painted through the paint window as a drag: one
//   BeginStroke, then 20-pixel mouse moves each with its redraw sampled into
//   a picture for the canvas, then EndStroke.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "image/dib_stream.h"
#include "paint/brush_shapes.h"
#include "paint/brush_stamp.h"
#include "paint/paint_channel.h"
#include "tests/paint/quiet_paint_screen.h"
#include "paint/paint_window.h"

namespace {

constexpr int kFillSide = 4096;
constexpr int kTextureSide = 1024;
constexpr int kPenRadius = 20;
constexpr int kSegmentX0 = 100, kSegmentY0 = 480, kSegmentX1 = 900, kSegmentY1 = 540;
const std::string kConvert = "/usr/bin/convert";

DibStream* UniformImage(int side, int bitCount, uint8_t value)
{
    auto* image = new DibStream;
    if (!image->Create(side, -side, bitCount))
        std::abort();
    std::memset(image->GetBits(), value, image->GetImageSize());
    if (bitCount == 8)
        image->SetGrayPalette();
    return image;
}

std::string BenchTempPath(const std::string& name)
{
    return (std::filesystem::temp_directory_path() / ("zr_paint_bench_" + std::to_string(getpid()) + name)).string();
}

// The command goes through the shell: only plain path characters pass.
bool IsPlainBenchPath(const std::string& path)
{
    return std::all_of(path.begin(), path.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '/' || c == '.' || c == '_' || c == '-';
    });
}

// Wall seconds of the command; negative when it failed.
double CommandSeconds(const std::string& arguments)
{
    const std::string command = kConvert + " -limit thread 1 " + arguments + " > /dev/null 2>&1";
    const auto start = std::chrono::steady_clock::now();
    const int status = std::system(command.c_str());
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    return status == 0 ? elapsed.count() : -1.0;
}

// The least of three runs, for the start-up and reading taken off.
double LeastSeconds(const std::string& arguments)
{
    double best = 1e9;
    for (int i = 0; i < 3; ++i) {
        const double s = CommandSeconds(arguments);
        if (s >= 0)
            best = std::min(best, s);
    }
    return best;
}

void RunPeer(benchmark::State& state, const std::string& baseline, const std::string& work)
{
    if (!IsPlainBenchPath(BenchTempPath(""))) {
        state.SkipWithError("the temporary folder's path needs quoting; set TMPDIR to a plain path");
        return;
    }
    const double reading = LeastSeconds(baseline);
    for (auto _ : state) {
        const double s = CommandSeconds(work);
        if (s < 0) {
            state.SkipWithError("convert failed (install imagemagick: scripts/install-deps)");
            return;
        }
        state.SetIterationTime(std::max(s - reading, 1e-4));
    }
    state.SetLabel("ImageMagick, start and reading " + std::to_string(int(reading * 1000)) + " ms taken off");
}

// The uniform grey texture in ImageMagick's cache format, removed at exit.
class FillCacheFile {
public:
    static const std::string& Path()
    {
        static FillCacheFile file;
        return file.mpc;
    }
    ~FillCacheFile()
    {
        std::filesystem::remove(mpc);
        std::filesystem::remove(mpc.substr(0, mpc.size() - 4) + ".cache");
    }

private:
    FillCacheFile() : mpc(BenchTempPath("_fill.mpc"))
    {
        const std::string size = std::to_string(kFillSide);
        if (CommandSeconds("-size " + size + "x" + size + " xc:gray50 " + mpc) < 0)
            mpc.clear();
    }
    std::string mpc;
};

void BM_BucketFill4096(benchmark::State& state)
{
    DibStream* texture = UniformImage(kFillSide, 32, 0x80);
    PaintChannel channel;
    channel.image = texture;
    std::vector<uint8_t> fillMask(size_t(kFillSide) * kFillSide);
    for (auto _ : state) {
        if (!channel.FloodFillRGB(0, kFillSide / 2, kFillSide / 2, kFillSide, kFillSide, fillMask.data()) ||
            !channel.FillRGB(0x00FF0000, 1.0f, kFillSide, kFillSide, fillMask.data()))
            state.SkipWithError("the fill failed");
        benchmark::DoNotOptimize(texture->GetBits());
    }
    texture->Release();
}
BENCHMARK(BM_BucketFill4096)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1);

void BM_Convert_Floodfill4096(benchmark::State& state)
{
    const std::string& mpc = FillCacheFile::Path();
    if (mpc.empty()) {
        state.SkipWithError("convert could not write the cache file");
        return;
    }
    const std::string centre = std::to_string(kFillSide / 2);
    RunPeer(state, mpc + " null:",
            mpc + " -fill red -draw \"color " + centre + "," + centre + " floodfill\" null:");
}
BENCHMARK(BM_Convert_Floodfill4096)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

// The pixels a stroke stamps at interval 1 along the segment.
std::vector<std::pair<int, int>> SegmentStamps()
{
    std::vector<std::pair<int, int>> stamps;
    const int dx = kSegmentX1 - kSegmentX0, dy = kSegmentY1 - kSegmentY0;
    for (int i = 0; i <= dx; ++i)
        stamps.emplace_back(kSegmentX0 + i, kSegmentY0 + (dy * i + dx / 2) / dx);
    return stamps;
}

void BM_PenSegment1024(benchmark::State& state)
{
    DibStream* texture = UniformImage(kTextureSide, 32, 0xFF);
    DibStream* alpha = UniformImage(kTextureSide, 8, 0xFF);
    DibStream* bump = UniformImage(kTextureSide, 8, 0x00);
    PaintChannels channels;
    channels.texture.image = texture;
    channels.alpha.image = alpha;
    channels.bump.image = bump;
    if (!channels.AllocBuffers(kTextureSide, kTextureSide))
        std::abort();
    BrushRandom random;
    const auto pen = MakePenBrush(kPenFlat, kPenRadius, 100, random);
    PaintInks inks;
    inks.alphaLevel = 128;
    inks.bumpLevel = 255;
    StrokeWalker walker;
    std::chrono::duration<double> painting{0};
    for (auto _ : state) {
        state.PauseTiming();
        std::memset(channels.mask.get(), 0, size_t(kTextureSide) * kTextureSide);
        channels.TakeSnapshots();
        walker.Begin(1.0f);
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        const int painted =
            walker.PaintSegment(channels, *pen, inks, kSegmentX0, kSegmentY0, kSegmentX1, kSegmentY1);
        painting += std::chrono::steady_clock::now() - start;
        if (painted != (kPaintedTexture | kPaintedAlpha | kPaintedBump))
            state.SkipWithError("the pen painted nothing");
    }
    const double moves = double(kSegmentX1 - kSegmentX0 + 1) / 20.0;
    state.counters["ms_per_20px_move"] = painting.count() * 1000.0 / (double(state.iterations()) * moves);
    channels.FreeBuffers();
    for (DibStream* image : {texture, alpha, bump})
        image->Release();
}
BENCHMARK(BM_PenSegment1024)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1);

// A canvas that takes the pictures and answers with a pen on the texture
// and both maps edited.
class BenchPaintScreen : public QuietPaintScreen {
public:
    BenchPaintScreen() { clientWidth = clientHeight = kTextureSide; }
    void ShowImage(const DibStream& picture, int, int) override { shownBytes += picture.GetImageSize(); }
    int GetAlphaLevel() const override { return 128; }
    int GetBumpLevel() const override { return 255; }
    int GetBrushMode() const override { return 1; }
    const BrushOption* GetBrush() const override { return brush; }

    const BrushOption* brush = nullptr;
    size_t shownBytes = 0;
};

void BM_WindowPenDrag1024(benchmark::State& state)
{
    DibStream* texture = UniformImage(kTextureSide, 32, 0xFF);
    DibStream* alpha = UniformImage(kTextureSide, 8, 0xFF);
    DibStream* bump = UniformImage(kTextureSide, 8, 0x00);
    BenchPaintScreen screen;
    BrushRandom random;
    const auto pen = MakePenBrush(kPenFlat, kPenRadius, 100, random);
    screen.brush = pen.get();
    MPaintWindow window(screen);
    // Bound as the binding leaves them, in painting mode with its buffers.
    for (auto [channel, image] : {std::pair{&window.channels.texture, texture}, {&window.channels.alpha, alpha},
                                  {&window.channels.bump, bump}}) {
        channel->image = image;
        image->AddRef();
    }
    window.paintingMode = true;
    if (!window.channels.AllocBuffers(kTextureSide, kTextureSide))
        std::abort();
    // The drag's mouse positions, 20 pixels apart along the segment.
    std::vector<ImagePoint> moves;
    const int dx = kSegmentX1 - kSegmentX0, dy = kSegmentY1 - kSegmentY0;
    for (int i = 0; i <= dx; i += 20)
        moves.push_back(MPaintStrokeTarget::MakeImagePoint(kSegmentX0 + i, kSegmentY0 + (dy * i + dx / 2) / dx));
    std::chrono::duration<double> moving{0}, longest{0};
    int64_t moveCount = 0;
    MVector<ImagePoint> pair;
    pair.Add(moves[0]);
    pair.Add(moves[0]);
    for (auto _ : state) {
        window.BeginStroke(MPaintStrokeTarget::kButtonLeft, kPaintLeftButton, moves[0]);
        for (size_t m = 1; m < moves.size(); ++m) {
            pair[0] = window.lastPoint;
            pair[1] = moves[m];
            const auto start = std::chrono::steady_clock::now();
            window.PaintSegments(kPaintLeftButton, pair);
            const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
            moving += took;
            longest = std::max(longest, took);
            ++moveCount;
        }
        window.EndStroke(MPaintStrokeTarget::kButtonLeft, kPaintLeftButton, moves[0]);
    }
    if (screen.shownBytes == 0 || texture->GetPixelPtr(kSegmentX1, kSegmentY1)[0] != 0)
        state.SkipWithError("the drag painted or showed nothing");
    state.counters["ms_per_20px_move"] = moving.count() * 1000.0 / double(std::max<int64_t>(moveCount, 1));
    state.counters["ms_longest_move"] = longest.count() * 1000.0;
    // The window releases its references; the images' own go here.
    for (DibStream* image : {texture, alpha, bump})
        image->Release();
}
BENCHMARK(BM_WindowPenDrag1024)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1);

void BM_Convert_Circles1024(benchmark::State& state)
{
    std::string draw;
    for (const auto& [x, y] : SegmentStamps())
        draw += "circle " + std::to_string(x) + "," + std::to_string(y) + " " + std::to_string(x + kPenRadius) + "," +
                std::to_string(y) + " ";
    const std::string size = std::to_string(kTextureSide);
    const std::string canvas = "-size " + size + "x" + size + " xc:white";
    RunPeer(state, canvas + " null:", canvas + " -fill black -draw \"" + draw + "\" null:");
}
BENCHMARK(BM_Convert_Circles1024)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
