#pragma once
// Truevision TGA files: colour-mapped, true-colour and grey images, raw or
// run-length encoded, are read; 8-bit images are written colour-mapped and
// the other depths as true colour, 32 bits with their alpha. Failures leave
// their code in the image and the image as it was.
#include <cstdio>

#include "image/image_file_io.h"

class DibStream;

// The last two arguments are not used: loading reports no progress.
bool LoadTgaFileW(const wchar_t* path, DibStream* dib, int, int);
bool LoadTgaFile(const char* path, DibStream* dib, int, int);
bool ReadTgaImage(FILE* file, DibStream* dib, int, int);

bool SaveTgaFileW(const wchar_t* path, DibStream* dib, ImageProgressProc progress, int user);
bool WriteTgaImage(FILE* file, DibStream* dib, ImageProgressProc progress, int user);

// 1, 2, 3, 4 for 8, 16, 24, 32 bits; 0 for any other depth.
int TgaBytesPerPixel(int bits);
