/*
 * Asks image plug-ins what they can read and has them decode pictures. AddPlugIn loads a library,
 * checks its version and filters, and keeps only its path and texts, which GetFilterList later
 * hands out. LoadImage loads the listed libraries again, in list order, until one accepts the file
 * and its picture passes CopySusieBitmap. ScanFolder or AddPlugIn must therefore have filled the
 * list before LoadImage can succeed.
 */
#include "image/susie_plugin.h"

#include "foundation/file_names.h"
#include "foundation/text_encoding.h"
#include "image/dib_stream.h"
#include "image/image_file_io.h"
#include "image/susie_spi.h"
#include "platform/dynamic_library.h"
#include "platform/files.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace {

constexpr int kInfoBytes = 256;
constexpr size_t kHeadBytes = 2048;
// A plug-in that never stops reporting patterns is read this far.
constexpr int kMaxFilterPairs = 256;

// A plug-in loaded for the duration of one question.
class LoadedPlugIn {
public:
    explicit LoadedPlugIn(const std::wstring& path)
    {
        handle_ = LoadDynamicLibraryFile(path);
    }
    ~LoadedPlugIn()
    {
        FreeDynamicLibrary(handle_);
    }
    // A copy would free the same handle a second time in its destructor.
    LoadedPlugIn(const LoadedPlugIn&) = delete;
    LoadedPlugIn& operator=(const LoadedPlugIn&) = delete;

    bool IsLoaded() const { return handle_ != nullptr; }
    template <typename Proc>
    Proc Find(const char* name) const
    {
        return reinterpret_cast<Proc>(GetDynamicProc(handle_, name));
    }

private:
    void* handle_ = nullptr;
};

// Information number `number` as a text; false when the plug-in has none.
bool GetInfo(SusieGetPluginInfoProc getInfo, int number, std::string& out)
{
    char buffer[kInfoBytes] = {};
    if (getInfo(number, buffer, kInfoBytes) < 1)
        return false;
    // The last byte is forced to NUL, so a plug-in that fills the whole buffer still yields a text
    // of at most 255 characters.
    buffer[kInfoBytes - 1] = '\0';
    out = buffer;
    return true;
}

bool EndsWithSpi(const std::string& name)
{
    if (name.size() < 4)
        return false;
    const char* tail = name.c_str() + name.size() - 4;
    // Setting bit 0x20 turns a capital into its small letter: 'S' is 0x53 and becomes 0x73, 's'.
    // So ".SPI" and ".Spi" match too.
    return tail[0] == '.' && (tail[1] | 0x20) == 's' && (tail[2] | 0x20) == 'p' && (tail[3] | 0x20) == 'i';
}

bool IsDibDepth(int bitCount)
{
    return bitCount == 1 || bitCount == 4 || bitCount == 8 || bitCount == 16 || bitCount == 24 || bitCount == 32;
}

int ColorsToCopy(const BITMAPINFOHEADER& h)
{
    if (h.biBitCount > 8)
        return 0;
    // A colour count of 0 or above the depth's range means the full table: at 4 bits, 0 and 300
    // both give 16, while 10 stays 10.
    const uint32_t entries = 1u << h.biBitCount;
    return int(h.biClrUsed != 0 && h.biClrUsed < entries ? h.biClrUsed : entries);
}

} // namespace

SusiePlugIn::~SusiePlugIn()
{
    Clear();
}

int SusiePlugIn::ScanFolder(const wchar_t* folder)
{
    FatalErrorModeChanger quiet;
    std::wstring prefix = folder ? folder : L"";
    if (!prefix.empty() && prefix.back() != L'\\' && prefix.back() != L'/')
        prefix += L'\\';
    // A null or empty folder means the current directory: it is scanned as ".", while prefix stays
    // empty and the stored paths are bare file names.
    std::string system;
    if (!WidePathToSystem(prefix.empty() ? L"." : prefix, system))
        return 0;
    std::vector<std::string> names;
    // Failures are reported here instead of being thrown, so a folder that cannot be opened just
    // gives no names.
    std::error_code error;
    for (std::filesystem::directory_iterator it(ResolveSystemPath(system), error), end; !error && it != end;
         it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (EndsWithSpi(name) && it->is_regular_file(error))
            names.push_back(name);
    }
    // A directory is listed in no particular order. Sorting fixes the order in which LoadImage
    // later tries the plug-ins.
    std::sort(names.begin(), names.end());
    int accepted = 0;
    for (const std::string& name : names)
        accepted += AddPlugIn((prefix + Utf8ToWide(name.c_str())).c_str()) ? 1 : 0;
    return accepted;
}

bool SusiePlugIn::AddPlugIn(const wchar_t* dllPath)
{
    if (!dllPath)
        return false;
    LoadedPlugIn plugIn(dllPath);
    if (!plugIn.IsLoaded())
        return false;
    auto getInfo = plugIn.Find<SusieGetPluginInfoProc>("GetPluginInfo");
    std::string version;
    if (!getInfo || !GetInfo(getInfo, 0, version) || version != "00IN")
        return false;
    SPIItem item;
    item.path = dllPath;
    std::string pattern;
    // n takes the values 2, 4 and so on up to 512, so at most 256 pairs are read; the first
    // missing pattern ends the list.
    for (int n = 2; n < 2 * kMaxFilterPairs + 2 && GetInfo(getInfo, n, pattern); n += 2) {
        std::string description;
        // A missing description is replaced by the pattern, which keeps both lists the same
        // length.
        item.descriptions.push_back(GetInfo(getInfo, n + 1, description) ? description : pattern);
        item.patterns.push_back(pattern);
    }
    if (item.patterns.empty())
        return false;
    items.push_back(std::move(item));
    return true;
}

bool SusiePlugIn::LoadImage(const wchar_t* path, DibStream* image)
{
    std::string system;
    if (!path || !WidePathToSystem(path, system))
        return false;
    system = ResolveSystemPath(system);
    uint8_t head[kHeadBytes] = {};
    FILE* file = OpenFileW(path, "rb");
    if (!file)
        return false;
    // A shorter file leaves the rest of the head zero.
    std::fread(head, 1, sizeof(head), file);
    std::fclose(file);

    for (const SPIItem& item : items) {
        LoadedPlugIn plugIn(item.path);
        if (!plugIn.IsLoaded())
            continue;
        auto isSupported = plugIn.Find<SusieIsSupportedProc>("IsSupported");
        if (!isSupported || isSupported(system.c_str(), head) == 0)
            continue;
        auto getPicture = plugIn.Find<SusieGetPictureProc>("GetPicture");
        if (!getPicture)
            continue;
        SusieBlock* info = nullptr;
        SusieBlock* bits = nullptr;
        // The blocks are looked at only after a return of 0 with both pointers set. A picture that
        // CopySusieBitmap refuses sends the file on to the next plug-in.
        const bool decoded = getPicture(system.c_str(), 0, 0, &info, &bits, nullptr, 0) == 0 && info && bits &&
                             CopySusieBitmap(image, SusieBlockData(info), info->size, SusieBlockData(bits),
                                             bits->size);
        // Both pointers start as null and free() ignores null, so this also covers a plug-in that
        // set one block or none.
        std::free(info);
        std::free(bits);
        if (decoded)
            return true;
    }
    return false;
}

int SusiePlugIn::GetFilterList(std::vector<std::string>& descriptions, std::vector<std::string>& patterns) const
{
    int pairs = 0;
    for (const SPIItem& item : items) {
        descriptions.insert(descriptions.end(), item.descriptions.begin(), item.descriptions.end());
        patterns.insert(patterns.end(), item.patterns.begin(), item.patterns.end());
        pairs += int(item.patterns.size());
    }
    return pairs;
}

void SusiePlugIn::Clear()
{
    items.clear();
}

SusiePlugIn& GetSusiePlugIn()
{
    static SusiePlugIn host;
    return host;
}

bool CopySusieBitmap(DibStream* image, const void* info, size_t infoSize, const void* bits, size_t bitsSize)
{
    BITMAPINFOHEADER h;
    if (!info || !bits || infoSize < sizeof(h)) {
        image->SetError(kDibErrorInvalidImage);
        return false;
    }
    std::memcpy(&h, info, sizeof(h));
    // The colour table is taken right behind a 40-byte header, and the rows
    // as they are: another header size or compressed rows are refused.
    if (h.biSize != sizeof(h) || h.biCompression != 0 || h.biWidth <= 0 || h.biHeight == 0 ||
        h.biHeight == INT32_MIN) {
        image->SetError(kDibErrorInvalidImage);
        return false;
    }
    // INT32_MIN was refused above, since its negation does not fit in an int.
    const int height = h.biHeight < 0 ? -h.biHeight : h.biHeight;
    if (!IsDibDepth(h.biBitCount) || !IsImageFileSizeAllowed(h.biWidth, height, h.biBitCount)) {
        image->SetError(kDibErrorUnsupported);
        return false;
    }
    const int colors = ColorsToCopy(h);
    const size_t imageBytes = size_t(DibStrideFor(h.biWidth, h.biBitCount)) * size_t(height);
    // At 8 bits with no colour count, info must hold 40 + 4 * 256 = 1064 bytes. A biSizeImage of 0
    // counts as not stated.
    if (infoSize < sizeof(h) + sizeof(RGBQUAD) * size_t(colors) || bitsSize < imageBytes ||
        (h.biSizeImage != 0 && h.biSizeImage < imageBytes)) {
        image->SetError(kDibErrorInvalidImage);
        return false;
    }
    DibStream copy;
    // The signed height is passed on, so a top-down picture stays top-down and its rows can be
    // copied in one block.
    if (!copy.Create(h.biWidth, h.biHeight, h.biBitCount)) {
        image->SetError(copy.error);
        return false;
    }
    std::memcpy(copy.GetColorTable(), static_cast<const uint8_t*>(info) + sizeof(h), sizeof(RGBQUAD) * size_t(colors));
    std::memcpy(copy.GetBits(), bits, imageBytes);
    image->Swap(copy);
    return true;
}
