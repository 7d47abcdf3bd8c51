// The DXF writer: an ENTITIES section of 3DFACE entities, one per triangle
// or quad, with the line end the dialog chose.
#include <string_view>

#include "formats/export/export_dialog.h"
#include "formats/export/export_entries.h"
#include "formats/export/export_support.h"
#include "model/document.h"
#include "model/object.h"

namespace {

class DxfLines {
public:
    DxfLines(MExportFile& file, int returnCode)
        : out(file.Out()), end(returnCode == 0 ? "\n" : returnCode == 2 ? "\r" : "\r\n")
    {
    }
    DxfLines& operator()(std::string_view text)
    {
        out.Text(text).Text(end);
        return *this;
    }
    DxfLines& Number(float value)
    {
        out.Fixed(value, 5).Text(end);
        return *this;
    }
    DxfLines& Code(int code)
    {
        out.Int(code).Text(end);
        return *this;
    }

private:
    MTextOutput& out;
    std::string_view end;
};

void WriteDXFFaces(MExportFile& file, DxfLines& line, const MObject& object, const MExportOptionValues& values,
                   const MExportConversion& conversion)
{
    // An unnamed object would give an empty layer name, which DXF readers
    // refuse.
    const std::string_view layer =
        values.checkLayerName && object.name[0] ? std::string_view(object.name) : std::string_view("layer1");
    for (int f = 0; f < object.faceSlots; ++f) {
        const MFace& face = object.faces[f];
        const int n = face.numVertex;
        if (n != 3 && n != 4)
            continue;
        line("0")("3DFACE")("8")(layer)("62")("1");
        MPoint last;
        for (int j = 0; j < n; ++j) {
            const int k = conversion.flipFaces ? j : n - 1 - j;
            last = conversion.Point(object.vertices[face.index[k]].pos);
            line.Code(10 + j).Number(last.x).Code(20 + j).Number(last.y).Code(30 + j).Number(last.z);
        }
        if (n == 3 && values.checkQuad)
            line.Code(13).Number(last.x).Code(23).Number(last.y).Code(33).Number(last.z);
        file.Spill();
    }
}

} // namespace

bool WriteDXFFile(const wchar_t* path, MDocument* document, const MExportOptionValues& values)
{
    const MExportConversion conversion(values);
    MExportFile file;
    if (!file.Open(path))
        return false;
    DxfLines line(file, values.returnCode);
    line("0")("SECTION")("2")("ENTITIES")("999")("Created by Zorvane");
    for (int i = 0; i < document->objectCount; ++i) {
        const MObject* object = document->objects[i];
        if (!IsChosenObject(object, values.checkVisible))
            continue;
        const MPreparedObject prepared = PrepareExportObject(object, false, MFreezeFailure::Skip, false);
        if (prepared.outOfMemory)
            return false;
        if (prepared.object)
            WriteDXFFaces(file, line, *prepared.object, values, conversion);
    }
    line("0")("ENDSEC")("0")("EOF");
    return file.Commit();
}

bool ExportDXFFile(const wchar_t* path, MDocument* document, bool* cancelled)
{
    MExportOptionValues values;
    return RunExportDialog(MExportDialogKind::Dxf, values, cancelled) && WriteDXFFile(path, document, values);
}
