#pragma once
// A fresh folder per settings test, with the environment variables a test
// sets restored afterwards, and a way to make every file write fail.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/codepage.h"

namespace settings_test {

namespace fs = std::filesystem;

inline std::wstring Wide(const fs::path& path)
{
    return MultiByteToWide(CodePage::Utf8, path.string());
}

inline void WriteFile(const fs::path& path, const std::string& contents)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << contents;
}

inline std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline std::set<std::string> Entries(const fs::path& folder)
{
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

class SettingsFolderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(SetAnsiCodePage("CP932"));
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        root = fs::temp_directory_path() / ("zr_settings_" + std::to_string(::getpid()) + "_" +
                                            info->test_suite_name() + "_" + info->name());
        fs::remove_all(root);
        fs::create_directories(root);
    }
    void TearDown() override
    {
        for (auto it = savedEnvironment.rbegin(); it != savedEnvironment.rend(); ++it) {
            if (it->second)
                ::setenv(it->first.c_str(), it->second->c_str(), 1);
            else
                ::unsetenv(it->first.c_str());
        }
        // Folders a test made read-only must be writable to be removed.
        std::error_code error;
        for (auto it = fs::recursive_directory_iterator(root, error); it != fs::recursive_directory_iterator();
             it.increment(error))
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, error);
        fs::remove_all(root, error);
        SetAnsiCodePage("CP932");
    }

    // Sets (or with null removes) a variable until the test ends.
    void SetEnvironment(const char* name, const char* value)
    {
        const char* old = std::getenv(name);
        savedEnvironment.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }

    fs::path root;

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> savedEnvironment;
};

// While it lives, writing a byte to any file fails with EFBIG, for root as
// well, as on a full disk.
class FileWritesFail {
public:
    FileWritesFail()
    {
        ::getrlimit(RLIMIT_FSIZE, &saved);
        oldHandler = ::signal(SIGXFSZ, SIG_IGN);
        const rlimit none{0, saved.rlim_max};
        ::setrlimit(RLIMIT_FSIZE, &none);
    }
    ~FileWritesFail()
    {
        ::setrlimit(RLIMIT_FSIZE, &saved);
        ::signal(SIGXFSZ, oldHandler);
    }
    FileWritesFail(const FileWritesFail&) = delete;
    FileWritesFail& operator=(const FileWritesFail&) = delete;

private:
    rlimit saved{};
    sighandler_t oldHandler = SIG_DFL;
};

} // namespace settings_test
