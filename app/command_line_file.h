#pragma once
// The document named on the command line, opened in place of the new empty
// document at start.
#include <memory>
#include <string>
#include <vector>

class MDocument;

// The file the first argument after the program names, when it exists;
// empty otherwise (a missing file is ignored silently). Later arguments are
// not used.
std::wstring CommandLineDocumentPath(const std::vector<std::wstring>& arguments);

// Reads the document, which becomes untouched: named by its path, with its
// first object and material current and one undo level holding it. Null,
// after the message "LoadFileErr", when the file cannot be read.
std::unique_ptr<MDocument> OpenCommandLineDocument(const std::wstring& path);
