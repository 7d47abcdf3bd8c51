#pragma once
// JPEG files through libjpeg. Grey files become 8-bit grey images, colour
// and CMYK files 24-bit images; images of every depth are written as colour
// files at quality 90. Failures leave their code in the image and the image
// as it was.
#include "image/image_file_io.h"

class DibStream;

bool LoadJpegFileW(const wchar_t* path, DibStream* dib, ImageProgressProc progress, int user);
bool LoadJpegFile(const char* path, DibStream* dib, ImageProgressProc progress, int user);
bool ReadJpegImage(FILE* file, DibStream* dib, ImageProgressProc progress, int user);

bool SaveJpegFileW(const wchar_t* path, DibStream* dib, ImageProgressProc progress, int user);
bool WriteJpegImage(FILE* file, DibStream* dib, ImageProgressProc progress, int user);
