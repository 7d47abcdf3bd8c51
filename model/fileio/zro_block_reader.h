#pragma once
// The bulk part of the native document reader: a text vertex or face block
// is read whole, cut at line ends into chunks and parsed on the shared
// thread pool straight into the object's slots; the binary vertex records
// are converted the same way. The results are those of the line-at-a-time
// reader: the same records, the same error codes, the first damaged line in
// file order deciding the code.
#include <cstddef>
#include <cstdint>
#include <cstdio>

class MObject;

// Bytes of a block read whole, in whole pages: a big block gets the
// huge-page hint, so the read fills it without a page fault for every 4 KB,
// which cost more than the parse on a 1M-face document. A load hands the
// room of one block on to the next, whose read then lands in pages that are
// in place already.
class ZroBlockBytes {
public:
    ZroBlockBytes() = default;
    ZroBlockBytes(const ZroBlockBytes&) = delete;
    ZroBlockBytes& operator=(const ZroBlockBytes&) = delete;
    ~ZroBlockBytes() { Release(); }

    void Swap(ZroBlockBytes& other);
    // False when the memory cannot be had.
    bool Allocate(size_t bytes);
    void Release();
    char* get() const { return data_; }
    size_t room() const { return room_; }

private:
    char* data_ = nullptr;
    size_t room_ = 0;
};

// The lines from the stream's position up to the line that closes the block
// (its first token "}"); the stream is left at the start of that line.
// kZroOk, the code of the first damaged line, or kZroUnexpectedEnd when the
// file ends first. The stream must be seekable and fileEnd its size.
// spare: the room the block may read into, and which keeps the bigger room
// of the two afterwards.
int ReadZroVertexLines(FILE* file, int64_t fileEnd, MObject* object, ZroBlockBytes& spare);
// anyUid is set when a face carried a uid. materialCount: the materials a
// face may name.
int ReadZroFaceLines(FILE* file, int64_t fileEnd, MObject* object, int materialCount, bool& anyUid,
                     ZroBlockBytes& spare);
// count records of three little-endian floats.
int ReadZroVertexRecords(FILE* file, int64_t fileEnd, MObject* object, int count, ZroBlockBytes& spare);

// The fewest lines (records) a chunk is given; smaller blocks are parsed on
// the calling thread. Tests lower it to cut small files into many chunks.
void SetZroChunkLines(int lines);
