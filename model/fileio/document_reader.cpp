// LoaderZRO: the entry, the line helpers, the chunk loop and the chunks other
// than the objects (object_reader.cpp).
#include "model/fileio/document_reader.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <new>

#include "foundation/text_encoding.h"
#include "foundation/tokenizer.h"
#include "model/back_image.h"
#include "model/blob.h"
#include "model/fileio/zro_lines.h"
#include "model/document.h"
#include "model/material.h"
#include "model/object.h"
#include "model/scene.h"
#include "platform/files.h"

namespace {

// Types run from 1 in the order of kZroBlobShapeNames, since ReadBlob passes the name's index plus
// one: the name at index 3 has to be the torus. A change to one order needs the same change in the
// other. The caller owns the result.
MBlob* NewBlob(int type)
{
    switch (type) {
    case 1: return new MBlobSphere;
    case 2: return new MBlobCylinder;
    case 3: return new MBlobBox;
    case 4: return new MBlobTorus;
    case 5: return new MBlobCone;
    case 6: return new MBlobPyramid;
    case 7: return new MBlobTube;
    case 8: return new MBlobRoundCube;
    case 9: return new MBlobRoundCylinder;
    default: return nullptr;
    }
}

// Zero, negative and tiny weights all come back as kZroMinRingWeight; there is no upper limit.
float RingWeight(double value)
{
    // Also a NaN, which fails every comparison.
    return value >= kZroMinRingWeight ? float(value) : kZroMinRingWeight;
}

} // namespace

LoaderZRO::LoaderZRO() = default;

LoaderZRO::~LoaderZRO() = default;

// Unwinds from any depth of nested blocks to the catch in LoadStream, which turns the code into
// errorCode. Whatever a reader is building must therefore sit in a unique_ptr until the document
// has taken it.
void LoaderZRO::Raise(int code)
{
    throw ParseError{code};
}

// --- lines and tokens ----------------------------------------------------------------

int LoaderZRO::NextLine()
{
    // A count of 0 is an empty line and a negative one the end of the file. Inside a block the end
    // is an error; CheckHeader and ReadChunks call ReadLine themselves because the end means
    // something else there.
    const int n = tokenizer->ReadLine();
    if (n < 0)
        Raise(kZroUnexpectedEnd);
    return n;
}

// Returns at least 1, so a caller can look at token 0 straight away.
int LoaderZRO::NextTokens()
{
    int n;
    do
        n = NextLine();
    while (n == 0);
    return n;
}

const char* LoaderZRO::Token(int index) const
{
    return tokenizer->Token(index);
}

bool LoaderZRO::Is(int index, const char* text) const
{
    return tokenizer->MatchToken(index, text);
}

// The callers' minimum includes the keyword itself: "pos" asks for 4 and then reads tokens 1 to 3.
// A known keyword with too few tokens thus falls through to the caller's branch for unknown lines.
bool LoaderZRO::Match(const char* keyword, int minimumCount) const
{
    return tokenizer->MatchCommand(keyword, minimumCount);
}

bool LoaderZRO::EndsWithBrace() const
{
    const int n = tokenizer->TokenCount();
    return n >= 1 && std::strcmp(Token(n - 1), "{") == 0;
}

// Goes by the first token of the line, while SkipBlock goes by the last one.
bool LoaderZRO::IsClosing() const
{
    return tokenizer->TokenCount() >= 1 && std::strcmp(Token(0), "}") == 0;
}

// The block readers start on the line after the current one, so the opening brace has to end the
// keyword's own line. A brace on a line by itself is refused.
void LoaderZRO::RequireBrace() const
{
    if (!EndsWithBrace())
        Raise(kZroBadStructure);
}

// Bounds a count by what the rest of the file has room for, so that a huge number in a short file
// does not ask for huge memory. With 100 bytes left and 10 per item, a count of 1000000 gives 11.
// bytesPerItem must not be 0.
int LoaderZRO::ReserveCount(int64_t count, int bytesPerItem) const
{
    const long at = std::ftell(file);
    const int64_t left = at < 0 ? 0 : std::max<int64_t>(0, fileEnd - at);
    return int(std::min({count, left / bytesPerItem + 1, int64_t(INT_MAX)}));
}

// With 100 bytes left and a minimum of 10, a count of 10 passes and 11 does not. When the file's
// size or the position is unknown nothing can be judged, and the count passes.
bool LoaderZRO::FileCanHold(int64_t count, int minimumBytes) const
{
    const long at = std::ftell(file);
    return count <= 0 || fileEnd <= 0 || at < 0 || count <= std::max<int64_t>(0, fileEnd - at) / minimumBytes;
}

// Reads three tokens from first on without checking that they exist; the callers ask Match for
// enough tokens beforehand.
MPoint LoaderZRO::PointAt(int first) const
{
    return {float(tokenizer->GetFloat(first)), float(tokenizer->GetFloat(first + 1)),
            float(tokenizer->GetFloat(first + 2))};
}

void LoaderZRO::ColorAt(int first, float rgb[3]) const
{
    for (int c = 0; c < 3; ++c)
        rgb[c] = float(tokenizer->GetFloat(first + c));
}

uint32_t LoaderZRO::GetUnsigned(int index) const
{
    return ZroUnsignedToken(SeparatorTokens(*tokenizer), index);
}

// --- entry ---------------------------------------------------------------------------

MDocument* LoaderZRO::LoadDocument(const std::wstring& path, int chunkMask)
{
    FILE* stream = OpenFileW(path, "rb");
    if (!stream) {
        errorCode = kZroCannotOpen;
        return nullptr;
    }
    // LoadStream catches parse errors and failed allocations itself and leaves the stream open, so
    // closing it is this method's task on success and failure alike.
    MDocument* result = LoadStream(stream, chunkMask);
    std::fclose(stream);
    if (result)
        result->setFileName(path);
    return result;
}

// Reads from the stream's current position and resets the results of an earlier load first. The
// caller owns the returned document; on null, errorCode tells why.
MDocument* LoaderZRO::LoadStream(FILE* stream, int chunkMask)
{
    errorCode = kZroOk;
    includeXml.clear();
    missingImages.clear();
    // With no object before it, the first one is clamped to the range 0 to 0 and so lands at depth
    // 0.
    lastDepth = -1;
    file = stream;
    const long start = std::ftell(file);
    fileEnd = 0;
    // The end is measured once and the position put back. If it cannot be found, fileEnd stays 0:
    // FileCanHold then lets counts through, while SkipBytes refuses to skip.
    if (start >= 0 && std::fseek(file, 0, SEEK_END) == 0) {
        fileEnd = std::ftell(file);
        std::fseek(file, start, SEEK_SET);
    }
    try {
        tokenizer = std::make_unique<AsciiFileString>(file);
        document = std::make_unique<MDocument>();
        // The file's objects must be the first in the list, as the starting value of lastDepth
        // presumes.
        document->clearObject();
        CheckHeader();
        ReadChunks(chunkMask);
    } catch (const ParseError& e) {
        errorCode = e.code;
    } catch (const std::bad_alloc&) {
        // Running out of memory is reported with the same code as an item the document would not
        // take.
        errorCode = kZroCannotAdd;
    }
    tokenizer.reset();
    file = nullptr;
    blockRoom.Release();
    // An error at any point drops the whole document, including the chunks that were already read
    // in full.
    if (errorCode != kZroOk) {
        document.reset();
        missingImages.clear();
        return nullptr;
    }
    return document.release();
}

// The two outputs are optional and are written only when a document is returned. The loader is
// local, so its errorCode is gone afterwards; a caller that needs the reason has to use LoaderZRO
// itself.
MDocument* LoadDocumentFile(const std::wstring& path, int chunkMask, std::wstring* includeXml,
                            std::vector<std::wstring>* missingImages)
{
    LoaderZRO loader;
    MDocument* document = loader.LoadDocument(path, chunkMask);
    if (document) {
        if (includeXml)
            *includeXml = loader.includeXml;
        if (missingImages)
            *missingImages = loader.missingImages;
    }
    return document;
}

// --- structure -----------------------------------------------------------------------

void LoaderZRO::CheckHeader()
{
    // The end of the file is a mismatch here, not an early end.
    if (tokenizer->ReadLine() < 2 || !Is(0, "Zorvane") || !Is(1, "Document"))
        Raise(kZroBadFirstHeader);
    // The version is compared as a number, and 1.0 has an exact floating-point form, so the plain
    // comparison holds. Any other version is refused.
    if (tokenizer->ReadLine() < 4 || !Is(0, "Format") || !Is(1, "Text") || !Is(2, "Ver") ||
        tokenizer->GetFloat(3) != 1.0)
        Raise(kZroBadSecondHeader);
}

void LoaderZRO::ReadChunks(int chunkMask)
{
    // No end marker: the chunks run to the end of the file.
    for (;;) {
        const int n = tokenizer->ReadLine();
        if (n < 0)
            return;
        if (n == 0)
            continue;
        // This line is taken whatever chunkMask says. The other chunks also test their bit, and
        // one that is masked out ends up in SkipBlock like an unknown chunk.
        if (Match("IncludeXml", 2)) {
            includeXml = AnsiToWide(Token(1));
        } else if (Match("Scene", 2) && (chunkMask & kZroChunkScene)) {
            RequireBrace();
            ReadScene();
        } else if (Match("Material", 2) && (chunkMask & kZroChunkMaterial)) {
            RequireBrace();
            ReadMaterial();
        } else if (Match("Object", 2) && (chunkMask & kZroChunkObject)) {
            RequireBrace();
            auto object = std::make_unique<MObject>(document.get());
            // Three tokens are keyword, name and brace. With only two, token 1 is the brace and
            // must not become the name.
            if (n >= 3)
                object->SetName(Token(1));
            if (!ReadObject(object.get()))
                Raise(kZroBadStructure);
            // addObject puts a new last object at depth 0; the file's depth
            // is kept as far as the objects before it allow.
            const int depth = std::clamp(object->depth, 0, lastDepth + 1);
            // The unique_ptr still owns the object during the call, so a refusal frees it when
            // Raise unwinds; ownership is given up only after the document has taken it.
            if (document->addObject(object.get(), nullptr, false) < 0)
                Raise(kZroCannotAdd);
            MObject* added = object.release();
            // Has to follow addObject, which sets its own depth. After an object at depth 0, a
            // file depth of 3 becomes 1, so no level of the tree is left out.
            added->depth = depth;
            lastDepth = depth;
        } else if (Match("Blob", 2) && (chunkMask & kZroChunkBlob)) {
            RequireBrace();
            ReadBlob();
        } else if (Match("BackImage", 2) && (chunkMask & kZroChunkBackImage)) {
            RequireBrace();
            ReadBackImage();
        } else {
            SkipBlock(n);
        }
    }
}

// tokenCount belongs to the line already read. A line ending in a brace is skipped up to its
// matching close, a byte block by its length, and any other line needs nothing more.
void LoaderZRO::SkipBlock(int tokenCount)
{
    // A line such as "name [ 120 ]" announces 120 raw bytes. They have to be passed by count,
    // because read as text they could hold braces or line ends that upset the depth.
    auto isByteBlock = [this] {
        const int n = tokenizer->TokenCount();
        return n >= 3 && std::strcmp(Token(n - 3), "[") == 0 && std::strcmp(Token(n - 1), "]") == 0;
    };
    if (tokenCount >= 1 && EndsWithBrace()) {
        // Only the last token of a line counts for the depth.
        for (int depth = 1; depth > 0;) {
            const int n = NextLine();
            if (n < 1)
                continue;
            // From depth 1, a line "a {" gives 2, the next "}" gives 1 and the one after it 0,
            // which ends the block.
            if (EndsWithBrace())
                ++depth;
            else if (std::strcmp(Token(n - 1), "}") == 0)
                --depth;
            else if (isByteBlock())
                SkipBytes(n);
        }
    } else if (isByteBlock()) {
        SkipBytes(tokenCount);
    }
}

void LoaderZRO::SkipBytes(int tokenCount)
{
    // The length is the last token but one, between the brackets. A negative one would move the
    // stream backwards, to text already read.
    const int k = tokenizer->GetInt(tokenCount - 2);
    if (k < 0)
        Raise(kZroBadStructure);
    // fseek would go past the end without complaint.
    const long at = std::ftell(file);
    // The bytes are taken to start at the stream's position, right behind the line. The sum is
    // made in 64 bits so that it cannot overflow a 32-bit long. A block may end exactly at the end
    // of the file: 100 plus 50 passes for a size of 150.
    if (at < 0 || int64_t(at) + k > fileEnd || std::fseek(file, at + k, SEEK_SET) != 0)
        Raise(kZroBadStructure);
}

// --- scene ---------------------------------------------------------------------------

void LoaderZRO::ReadScene()
{
    // The view settings go to the first scene alone; the ambient colour and the lights belong to
    // the document.
    MScene* scene = document->scenes[0];
    for (;;) {
        const int n = NextTokens();
        if (IsClosing())
            return;
        if (Match("pos", 4) || Match("position", 4)) {
            scene->SetCameraOffset(PointAt(1));
        } else if (Match("lookat", 4)) {
            scene->rotationCenter = PointAt(1);
        } else if (Match("head", 2)) {
            scene->head = float(tokenizer->GetFloat(1));
        } else if (Match("pich", 2)) {
            scene->pitch = float(tokenizer->GetFloat(1));
        } else if (Match("bank", 2)) {
            scene->bank = float(tokenizer->GetFloat(1));
        } else if (Match("ortho", 2)) {
            // Only the low byte counts: 1 and 2 turn it on, 0 and 256 turn it off.
            scene->ortho = uint8_t(tokenizer->GetInt(1)) != 0;
        } else if (Match("zoom2", 2)) {
            scene->zoom = float(tokenizer->GetFloat(1));
        } else if (Match("zoom_pers", 2)) {
            scene->savedZoom = float(tokenizer->GetFloat(1));
        } else if (Match("amb", 4) || Match("ambient", 4)) {
            ColorAt(1, document->ambientColor);
        } else if (Match("dirlights", 3)) {
            // The document has three light slots; a negative count stores
            // no light.
            document->lightCount = std::clamp(tokenizer->GetInt(1), 0, int(MDocument::kLightCount));
            RequireBrace();
            ReadLights();
        } else {
            SkipBlock(n);
        }
    }
}

void LoaderZRO::ReadLights()
{
    // Light blocks beyond the count are read and dropped.
    for (int i = 0;;) {
        // The index i moves on for "light" blocks only, so an unknown block between two lights
        // does not use up a slot.
        const int n = NextTokens();
        if (IsClosing())
            return;
        if (!Match("light", 2)) {
            SkipBlock(n);
            continue;
        }
        RequireBrace();
        for (;;) {
            const int m = NextTokens();
            if (IsClosing())
                break;
            // lightCount was clamped to the number of slots before this, so the test against it
            // also keeps the writes inside the arrays.
            if (Match("dir", 4)) {
                if (i < document->lightCount)
                    document->lightDirections[i] = PointAt(1);
            } else if (Match("color", 4)) {
                if (i < document->lightCount)
                    ColorAt(1, document->lightColors[i]);
            } else {
                SkipBlock(m);
            }
        }
        ++i;
    }
}

// --- background images ---------------------------------------------------------------

void LoaderZRO::ReadBackImage()
{
    for (;;) {
        const int n = NextTokens();
        if (IsClosing())
            return;
        int view = -1;
        // The index of the name is also the index of the scene that gets the image, so both must
        // keep the same order. The 6 tokens are the view, the path and four numbers.
        for (int v = 0; v < MDocument::kViewCount && view < 0; ++v) {
            if (Match(kZroViewNames[v], 6))
                view = v;
        }
        if (view < 0) {
            SkipBlock(n);
            continue;
        }
        // An image whose file is missing here keeps its entry, so the next
        // save does not lose it on a machine without the file.
        auto image = std::make_unique<MBackImage>();
        const std::wstring path = AnsiToWide(Token(1));
        if (!image->Load(path)) {
            image->imageFile = path;
            missingImages.push_back(path);
        }
        // Set for a missing image too, so its entry keeps the place as well as the path.
        image->placement = MBoundingBox2(float(tokenizer->GetFloat(2)), float(tokenizer->GetFloat(3)),
                                         float(tokenizer->GetFloat(4)), float(tokenizer->GetFloat(5)));
        if (!document->scenes[view]->backImages.Add(image.get()))
            Raise(kZroCannotAdd);
        image.release();
    }
}

// --- materials -----------------------------------------------------------------------

void LoaderZRO::ReadMaterial()
{
    for (;;) {
        const int n = NextTokens();
        if (IsClosing())
            return;
        // Each line is one material: the name, then items of the form "key ( values )", in which
        // the brackets are tokens of their own.
        auto material = std::make_unique<MMaterial>();
        material->SetName(Token(0));
        MMaterial* m = material.get();
        // An item out of shape ends the line; what came before it stays.
        for (int at = 1; at < n;) {
            const int left = n - at;
            // Both helpers count from the item's key at at: the opening bracket is 1 further on,
            // the first value 2, and close is the offset of the closing bracket.
            auto bracketed = [&](int close) { return Is(at + 1, "(") && Is(at + close, ")"); };
            auto value = [&](int k) { return float(tokenizer->GetFloat(at + 2 + k)); };
            // "col ( r g b a )" is 7 tokens with the closing bracket at offset 6; the fourth value
            // is the alpha. With fewer tokens left the item is handled as an unknown one below.
            if (Is(at, "col") && left >= 7) {
                if (!bracketed(6))
                    break;
                for (int c = 0; c < 3; ++c)
                    m->color[c] = value(c);
                m->alpha = value(3);
                at += 7;
                continue;
            }
            // At most one of these pointers is set, as the key can equal only one name. The number
            // of values then decides the branch: one value makes 4 tokens, three make 6.
            float* coefficient = Is(at, "dif")     ? &m->diffuse
                                 : Is(at, "amb")   ? &m->ambient
                                 : Is(at, "spc")   ? &m->specular
                                 : Is(at, "emi")   ? &m->emissive
                                 : Is(at, "power") ? &m->power
                                                   : nullptr;
            std::wstring* map = Is(at, "tex")      ? &m->textureName
                                : Is(at, "aplane") ? &m->alphaName
                                : Is(at, "bump")   ? &m->bumpName
                                                   : nullptr;
            MPoint* triple = Is(at, "proj_pos")     ? &m->projectionPosition
                             : Is(at, "proj_scale") ? &m->projectionScale
                                                    : nullptr;
            const bool angle = Is(at, "proj_angle");
            if ((coefficient || map || Is(at, "proj_type")) && left >= 4) {
                if (!bracketed(3))
                    break;
                if (coefficient) {
                    *coefficient = value(0);
                } else if (map) {
                    *map = AnsiToWide(Token(at + 2));
                } else {
                    m->projectionType = tokenizer->GetInt(at + 2);
                    // Called after each projection item, since the items may come in any order and
                    // any of them may be absent.
                    m->UpdateTransforms();
                }
                at += 4;
                continue;
            }
            if ((triple || angle) && left >= 6) {
                if (!bracketed(5))
                    break;
                if (triple)
                    *triple = {value(0), value(1), value(2)};
                else
                    m->projectionAngle = ZRAngle(value(0), value(1), value(2));
                m->UpdateTransforms();
                at += 6;
                continue;
            }
            // An item this reader does not take (the uid among them) is
            // passed over up to its closing bracket.
            if (!Is(at + 1, "("))
                break;
            // For "uid ( 7 )" at token 10 this goes to 12, stops at the bracket at 13 and
            // continues at 14. Without a closing bracket at runs past n, which ends the line.
            at += 2;
            while (at < n && !Is(at, ")"))
                ++at;
            ++at;
        }
        // Reached also after an item out of shape, so a damaged line still gives a material and
        // the order of the materials is kept.
        if (document->addMaterial(m) < 0)
            Raise(kZroCannotAdd);
        material.release();
    }
}

// --- metaballs -----------------------------------------------------------------------

void LoaderZRO::ReadBlob()
{
    for (;;) {
        const int n = NextTokens();
        if (IsClosing())
            return;
        int type = 0;
        for (int t = 1; t <= 9 && type == 0; ++t) {
            if (Match(kZroBlobShapeNames[t - 1], 2))
                type = t;
        }
        if (type == 0) {
            SkipBlock(n);
            continue;
        }
        RequireBrace();
        // The loop above yields only 1 to 9 here, all of which NewBlob knows, so the pointer is
        // not null.
        std::unique_ptr<MBlob> blob(NewBlob(type));
        ReadBlobShape(blob.get());
        if (document->blobs->AddBlob(blob.get()) < 0)
            Raise(kZroCannotAdd);
        blob.release();
    }
}

// Fills in a shape that exists already; a field with no line in the file keeps the value its
// constructor gave it.
void LoaderZRO::ReadBlobShape(MBlob* primitive)
{
    for (;;) {
        const int n = NextTokens();
        if (IsClosing())
            return;
        if (Match("pos", 4) || Match("position", 4)) {
            primitive->position = PointAt(1);
        } else if (Match("scale", 4)) {
            primitive->scale = PointAt(1);
        } else if (Match("angle", 4)) {
            const MPoint a = PointAt(1);
            primitive->angle = ZRAngle(a.x, a.y, a.z);
        } else if (Match("power", 2)) {
            // Applies to all shapes, unlike the weight, which is stored for the torus and the tube
            // only. For another shape a weight line is read and ignored.
            primitive->power = float(tokenizer->GetFloat(1));
        } else if (Match("weight", 2)) {
            // The ring fields divide by the weight.
            if (primitive->GetType() == kZroTorusType)
                static_cast<MBlobTorus*>(primitive)->weight = RingWeight(tokenizer->GetFloat(1));
            else if (primitive->GetType() == kZroTubeType)
                static_cast<MBlobTube*>(primitive)->weight = RingWeight(tokenizer->GetFloat(1));
        } else {
            SkipBlock(n);
        }
    }
}
