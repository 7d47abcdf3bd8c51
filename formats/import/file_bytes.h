#pragma once
// ImportFileBytes: the rest of an open model file in memory, for readers
// that parse many parts of it at once. A regular file is read in pieces on
// the shared pool's threads straight into whole pages; a stream of another
// kind is read to its end. An LF follows the last byte, so that a line scan
// always meets a line end.
#include <cstddef>
#include <cstdint>
#include <cstdio>

class ImportFileBytes {
public:
    ImportFileBytes() = default;
    ImportFileBytes(const ImportFileBytes&) = delete;
    ImportFileBytes& operator=(const ImportFileBytes&) = delete;
    ~ImportFileBytes();

    // Reads from the stream's position to the end, where it leaves the
    // stream. False, holding nothing, when the memory cannot be had or the
    // file cannot be read.
    bool Read(FILE* file);
    // The length bytes of a regular file from offset from on, read as Read
    // reads them, without moving the stream.
    bool ReadRange(FILE* file, int64_t from, size_t length);

    const char* begin() const { return bytes; }
    const char* end() const { return bytes + size; }
    // The file offset of begin().
    int64_t Offset() const { return offset; }

private:
    void Release();
    bool Allocate(size_t room);

    char* bytes = nullptr;
    size_t size = 0;
    size_t room = 0;
    int64_t offset = 0;
};
