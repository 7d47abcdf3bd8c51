/*
 * Loads a library by wide path, refusing one that cannot be encoded without loss.
 */
#include "platform/dynamic_library.h"
#include "platform/files.h"

void* LoadDynamicLibraryFile(const std::wstring& path)
{
    std::string system;
    if (!WidePathToSystem(path, system))
        return nullptr;
    return LoadDynamicLibrary(ResolveSystemPath(system).c_str());
}
