#pragma once
// Shared by the colour form tests: the program folder set to a fixture for
// the length of a test, and a paint window standing in for the real one.
#include <string>

#include "settings/fixed_text.h"
#include "settings/settings_paths.h"
#include "settings/settings_record.h"
#include "ui/gui/form_color.h"
#include "ui/gui/form_color_palette.h"

class ProgramFolderScope {
public:
    explicit ProgramFolderScope(const std::wstring& folder, const wchar_t* language = L"")
        : savedFolder(gProgramFolder)
    {
        SetFixedText(savedLanguage, gIniInfo.Language);
        gProgramFolder = folder;
        SetFixedText(gIniInfo.Language, language);
    }
    ~ProgramFolderScope()
    {
        gProgramFolder = savedFolder;
        SetFixedText(gIniInfo.Language, savedLanguage);
    }
    ProgramFolderScope(const ProgramFolderScope&) = delete;
    ProgramFolderScope& operator=(const ProgramFolderScope&) = delete;

private:
    std::wstring savedFolder;
    wchar_t savedLanguage[MIniInfo::kNameCapacity];
};

class FakePaintWindow : public MPalettePaintWindow {
public:
    Channel GetPaintChannel() const override { return channel; }
    TFormColor& GetFormColor() override { return formColor; }

    Channel channel = ChannelTexture;
    TFormColor formColor{nullptr};
};
