/*
 * Serves a file's bytes in order from a 64 KB window held in buffer. ReadInt8 to ReadFloat come
 * down to TryReadBytes, which calls Fill when the window runs out. The read position is
 * bufferStart + bufferPos, so Seek inside the window only moves bufferPos, while outside it drops
 * the window and moves the stream. NextChunk and SkipChunk, called in turn, step from chunk to
 * chunk.
 */
#include "formats/import/imp_object.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>

#include "formats/import/file_bytes.h"
#include "platform/files.h"

ImpObject::ImpObject() : buffer(new unsigned char[kBufferSize]) {}

ImpObject::~ImpObject()
{
    Close();
}

bool ImpObject::Open(const wchar_t* path)
{
    Close();
    FILE* f = OpenFileW(path, "rb");
    if (!f)
        return false;
    if (std::fseek(f, 0, SEEK_END) != 0) {
        std::fclose(f);
        return false;
    }
    const long size = std::ftell(f);
    // Offsets are 32-bit in every format read this way.
    if (size < 0 || uint64_t(size) > UINT32_MAX || std::fseek(f, 0, SEEK_SET) != 0) {
        std::fclose(f);
        return false;
    }
    file = f;
    fileSize = uint32_t(size);
    bufferStart = 0;
    bufferLength = bufferPos = 0;
    chunkDataPosition = chunkDataSize = 0;
    return true;
}

void ImpObject::Close()
{
    if (file)
        std::fclose(file);
    file = nullptr;
}

bool ImpObject::Fill()
{
    // The stream stands where the window ends, so the next read carries on from there and
    // bufferStart has to move by the old length before that is cleared.
    bufferStart += uint32_t(bufferLength);
    bufferLength = bufferPos = 0;
    if (!file)
        return false;
    bufferLength = std::fread(buffer.get(), 1, kBufferSize, file);
    return bufferLength > 0;
}

bool ImpObject::TryReadBytes(void* out, int count)
{
    unsigned char* dest = static_cast<unsigned char*>(out);
    size_t want = count > 0 ? size_t(count) : 0;
    while (want > 0) {
        if (bufferPos == bufferLength && !Fill())
            return false;
        const size_t n = std::min(want, bufferLength - bufferPos);
        std::memcpy(dest, buffer.get() + bufferPos, n);
        bufferPos += n;
        dest += n;
        want -= n;
    }
    return true;
}

int ImpObject::ReadBytes(void* out, int count)
{
    if (!TryReadBytes(out, count))
        throw import_exception(-2);
    return count;
}

uint8_t ImpObject::ReadInt8()
{
    uint8_t v;
    ReadBytes(&v, 1);
    return v;
}

uint16_t ImpObject::ReadInt16()
{
    unsigned char b[2];
    ReadBytes(b, 2);
    return byteOrder ? uint16_t(b[0] | b[1] << 8) : uint16_t(b[1] | b[0] << 8);
}

uint32_t ImpObject::ReadInt32()
{
    unsigned char b[4];
    ReadBytes(b, 4);
    if (byteOrder)
        return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
    return uint32_t(b[3]) | uint32_t(b[2]) << 8 | uint32_t(b[1]) << 16 | uint32_t(b[0]) << 24;
}

float ImpObject::ReadFloat()
{
    const uint32_t bits = ReadInt32();
    float v;
    std::memcpy(&v, &bits, 4);
    return v;
}

uint32_t ImpObject::NextChunk()
{
    // After SkipChunk this is the end of the last chunk. ReadChunkHeader must leave the read
    // position on the first data byte, which is recorded below.
    if (chunkDataPosition >= fileSize)
        return 0;
    chunkDataSize = ReadChunkHeader();
    chunkDataPosition = GetPosition();
    return chunkDataSize;
}

uint32_t ImpObject::SkipChunk()
{
    // Added in 64 bits: position 100 with a size of 4294967295 would wrap to 99 in 32 bits and
    // send the walk backwards; here it stops at the file's end.
    const uint64_t end = uint64_t(chunkDataPosition) + chunkDataSize;
    Seek(end > fileSize ? fileSize : uint32_t(end));
    chunkDataPosition = GetPosition();
    return chunkDataPosition;
}

void ImpObject::Seek(uint32_t position)
{
    if (position > fileSize)
        position = fileSize;
    // The window's very end counts as inside: nothing is left to read, but the stream already
    // stands there for Fill.
    if (position >= bufferStart && position <= bufferStart + bufferLength) {
        bufferPos = position - bufferStart;
        return;
    }
    if (file)
        std::fseek(file, long(position), SEEK_SET);
    bufferStart = position;
    bufferLength = bufferPos = 0;
}

size_t ImpObject::TakeBytes(uint32_t count, const unsigned char*& bytes, ImportFileBytes& held)
{
    const uint32_t at = GetPosition();
    const size_t n = std::min<size_t>(count, fileSize - at);
    if (bufferLength - bufferPos >= n) {
        // Points into the window, so it holds only until the next Fill; the other path's bytes
        // live as long as held keeps them.
        bytes = buffer.get() + bufferPos;
        bufferPos += n;
        return n;
    }
    if (!file)
        throw import_exception(-2);
    if (!held.ReadRange(file, at, n))
        throw std::bad_alloc();
    bytes = reinterpret_cast<const unsigned char*>(held.begin());
    // n is more than the window had left, so this drops the window and moves the stream, which
    // ReadRange left in place.
    Seek(at + uint32_t(n));
    return n;
}
