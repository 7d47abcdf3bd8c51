#pragma once
// PNG files through libpng. Every variant is read: palette and grey images
// without transparency become 8-bit images, colour ones 24-bit, anything
// with an alpha channel or a transparent colour 32-bit; 16-bit samples are
// rounded to 8. 1-, 4- and 8-bit images are written with their palette,
// 24-bit ones as RGB, 32-bit ones as RGBA, 16-bit ones from a 24-bit copy.
// Failures leave their code in the image and the image as it was.
#include "image/image_file_io.h"

class DibStream;

bool LoadPngFileW(const wchar_t* path, DibStream* dib, ImageProgressProc progress, int user);
bool LoadPngFile(const char* path, DibStream* dib, ImageProgressProc progress, int user);
bool ReadPngImage(FILE* file, DibStream* dib, ImageProgressProc progress, int user);

bool SavePngFileW(const wchar_t* path, DibStream* dib, ImageProgressProc progress, int user);
bool WritePngImage(FILE* file, DibStream* dib, ImageProgressProc progress, int user);
