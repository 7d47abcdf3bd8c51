#pragma once
// Portable pixmaps and greymaps: binary and text colour (P6, P3) and grey
// (P5, P2) files are read, binary ones written. Samples of any maximum value
// up to 65535 are scaled to 8 bits. Failures leave their code in the image
// and the image as it was.
#include <cstdio>

#include "image/image_file_io.h"

class DibStream;

bool LoadPnmFileW(const wchar_t* path, DibStream* dib, ImageProgressProc progress, int user);
bool LoadPnmFile(const char* path, DibStream* dib, ImageProgressProc progress, int user);
bool ReadPnmImage(FILE* file, DibStream* dib, ImageProgressProc progress, int user);

bool SavePpmFileW(const wchar_t* path, DibStream* dib, ImageProgressProc progress, int user);
bool SavePgmFileW(const wchar_t* path, DibStream* dib, ImageProgressProc progress, int user);
bool SavePgmFile(const char* path, DibStream* dib, ImageProgressProc progress, int user);
bool WritePpmImage(FILE* file, DibStream* dib, ImageProgressProc progress, int user);
bool WritePgmImage(FILE* file, DibStream* dib, ImageProgressProc progress, int user);

// One decimal number of a text raster: the characters before it that are
// not digits are skipped, the one after it is consumed. False at the end of
// the file before a digit. A number marked negative by a '-' gives -1, one
// above 65535 gives 65536, so that a caller's range check refuses both.
bool ReadPnmNumber(FileByteReader& in, int& value);
