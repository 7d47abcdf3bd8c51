// ImportDXFFile: the 3DFACE entities of a DXF text file into one object;
// everything else in the file is passed over.
#include <cstdio>
#include <memory>

#include "formats/import/import_dialog.h"
#include "formats/import/import_entries.h"
#include "formats/import/text_import.h"
#include "foundation/tokenizer.h"
#include "model/document.h"
#include "model/object.h"
#include "platform/files.h"

namespace {

// Every 64th line outside an entity reports progress.
constexpr unsigned kProgressStep = 64;

class DxfReader {
public:
    DxfReader(FILE* file, MObject* object) : lines(file), object(object) {}

    void Read(ImportProgressCallback progress, void* user, FILE* file, long fileSize)
    {
        for (unsigned pass = 0;; ++pass) {
            if (pass % kProgressStep == 0 && fileSize > 0)
                ReportImportProgress(progress, user, float(double(std::ftell(file)) / double(fileSize)));
            const int count = lines.ReadLine();
            if (count < 0)
                return;
            if (count > 0 && lines.MatchCommand("3DFACE", 1))
                ReadEntity();
        }
    }

private:
    // Group codes until code 0, which ends the entity and whose value line,
    // the next entity's name, is left to the line loop. The corner values
    // carry over from corner to corner and from entity to entity.
    void ReadEntity()
    {
        int corners[4];
        int cornerCount = 0;
        for (;;) {
            const int count = lines.ReadLine();
            if (count < 0)
                return;
            if (count == 0)
                continue;
            const int code = lines.GetInt(0);
            if (code == 0) {
                if (cornerCount >= 3)
                    object->AddFace(cornerCount, corners);
                return;
            }
            const int valueCount = lines.ReadLine();
            if (valueCount < 0)
                return;
            const bool hasValue = valueCount > 0;
            if (code >= 10 && code <= 13) {
                if (hasValue)
                    x = ReadCoordinate(lines, 0);
            } else if (code >= 20 && code <= 23) {
                if (hasValue)
                    y = ReadCoordinate(lines, 0);
            } else if (code >= 30 && code <= 33) {
                if (hasValue)
                    z = ReadCoordinate(lines, 0);
                if (cornerCount < 4)
                    corners[cornerCount++] = object->AddVertex({x, y, z});
            }
        }
    }

    FileStringSeparator lines;
    MObject* object;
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
    {
        DxfReader reader(file, object);
        reader.Read(progress, user, file, fileSize);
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
