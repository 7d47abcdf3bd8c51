#pragma once
// What the menu operations share: the object filter of the editable objects,
// the per-vertex selection bytes, the checks of the current-object
// operations and their own message boxes.
#include <vector>

#include "platform/ui_services.h"

class MDocument;
class MObject;
struct MVertex;
struct EditOption;
struct EditCallbackInfo;

// Visible and unlocked objects, only the current one when the edit options
// ask for it.
int EditableFilter(const EditOption* option);

// MDocument::getSelectVertexArray of the object in slot index into marks,
// one byte per vertex slot; false when the bytes cannot be had.
bool SelectedVertexMarks(const MDocument* doc, int index, int flags, std::vector<unsigned char>& marks);

// The corners of the live selected faces below faceCount of the object in
// slot index get kMarkedCorner in image (one entry per vertex slot), the
// other vertices -1; false when the array cannot be had.
constexpr int kMarkedCorner = -2;
bool MarkSelectedCorners(const MDocument* doc, int index, int faceCount, std::vector<int>& image);
// A vertex copied into a face of its own keeps its weight, hidden and fixed
// marks.
void CopyVertexMarks(const MVertex& from, MVertex& to);

// The current object when it may be edited; otherwise null with error bit 1
// (none) or 4 (locked) in info.
MObject* UnlockedCurrentObject(MDocument* doc, EditCallbackInfo* info);

// A modal box with an OK button (warning icon unless told); both texts are
// looked up by key.
void ShowOperationBox(const char* captionKey, const wchar_t* captionDefault, const char* textKey,
                      const wchar_t* textDefault, MBoxIcon icon = MBoxIcon::Warning);
// The out-of-memory box an operation shows itself, under the fixed caption.
void ShowOperationMemoryBox();
