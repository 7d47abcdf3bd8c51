#pragma once
// What the menu operations share: the object filter of the editable objects
// and their own message boxes.
class MDocument;
class MObject;
struct EditCallbackInfo;
struct EditOption;

// Visible and unlocked objects, only the current one when the edit options
// ask for it.
int EditableFilter(const EditOption* option);

// The current object when it may be edited; null with error bit 1 (none)
// or 4 (locked) set in info otherwise.
MObject* UnlockedCurrentObject(MDocument* doc, EditCallbackInfo* info);

// A modal warning box with an OK button; both texts are looked up by key.
void ShowOperationBox(const char* captionKey, const wchar_t* captionDefault, const char* textKey,
                      const wchar_t* textDefault);
// The out-of-memory box an operation shows itself, under the fixed caption.
void ShowOperationMemoryBox();
