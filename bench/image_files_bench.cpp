// link: zr_image
// Reads and writes a 4096 x 4096 24-bit picture in every file format of the
// library, beside ImageMagick's convert doing the same in the same run
// (netpbm's tools for IFF, which convert cannot read or write). Rates are of
// the picture's 48 MiB of pixels; an external command is timed whole, from
// its start to its exit, and writes from ImageMagick's own pixel cache file,
// the input it reads fastest.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "image/dib_stream.h"
#include "image/iff_file.h"
#include "image/jpeg_file.h"
#include "image/png_file.h"
#include "image/pnm_file.h"
#include "image/tga_file.h"

namespace {

constexpr int kSize = 4096;
// 4096 * 4096 * 3 = 50331648 bytes. This is the raw pixel size, not the file size, so rates stay
// comparable between formats that compress and those that do not.
constexpr int64_t kPixelBytes = int64_t(kSize) * kSize * 3;

// One row of the table that drives all four benchmarks of a format. The library calls are plain
// function pointers, so only lambdas without captures fit.
struct Format {
    const char* extension;
    bool (*load)(const wchar_t* path, DibStream* image);
    bool (*save)(const wchar_t* path, DibStream* image);
    // The peer's commands; FILE stands for our file, OUT for its output.
    const char* peerRead;
    // Here CACHE stands for the pixel cache file and PPM for the ppm copy of the picture; a
    // command takes one of the two as its input.
    const char* peerWrite;
};

// The registered benchmarks keep pointers to these rows, so the table must live as long as the
// program. With convert, the null: target decodes the input and writes no picture.
const Format kFormats[] = {
    {"bmp", [](const wchar_t* p, DibStream* d) { return d->LoadBmpFileW(p, 0x3F); },
     [](const wchar_t* p, DibStream* d) { return d->SaveBmpFileW(p); }, "/usr/bin/convert FILE null:",
     "/usr/bin/convert CACHE BMP3:OUT"},
    {"ppm", [](const wchar_t* p, DibStream* d) { return LoadPnmFileW(p, d, nullptr, 0); },
     [](const wchar_t* p, DibStream* d) { return SavePpmFileW(p, d, nullptr, 0); }, "/usr/bin/convert FILE null:",
     "/usr/bin/convert CACHE OUT"},
    {"tga", [](const wchar_t* p, DibStream* d) { return LoadTgaFileW(p, d, 0, 0); },
     [](const wchar_t* p, DibStream* d) { return SaveTgaFileW(p, d, nullptr, 0); }, "/usr/bin/convert FILE null:",
     "/usr/bin/convert CACHE OUT"},
    {"png", [](const wchar_t* p, DibStream* d) { return LoadPngFileW(p, d, nullptr, 0); },
     [](const wchar_t* p, DibStream* d) { return SavePngFileW(p, d, nullptr, 0); }, "/usr/bin/convert FILE null:",
     "/usr/bin/convert CACHE OUT"},
    {"jpg", [](const wchar_t* p, DibStream* d) { return LoadJpegFileW(p, d, nullptr, 0); },
     [](const wchar_t* p, DibStream* d) { return SaveJpegFileW(p, d, nullptr, 0); }, "/usr/bin/convert FILE null:",
     "/usr/bin/convert CACHE -quality 90 OUT"},
    {"iff", [](const wchar_t* p, DibStream* d) { return LoadIffFileW(p, d, nullptr, 0); },
     [](const wchar_t* p, DibStream* d) { return SaveIffFileW(p, d, 0, 0); }, "ilbmtoppm FILE > /dev/null",
     "ppmtoilbm -24force -nocompress PPM > OUT"},
};

std::wstring Wide(const std::string& path)
{
    // Each byte becomes one wide character, with no decoding, so paths are expected to be ASCII.
    return std::wstring(path.begin(), path.end());
}

std::string Replace(std::string text, const std::string& key, const std::string& value)
{
    // The search is case-sensitive, so the key PPM leaves the program name ppmtoilbm alone. A text
    // without the key comes back unchanged.
    for (size_t at; (at = text.find(key)) != std::string::npos;)
        text.replace(at, key.size(), value);
    return text;
}

// The picture and its files in every format, made once: smooth gradients
// with a little noise, as a photograph compresses.
class Pictures {
public:
    // The first caller pays for making the picture and all its files. The benchmarks call this
    // ahead of their timed loops, so that work is not in their figures.
    static Pictures& Get()
    {
        static Pictures pictures;
        return pictures;
    }

    DibStream picture;
    std::string folder;

    // The names differ from those of Output so that the write benchmarks never overwrite the files
    // the read benchmarks load.
    std::string File(const char* extension) const { return folder + "/picture." + extension; }
    std::string Output(const char* extension) const { return folder + "/written." + extension; }
    std::string Cache() const { return folder + "/picture.mpc"; }

private:
    Pictures()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "zr_image_bench_XXXXXX").string();
        folder = ::mkdtemp(pattern.data()) ? pattern : std::string(".");
        picture.Create(kSize, kSize, 24);
        // A fixed seed makes the same picture on every run. The generator relies on unsigned
        // arithmetic wrapping at 32 bits.
        uint32_t noise = 1;
        for (int y = 0; y < kSize; ++y) {
            uint8_t* row = picture.GetRowPtr(y);
            for (int x = 0; x < kSize; ++x) {
                noise = noise * 1664525u + 1013904223u;
                // Keeps the top three bits, so the noise is 0..7. The first step gives 1664525 +
                // 1013904223 = 1015568748, whose top bits make 1.
                const int n = int(noise >> 29);
                // The shift maps 0..4095 to 0..255, and the cast wraps what the noise pushes
                // beyond: x = 4095 with noise 7 gives 262, stored as 6. The third channel shifts
                // by 5 because x + y reaches 8190.
                row[3 * x] = uint8_t((x >> 4) + n);
                row[3 * x + 1] = uint8_t((y >> 4) + n);
                row[3 * x + 2] = uint8_t(((x + y) >> 5) + n);
            }
        }
        for (const Format& f : kFormats)
            f.save(Wide(File(f.extension)).c_str(), &picture);
        // Has to come after the loop above, since convert makes the cache from the ppm file saved
        // there.
        const std::string command = "/usr/bin/convert " + File("ppm") + " " + Cache();
        // A failure is only reported, because the library's own reads and writes do not use the
        // cache; the peer writes that take it as input do.
        if (std::system(command.c_str()) != 0)
            std::fprintf(stderr, "cannot make %s\n", Cache().c_str());
    }
    ~Pictures()
    {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
};

void BM_Read(benchmark::State& state, const Format* format)
{
    const Pictures& pictures = Pictures::Get();
    const std::wstring path = Wide(pictures.File(format->extension));
    for (auto _ : state) {
        // A new image for each pass, so allocating and freeing its pixels is part of the read
        // time.
        DibStream image;
        if (!format->load(path.c_str(), &image))
            state.SkipWithError("read failed");
        // Makes the result count as used, so the compiler cannot drop work whose outcome nobody
        // looks at.
        benchmark::DoNotOptimize(image.GetBits());
    }
    state.SetBytesProcessed(state.iterations() * kPixelBytes);
}

void BM_Write(benchmark::State& state, const Format* format)
{
    Pictures& pictures = Pictures::Get();
    const std::wstring path = Wide(pictures.Output(format->extension));
    for (auto _ : state) {
        if (!format->save(path.c_str(), &pictures.picture))
            state.SkipWithError("write failed");
    }
    state.SetBytesProcessed(state.iterations() * kPixelBytes);
}

void RunPeer(benchmark::State& state, const std::string& command)
{
    for (auto _ : state) {
        // The command goes through the shell, which the redirections in the IFF commands need. The
        // shell's own start is therefore timed too.
        if (std::system(command.c_str()) != 0)
            state.SkipWithError(command.c_str());
    }
    state.SetBytesProcessed(state.iterations() * kPixelBytes);
}

void BM_PeerRead(benchmark::State& state, const Format* format)
{
    const Pictures& pictures = Pictures::Get();
    RunPeer(state, Replace(format->peerRead, "FILE", pictures.File(format->extension)));
}

void BM_PeerWrite(benchmark::State& state, const Format* format)
{
    const Pictures& pictures = Pictures::Get();
    std::string command = Replace(format->peerWrite, "CACHE", pictures.Cache());
    // Each replacement touches only the commands that hold its key: the IFF command has PPM and no
    // CACHE, the others the reverse.
    command = Replace(command, "PPM", pictures.File("ppm"));
    RunPeer(state, Replace(command, "OUT", pictures.Output(format->extension)));
}

int RegisterAll()
{
    for (const Format& f : kFormats) {
        const std::string name = f.extension;
        using Run = void (*)(benchmark::State&, const Format*);
        // The library's run and its peer are registered next to each other, so the two figures to
        // compare are taken close together. Names come out as Read/bmp, PeerRead/bmp and so on.
        const std::pair<const char*, Run> runs[] = {
            {"Read/", BM_Read}, {"PeerRead/", BM_PeerRead}, {"Write/", BM_Write}, {"PeerWrite/", BM_PeerWrite}};
        for (const auto& [kind, run] : runs) {
            // Real time is needed for the peers: their work happens in child processes, whose
            // processor time is not counted as this process's. The library's runs use it too, so
            // that both sides are measured alike.
            benchmark::RegisterBenchmark((std::string(kind) + name).c_str(), run, &f)
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime()
                ->MinTime(1.0);
        }
    }
    return 0;
}

// The initializer does the registering before main starts, and the returned 0 only gives it a
// value. It stands below kFormats because it walks that table. No picture is made yet; that waits
// for the first benchmark that runs.
const int kRegistered = RegisterAll();

} // namespace

BENCHMARK_MAIN();
