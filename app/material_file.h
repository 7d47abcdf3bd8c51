#pragma once
// Material files: which reader a name chosen in the open dialog goes to,
// and how the materials read from one join the document (by name, with the
// overwrite question for a name it has).
#include <functional>
#include <string>

class MDocument;

// Filter indices of the material open dialog.
enum : int { kMaterialFileAll = 1, kMaterialFileZrm = 2, kMaterialFileZro = 3, kMaterialFileAtr = 4 };
// Filter indices of the material save dialog.
enum : int { kMaterialSaveZrm = 1, kMaterialSaveAtr = 2 };

// The reader for path chosen with the filter index: the combined filter (1)
// follows the extension, ignoring case; 0 for an extension none reads.
int MaterialFileKind(int filterIndex, const std::wstring& path);

// The materials of path read by kind (MaterialFileKind) into a new document
// that the caller owns. Null when there are none to take: a kind none
// reads, a file that cannot be read, one without materials; why then tells
// which, in the user's language.
MDocument* ReadMaterialFile(const std::wstring& path, int kind, std::wstring& why);
// The document's valid materials written to path as the save dialog's type
// (a material file, or a DoGA attribute file); false when the file could
// not be written, the file at path then as it was.
bool WriteMaterialFile(const std::wstring& path, int saveIndex, MDocument& document);

// The overwrite question's answers (its modal results).
enum : int { kMatReplaceThis = 6, kMatKeepThis = 7, kMatReplaceAll = 1, kMatKeepAll = 2 };

// Every valid material of loaded into document: a new name as a copy; a
// name document has (ignoring case) asked (ask(name)) until an answer covers
// all further clashes, replacing or keeping the material there. Then the
// first valid material becomes current when none is. False, after the
// "MemoryErr" box, when a copy could not be made or stored (the ones before
// stay).
bool AddLoadedMaterials(MDocument& document, const MDocument& loaded, const std::function<int(const char*)>& ask);
