// ImportSUFFile: a DoGA CGA shape file into one object, with the materials
// of its attribute file (the same path with the extension .atr).
#include <cstdio>
#include <memory>
#include <string>

#include "formats/import/atr_reader.h"
#include "formats/import/import_dialog.h"
#include "formats/import/import_entries.h"
#include "formats/import/text_import.h"
#include "foundation/file_names.h"
#include "foundation/mvector.h"
#include "foundation/poly_face.h"
#include "foundation/tokenizer.h"
#include "model/document.h"
#include "model/object.h"
#include "platform/files.h"

namespace {

// A polygon keeps at most this many vertices.
constexpr int kMaxPolygonVertices = 64;

// The kind decides which numbers follow a position: three for a normal with Shade and UVShade,
// then two for a texture coordinate with UVPoly and UVShade.
enum class SufKind { Poly, UVPoly, Shade, UVShade };

// A line-driven state machine: outside any object, inside one, or inside a polygon whose vertices
// may run over several lines. The material set by an atr line stays current for the polygons after
// it, and a polygon's vertices are gathered in fixed arrays until its closing bracket turns them
// into faces.
class SufReader {
public:
    SufReader(FILE* file, MDocument* document, const ATRInfos& infos)
        : lines(file), document(document), object(document->getObject(0)), infos(infos), triangles(document)
    {
    }

    // False when a coordinate is not a number.
    bool Read()
    {
        for (;;) {
            const int count = lines.ReadLine();
            if (count < 0)
                return true;
            if (count == 0)
                continue;
            if (state == State::Outside) {
                // Expects the form "obj suf name {", with the name in token 2.
                if (lines.MatchCommand("obj", 4) && lines.MatchToken(1, "suf") && lines.MatchToken(3, "{")) {
                    object->SetName(lines.Token(2));
                    state = State::Object;
                }
            } else if (state == State::Object) {
                ReadObjectLine();
            } else if (!ReadVertexData(0)) {
                // Continuation lines of a polygon hold vertex data from their first token.
                return false;
            }
            if (failed)
                return false;
        }
    }

private:
    enum class State { Outside, Object, Polygon };

    void ReadObjectLine()
    {
        if (lines.MatchCommand("atr", 2)) {
            // The name is looked up twice: in the document for the material index the faces get,
            // and in the attribute list for the map size that scales their texture coordinates.
            currentMaterial = document->getMaterialIndexByName(lines.Token(1));
            currentInfo = infos.Find(lines.Token(1));
        } else if (lines.MatchCommand("prim", 1)) {
            static const struct {
                const char* name;
                SufKind kind;
            } kinds[] = {{"poly", SufKind::Poly}, {"uvpoly", SufKind::UVPoly}, {"shade", SufKind::Shade},
                         {"uvshade", SufKind::UVShade}};
            for (const auto& k : kinds) {
                if (!lines.MatchToken(1, k.name))
                    continue;
                // A "prim" line without its "(" is dropped.
                if (!lines.MatchToken(2, "("))
                    return;
                kind = k.kind;
                state = State::Polygon;
                vertexCount = 0;
                for (MCoordinate& uv : uvs)
                    uv = {};
                // The first vertex may share the line with the opening bracket, as in "prim poly (
                // x y z", so reading starts at token 3. The result goes through failed because
                // this method returns nothing; Read checks it after each line.
                failed = !ReadVertexData(3);
                return;
            }
        } else if (lines.MatchCommand("}", 1)) {
            state = State::Outside;
        }
    }

    // One vertex from token k on, then the ")" that may end the polygon.
    bool ReadVertexData(int k)
    {
        // k moves past each group that is read, so the bracket is looked for right after the
        // vertex. For UVShade from token 0 that is token 8: three for the position, three for the
        // normal, two for the texture coordinate. A line holding only ")" skips this block and
        // matches at k itself.
        if (lines.TokenCount() >= k + 3) {
            MPoint p;
            if (!ReadStrictNumber(lines.Token(k), p.x) || !ReadStrictNumber(lines.Token(k + 1), p.y) ||
                !ReadStrictNumber(lines.Token(k + 2), p.z))
                return false;
            k += 3;
            if (kind == SufKind::Shade || kind == SufKind::UVShade)
                k += 3;  // the normal
            MCoordinate uv{};
            if (kind == SufKind::UVPoly || kind == SufKind::UVShade) {
                uv = Scaled(ReadCoordinate(lines, k), ReadCoordinate(lines, k + 1));
                k += 2;
            }
            // Vertices past the limit are parsed and counted but not stored, which keeps both
            // arrays within bounds.
            if (vertexCount < kMaxPolygonVertices) {
                vertices[vertexCount] = object->AddVertex(p);
                uvs[vertexCount] = uv;
            }
            ++vertexCount;
        }
        if (lines.MatchToken(k, ")")) {
            EndPolygon();
            state = State::Object;
        }
        return true;
    }

    // Converts texture coordinates from pixels to fractions of the map. mapSize holds inclusive
    // corners, hence the + 1: 0, 0, 255, 255 gives a width of 256, and u = 128 becomes 0.5. A size
    // of zero, or no attribute entry, falls back to 256.
    MCoordinate Scaled(float u, float v) const
    {
        float width = 256.0f, height = 256.0f;
        if (currentInfo) {
            const int* m = currentInfo->mapSize;
            const float w = float(m[2]) - float(m[0]) + 1.0f, h = float(m[3]) - float(m[1]) + 1.0f;
            width = w != 0.0f ? w : 256.0f;
            height = h != 0.0f ? h : 256.0f;
        }
        return {u / width, v / height};
    }

    // The faces take the file's corners in reverse, the first kept.
    void AddFace(int t0, int t1, int t2, int t3, int n)
    {
        // These are positions within the polygon, used for both vertices and uvs, so each corner
        // keeps its own texture coordinate when the order is reversed. With n = 3 the fourth is
        // ignored.
        const int order[4] = {t0, t1, t2, t3};
        int v[4];
        for (int i = 0; i < n; ++i)
            v[i] = vertices[order[i]];
        const int f = object->AddFace(n, v);
        if (f < 0)
            return;
        MFace& face = object->faces[f];
        face.material = currentMaterial;
        for (int i = 0; i < n; ++i)
            face.uv[i] = uvs[order[i]];
    }

    // Triangles and quads become one face directly and larger polygons are triangulated. Fewer
    // than three vertices make no face, though the vertices already added stay in the object.
    void EndPolygon()
    {
        int n = vertexCount;
        if (n == 4) {
            AddFace(0, 3, 2, 1, 4);
        } else if (n == 3) {
            AddFace(0, 2, 1, 0, 3);
        } else if (n >= 5) {
            if (n >= kMaxPolygonVertices)
                n = kMaxPolygonVertices - 1;
            MPolyFace polygon(document);
            // Points go in by polygon position, so the triangle indices that come back can be
            // handed to AddFace unchanged.
            for (int i = 0; i < n; ++i)
                polygon.AddPoint(object->vertices[vertices[i]].pos);
            triangles.SetCount(0);
            polygon.Triangulate(&triangles);
            for (int i = 0; i < triangles.GetCount(); ++i) {
                const int* t = triangles[i].index;
                // The last two corners are swapped to give triangles the same reversal as the
                // direct cases.
                AddFace(t[0], t[2], t[1], 0, 3);
            }
        }
    }

    AsciiFileString lines;
    MDocument* document;
    MObject* object;
    // Held by reference, and currentInfo points to what Find returned from it, so the list must
    // outlive the reader.
    const ATRInfos& infos;
    MVector<MTriIndex> triangles;
    State state = State::Outside;
    SufKind kind = SufKind::Poly;
    int currentMaterial = -1;
    const ATRInfo* currentInfo = nullptr;
    int vertexCount = 0;
    int vertices[kMaxPolygonVertices] = {};
    MCoordinate uvs[kMaxPolygonVertices];
    bool failed = false;
};

} // namespace

MDocument* ImportSUFFile(const wchar_t* path, ImportProgressCallback progress, void* user)
{
    // The attribute list lives for this import only; the attribute reader
    // fills it.
    ATRInfos infos;
    std::wstring atrPath;
    ReplaceFileExtensionW(atrPath, path, L".atr");
    // The attribute file is read first because its document, materials included, becomes the one
    // the shape is built in; atr lines then find their materials by name. Without a readable
    // attribute file an empty document is used.
    std::unique_ptr<MDocument> document(ReadATRFile(atrPath.c_str(), &infos));
    if (!document)
        document = std::make_unique<MDocument>();
    document->getObject(0)->SetName("");

    FILE* file = OpenFileW(path, "rb");
    if (!file)
        return nullptr;
    bool read;
    {
        // Scoped so that the reader is gone before the file it reads from is closed.
        SufReader reader(file, document.get(), infos);
        read = reader.Read();
    }
    std::fclose(file);
    // A coordinate that is not a number fails the whole import.
    if (!read)
        return nullptr;
    ReportImportProgress(progress, user, 1.0f);

    MImportOptionValues values = MakeImportOptionValues(MImportDialogKind::Suf);
    RunImportDialog(values, document.get(), GetImportDialogSetup(MImportDialogKind::Suf).faceFlag);
    document->getObject(0)->OptimizeVertex(0.0001f, nullptr);
    return document.release();
}
