/*
 * Wraps dlopen, dlsym and dlclose; RTLD_NOW makes an unresolved function fail the load, not a
 * later call.
 */
#include "platform/dynamic_library.h"

#include <dlfcn.h>

void* LoadDynamicLibrary(const char* name)
{
    return ::dlopen(name, RTLD_NOW | RTLD_LOCAL);
}

void* GetDynamicProc(void* library, const char* name)
{
    return library ? ::dlsym(library, name) : nullptr;
}

void FreeDynamicLibrary(void* library)
{
    if (library)
        ::dlclose(library);
}
