#pragma once
// The writer of the native document format (.zro) and of material files
// (.zrm, the same format holding only the Material chunk). The file is built
// whole in memory and then saved through a temporary file that replaces the
// target only when every byte was written, so a failed save leaves the old
// file as it was. The document is only read: its current view and its
// metaball angles stay as they are.
#include <string>

#include "model/fileio/zro_format.h"

class MBlob;
class MDocument;
class MObject;
class MTextOutput;
using ZROWriteStream = MTextOutput;

// flags: the kZroWrite... bits (kZroDocumentFlags for a document,
// kZroCompatibleDocumentFlags for the older form, kZroMaterialFileFlags for a
// material file). xmlName, when not null, names the companion XML file in an
// IncludeXml line. True when the file is in place.
bool SaveDocumentFile(const std::wstring& path, const MDocument* document, int flags,
                      const std::wstring* xmlName);

// The whole file into out; a shortage of memory throws std::bad_alloc.
void WriteDocument(const MDocument* document, int flags, const std::wstring* xmlName, ZROWriteStream& out);

// One Object chunk: the vertex block in the form of the setting ZROFormat
// (1 binary, any other value text). Deleted vertices and faces are left out
// and the face corners renumbered to match. Always true.
bool WriteObjectChunk(const MObject* object, ZROWriteStream& out, int flags);

// One primitive of the Blob chunk, its angles wrapped into -180..180 in the
// text only. False, with nothing written, for a shape type outside 1..9.
bool WriteBlobShape(const MBlob* primitive, ZROWriteStream& out);
