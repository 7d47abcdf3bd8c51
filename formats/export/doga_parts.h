#pragma once
// The DoGA CGA parts library as the parts-export dialog works on it: the
// folder list of parts.ini, the 16 places of a folder with their part files
// and catalog cells, registering the document as a part with its
// thumbnail, deleting parts, making and renaming folders, and the preview's
// turn and zoom. The dialog (formats/gui) is a thin form over it; questions
// and messages go through the core's message boxes.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/matrix.h"
#include "foundation/point.h"

class DibStream;
class MDocument;
class MObject;

// One folder of the library.
struct XFolderData {
    std::wstring name;     // English display name
    std::wstring jpnName;  // Japanese display name
    std::wstring catalog;  // catalog image name, "robo.BMP"
    std::wstring prefix;   // folder prefix, "robo\"
};

// DoGA's standard attribute names with the colours the preview shows.
struct MDogaColor {
    const char* name;
    float red, green, blue;
};
constexpr int kDogaColorCount = 19;
const MDogaColor& GetDogaColor(int entry);
// The first entry whose name equals the material name ignoring case; 0
// (BodyM) for any other name.
int FindDogaColorEntry(const char* materialName);

// A prefix or part name of parts.ini as this system shows and opens it:
// DoGA separates with backslashes, this system with '/'.
std::wstring DogaSystemPath(std::wstring path);

// The checks of a new folder's names (renaming checks the display names
// only, prefixes then empty).
enum class MDogaFolderCheck { Ok, Empty, SameFolder, BadName };
MDogaFolderCheck CheckDogaFolderNames(const std::wstring& folder, const std::wstring& name,
                                      const std::wstring& jpnName, const std::vector<std::wstring>& prefixes,
                                      bool renaming);
// The warning of a failed check.
void ShowDogaFolderCheck(MDogaFolderCheck check);

enum class MDogaRegistration { NotDone, Failed, Registered };

class MDogaParts {
public:
    static constexpr int kPlaces = 16;
    static constexpr int kCatalogWidth = 512, kCatalogHeight = 384;
    static constexpr int kCellWidth = 128, kCellHeight = 96;
    static constexpr int kThumbnailWidth = 256, kThumbnailHeight = 192;

    // Reads the library folder and the background colour from the settings.
    MDogaParts();
    ~MDogaParts();
    MDogaParts(const MDogaParts&) = delete;
    MDogaParts& operator=(const MDogaParts&) = delete;

    // The colour entries and the merged object of every object, hidden ones
    // too; false when memory was short.
    bool SetDocument(MDocument* document);
    // Triangles and quads of the merged object.
    int PolygonCount() const;

    // Reads parts.ini into the folder list (a missing file is reported and
    // leaves it empty) and selects the first folder.
    void LoadFolders();
    void SelectFolder(int index) { selectedFolder = index >= 0 && index < int(folders.size()) ? index : -1; }
    // The selected folder's catalog at half size, 24 bits, in catalogPicture;
    // it keeps what it held when the catalog does not load.
    bool LoadCatalogPicture();

    // The place under a point of the half-size catalog, or -1 outside it.
    static int PlaceAt(int x, int y);
    // The part file of the selected place ("…/common/parts/robo/06.SUF") and
    // the name shown for it (prefix + file name); empty without a folder.
    std::wstring PartPath() const;
    std::wstring PartName() const;
    bool PartExists() const;

    // Registers the merged object at the selected place: asks before
    // replacing a part, writes the part file and its catalog cell, and
    // reports the outcome.
    MDogaRegistration Register();
    // The part file; false when it could not be written.
    bool WritePart(const std::wstring& path) const;
    // Renders the thumbnail into the selected cell of the catalog and saves
    // it; false when the catalog does not load or save.
    bool UpdateThumbnail() const;
    // Asks, deletes the selected place's part and clears its cell; false
    // when nothing was deleted.
    bool DeletePart();

    // A new folder: appended and selected, with an all-background catalog,
    // its parts.ini entries and its directory. False, nothing changed, for
    // names the checks refuse (reported).
    bool NewFolder(const std::wstring& folder, const std::wstring& name, const std::wstring& jpnName);
    // New display names for folder index; false, nothing changed, for names
    // the checks refuse.
    bool RenameFolder(int index, const std::wstring& name, const std::wstring& jpnName);
    // A new library folder and background colour: stored in the settings,
    // then the folder list is read again.
    void SetConfig(const std::wstring& folder, uint32_t color);
    std::vector<std::wstring> Prefixes() const;

    // The preview's drags: a press keeps the point, a move with the left
    // button turns the model, with the right one zooms. True when the
    // preview must be drawn again.
    void PreviewMouseDown(int x, int y);
    bool PreviewMouseMove(bool left, bool right, int x, int y);

    std::wstring cgaFolder;
    // 0xRRGGBB.
    uint32_t backColor;
    std::vector<XFolderData> folders;
    int selectedFolder = -1;
    int selectedPlace = 0;
    // The selected folder's catalog at half size; empty until one loads.
    std::unique_ptr<DibStream> catalogPicture;
    int lastX = 0, lastY = 0;
    ZRMatrix viewMatrix;
    float zoom = 1.0f;
    // The DoGA colour entry of each material slot.
    std::vector<int> colorEntries;
    std::unique_ptr<MObject> merged;
    MPoint boxMin, boxMax;

private:
    std::wstring PartsFolder() const;
    std::wstring CatalogPath(const XFolderData& folder) const;
    int ColorEntryOf(int material) const;
    // The folder's catalog at full size in 24 bits; false when it does not
    // load.
    bool LoadCatalog(const XFolderData& folder, DibStream& out) const;
    bool SaveCatalog(const XFolderData& folder, DibStream& catalog) const;
    // Writes MenuItems and the Menu keys of folder index in both sections.
    void WriteFolderEntry(int index) const;
};
