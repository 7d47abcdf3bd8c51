#pragma once
// Shared libraries loaded at run time by name, as the program loads the
// system's OpenGL: open, look an entry up, close. Each open holds one
// reference of the library; it stays mapped while one is held.

#include <string>

// Null when the library cannot be found or loaded.
void* LoadDynamicLibrary(const char* name);
// A library file by its path, found as other files are (either separator,
// a case-insensitive match in its folder); null when it cannot be loaded
// (dynamic_library_file.cpp).
void* LoadDynamicLibraryFile(const std::wstring& path);
// Null when the library has no entry of that name.
void* GetDynamicProc(void* library, const char* name);
void FreeDynamicLibrary(void* library);
