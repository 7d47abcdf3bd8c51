// ImportROKFile: a ROK model of numbered points, lines between two points,
// faces made of lines and a small palette, into one object.
#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include "formats/import/import_dialog.h"
#include "formats/import/import_entries.h"
#include "formats/import/text_import.h"
#include "foundation/tokenizer.h"
#include "model/document.h"
#include "model/material.h"
#include "model/object.h"
#include "platform/files.h"

namespace {

// Point, line and face numbers index the reader's arrays: a number beyond
// this fails the import rather than allocating for it.
constexpr int kMaxNumber = 10000000;
constexpr int kMaxPaletteEntries = 13;
constexpr int kMaxFaceLines = 4;

// A default entry has defined 0, which tells a gap in the numbering from a point the file really
// gave.
struct ROKPoint {
    float x = 0.0f, y = 0.0f, z = 0.0f;
    uint8_t defined = 0;
    uint8_t kept = 0;
};

// Holds point numbers as the file writes them, not vertex indices; Build translates them. used is
// set there once a face has taken the line.
struct ROKLine {
    int point[2] = {-1, -1};
    uint8_t defined = 0;
    uint8_t kept = 0;
    uint8_t used = 0;
};

// lines holds line numbers, of which the first cornerCount count. Build turns them into corners by
// walking from line to line.
struct ROKFace {
    int cornerCount = 0;
    int lines[kMaxFaceLines] = {};
    int palette = 0;
    uint8_t defined = 0;
};

struct ROKInfo {
    // Indexed by number; they grow to the highest number seen (std::vector
    // grows geometrically), the slots in between undefined.
    std::vector<ROKPoint> points;
    std::vector<ROKLine> lines;
    std::vector<ROKFace> faces;
    // Six values are read per entry to stay in step with the file; Build takes the first three as
    // colour components from 0 to 255.
    int palette[kMaxPaletteEntries][6] = {};
    int paletteCount = 0;
};

// Thrown when the file ends inside a section or names a number out of
// range: the import fails.
struct ROKFailure {};

// Works in two passes: Read gathers everything by number without touching the document, then Build
// makes the materials, vertices and faces. References between entries are thus resolved only once
// all of them are known.
class ROKReader {
public:
    explicit ROKReader(FILE* file) : lines(file) {}

    // Lines outside a known section are passed over. Reaching the end of the file here is a normal
    // finish, whereas inside a section Next throws.
    void Read()
    {
        while (lines.ReadLine() >= 0) {
            if (Is("POINT"))
                ReadPoints();
            else if (Is("LINE0"))
                ReadLines();
            else if (Is("FACE0"))
                ReadFaces();
            else if (Is("PALC0"))
                ReadPalette();
        }
    }

    void Build(MDocument* document);

private:
    bool Is(const char* keyword) const { return lines.MatchCommand(keyword, 1); }

    // The next line of an entry, which the file must hold.
    void Next()
    {
        if (lines.ReadLine() < 0)
            throw ROKFailure{};
    }
    // Each call consumes a whole line and reads its first token, so the order of these calls is
    // the layout of the file's records.
    int NextInt()
    {
        Next();
        return lines.GetInt(0);
    }
    float NextFloat()
    {
        Next();
        return ReadCoordinate(lines, 0);
    }
    // Checked before the array grows, so a bad number throws instead of causing a huge allocation.
    // Zero is accepted.
    static size_t Slot(int number)
    {
        if (number < 0 || number > kMaxNumber)
            throw ROKFailure{};
        return size_t(number);
    }
    // The reference is good only until the same array grows again, so callers finish one entry
    // before asking for the next.
    template <typename T>
    static T& Grow(std::vector<T>& array, size_t slot)
    {
        if (array.size() <= slot)
            array.resize(slot + 1);
        return array[slot];
    }

    // A point takes eight lines: its number, one skipped, the kept flag, two skipped, then x, y
    // and z. The LINE0 header that ends the section is already consumed when it is recognised, so
    // control passes straight to ReadLines instead of going back to Read.
    void ReadPoints()
    {
        for (;;) {
            Next();
            if (Is("LINE0"))
                return ReadLines();
            ROKPoint& p = Grow(info.points, Slot(lines.GetInt(0)));
            // Reset first, so a number that occurs twice keeps only its last definition.
            p = ROKPoint{};
            p.defined = 1;
            Next();
            p.kept = uint8_t(NextInt());
            Next();
            Next();
            p.x = NextFloat();
            p.y = NextFloat();
            p.z = NextFloat();
        }
    }

    // Lines carry no number in the file; they are counted from 1 in order of appearance, which
    // leaves slot 0 undefined. Each takes four lines: two point numbers, one skipped, the kept
    // flag.
    void ReadLines()
    {
        for (int number = 1;; ++number) {
            Next();
            if (Is("FACE0"))
                return ReadFaces();
            ROKLine& l = Grow(info.lines, Slot(number));
            l = ROKLine{};
            l.defined = 1;
            l.point[0] = lines.GetInt(0);
            l.point[1] = NextInt();
            Next();
            l.kept = uint8_t(NextInt());
        }
    }

    void ReadFaces()
    {
        for (;;) {
            Next();
            if (Is("END00"))
                return;
            // The count and the palette index come before the face's own number, so both are held
            // until the slot is known.
            const int n = lines.GetInt(0);
            const int palette = NextInt();
            ROKFace& f = Grow(info.faces, Slot(NextInt()));
            f = ROKFace{};
            f.defined = 1;
            f.cornerCount = std::min(n, kMaxFaceLines);
            f.palette = palette;
            // Runs over all n numbers even though four are stored, because the next face starts
            // after the last of them. With n = 6, two are read and discarded.
            for (int i = 0; i < n; ++i) {
                const int line = NextInt();
                if (i < kMaxFaceLines)
                    f.lines[i] = line;
            }
        }
    }

    void ReadPalette()
    {
        // Entries beyond the limit are left unread here; Read then skips their lines as it looks
        // for the next section.
        info.paletteCount = std::clamp(NextInt(), 0, kMaxPaletteEntries);
        for (int i = 0; i < info.paletteCount; ++i)
            for (int& value : info.palette[i])
                value = NextInt();
    }

    MacFileString lines;
    ROKInfo info;
};

void ROKReader::Build(MDocument* document)
{
    for (int i = 0; i < info.paletteCount; ++i) {
        auto material = std::make_unique<MMaterial>();
        for (int c = 0; c < 3; ++c)
            material->color[c] = float(info.palette[i][c]) / 255.0f;
        document->setUniqueMaterialName(material.get());
        // The document takes ownership only when the add succeeds; otherwise the unique_ptr still
        // frees the material.
        if (document->addMaterial(material.get()) >= 0)
            material.release();
    }

    MObject* object = document->getObject(0);
    // Maps a point number to its vertex index. Numbers may have gaps, so the two differ: with
    // points 1 and 5 defined, vertexOf[5] is 1 in an object that started empty. Gaps stay -1.
    std::vector<int> vertexOf(info.points.size(), -1);
    for (size_t i = 0; i < info.points.size(); ++i)
        if (info.points[i].defined)
            vertexOf[i] = object->AddVertex({info.points[i].x, info.points[i].y, info.points[i].z});
    auto vertex = [&](int point) {
        return point >= 0 && size_t(point) < vertexOf.size() ? vertexOf[size_t(point)] : -1;
    };
    // Null for a number out of range or never defined, so callers need no check of their own.
    auto line = [&](int number) -> ROKLine* {
        return number >= 0 && size_t(number) < info.lines.size() && info.lines[size_t(number)].defined
                   ? &info.lines[size_t(number)]
                   : nullptr;
    };

    for (const ROKFace& f : info.faces) {
        if (!f.defined || f.cornerCount < 2)
            continue;
        // Corners 0 and 1 are the first line's points as written; each next
        // line is followed on from the corner it shares.
        const ROKLine* l[3] = {line(f.lines[0]), line(f.lines[1]), line(f.lines[2])};
        int points[4];
        if (!l[0])
            continue;
        points[0] = l[0]->point[0];
        points[1] = l[0]->point[1];
        bool complete = true;
        for (int k = 2; k < f.cornerCount; ++k) {
            const ROKLine* next = l[k - 1];
            if (!next) {
                complete = false;
                break;
            }
            points[k] = next->point[0] == points[k - 1] ? next->point[1] : next->point[0];
        }
        if (!complete)
            continue;
        int corners[4];
        for (int k = 0; k < f.cornerCount; ++k)
            corners[k] = vertex(points[k]);
        const int added = object->AddFace(f.cornerCount, corners);
        if (added < 0)
            continue;
        // An index outside the document's materials becomes -1, so the face never names a missing
        // one.
        object->faces[added].material = f.palette >= 0 && f.palette < document->materialCount ? f.palette : -1;
        // Marked only after the face was added, so the lines of a rejected face still come in as
        // edges. The closing line is marked too, though it gave no corner.
        for (int k = 0; k < f.cornerCount; ++k)
            if (ROKLine* kept = line(f.lines[k]))
                kept->used = 1;
    }

    // Lines no face used are edges of their own.
    for (size_t i = 0; i < info.lines.size(); ++i) {
        const ROKLine& l = info.lines[i];
        if (!l.defined || l.used)
            continue;
        const int corners[2] = {vertex(l.point[0]), vertex(l.point[1])};
        object->AddFace(2, corners);
    }
}

} // namespace

MDocument* ImportROKFile(const wchar_t* path, ImportProgressCallback progress, void* user)
{
    FILE* file = OpenFileW(path, "rb");
    if (!file)
        return nullptr;
    auto document = std::make_unique<MDocument>();
    document->getObject(0)->SetName("");
    bool read = true;
    {
        // The reader works on the open file, so its scope ends before fclose. ROKFailure is caught
        // inside, which lets a failed import close the file as well.
        ROKReader reader(file);
        try {
            reader.Read();
            reader.Build(document.get());
        } catch (const ROKFailure&) {
            read = false;
        }
    }
    std::fclose(file);
    if (!read)
        return nullptr;
    ReportImportProgress(progress, user, 1.0f);

    MImportOptionValues values = MakeImportOptionValues(MImportDialogKind::Rok);
    RunImportDialog(values, document.get(), GetImportDialogSetup(MImportDialogKind::Rok).faceFlag);
    document->getObject(0)->OptimizeVertex(0.0001f, nullptr);
    return document.release();
}
