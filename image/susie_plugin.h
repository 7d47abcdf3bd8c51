#pragma once
// SusiePlugIn: the image import plug-ins found in one folder (susie_spi.h
// gives their interface). It lists the file types they declare for the open
// dialog and reads a picture by offering the file to each in turn. Each
// plug-in is loaded only while it is asked.
#include <cstddef>
#include <string>
#include <vector>

class DibStream;

class SusiePlugIn {
public:
    // One accepted plug-in: its file and its filters, the two lists parallel
    // and never empty. Texts are in the ANSI code page.
    struct SPIItem {
        std::wstring path;
        std::vector<std::string> descriptions;
        std::vector<std::string> patterns;
    };

    SusiePlugIn() = default;
    SusiePlugIn(const SusiePlugIn&) = delete;
    SusiePlugIn& operator=(const SusiePlugIn&) = delete;
    virtual ~SusiePlugIn();

    // Offers every *.spi file of the folder to AddPlugIn, in name order, and
    // returns how many were accepted. The list is not cleared first.
    int ScanFolder(const wchar_t* folder);
    // Appends the plug-in when it is an import filter ("00IN") with at least
    // one pattern.
    virtual bool AddPlugIn(const wchar_t* dllPath);
    // Reads the picture through the first plug-in that accepts the file and
    // decodes it; the image is unchanged unless one does.
    virtual bool LoadImage(const wchar_t* path, DibStream* image);

    // Appends every plug-in's descriptions and patterns, plug-ins in list
    // order, and returns how many pairs were appended.
    int GetFilterList(std::vector<std::string>& descriptions, std::vector<std::string>& patterns) const;
    void Clear();

private:
    std::vector<SPIItem> items;
};

// The program's one plug-in host.
SusiePlugIn& GetSusiePlugIn();

// Turns one decoded plug-in picture into the image: info is a 40-byte
// BITMAPINFOHEADER and its colour table, bits the rows, each block of the
// given size. A header the library cannot hold, or a block smaller than
// what the header declares, gives false with error 6 or 7 on the image and
// leaves it as it was.
bool CopySusieBitmap(DibStream* image, const void* info, size_t infoSize, const void* bits, size_t bitsSize);
