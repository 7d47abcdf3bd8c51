#pragma once
// What the menu operations share: the object filter of the editable objects
// and their own message boxes.
struct EditOption;

// Visible and unlocked objects, only the current one when the edit options
// ask for it.
int EditableFilter(const EditOption* option);

// A modal warning box with an OK button; both texts are looked up by key.
void ShowOperationBox(const char* captionKey, const wchar_t* captionDefault, const char* textKey,
                      const wchar_t* textDefault);
// The out-of-memory box an operation shows itself, under the fixed caption.
void ShowOperationMemoryBox();
