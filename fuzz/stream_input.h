#pragma once
// The fuzz input as a seekable stream, for readers that take an open file.
#include <cstddef>
#include <cstdint>
#include <cstdio>

// Null when no temporary file can be made; the caller closes it.
inline FILE* OpenInputStream(const uint8_t* data, size_t size)
{
    FILE* file = std::tmpfile();
    if (!file)
        return nullptr;
    if (std::fwrite(data, 1, size, file) != size || std::fseek(file, 0, SEEK_SET) != 0) {
        std::fclose(file);
        return nullptr;
    }
    return file;
}
