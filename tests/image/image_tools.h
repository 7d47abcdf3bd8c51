#pragma once
// The outside image tools the file tests hold the readers and writers
// against: ImageMagick (/usr/bin/convert and /usr/bin/compare, named in full
// because another convert may come first on the path) and netpbm. Each test
// works in a temporary folder of its own.
#include "image/dib_stream.h"
#include "image/pnm_file.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

inline const std::string kConvert = "/usr/bin/convert";
inline const std::string kCompare = "/usr/bin/compare";

// Runs a shell command; its exit status, with its output and errors in out.
inline int RunCommand(const std::string& command, std::string* out = nullptr)
{
    // The group keeps the command's own redirections of its output.
    FILE* pipe = ::popen(("( " + command + " ) 2>&1").c_str(), "r");
    if (!pipe)
        return -1;
    std::string text;
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof(buffer), pipe)) > 0)
        text.append(buffer, n);
    const int status = ::pclose(pipe);
    if (out)
        *out = text;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Runs a command that must succeed.
inline void RunTool(const std::string& command)
{
    std::string out;
    ASSERT_EQ(RunCommand(command, &out), 0) << command << "\n" << out;
}

class TempFolder {
public:
    TempFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "zr_image_XXXXXX").string();
        path_ = ::mkdtemp(pattern.data()) ? pattern : std::string();
    }
    ~TempFolder()
    {
        std::error_code ignored;
        if (!path_.empty())
            std::filesystem::remove_all(path_, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    std::string File(const std::string& name) const { return path_ + "/" + name; }
    std::wstring WideFile(const std::string& name) const
    {
        const std::string path = File(name);
        return std::wstring(path.begin(), path.end());
    }

private:
    std::string path_;
};

inline std::vector<uint8_t> ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// The picture as red, green, blue, alpha bytes, top row first: colour
// indices looked up, 16-bit pixels widened as the library widens them, and
// alpha 255 unless the image has 32 bits and alpha is asked for.
inline std::vector<uint8_t> RgbaPixels(DibStream& image, bool withAlpha)
{
    const int width = image.GetWidth();
    const int height = image.GetHeight();
    std::vector<uint8_t> out;
    out.reserve(size_t(width) * size_t(height) * 4);
    uint8_t* wide = image.GetBitCount() == 16 ? image.ToBgr24() : nullptr;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            uint8_t b, g, r, a = 255;
            const int depth = image.GetBitCount();
            if (depth <= 8) {
                const uint8_t byte = *image.GetPixelPtr(x, y);
                const int index = depth == 1   ? (byte >> (7 - (x & 7))) & 1
                                  : depth == 4 ? ((x & 1) ? byte & 15 : byte >> 4)
                                               : byte;
                const RGBQUAD c = image.GetColorTable()[index];
                b = c.rgbBlue, g = c.rgbGreen, r = c.rgbRed;
            } else if (depth == 16) {
                // ToBgr24 gives the stored rows in storage order.
                const int row = image.IsTopDown() ? y : height - 1 - y;
                const uint8_t* p = wide + (size_t(row) * size_t(width) + size_t(x)) * 3;
                b = p[0], g = p[1], r = p[2];
            } else {
                const uint8_t* p = image.GetPixelPtr(x, y);
                b = p[0], g = p[1], r = p[2];
                if (depth == 32 && withAlpha)
                    a = p[3];
            }
            out.insert(out.end(), {r, g, b, a});
        }
    }
    if (wide)
        FreeDibBlock(wide, kDibProcessHeap);
    return out;
}

// ImageMagick's count of pixels in which file differs from the image
// ("0" when every pixel is the same); fuzz widens "the same" by a percentage.
inline std::string CompareWithImage(const TempFolder& folder, const std::string& file, DibStream& image,
                                    bool withAlpha = true, const std::string& fuzz = "")
{
    const std::string raw = folder.File("expected.rgba");
    WriteBytes(raw, RgbaPixels(image, withAlpha));
    std::string out;
    RunCommand(kCompare + " -metric AE " + (fuzz.empty() ? "" : "-fuzz " + fuzz + " ") + file + " -size " +
                   std::to_string(image.GetWidth()) + "x" + std::to_string(image.GetHeight()) + " -depth 8 rgba:" +
                   raw + " null:",
               &out);
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r'))
        out.pop_back();
    return out;
}

// The pixels of a test picture: ImageMagick's rose, cut to odd sizes so that
// rows have padding at every depth.
inline std::string MakeSourcePicture(const TempFolder& folder)
{
    const std::string path = folder.File("source.ppm");
    RunTool(kConvert + " rose: -crop 67x45+1+0 +repage " + path);
    return path;
}

// The test picture at a depth: 1 bit dithered, 4 and 8 bits median-cut,
// 32 bits with an alpha ramp; top-down when asked.
inline DibStream* PictureAtDepth(const std::string& sourcePpm, int depth, bool topDown = false)
{
    auto* image = new DibStream;
    const std::wstring path(sourcePpm.begin(), sourcePpm.end());
    if (!LoadPnmFileW(path.c_str(), image, nullptr, 0)) {
        ADD_FAILURE() << "cannot read " << sourcePpm;
        return image;
    }
    const int method = depth == 4 || depth == 8 ? 2 : 0;
    if (depth != 24 && !image->ConvertBitCount(depth, method))
        ADD_FAILURE() << "cannot convert to " << depth << " bits";
    if (depth == 32) {
        for (int y = 0; y < image->GetHeight(); ++y)
            for (int x = 0; x < image->GetWidth(); ++x)
                image->GetPixelPtr(x, y)[3] = uint8_t((x * 255) / (image->GetWidth() - 1));
    }
    if (topDown)
        image->SetTopDown(true);
    return image;
}

// A stream on which every write fails, as on a full disk.
inline FILE* OpenFullDisk()
{
    FILE* file = std::fopen("/dev/full", "wb");
    if (file)
        std::setvbuf(file, nullptr, _IONBF, 0);
    return file;
}
