#pragma once
// LoaderZRO: the reader of the native document format into a new document.
// It is strict about the header and the block structure and tolerant about
// everything else: unknown lines and blocks are skipped, values out of range
// are clamped or ignored, and a structural fault (also a vertex or face
// count larger than the rest of the file can hold) fails the whole load with
// nothing left behind. Numbers are read without the locale.
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "foundation/point.h"
#include "model/fileio/zro_block_reader.h"
#include "model/fileio/zro_format.h"

class AsciiFileString;
class MBlob;
class MDocument;
class MObject;

class LoaderZRO {
public:
    LoaderZRO();
    LoaderZRO(const LoaderZRO&) = delete;
    LoaderZRO& operator=(const LoaderZRO&) = delete;
    virtual ~LoaderZRO();

    // chunkMask: the kZroChunk... bits of the chunks to take; the others are
    // skipped. Null on any fault; errorCode then tells which.
    MDocument* LoadDocument(const std::wstring& path, int chunkMask);
    // The same from the current position of an open stream, which stays the
    // caller's.
    MDocument* LoadStream(FILE* stream, int chunkMask);

    // The file named by the last IncludeXml line; empty without one.
    std::wstring includeXml;
    // kZroOk, or the ZroError of the last failed load.
    int errorCode = kZroOk;
    // Background images whose file could not be read. They stay in the
    // document with their path and placement, without a picture.
    std::vector<std::wstring> missingImages;

private:
    struct ParseError {
        int code;
    };
    [[noreturn]] static void Raise(int code);

    // The next line's token count; the end of the file raises
    // kZroUnexpectedEnd. NextTokens skips the lines without tokens.
    int NextLine();
    int NextTokens();
    const char* Token(int index) const;
    bool Is(int index, const char* text) const;
    bool Match(const char* keyword, int minimumCount) const;
    bool EndsWithBrace() const;
    bool IsClosing() const;
    void RequireBrace() const;
    // At most what the rest of the file could hold, so that a damaged count
    // cannot reserve memory the file never fills.
    int ReserveCount(int64_t count, int bytesPerItem) const;
    // Whether the rest of the file can hold count entries of at least
    // minimumBytes each (also when its size is unknown).
    bool FileCanHold(int64_t count, int minimumBytes) const;
    uint32_t GetUnsigned(int index) const;
    MPoint PointAt(int first) const;
    void ColorAt(int first, float rgb[3]) const;

    void CheckHeader();
    void ReadChunks(int chunkMask);
    void SkipBlock(int tokenCount);
    void SkipBytes(int tokenCount);
    void ReadScene();
    void ReadLights();
    void ReadBackImage();
    void ReadMaterial();
    bool ReadObject(MObject* object);
    void ReadVertex(MObject* object);
    bool ReadBVertex(MObject* object);
    void ReadVertexBlock(MObject* object, int count);
    void ReadVertexAttr(MObject* object);
    void ReadVertexUid(MObject* object);
    void SkipVertexColor();
    void ReadVertexWeight(MObject* object);
    void ReadFace(MObject* object);
    void ReadFaceLine(MObject* object, bool& anyUid);
    void ReadBlob();
    void ReadBlobShape(MBlob* primitive);

    FILE* file = nullptr;
    std::unique_ptr<AsciiFileString> tokenizer;
    std::unique_ptr<MDocument> document;
    // Where the stream ends, for the byte blocks and the reservations.
    int64_t fileEnd = 0;
    // The depth of the object read last, -1 before the first.
    int lastDepth = -1;
    // The room the blocks of this load read into, given back when it ends.
    ZroBlockBytes blockRoom;
};

// Reads a document or, with chunkMask kZroChunkMaterial, a material file; the
// caller owns the result. includeXml receives the IncludeXml name on success
// (empty without one); missingImages the background images whose file could
// not be read.
MDocument* LoadDocumentFile(const std::wstring& path, int chunkMask, std::wstring* includeXml,
                            std::vector<std::wstring>* missingImages = nullptr);
