#pragma once
// Interleaved-bitplane images in the IFF container (a FORM of type ILBM).
// The reader takes 1 to 24 planes, raw or ByteRun1-compressed; the writer
// makes raw files of 1, 4, 8 or 24 planes. Numbers are big-endian. Failures
// leave their code in the image and the image as it was.
#include <cstdint>
#include <cstdio>

#include "foundation/memory_buffer.h"
#include "image/image_file_io.h"

class DibStream;

// The "BMHD" chunk.
struct IffBitmapHeader {
    uint16_t width;
    uint16_t height;
    int16_t x;
    int16_t y;
    uint8_t planes;
    uint8_t masking;
    uint8_t compression;
    uint8_t pad;
    uint16_t transparentColor;
    uint8_t xAspect;
    uint8_t yAspect;
    int16_t pageWidth;
    int16_t pageHeight;
};

// The writer's growable output, whose numbers are big-endian. Every write
// returns false once memory ran out.
class iff_outstream : public MMemory {
public:
    int AppendShort(uint16_t value) override;
    int AppendInt(uint32_t value) override;

    bool WriteId(const char* id) { return Append(id, 4) >= 0; }
    bool WriteLong(int32_t value) { return AppendInt(uint32_t(value)) >= 0; }
    bool WriteWord(int16_t value) { return AppendShort(uint16_t(value)) >= 0; }
    bool WriteByte(uint8_t value) { return AppendByte(value) >= 0; }
    bool Write(const void* bytes, int n) { return Append(bytes, n) >= 0; }
    // n more bytes at the end, to be filled by the caller; null when memory
    // runs out.
    uint8_t* Extend(int n);
    int GetLength() const { return length; }
    const uint8_t* GetBuffer() const { return data; }
};

bool LoadIffFileW(const wchar_t* path, DibStream* dib, ImageProgressProc progress, int user);
bool LoadIffFile(const char* path, DibStream* dib, ImageProgressProc progress, int user);
// True when a BODY was decoded whole into the image.
bool ReadIffImage(FILE* file, DibStream* dib, ImageProgressProc progress, int user);

// The last two arguments are not used.
bool SaveIffFileW(const wchar_t* path, DibStream* dib, int, int);
// Appends "ILBM" and the chunks of the image.
bool WriteIffImage(iff_outstream* out, DibStream* dib);
// The whole file: "FORM", its length and the ILBM contents. The last two
// arguments are not used.
bool WriteIffFile(FILE* file, DibStream* dib, ImageProgressProc, int);
