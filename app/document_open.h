#pragma once
// Reading a file by kind into a new document, and readying a read document
// for the window: unique names, valid material indices, compacted lists,
// a fresh undo history.
#include <string>

class MDocument;

// kind: a file kind of file_kind.h, resolved in place for kind 1. The native
// reader takes every chunk and gives the IncludeXml name to includeXml (when
// not null); the importers show a progress window while they read. Null,
// without reading, for a kind no reader serves, and when reading fails or an
// import yields no face; failure (when not null) then receives why, in the
// user's language.
MDocument* LoadModelFile(const std::wstring& path, int& kind, std::wstring* includeXml,
                         std::wstring* failure = nullptr);

// Why a file cannot be opened for reading, in the user's language; empty
// when it can.
std::wstring OpenFailureText(const std::wstring& path);
// Why the document reader failed, by its ZroError code.
std::wstring NativeReadFailureText(int code);

// Unnamed objects get "obj" names; an object (material) whose name an
// earlier one carries, ignoring case, keeps its mesh (faces) and gets a
// unique name made from its own. Faces naming no material get -1; the
// document is compacted with unused vertices removed; object 0 and
// material 0 become current; the undo history holds only this state and no
// edit is counted.
void PrepareOpenedDocument(MDocument& document);
