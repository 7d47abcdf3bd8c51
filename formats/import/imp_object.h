#pragma once
// ImpObject: the binary reader under the chunked importers. Values are read
// through a buffer in file order, byte-swapped for a big-endian file; a read
// that meets the end of the file throws import_exception -2, which the
// format's entry catches. Chunks are walked with NextChunk and SkipChunk
// around a format's own ReadChunkHeader.
#include <cstdint>
#include <cstdio>
#include <memory>

class ImportFileBytes;
class MDocument;
class MObject;

class import_exception {
public:
    explicit import_exception(int code) : code(code) {}
    int code;
};

class ImpObject {
public:
    ImpObject();
    ImpObject(const ImpObject&) = delete;
    ImpObject& operator=(const ImpObject&) = delete;
    virtual ~ImpObject();

    // Read-only; false when the file cannot be opened.
    bool Open(const wchar_t* path);
    void Close();
    uint32_t GetFileSize() const { return fileSize; }
    // Offset of the next byte to be read.
    uint32_t GetPosition() const { return bufferStart + uint32_t(bufferPos); }
    // Bytes between the read position and the end of the file.
    uint32_t GetBytesLeft() const { return fileSize - GetPosition(); }

    virtual int ReadBytes(void* buffer, int count);
    virtual uint8_t ReadInt8();
    virtual uint16_t ReadInt16();
    virtual uint32_t ReadInt32();
    virtual float ReadFloat();
    // The same reads for the loaders' own calls: the bytes taken straight
    // from the buffer while it holds them.
    uint8_t Read8()
    {
        if (bufferPos < bufferLength)
            return buffer[bufferPos++];
        return ImpObject::ReadInt8();
    }
    uint16_t Read16()
    {
        if (bufferLength - bufferPos < 2)
            return ImpObject::ReadInt16();
        const unsigned char* b = buffer.get() + bufferPos;
        bufferPos += 2;
        return Decode16(b);
    }
    uint32_t Read32()
    {
        if (bufferLength - bufferPos < 4)
            return ImpObject::ReadInt32();
        const unsigned char* b = buffer.get() + bufferPos;
        bufferPos += 4;
        return Decode32(b);
    }
    virtual bool TryReadBytes(void* buffer, int count);
    // 0 at the end of the file; else reads the header and returns the size
    // of the chunk's data.
    virtual uint32_t NextChunk();
    // Moves to the end of the current chunk's data (the file's end at most)
    // and returns that position.
    virtual uint32_t SkipChunk();
    virtual uint32_t ReadChunkHeader() = 0;

    // The chunk whose data is being read.
    uint32_t chunkDataPosition = 0;
    uint32_t chunkDataSize = 0;
    // 1: values stored little-endian, 0: big-endian.
    char byteOrder = 1;
    MDocument* document = nullptr;
    MObject* currentObject = nullptr;

protected:
    // Positions beyond the file end stop at it.
    void Seek(uint32_t position);
    // The bytes the buffer holds from the read position on, for a loader's
    // own reading of many small records; Advance then takes n of them.
    size_t Buffered(const unsigned char*& bytes) const
    {
        bytes = buffer.get() + bufferPos;
        return bufferLength - bufferPos;
    }
    void Advance(size_t n) { bufferPos += n; }
    // The next count bytes of the file, or as many as it holds, in memory:
    // in the buffer when it holds them, else read into held on the shared
    // pool's threads. The read position moves past them; their count. Throws
    // import_exception -2 when the file cannot be read, std::bad_alloc when
    // held cannot have them.
    size_t TakeBytes(uint32_t count, const unsigned char*& bytes, ImportFileBytes& held);
    // Values of such bytes in the file's byte order.
    uint16_t Decode16(const unsigned char* b) const
    {
        return byteOrder ? uint16_t(b[0] | b[1] << 8) : uint16_t(b[1] | b[0] << 8);
    }
    uint32_t Decode32(const unsigned char* b) const
    {
        if (byteOrder)
            return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
        return uint32_t(b[3]) | uint32_t(b[2]) << 8 | uint32_t(b[1]) << 16 | uint32_t(b[0]) << 24;
    }

private:
    bool Fill();

    static constexpr size_t kBufferSize = 1 << 16;
    FILE* file = nullptr;
    uint32_t fileSize = 0;
    std::unique_ptr<unsigned char[]> buffer;
    // File offset of buffer[0]; bytes of the buffer in use; next to read.
    uint32_t bufferStart = 0;
    size_t bufferLength = 0;
    size_t bufferPos = 0;
};
