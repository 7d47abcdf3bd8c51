// ImportDXFFile: the 3DFACE entities of a DXF text file into one object;
// everything else in the file is passed over.
#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>

#include "formats/import/buffered_lines.h"
#include "formats/import/import_dialog.h"
#include "formats/import/import_faces.h"
#include "formats/import/import_entries.h"
#include "formats/import/text_import.h"
#include "foundation/tokenizer.h"
#include "model/document.h"
#include "model/object.h"
#include "platform/files.h"

namespace {

// Every 64th line outside an entity reports progress.
constexpr unsigned kProgressStep = 64;

// Lines that start with "3DFACE", counted in one pass over the file so the
// arrays are sized once instead of growing by copies. A hint only: other
// spellings and lines cut by a block edge are not counted.
int64_t CountFaceEntities(FILE* file)
{
    const long start = std::ftell(file);
    constexpr size_t kBlock = size_t(1) << 20;
    std::unique_ptr<char[]> block(new char[kBlock]);
    int64_t count = 0;
    auto isEntity = [](const char* s) {
        static const char kName[] = "3dface";
        for (int k = 0; k < 6; ++k)
            if ((s[k] >= 'A' && s[k] <= 'Z' ? char(s[k] | 0x20) : s[k]) != kName[k])
                return false;
        return true;
    };
    for (size_t n; (n = std::fread(block.get(), 1, kBlock, file)) >= 6;) {
        const char* s = block.get();
        const char* last = s + n - 6;
        while (s < last) {
            const char* nl = static_cast<const char*>(std::memchr(s, '\n', size_t(last - s)));
            if (!nl)
                break;
            count += isEntity(nl + 1);
            s = nl + 1;
        }
    }
    std::clearerr(file);
    std::fseek(file, start, SEEK_SET);
    return count;
}

// The bytes the tokenizer with its own separators keeps within a token,
// up to 0x7F: all but the line's end, NUL, blanks, quotes and separators.
// Bytes above are left to the tokenizer, whose double-byte characters may
// take a separator as their trail byte.
struct PlainBytes {
    bool plain[256] = {};
    constexpr PlainBytes()
    {
        for (int c = 1; c < 0x80; ++c)
            plain[c] = true;
        for (const char* c = "\n\r \t\"(),:;=[]{}"; *c; ++c)
            plain[static_cast<unsigned char>(*c)] = false;
    }
};

constexpr PlainBytes kPlain;

bool IsPlain(char c)
{
    return kPlain.plain[static_cast<unsigned char>(c)];
}

class DxfReader {
public:
    DxfReader(FILE* file, MObject* object) : lines(file), object(object) {}

    void Read(ImportProgressCallback progress, void* user, long fileSize)
    {
        for (unsigned pass = 0;; ++pass) {
            if (pass % kProgressStep == 0 && fileSize > 0)
                ReportImportProgress(progress, user, float(double(lines.Position()) / double(fileSize)));
            const int count = ReadLine();
            if (count < 0)
                return;
            if (count > 0 && IsFaceEntity())
                ReadEntity();
        }
    }

private:
    // The next line's first token as [token, tokenEnd): -1 at the end of
    // the file, 0 for a line without tokens, else 1. A line whose first
    // token is plain text is read in place; others are split.
    int ReadLine()
    {
        if (!lines.NextLine())
            return -1;
        const char* s = lines.LineBegin();
        while (*s == ' ' || *s == '\t')
            ++s;
        const char* e = s;
        while (IsPlain(*e))
            ++e;
        if (e != s && !(static_cast<unsigned char>(*e) & 0x80)) {
            token = s;
            tokenEnd = e;
            return 1;
        }
        if (lines.SplitLine() == 0)
            return 0;
        token = lines.Token(0);
        tokenEnd = token + std::strlen(token);
        return 1;
    }

    bool IsFaceEntity() const
    {
        static const char kName[] = "3DFACE";
        if (tokenEnd - token != 6)
            return false;
        for (int k = 0; k < 6; ++k)
            if ((token[k] >= 'a' && token[k] <= 'z' ? char(token[k] - 'a' + 'A') : token[k]) != kName[k])
                return false;
        return true;
    }

    // Group codes until code 0, which ends the entity and whose value line,
    // the next entity's name, is left to the line loop. The corner values
    // carry over from corner to corner and from entity to entity.
    void ReadEntity()
    {
        int corners[4];
        int cornerCount = 0;
        for (;;) {
            const int count = ReadLine();
            if (count < 0)
                return;
            if (count == 0)
                continue;
            const int code = TokenToInt(token, tokenEnd);
            if (code == 0) {
                // A corner that found no memory is no vertex.
                if (cornerCount >= 3 && std::find(corners, corners + cornerCount, -1) == corners + cornerCount)
                    AddCheckedFace(*object, cornerCount, corners);
                return;
            }
            const int valueCount = ReadLine();
            if (valueCount < 0)
                return;
            const bool hasValue = valueCount > 0;
            if (code >= 10 && code <= 13) {
                if (hasValue)
                    x = ReadCoordinate(token, tokenEnd);
            } else if (code >= 20 && code <= 23) {
                if (hasValue)
                    y = ReadCoordinate(token, tokenEnd);
            } else if (code >= 30 && code <= 33) {
                if (hasValue)
                    z = ReadCoordinate(token, tokenEnd);
                if (cornerCount < 4)
                    corners[cornerCount++] = object->AddVertex({x, y, z});
            }
        }
    }

    BufferedLines lines;
    MObject* object;
    const char* token = nullptr;
    const char* tokenEnd = nullptr;
    float x = 0.0f, y = 0.0f, z = 0.0f;
};

} // namespace

MDocument* ImportDXFFile(const wchar_t* path, ImportProgressCallback progress, void* user)
{
    FILE* file = OpenFileW(path, "rb");
    if (!file)
        return nullptr;
    std::fseek(file, 0, SEEK_END);
    const long fileSize = std::ftell(file);
    std::rewind(file);

    auto document = std::make_unique<MDocument>();
    MObject* object = document->getObject(0);
    object->SetName("");
    if (fileSize > 0) {
        // A stream without a size (a pipe) cannot be read twice.
        const int64_t entities = CountFaceEntities(file);
        if (entities > 0 && entities < INT_MAX / 4) {
            object->ResizeVertexBuffer(int(entities * 4), false);
            object->ResizeFaceBuffer(int(entities), false);
        }
    }
    {
        DxfReader reader(file, object);
        reader.Read(progress, user, fileSize);
    }
    std::fclose(file);
    ReportImportProgress(progress, user, 1.0f);

    MImportOptionValues values = MakeImportOptionValues(MImportDialogKind::Dxf);
    RunImportDialog(values, document.get(), GetImportDialogSetup(MImportDialogKind::Dxf).faceFlag);
    SaveImportOptionValues(values);
    // Also how a corner repeated as the fourth makes a triangle.
    object->OptimizeVertex(0.0001f, nullptr);
    return document.release();
}
