#pragma once
// A program folder of its own for a test of the real main window: a fresh
// temporary folder named after the test file with a copy of data/ as its
// Data folder, without web.dat so that no update check leaves the machine,
// the ini file given (none when empty), and the program's paths and language
// set from it.
#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "settings/localize.h"
#include "settings/settings_paths.h"

inline std::filesystem::path MakeProgramFolder(const std::string& tag, const std::string& ini = "")
{
    namespace fs = std::filesystem;
    static std::atomic<int> counter{0};
    const fs::path folder =
        fs::temp_directory_path() / ("zorva_" + tag + "_" + std::to_string(getpid()) + "_" + std::to_string(counter++));
    fs::remove_all(folder);
    fs::create_directories(folder);
    fs::copy(fs::path(ZR_SOURCE_DIR) / "data", folder / "Data", fs::copy_options::recursive);
    fs::remove(folder / "Data" / "web.dat");
    if (!ini.empty())
        std::ofstream(folder / "Zorva.ini") << ini;
    SetLanguageChoiceDialogFactory({});
    InitPathsAndLanguage((folder / "zorva").wstring());
    return folder;
}
