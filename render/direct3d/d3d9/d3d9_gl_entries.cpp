/*
 * Fills the OpenGL entry table by name, from the caller's lookup when one is given and otherwise
 * from a library loaded once per process.
 */
#include "render/direct3d/d3d9/d3d9_gl_entries.h"

#include "platform/dynamic_library.h"

bool GL33Entries::Bind(GetProc getProc)
{
    // Held for the run: the entries of every back end point into it.
    static void* library = LoadDynamicLibrary("libGL.so.1");
    if (!library && !getProc)
        return false;
    const auto find = [&](const char* name) { return getProc ? getProc(name) : GetDynamicProc(library, name); };
    bool all = true;
// A miss only clears the result: the rows after it are still looked up and assigned.
#define ZR_GL33_ENTRY_BIND(name, ret, args)                                                                   \
    name = reinterpret_cast<ret(GLAPIENTRY*) args>(find(#name));                                              \
    all = all && name != nullptr;
    ZR_GL33_ENTRIES(ZR_GL33_ENTRY_BIND)
#undef ZR_GL33_ENTRY_BIND
    return all;
}
