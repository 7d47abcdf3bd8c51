#pragma once
// The documents alive in the process, each with the serial number it was
// given when made. A holder of a bare document pointer (a script wrapper)
// keeps the pointer with its serial and asks here before each use, so a
// document freed, or a new one made at the same address, is never mistaken
// for the one it held.
#include <cstdint>

class MDocument;

// Called by the document's constructor and destructor.
uint64_t RegisterLiveDocument(const MDocument* document);
void UnregisterLiveDocument(const MDocument* document);

// The serial of a live document; 0 for any other pointer.
uint64_t GetLiveDocumentSerial(const MDocument* document);
bool IsLiveDocument(const MDocument* document, uint64_t serial);
// Raised each time a document goes: while it is unchanged, a document found
// live before is still live, and no lookup is needed.
uint64_t GetDocumentRemovalCount();
