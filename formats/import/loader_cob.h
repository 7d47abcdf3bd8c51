#pragma once
// LoaderCOB: the reader of binary trueSpace object files. A 32-byte header
// gives the form and the byte order; chunks follow, each a 20-byte header in
// that byte order and its data. Polygon chunks become objects and material
// chunks materials of the latest object's faces. Every value is read within
// its chunk: a record that would run past the chunk ends the chunk, while a
// file that ends early fails the whole import.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "formats/import/imp_object.h"
#include "formats/import/import_entries.h"
#include "foundation/mvector.h"

class MDocument;

class LoaderCOB : public ImpObject {
public:
    LoaderCOB(ImportProgressCallback progress, void* user);
    ~LoaderCOB() override;

    // False for another header or the ASCII form (after telling the user).
    bool ReadHeader();
    // Reads the chunks into a new document; throws import_exception -1 (bad
    // header), -2 (the file ends early) or -3 (memory is short).
    void Load();
    MDocument* TakeDocument();

    uint32_t ReadChunkHeader() override;
    bool ReadPolH();
    bool ReadMat1();
    bool ReadVCol();
    // A 16-bit length and that many bytes into the string buffer; the
    // length + 1.
    int ReadString();
    // The same after the name's 16-bit duplicate count.
    int ReadName();
    void Progress();
    // Equal materials become one: the later one's faces take the earlier.
    void MergeMaterials();

    // The current chunk's header: type, versions, ids, data size.
    char chunkType[4] = {};
    int16_t majorVersion = 0;
    int16_t minorVersion = 0;
    uint32_t chunkId = 0;
    uint32_t parentId = 0;
    std::string stringBuffer;

private:
    struct Overrun {};
    // Reads of the current chunk stop at its end.
    void Need(uint64_t bytes) const
    {
        if (GetPosition() + bytes > chunkEnd)
            throw Overrun{};
    }
    uint8_t U1()
    {
        Need(1);
        return Read8();
    }
    uint16_t U2()
    {
        Need(2);
        return Read16();
    }
    uint32_t U4()
    {
        Need(4);
        return Read32();
    }
    // Values that are not finite read 0, so no vertex is infinite.
    float F4()
    {
        Need(4);
        const uint32_t bits = Read32();
        float v;
        std::memcpy(&v, &bits, 4);
        return std::isfinite(v) ? v : 0.0f;
    }
    float DecodeF4(const unsigned char* b) const
    {
        const uint32_t bits = Decode32(b);
        float v;
        std::memcpy(&v, &bits, 4);
        return std::isfinite(v) ? v : 0.0f;
    }
    void Skip(uint64_t bytes);
    // Bytes between the read position and the end of the chunk, never more
    // than the file holds.
    uint32_t ChunkBytesLeft() const;
    bool IsChunk(const char* type) const;
    void ProgressAt(uint32_t position);

    // Large polygon chunks are read a block at a time: the whole records in
    // it are walked on the main thread in file order, and the slots they
    // make are written from the block on the shared pool's threads, which
    // also spreads the first touches of the object's fresh pages.
    // Reads up to a block of the chunk (never past the file's end) into
    // block; the bytes read.
    uint32_t LoadBlock(uint64_t most);
    void ReadVertices(uint32_t count, const float rows[3][4]);
    void ReadUVs(uint32_t count);
    void ReadFaces(uint32_t count);
    // A face entry that the chunk or the file cuts, read value by value to
    // the read that fails.
    [[noreturn]] void ReadCutFace();
    // A face of the block's entry at `entry`: corners[0, count) of it.
    struct QueuedFace {
        uint32_t entry;
        uint16_t corners[4];
        uint16_t count;
    };
    static_assert(sizeof(QueuedFace) == 16);
    void QueueFace(const QueuedFace& face);
    // Writes the queued faces into the slots after the filled ones; those
    // become faces meanwhile.
    void AddQueuedFaces();
    // Adds the queued faces and commits every filled slot.
    void FinishFaces();
    // Makes the first count slots after the faces faces, in slot order.
    void CommitFilledFaces(int count);

    ImportProgressCallback progress;
    void* user;
    std::unique_ptr<MDocument> ownedDocument;
    uint32_t chunkEnd = 0;
    // Per face slot of the current object: the material number the file
    // gave (as many entries as the object has face slots).
    MVector<uint16_t> faceMaterialNumbers;
    uint32_t faceEntries = 0;
    MVector<unsigned char> block;
    // The current object's UV pairs.
    MVector<float> uvs;
    MVector<QueuedFace> queuedFaces;
    int queuedCount = 0;
    // Slots after the object's faces written and not yet committed.
    int filledFaces = 0;
};
