#pragma once
// Files for the importer tests: a temporary folder that is removed again,
// text and bytes written into it.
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
