/*
 * Keeps a DoGA parts library on disk: parts.ini lists the folders, and a folder has a directory of
 * part files and a catalog bitmap of 4 by 4 cells. SetDocument has to succeed first, as it fills
 * the merged object, colour entries and box that WritePart and the preview read. LoadFolders then
 * fills the folder list and the selection from which part and catalog paths are built;
 * selectedPlace picks both the file and the cell. Registering or deleting changes the part file
 * first, then one cell of the full-size catalog. catalogPicture is only a half-size copy for
 * display.
 */
#include "formats/export/doga_parts.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>

#include "formats/export/doga_preview.h"
#include "formats/export/export_support.h"
#include "foundation/debug_print.h"
#include "foundation/file_names.h"
#include "foundation/text_encoding.h"
#include "image/dib_stream.h"
#include "model/document.h"
#include "model/material.h"
#include "model/object.h"
#include "model/smooth_normals.h"
#include "platform/codepage.h"
#include "platform/files.h"
#include "platform/ui_services.h"
#include "rasterizer/zrrend.h"
#include "settings/ini_file.h"
#include "settings/language.h"
#include "settings/settings_paths.h"

namespace {

// The position in this table is the entry number kept in colorEntries, and entry 0 doubles as the
// fallback for unknown materials, so BodyM has to stay first. A change in the number of rows needs
// kDogaColorCount changed too: a missing row would leave a null name for the search to compare.
const MDogaColor kColors[kDogaColorCount] = {
    {"BodyM", 0.85f, 0.85f, 0.85f},   {"BodyD", 0.6f, 0.6f, 0.6f},      {"White", 0.8f, 0.8f, 0.8f},
    {"Glass", 0.2f, 0.45f, 0.8f},     {"GrayG", 0.35f, 0.35f, 0.35f},   {"Brown", 0.45f, 0.3f, 0.15f},
    {"WhiLg", 0.8f, 0.8f, 0.8f},      {"BluLg", 0.25f, 0.45f, 0.9f},    {"RedLg", 0.85f, 0.15f, 0.15f},
    {"YelLg", 0.95f, 1.0f, 0.45f},    {"Black", 0.05f, 0.1f, 0.2f},     {"BeamBlu", 0.25f, 0.45f, 1.0f},
    {"BeamBluLg", 0.5f, 0.75f, 1.0f}, {"BeamRed", 1.0f, 0.25f, 0.25f},  {"BeamRedLg", 1.0f, 0.5f, 0.5f},
    {"BeamWhi", 1.0f, 1.0f, 1.0f},    {"BeamWhiLg", 1.0f, 1.0f, 1.0f},  {"BeamYel", 1.0f, 1.0f, 0.25f},
    {"BeamYelLg", 1.0f, 1.0f, 0.5f},
};

constexpr wchar_t kCaption[] = L"Zorvane";
constexpr wchar_t kSettingsSection[] = L"CGAPlus";
constexpr wchar_t kMenuSection[] = L"PartsAssembler";
constexpr wchar_t kJapaneseMenuSection[] = L"PartsAssembler.jpn";
// In the 0xRRGGBB form of backColor this is 0x734A9B: red 115, green 74, blue 155.
constexpr uint32_t kDefaultBackColor = 7555739;

// DoGA CGA installs into a folder of its own name; here the user's home
// holds it, or, without a home, the folder of the user's files.
std::wstring DefaultCgaFolder()
{
    const std::wstring home = GetHomeFolder();
    return (home.empty() ? gUserFileFolder : home + L"/") + L"DOGACGA";
}

void Warn(const wchar_t* text)
{
    ShowMessageBox(text, kCaption, MBoxIcon::Warning);
}

void ReportIniFailure(const MIniFile& ini)
{
    // Goes to the debug output, not to a message box, so a failing ini file does not interrupt the
    // user.
    DebugPrint((L"DoGA: cannot read or write " + ini.FileName() + L"\r\n").c_str(), 1);
}

// Splits "a,b,c" at the first two commas; missing fields stay empty.
void SplitMenuValue(const std::wstring& value, std::wstring& first, std::wstring* second, std::wstring* rest)
{
    // "Robot,robo.BMP,robo\" gives "Robot", "robo.BMP" and "robo\". Without a comma, find returns
    // npos and substr takes the whole value as the first field. Further commas stay in the last
    // field.
    const size_t a = value.find(L',');
    first = value.substr(0, a);
    if (a == std::wstring::npos)
        return;
    const size_t b = value.find(L',', a + 1);
    if (second)
        *second = value.substr(a + 1, b == std::wstring::npos ? std::wstring::npos : b - a - 1);
    if (rest && b != std::wstring::npos)
        *rest = value.substr(b + 1);
}

std::wstring MenuKey(int number)
{
    // The keys count from 1 and the folder list from 0, so folder index 2 belongs to "Menu3".
    return L"Menu" + std::to_wstring(number);
}

std::string SystemPath(const std::wstring& path)
{
    std::string sys;
    // A path that cannot be converted becomes an empty one, which names no file; the file system
    // calls then fail instead of touching something else.
    return WidePathToSystem(path, sys) ? ResolveSystemPath(sys) : std::string();
}

// parts.ini holds 8-bit text in the ANSI code page, one line a value.
bool IsStorable(const std::wstring& text)
{
    bool lossy = false;
    WideToMultiByte(CodePage::Ansi, text, lossy);
    // A control character such as a line break would end the value early and turn its rest into a
    // line of its own.
    return !lossy && std::none_of(text.begin(), text.end(), [](wchar_t c) { return c < 0x20; });
}

// The folder name becomes a directory below the parts folder and the
// prefix and catalog name of parts.ini's comma-separated values.
bool IsBadFolderName(const std::wstring& folder)
{
    // "." and ".." would name the parts folder itself or its parent, and a separator would point
    // to a nested directory. A comma would shift the fields: folder "a,b" stored as
    // "Robot,a,b.BMP,a,b\" reads back with catalog "a" and prefix "b.BMP,a,b\".
    return folder == L"." || folder == L".." || !IsStorable(folder) ||
           folder.find_first_of(L"/\\,") != std::wstring::npos;
}

bool IsBadDisplayName(const std::wstring& name)
{
    // Slashes are allowed here because a display name never becomes part of a path; a comma would
    // spill its tail into the catalog field.
    return !IsStorable(name) || name.find(L',') != std::wstring::npos;
}

} // namespace

std::wstring DogaSystemPath(std::wstring path)
{
    std::replace(path.begin(), path.end(), L'\\', L'/');
    return path;
}

const MDogaColor& GetDogaColor(int entry)
{
    return kColors[entry >= 0 && entry < kDogaColorCount ? entry : 0];
}

int FindDogaColorEntry(const char* materialName)
{
    for (int i = 0; i < kDogaColorCount; ++i)
        if (EqualNoCaseA(kColors[i].name, materialName))
            return i;
    return 0;
}

MDogaFolderCheck CheckDogaFolderNames(const std::wstring& folder, const std::wstring& name,
                                      const std::wstring& jpnName, const std::vector<std::wstring>& prefixes,
                                      bool renaming)
{
    if (folder.empty() || name.empty() || jpnName.empty())
        return MDogaFolderCheck::Empty;
    // The prefixes are stored with their closing backslash, so "robo" has to be compared as
    // "robo\".
    if (std::find(prefixes.begin(), prefixes.end(), folder + L"\\") != prefixes.end())
        return MDogaFolderCheck::SameFolder;
    // On renaming, folder is the stored prefix, whose closing backslash IsBadFolderName would
    // refuse; only the display names are tested then.
    if ((!renaming && IsBadFolderName(folder)) || IsBadDisplayName(name) || IsBadDisplayName(jpnName))
        return MDogaFolderCheck::BadName;
    return MDogaFolderCheck::Ok;
}

void ShowDogaFolderCheck(MDogaFolderCheck check)
{
    switch (check) {
    case MDogaFolderCheck::Ok:
        break;
    case MDogaFolderCheck::Empty:
        Warn(GetLangText("DogaAllParam", L"\u3059\u3079\u3066\u306e\u9805\u76ee\u3092\u5165\u529b\u3057\u3066\u4e0b\u3055\u3044\u3002"));
        break;
    case MDogaFolderCheck::SameFolder:
        Warn(GetLangText("DogaSameFolder", L"\u3053\u306e\u30d5\u30a9\u30eb\u30c0\u306f\u65e2\u306b\u5b58\u5728\u3057\u3066\u3044\u307e\u3059\u3002\n\u30d5\u30a9\u30eb\u30c0\u540d\u3092\u5909\u66f4\u3057\u3066\u4e0b\u3055\u3044\u3002"));
        break;
    case MDogaFolderCheck::BadName:
        Warn(GetLangText("DogaBadFolderName",
                         L"\u30d5\u30a9\u30eb\u30c0\u540d\u3092\u300c.\u300d\u300c..\u300d\u306b\u3057\u305f\u308a\u3001/ \\ , \u3092\u542b\u3081\u308b\u3053\u3068\u306f\u3067\u304d\u307e\u305b\u3093\u3002\n"
                         L"\u8868\u793a\u540d\u306b , \u3092\u542b\u3081\u308b\u3053\u3068\u306f\u3067\u304d\u307e\u305b\u3093\u3002"));
        break;
    }
}

MDogaParts::MDogaParts() : backColor(kDefaultBackColor)
{
    MIniFile ini(gIniPath);
    if (!ini.IsLoaded())
        ReportIniFailure(ini);
    cgaFolder = ini.ReadString(kSettingsSection, L"CGAFolder", DefaultCgaFolder());
    // The mask keeps the 0xRRGGBB form for any stored number: -1, for example, becomes 0xFFFFFF,
    // white.
    backColor = uint32_t(ini.ReadInteger(kSettingsSection, L"BackColor", int(kDefaultBackColor))) & 0xFFFFFFu;
}

MDogaParts::~MDogaParts() = default;

bool MDogaParts::SetDocument(MDocument* document)
{
    // Slots without a material keep entry 0, BodyM, so a face that refers to one still gets a
    // valid colour. A negative count is taken as none.
    colorEntries.assign(size_t(std::max(document->materialCount, 0)), 0);
    for (int i = 0; i < document->materialCount; ++i)
        if (const MMaterial* m = document->getMaterial(i, false))
            colorEntries[size_t(i)] = FindDogaColorEntry(m->name);

    // Starts from a fresh object, so a second call replaces the earlier document. A false return
    // below leaves this object incomplete and the box not updated; neither may be used for a part
    // then.
    merged = std::make_unique<MObject>(document);
    for (int i = 0; i < document->objectCount; ++i) {
        const MObject* object = document->objects[i];
        if (!object)
            continue;
        const MPreparedObject prepared = PrepareExportObject(object, true, MFreezeFailure::WritePartial, false);
        if (prepared.outOfMemory || !merged->MergeObject(prepared.clone.get()))
            return false;
    }
    // The box starts inverted so that the first vertex sets both ends. When no vertex counts it
    // stays so, each extent is negative, and RenderPartPreview refuses to draw.
    boxMin = {1e30f, 1e30f, 1e30f};
    boxMax = {-1e30f, -1e30f, -1e30f};
    for (int v = 0; v < merged->vertexSlots; ++v) {
        // Slots without references are left out: a leftover position there would enlarge the box,
        // and the preview, which is scaled by the box, would shrink.
        if (merged->vertices[v].refCount <= 0)
            continue;
        const MPoint& p = merged->vertices[v].pos;
        boxMin = {std::min(boxMin.x, p.x), std::min(boxMin.y, p.y), std::min(boxMin.z, p.z)};
        boxMax = {std::max(boxMax.x, p.x), std::max(boxMax.y, p.y), std::max(boxMax.z, p.z)};
    }
    return true;
}

int MDogaParts::PolygonCount() const
{
    return merged ? merged->CountFace(12) : 0;
}

std::wstring MDogaParts::PartsFolder() const
{
    return cgaFolder + L"/common/parts/";
}

std::wstring MDogaParts::CatalogPath(const XFolderData& folder) const
{
    return cgaFolder + L"/common/catalog/" + folder.catalog;
}

void MDogaParts::LoadFolders()
{
    folders.clear();
    // Reset before the early return below, so that no old index points into the emptied list.
    selectedFolder = -1;
    const std::wstring iniPath = PartsFolder() + L"parts.ini";
    if (!FileExists(iniPath)) {
        Warn(FormatLangText("DogaNoPartsIni",
                            L"\"%1\"\u304c\u898b\u3064\u304b\u308a\u307e\u305b\u3093\u3002\n"
                            L"\u74b0\u5883\u8a2d\u5b9a\u3067DOGACGA\u306e\u30d5\u30a9\u30eb\u30c0\u3092\u8a2d\u5b9a\u3057\u3066\u4e0b\u3055\u3044\u3002",
                            {DogaSystemPath(iniPath)}).c_str());
        return;
    }
    MIniFile ini(iniPath);
    if (!ini.IsLoaded())
        ReportIniFailure(ini);
    const int count = ini.ReadInteger(kMenuSection, L"MenuItems", 0);
    // An entry is added even when its key is missing, with empty fields. Folder i - 1 thus always
    // belongs to key Menu i, which WriteFolderEntry relies on when it rewrites a single entry.
    for (int i = 1; i <= count; ++i) {
        XFolderData folder;
        SplitMenuValue(ini.ReadString(kMenuSection, MenuKey(i), L""), folder.name, &folder.catalog, &folder.prefix);
        // The Japanese section supplies only the display name; catalog and prefix are taken from
        // the English one.
        SplitMenuValue(ini.ReadString(kJapaneseMenuSection, MenuKey(i), L""), folder.jpnName, nullptr, nullptr);
        folders.push_back(std::move(folder));
    }
    if (!folders.empty())
        selectedFolder = 0;
}

bool MDogaParts::LoadCatalog(const XFolderData& folder, DibStream& out) const
{
    // The canvas is forced to 512 by 384 whatever size the file has, and to 3 bytes a pixel. The
    // cell loops of UpdateThumbnail and DeletePart depend on both to stay within the rows.
    return out.LoadBmpFileW(CatalogPath(folder).c_str(), 0x3F) &&
           out.ResizeCanvas(kCatalogWidth, kCatalogHeight, 0) && out.ConvertBitCount(24, 0);
}

bool MDogaParts::SaveCatalog(const XFolderData& folder, DibStream& catalog) const
{
    // The conversion changes the caller's picture in place: after this call it has 8 bits a pixel
    // and must no longer be addressed with 3 bytes a pixel.
    return catalog.ConvertBitCount(8, 2) && catalog.SaveBmpFileW(CatalogPath(folder).c_str());
}

bool MDogaParts::LoadCatalogPicture()
{
    if (selectedFolder < 0)
        return false;
    auto picture = std::make_unique<DibStream>();
    if (!LoadCatalog(folders[size_t(selectedFolder)], *picture) ||
        !picture->Resize(kThumbnailWidth, kThumbnailHeight))
        return false;
    catalogPicture = std::move(picture);
    return true;
}

int MDogaParts::PlaceAt(int x, int y)
{
    // Negative values must be caught before the division, which rounds toward zero: x = -1 would
    // otherwise count as column 0.
    if (x < 0 || y < 0 || x >= kThumbnailWidth || y >= kThumbnailHeight)
        return -1;
    // A cell of the half-size catalog is 64 by 48 pixels. The point (130, 50) lies in row 1,
    // column 2, which is place 6 and the file 07.SUF.
    return (y / 48) * 4 + x / 64;
}

std::wstring MDogaParts::PartPath() const
{
    if (selectedFolder < 0)
        return {};
    return PartsFolder() + PartName();
}

std::wstring MDogaParts::PartName() const
{
    if (selectedFolder < 0)
        return {};
    wchar_t number[8];
    // Places count from 0, files from 1: place 5 of prefix "robo\" becomes "robo/06.SUF". The six
    // characters and the terminator fit the buffer.
    std::swprintf(number, 8, L"%02d.SUF", selectedPlace + 1);
    return DogaSystemPath(folders[size_t(selectedFolder)].prefix + number);
}

bool MDogaParts::PartExists() const
{
    return selectedFolder >= 0 && FileExists(PartPath());
}

int MDogaParts::ColorEntryOf(int material) const
{
    // The same fallback as in RenderPartPreview, so a face without a valid material has the colour
    // in the file that the preview shows.
    return material >= 0 && material < int(colorEntries.size()) ? colorEntries[size_t(material)] : 0;
}

bool MDogaParts::WritePart(const std::wstring& path) const
{
    // Built from the merged object itself because the loops below read the normals with the same
    // face and corner numbers as the vertices.
    MNormalInfo normals;
    if (!merged || !normals.Build(merged.get()))
        return false;
    MExportFile file;
    if (!file.Open(path.c_str()))
        return false;
    MTextOutput& out = file.Out();
    std::wstring base;
    GetFileBaseNameW(base, path.c_str());
    out.Text("obj suf ").Text(WideToAnsi(base.c_str())).Text(" {").EndLine();
    // The part's axes are DoGA's: file x, y, z = document z, x, y.
    auto triple = [&](const MPoint& p, float factor) {
        // The point (1, 2, 3) with factor 1 is written as " 3.00 1.00 2.00"; the normal (0, 1, 0)
        // with factor 255 as " 0.00 0.00 255.00".
        out.Char(' ').Fixed(p.z * factor, 2).Char(' ').Fixed(p.x * factor, 2).Char(' ').Fixed(p.y * factor, 2);
    };
    // -1 equals no entry, so the first face written always gets an atr line. After that a line
    // appears only when the entry changes; neighbouring faces whose different materials share an
    // entry share the line too.
    int lastEntry = -1;
    for (int f = 0; f < merged->faceSlots; ++f) {
        const MFace& face = merged->faces[f];
        if (face.numVertex <= 2)
            continue;
        const int entry = ColorEntryOf(face.material);
        if (entry != lastEntry) {
            out.Text("atr ").Text(GetDogaColor(entry).name).EndLine();
            lastEntry = entry;
        }
        out.Text("prim uvshade (");
        // Corners go out last to first, which reverses the winding; the axis exchange in triple is
        // cyclic and does not mirror by itself. Position, normal and UV are all read with k, so
        // they stay together.
        for (int k = face.numVertex - 1; k >= 0; --k) {
            triple(merged->vertices[face.index[k]].pos, 1.0f);
            triple(normals.normals[f].normal[k], 255.0f);
            // UVs are scaled by 256: u = 0.5 is written as 128.00.
            out.Char(' ').Fixed(face.uv[k].u * 256.0f, 2).Char(' ').Fixed(face.uv[k].v * 256.0f, 2).Char(' ');
            out.EndLine();
        }
        out.Text(")").EndLine();
        file.Spill();
    }
    out.Text("}").EndLine();
    return file.Commit();
}

bool MDogaParts::UpdateThumbnail() const
{
    if (selectedFolder < 0)
        return false;
    DibStream cell;
    // The picture has twice the cell's width and height and is scaled down later. A negative
    // height is the DIB convention for rows stored from the top.
    if (!cell.Create(kThumbnailWidth, -kThumbnailHeight, 24))
        return false;
    // Has to precede the rendering: RenderPartPreview clears its buffer without setting a colour
    // of its own.
    zrrSetColor(backColor);
    const ZrrBitmapInfoHeader* header = nullptr;
    uint8_t* bits = nullptr;
    if (RenderPartPreview(*this, kThumbnailWidth, kThumbnailHeight) && zrrGetDib(&header, &bits) && bits) {
        // DIB rows are padded to multiples of four bytes. 256 pixels need 768 bytes and no
        // padding; 250 would need 750 and take 752.
        const size_t stride = (size_t(kThumbnailWidth) * 3 + 3) & ~size_t(3);
        for (int y = 0; y < kThumbnailHeight; ++y)
            std::memcpy(cell.GetRowPtr(y), bits + stride * size_t(y), size_t(kThumbnailWidth) * 3);
    } else {
        // A part without extent draws nothing: its cell shows the background.
        for (int y = 0; y < kThumbnailHeight; ++y)
            for (int x = 0; x < kThumbnailWidth; ++x) {
                uint8_t* p = cell.GetRowPtr(y) + 3 * x;
                // 24-bit pixels are stored blue, green, red: 0x734A9B becomes the bytes 9B, 4A,
                // 73.
                p[0] = uint8_t(backColor);
                p[1] = uint8_t(backColor >> 8);
                p[2] = uint8_t(backColor >> 16);
            }
    }
    // Comes after the copy, since bits was handed out by the renderer, and runs on both branches.
    zrrDestroy();
    DibStream catalog;
    const XFolderData& folder = folders[size_t(selectedFolder)];
    // The catalog is read from disk again because catalogPicture has only half the resolution.
    // Nothing is saved when this fails.
    if (!cell.Resize(kCellWidth, kCellHeight) || !LoadCatalog(folder, catalog))
        return false;
    // Place 6 is column 2, row 1, so its cell starts at pixel (256, 96).
    const int x0 = (selectedPlace % 4) * kCellWidth, y0 = (selectedPlace / 4) * kCellHeight;
    for (int y = 0; y < kCellHeight; ++y)
        std::memcpy(catalog.GetRowPtr(y0 + y) + 3 * x0, cell.GetRowPtr(y), size_t(kCellWidth) * 3);
    return SaveCatalog(folder, catalog);
}

MDogaRegistration MDogaParts::Register()
{
    if (selectedFolder < 0)
        return MDogaRegistration::NotDone;
    const std::wstring path = PartPath();
    if (FileExists(path) &&
        AskQuestion(GetLangText("DogaPartsOverwrite", L"\u30d5\u30a1\u30a4\u30eb\u306f\u65e2\u306b\u5b58\u5728\u3057\u3066\u3044\u307e\u3059\u3002\n\u4e0a\u66f8\u304d\u3057\u307e\u3059\u304b\uff1f"), kCaption,
                    MBoxButtons::YesNo) != MBoxAnswer::Yes)
        return MDogaRegistration::NotDone;
    // The part file comes before the catalog, so a failed write leaves the old cell picture in
    // place.
    if (!WritePart(path)) {
        ShowMessageBox(GetLangText("DogaPartsWriteFail", L"\u30d1\u30fc\u30c4\u30d5\u30a1\u30a4\u30eb\u3092\u66f8\u304d\u8fbc\u3081\u307e\u305b\u3093\u3067\u3057\u305f\u3002"), kCaption,
                       MBoxIcon::Error);
        return MDogaRegistration::Failed;
    }
    UpdateThumbnail();
    ShowMessageBox(GetLangText("DogaPartsRegistered", L"\u767b\u9332\u5b8c\u4e86\u3057\u307e\u3057\u305f"), kCaption, MBoxIcon::Information);
    return MDogaRegistration::Registered;
}

bool MDogaParts::DeletePart()
{
    if (selectedFolder < 0)
        return false;
    if (!PartExists()) {
        Warn(GetLangText("DogaNoParts", L"\u6307\u5b9a\u3057\u305f\u5834\u6240\u306b\u306f\u30d1\u30fc\u30c4\u306f\u767b\u9332\u3055\u308c\u3066\u3044\u307e\u305b\u3093\u3002"));
        return false;
    }
    if (AskQuestion(GetLangText("DogaDeleteParts", L"\u3053\u306e\u30d1\u30fc\u30c4\u3092\u524a\u9664\u3057\u307e\u3059\u304b\uff1f"), kCaption, MBoxButtons::YesNo) !=
        MBoxAnswer::Yes)
        return false;
    std::error_code error;
    // The overload with an error code does not throw, and it also returns false when the file has
    // vanished meanwhile. The cell is cleared only after a real deletion.
    if (!std::filesystem::remove(SystemPath(PartPath()), error))
        return false;
    const XFolderData& folder = folders[size_t(selectedFolder)];
    DibStream catalog;
    // The part is already gone here, so a catalog that does not load only skips the clearing; the
    // result stays true.
    if (LoadCatalog(folder, catalog)) {
        const int x0 = (selectedPlace % 4) * kCellWidth, y0 = (selectedPlace / 4) * kCellHeight;
        for (int y = 0; y < kCellHeight; ++y)
            for (int x = 0; x < kCellWidth; ++x) {
                uint8_t* p = catalog.GetRowPtr(y0 + y) + 3 * (x0 + x);
                p[0] = uint8_t(backColor);
                p[1] = uint8_t(backColor >> 8);
                p[2] = uint8_t(backColor >> 16);
            }
        SaveCatalog(folder, catalog);
    }
    ShowMessageBox(GetLangText("DogaPartsDeleted", L"\u524a\u9664\u3057\u307e\u3057\u305f\u3002"), kCaption, MBoxIcon::Information);
    // Refreshes the half-size copy, which still shows the deleted part.
    LoadCatalogPicture();
    return true;
}

std::vector<std::wstring> MDogaParts::Prefixes() const
{
    std::vector<std::wstring> out;
    for (const XFolderData& f : folders)
        out.push_back(f.prefix);
    return out;
}

void MDogaParts::WriteFolderEntry(int index) const
{
    MIniFile ini(PartsFolder() + L"parts.ini");
    const XFolderData& f = folders[size_t(index)];
    const std::wstring tail = L"," + f.catalog + L"," + f.prefix;
    // Conditions are evaluated in order and stop at the first failure, so UpdateFile runs only
    // after all three writes succeeded. For folder index 2 of three, MenuItems becomes 3 and Menu3
    // "Robot,robo.BMP,robo\".
    if (!ini.IsLoaded() || !ini.WriteInteger(kMenuSection, L"MenuItems", int(folders.size())) ||
        !ini.WriteString(kMenuSection, MenuKey(index + 1), f.name + tail) ||
        !ini.WriteString(kJapaneseMenuSection, MenuKey(index + 1), f.jpnName + tail) || !ini.UpdateFile())
        ReportIniFailure(ini);
}

bool MDogaParts::NewFolder(const std::wstring& folder, const std::wstring& name, const std::wstring& jpnName)
{
    const MDogaFolderCheck check = CheckDogaFolderNames(folder, name, jpnName, Prefixes(), false);
    if (check != MDogaFolderCheck::Ok) {
        ShowDogaFolderCheck(check);
        return false;
    }
    // Appended before anything is written, because CatalogPath and WriteFolderEntry below take the
    // names and the new count from the list. Folder "robo" gets the catalog "robo.BMP" and the
    // prefix "robo\".
    folders.push_back({name, jpnName, folder + L".BMP", folder + L"\\"});
    selectedFolder = int(folders.size()) - 1;

    DibStream catalog;
    if (catalog.Create(kCatalogWidth, kCatalogHeight, 8)) {
        catalog.SetGrayPalette();
        // Palette slot 255 is given the background colour and every pixel is set to 255, which
        // makes all 16 cells empty. The remaining slots keep their grays.
        RGBQUAD& back = catalog.GetColorTable()[255];
        back.rgbBlue = uint8_t(backColor);
        back.rgbGreen = uint8_t(backColor >> 8);
        back.rgbRed = uint8_t(backColor >> 16);
        std::memset(catalog.GetBits(), 255, catalog.GetImageSize());
        catalog.SaveBmpFileW(CatalogPath(folders.back()).c_str());
    }
    WriteFolderEntry(selectedFolder);
    std::error_code error;
    // A directory that already exists is no error for this call, so its files are kept.
    std::filesystem::create_directory(SystemPath(PartsFolder() + folder), error);
    LoadCatalogPicture();
    return true;
}

bool MDogaParts::RenameFolder(int index, const std::wstring& name, const std::wstring& jpnName)
{
    if (index < 0 || index >= int(folders.size()))
        return false;
    // The prefix is passed as the folder name only to pass the test for empty names. The list of
    // prefixes is empty because the folder would otherwise collide with itself.
    const MDogaFolderCheck check = CheckDogaFolderNames(folders[size_t(index)].prefix, name, jpnName, {}, true);
    if (check != MDogaFolderCheck::Ok) {
        ShowDogaFolderCheck(check);
        return false;
    }
    // Catalog and prefix stay as they are, so the files on disk remain reachable under the new
    // display names.
    folders[size_t(index)].name = name;
    folders[size_t(index)].jpnName = jpnName;
    WriteFolderEntry(index);
    return true;
}

void MDogaParts::SetConfig(const std::wstring& folder, uint32_t color)
{
    cgaFolder = folder;
    backColor = color & 0xFFFFFFu;
    MIniFile ini(gIniPath);
    if (!ini.IsLoaded() || !ini.WriteString(kSettingsSection, L"CGAFolder", cgaFolder) ||
        !ini.WriteInteger(kSettingsSection, L"BackColor", int(backColor)) || !ini.UpdateFile())
        ReportIniFailure(ini);
    // The order matters: LoadFolders builds its path from the new cgaFolder and selects a folder,
    // and LoadCatalogPicture needs that selection.
    LoadFolders();
    LoadCatalogPicture();
}

void MDogaParts::PreviewMouseDown(int x, int y)
{
    // Without this the first move of a drag would be measured from where the previous drag ended.
    lastX = x;
    lastY = y;
}

bool MDogaParts::PreviewMouseMove(bool left, bool right, int x, int y)
{
    bool repaint = false;
    if (left) {
        const float dx = float(x - lastX), dy = float(y - lastY);
        const float d = std::sqrt(dx * dx + dy * dy);
        const float e = std::sqrt(2500.0f + d * d);
        // A move event without motion would divide by zero when the axis is formed.
        if (d != 0.0f && e != 0.0f) {
            // The axis lies in the view plane at right angles to the drag: a drag straight to the
            // right gives (0, 1, 0). The amount d / e grows with the distance but levels off
            // towards 1; 50 pixels give 50 / 70.7, about 0.71.
            viewMatrix.RotateAxis(MPoint{-dy / d, dx / d, 0.0f}, d / e);
            repaint = true;
        }
        lastX = x;
        lastY = y;
    }
    if (right) {
        // Equal distances multiply by equal factors: 100 pixels right give about 1.65, and 100
        // back left undo it. With both buttons down the left branch has already set lastX to x, so
        // the factor is 1 and only the turn takes effect.
        zoom *= float(std::pow(1.005, double(x - lastX)));
        lastX = x;
        lastY = y;
        repaint = true;
    }
    return repaint;
}
