// The Ray Dream Studio writer: a text scene with one mesh per object and a
// tree placing one instance of each. Ray Dream Studio cannot read a mesh in
// which an edge is shared by three or more faces; the writer warns once.
#include <algorithm>
#include <memory>
#include <string_view>
#include <vector>

#include "formats/export/export_dialog.h"
#include "formats/export/export_entries.h"
#include "formats/export/export_object.h"
#include "formats/export/export_support.h"
#include "model/document.h"
#include "model/object.h"
#include "platform/ui_services.h"
#include "settings/language.h"

namespace {

// "ユニバース" in CP932, whatever the ANSI code page.
constexpr char kUniverse[] = "\x83\x86\x83\x6a\x83\x6f\x81\x5b\x83\x58";

// The file was written in text mode: every line feed reaches it as CR LF.
void Lines(MTextOutput& out, std::initializer_list<std::string_view> lines)
{
    for (std::string_view line : lines)
        out.Text(line).EndLine();
}

// The first value follows a space and the later ones a comma, so the head "  UPSA" with {0, 1}
// gives "  UPSA 0,1". The head brings its own indent.
void Numbers(MTextOutput& out, std::string_view head, std::initializer_list<int> values)
{
    out.Text(head);
    const char* separator = " ";
    for (int v : values) {
        out.Text(separator).Int(v);
        separator = ",";
    }
    out.EndLine();
}

// How often each undirected edge {a, b}, a < b, is used, in one chain per
// smaller vertex: a pass over the corners, not a search.
class EdgeUseCounter {
public:
    // Each vertex starts with an empty chain, marked -1. Use indexes heads by the smaller corner,
    // so vertexCount has to be above the vertex numbers passed in.
    explicit EdgeUseCounter(int vertexCount) : heads(size_t(vertexCount), -1) {}

    // The uses of the edge, this one counted.
    int Use(int a, int b)
    {
        // Neighbouring faces often run along their common edge in opposite directions; ordering
        // the pair makes 7,3 and 3,7 the same entry.
        if (a > b)
            std::swap(a, b);
        // link points at the slot that holds the next index, first the head and then an entry's
        // next field, so an empty chain and the end of a longer one are extended by the same
        // assignment.
        int* link = &heads[size_t(a)];
        while (*link >= 0) {
            Entry& e = entries[size_t(*link)];
            if (e.other == b)
                return ++e.uses;
            link = &e.next;
        }
        *link = int(entries.size());
        // The slot behind link is set before this push, because growing the vector may move the
        // entries and link may point into one of them. The index stored there is the size before
        // the push.
        entries.push_back({b, 1, -1});
        return 1;
    }

private:
    // other is the larger vertex of the edge; next is the index of the following entry in the same
    // chain, or -1 at its end.
    struct Entry {
        int other, uses, next;
    };
    std::vector<int> heads;
    std::vector<Entry> entries;
};

// Writes one document into a file that the caller has opened and commits afterwards. Write is the
// way in: it calls WriteObject for the meshes, then writes the tree, whose instances are tied to
// the meshes by object name.
class SaverRDS {
public:
    SaverRDS(MExportFile& file, MDocument* document, const MExportOptionValues& values)
        : file(file), document(document), conversion(values), writeUVs(values.checkUV)
    {
    }

    // False when memory was short or a write failed.
    bool Write();

private:
    bool WriteObject(const MObject* object);
    void WarnSharedEdges(const MExportObject& table);

    // Held by reference: the file must outlive the saver.
    MExportFile& file;
    MDocument* document;
    MExportConversion conversion;
    // Kept for the whole file and not per object, so shared edges in a second object raise no
    // second message.
    bool warned = false;
    bool writeUVs;
};

void SaverRDS::WarnSharedEdges(const MExportObject& table)
{
    EdgeUseCounter counter(table.vertexCount);
    for (const MExportFace& f : table.faces) {
        if (f.numVertex <= 2)
            continue;
        for (int k = 0; k < f.numVertex; ++k) {
            // The modulo closes the outline: in a triangle, corner 2 pairs with corner 0. Use
            // returns the running count, so the test is met when an edge reaches its third use and
            // not again at its fourth.
            if (counter.Use(f.index[k], f.index[(k + 1) % f.numVertex]) == 3 && !warned) {
                ShowMessageBox(GetLangText("RDSFace3",
                                           L"\uff13\u3064\u4ee5\u4e0a\u306e\u9762\u306b\u5171\u6709\u3055\u308c\u3066"
                                           L"\u3044\u308b\u8fba\u304c\u5b58\u5728\u3057\u3066\u3044\u307e\u3059\u3002\n"
                                           L"Ray Dream Studio 5\u3067\u306f\u6b63\u5e38\u306b\u8aad\u307f\u8fbc\u3081"
                                           L"\u306a\u3044\u304b\u3082\u3057\u308c\u307e\u305b\u3093\u3002"),
                               L"RDS Export Error", MBoxIcon::Warning);
                warned = true;
            }
        }
    }
}

bool SaverRDS::WriteObject(const MObject* object)
{
    const MExportObject table(object, writeUVs);
    // A table that could not be built ends the export before a line of this object is written.
    if (!table.IsBuilt())
        return false;
    WarnSharedEdges(table);

    MTextOutput& out = file.Out();
    out.Text("vmda {").EndLine();
    out.Text("  nm ").Quoted(object->name).EndLine();
    Lines(out, {"  hjmp 0", "  fidl 1", "  xprm {", "    PmSt {", "Pmsh {"});
    out.Text("  CAng ").Fixed(object->smoothAngle, 1).EndLine();
    Numbers(out, "  UVMo", {3});
    Numbers(out, "  UPSA", {0, 1});
    Numbers(out, "  ABoo", {0});
    Lines(out, {"  USMn 0.000000,0.000000", "  USMx 1.000000,1.000000"});
    Numbers(out, "  UAxM", {0});
    for (const char* head : {"  UAxs", "  UMaI", "  UMaJ", "  UMaK"})
        Numbers(out, head, {0, 0, 0});

    Lines(out, {"  Vrts {"});
    for (const MExportVertex& v : table.vertices) {
        const MPoint p = conversion.Point(v.pos);
        Lines(out, {"    VerS {"});
        out.Text("      Posn ").Fixed(p.x, 5).Char(',').Fixed(p.y, 5).Char(',').Fixed(p.z, 5).EndLine();
        Lines(out, {"      Flag 25"});
        if (writeUVs)
            out.Text("      UV ").Fixed(v.u, 5).Char(',').Fixed(v.v, 5).EndLine();
        Lines(out, {"    }"});
        file.Spill();
    }
    Lines(out, {"  }", "  Edgs {"});
    for (const MExportFace& f : table.faces) {
        if (f.numVertex <= 2)
            continue;
        for (int k = 0; k < f.numVertex; ++k) {
            // Edges are written face by face, smaller index first and without merging: the
            // triangles 0,1,2 and 2,1,3 both write 1,2.
            const int a = f.index[k], b = f.index[(k + 1) % f.numVertex];
            out.Text("    EdgA ").Int(std::min(a, b)).Char(',').Int(std::max(a, b)).EndLine();
        }
        file.Spill();
    }
    Lines(out, {"  }", "  Pgns {"});
    for (const MExportFace& f : table.faces) {
        // Faces without corners get no record, so PgSz is at least 1.
        if (f.numVertex == 0)
            continue;
        out.Text("    PgSz ").Int(f.numVertex).EndLine();
        out.Text("    Pgon ");
        for (int k = 0; k < f.numVertex; ++k) {
            if (k)
                out.Char(',');
            out.Int(f.index[k]);
        }
        out.EndLine();
        file.Spill();
    }
    // After Pgns and the empty AVer block, the remaining braces close Pmsh, PmSt, xprm and vmda,
    // in that order.
    Lines(out, {"  }", "  AVer {", "  }", "}", "    }", "  }", "}"});
    return file.Flush();
}

bool SaverRDS::Write()
{
    MTextOutput& out = file.Out();
    // The "sc" block opened here stays open past the objects: the tree is nested in it, and the
    // last brace of the file closes it.
    Lines(out, {"3DC {", "  asci 1", "  vs \"0.0\"", "  sf \"Zorvane\"", "  vers \"0.0.0.0\"", "}", "sc {", "  ob {"});
    for (int i = 0; i < document->objectCount; ++i) {
        const MObject* object = document->objects[i];
        if (!object)
            continue;
        const MPreparedObject prepared = PrepareExportObject(object, false, MFreezeFailure::WritePartial, false);
        if (prepared.outOfMemory || !WriteObject(prepared.object))
            return false;
    }
    Lines(out, {"}", "tr {", "  gr {"});
    out.Text("    nm \"").Text(kUniverse).Char('"').EndLine();
    Lines(out, {"    MPSt 0"});
    // The same walk and null test as for the meshes, so the tree gets one instance per mesh, in
    // the same order.
    for (int i = 0; i < document->objectCount; ++i) {
        const MObject* object = document->objects[i];
        if (!object)
            continue;
        Lines(out, {"    so {", "      inpr {", "        AnTr 1", "        Cloa 1", "        Cast 1", "        tran {",
                    "          po 0,0,0", "        }"});
        // The instance refers to its mesh by name, so this must stay the same text as the "nm"
        // line in WriteObject.
        out.Text("        ob ").Quoted(object->name).EndLine();
        Lines(out, {"        fleF {", "          RayT {", "            maxF 2", "            isEx 1", "          }",
                    "        }", "      }", "    }"});
        file.Spill();
    }
    Lines(out, {"  }", "}", "}"});
    return file.Flush();
}

} // namespace

bool WriteRDSFile(const wchar_t* path, MDocument* document, const MExportOptionValues& values)
{
    MExportFile file;
    if (!file.Open(path))
        return false;
    SaverRDS saver(file, document, values);
    // The && keeps the order: Commit is reached only after the whole scene was written without a
    // reported failure.
    return saver.Write() && file.Commit();
}

bool ExportRDSFile(const wchar_t* path, MDocument* document, bool* cancelled)
{
    MExportOptionValues values;
    // The dialog has to run first, since the writer takes its choices from values. When it returns
    // false, nothing is written.
    return RunExportDialog(MExportDialogKind::Rds, values, cancelled) && WriteRDSFile(path, document, values);
}
