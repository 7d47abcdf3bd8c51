#pragma once
// Picture files by name: the reader or writer is chosen by the extension
// (bmp, ppm, tga, png, jpg, jpeg, iff, in any case); other extensions are
// read through the image plug-ins and not written. Beside them, the filter
// lists of the picture open and save dialogs, as data.
#include <cstddef>
#include <string>
#include <vector>

class DibStream;
class SusiePlugIn;

// The reader's or writer's result; its error code is left in the image.
bool LoadImageFile(const wchar_t* path, DibStream* image);
// False, with nothing written, for an extension without a writer.
bool SaveImageFile(const wchar_t* path, DibStream* image);

// Entries "description|patterns": the built-in readers, then one for each
// filter of the plug-ins, in their order.
std::vector<std::wstring> GetImageOpenFilters(const SusiePlugIn& plugIns);
std::vector<std::wstring> GetImageSaveFilters();
// The dialog's 1-based filter index after its list was rebuilt: 1 when the
// list holds fewer entries.
int CorrectFilterIndex(int filterIndex, size_t filterCount);
