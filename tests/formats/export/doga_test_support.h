#pragma once
// A DoGA CGA folder made by the test: parts.ini with two folders named in
// CP932, the catalog of the first as an 8-bit bitmap, the settings naming
// the folder.
#include <fstream>
#include <string>

#include "../../platform/fake_ui_services.h"
#include "export_test_support.h"
#include "formats/export/doga_parts.h"
#include "image/dib_stream.h"
#include "platform/codepage.h"

// 腕 and 脚 in CP932.
constexpr char kArmsJpn[] = "\x98\x72";
constexpr char kLegsJpn[] = "\x8b\x72";
constexpr uint8_t kCatalogGrey = 10;

class DogaLibraryFolder {
public:
    DogaLibraryFolder()
    {
        SetAnsiCodePage("CP932");
        std::filesystem::create_directories(Root() + "/common/parts/arms");
        std::filesystem::create_directories(Root() + "/common/catalog");
        WriteFile(settings.folder.File("Zorva.ini"), "[CGAPlus]\r\nCGAFolder=" + Root() + "\r\n");
        WriteFile(PartsIni(), std::string("; the assembler's menus\r\n[PartsAssembler]\r\nMenuItems=2\r\n"
                                          "Menu1=Robot Arms,ARMS.BMP,arms\\\r\nMenu2=Legs,legs.bmp,legs\\\r\n"
                                          "[PartsAssembler.jpn]\r\nMenu1=") +
                                  kArmsJpn + ",ARMS.BMP,arms\\\r\nMenu2=" + kLegsJpn + ",legs.bmp,legs\\\r\n");
        // On disk in lower case: found ignoring case.
        DibStream catalog;
        catalog.Create(512, 384, 8);
        catalog.SetGrayPalette();
        std::memset(catalog.GetBits(), kCatalogGrey, catalog.GetImageSize());
        catalog.SaveBmpFileW(ImportTempFolder::Wide(Root() + "/common/catalog/arms.bmp").c_str());
    }

    std::string Root() const { return settings.folder.File("DOGACGA"); }
    std::string PartsIni() const { return Root() + "/common/parts/parts.ini"; }
    std::string Catalog(const char* name) const { return Root() + "/common/catalog/" + name; }
    static void WriteFile(const std::string& path, const std::string& bytes)
    {
        std::ofstream(path, std::ios::binary) << bytes;
    }

    ExportSettingsFolder settings;
    FakeUiServices ui;
};
