#pragma once
// The document named on the command line, which the main window opens at
// start in place of the new empty document.
#include <string>
#include <vector>

// The file the first argument after the program names, when it exists;
// empty otherwise (a missing file is ignored silently). Later arguments are
// not used.
std::wstring CommandLineDocumentPath(const std::vector<std::wstring>& arguments);
