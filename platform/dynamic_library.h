#pragma once
// Shared libraries loaded at run time by name, as the program loads the
// system's OpenGL: open, look an entry up, close. Each open holds one
// reference of the library; it stays mapped while one is held.

// Null when the library cannot be found or loaded.
void* LoadDynamicLibrary(const char* name);
// Null when the library has no entry of that name.
void* GetDynamicProc(void* library, const char* name);
void FreeDynamicLibrary(void* library);
