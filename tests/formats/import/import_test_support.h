#pragma once
// Files for the importer tests: a temporary folder that is removed again,
// text and bytes written into it.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <stdlib.h>

inline std::string ReadFileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The same numbers on every machine, for generated models whose import
// results the tests pin.
class ModelRandom {
public:
    explicit ModelRandom(uint64_t seed) : state(seed) {}
    uint32_t Next()
    {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return uint32_t(state >> 33);
    }
    int Below(int n) { return int(Next() % uint32_t(n)); }
    bool OneIn(int n) { return Below(n) == 0; }

private:
    uint64_t state;
};

// value / 10^decimals as a decimal text with a '.', whatever the locale.
inline std::string FixedText(int64_t value, int decimals)
{
    std::string digits = std::to_string(value < 0 ? -value : value);
    if (digits.size() <= size_t(decimals))
        digits.insert(0, size_t(decimals) + 1 - digits.size(), '0');
    if (decimals > 0)
        digits.insert(digits.size() - size_t(decimals), 1, '.');
    return (value < 0 ? "-" : "") + digits;
}

class ImportTempFolder {
public:
    ImportTempFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "zr_import_XXXXXX").string();
        path_ = ::mkdtemp(pattern.data()) ? pattern : std::string();
    }
    ~ImportTempFolder()
    {
        std::error_code ignored;
        if (!path_.empty())
            std::filesystem::remove_all(path_, ignored);
    }
    ImportTempFolder(const ImportTempFolder&) = delete;
    ImportTempFolder& operator=(const ImportTempFolder&) = delete;

    static std::wstring Wide(const std::string& path) { return std::wstring(path.begin(), path.end()); }

    const std::string& Path() const { return path_; }
    std::string File(const std::string& name) const { return path_ + "/" + name; }
    std::wstring WideFile(const std::string& name) const
    {
        const std::string path = File(name);
        return std::wstring(path.begin(), path.end());
    }
    // Writes bytes as they stand (no line-end translation); folders made.
    std::wstring Write(const std::string& name, const std::string& bytes) const
    {
        std::filesystem::create_directories(std::filesystem::path(File(name)).parent_path());
        std::ofstream out(File(name), std::ios::binary);
        out << bytes;
        return WideFile(name);
    }

private:
    std::string path_;
};
