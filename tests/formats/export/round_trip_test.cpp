// Our own readers take back what our writers wrote: the COB and DXF files of
// the test document, written with the identity axes at scale 1, read with
// the identity answer, give the same faces at the same positions.
#include <algorithm>
#include <vector>

#include <gtest/gtest.h>

#include "../import/fake_import_dialog.h"
#include "export_test_support.h"
#include "formats/export/export_entries.h"
#include "formats/import/import_entries.h"

namespace {

using Corner = std::array<long, 3>;

// Each written face (3 or 4 corners) as its sorted rounded corners, sorted.
std::vector<std::vector<Corner>> Faces(const MDocument& document)
{
    std::vector<std::vector<Corner>> out;
    for (int i = 0; i < document.objectCount; ++i) {
        const MObject* o = document.objects[i];
        if (!o)
            continue;
        for (int f = 0; f < o->faceSlots; ++f) {
            const MFace& face = o->faces[f];
            if (face.numVertex < 3)
                continue;
            std::vector<Corner> corners;
            for (int k = 0; k < face.numVertex; ++k) {
                const MPoint& p = o->vertices[face.index[k]].pos;
                corners.push_back(RoundPosition(p.x, p.y, p.z));
            }
            std::sort(corners.begin(), corners.end());
            out.push_back(corners);
        }
    }
    std::sort(out.begin(), out.end());
    return out;
}

MExportOptionValues Identity(MExportDialogKind kind)
{
    MExportOptionValues v = MakeExportOptionValues(kind);
    v.scale = 1.0f;
    v.axisX = 0;
    v.axisY = 2;
    v.axisZ = 4;
    v.checkFlipX = false;
    v.conversion = UpdateConversion(0, 2, 4, false, false);
    return v;
}

TEST(ExportRoundTripTest, CobAndDxfReadBackAsWritten)
{
    ExportSettingsFolder settings;
    auto document = MakeExportTestDocument();
    FakeImportDialog answer(FakeImportDialog::Identity());

    const std::wstring cob = settings.folder.WideFile("round.cob");
    ASSERT_TRUE(WriteCOBFile(cob.c_str(), document.get(), Identity(MExportDialogKind::Cob), 7));
    std::unique_ptr<MDocument> fromCob(ImportCOBFile(cob.c_str(), nullptr, nullptr));
    ASSERT_NE(fromCob, nullptr);
    EXPECT_EQ(Faces(*fromCob), Faces(*document));
    // Each object's materials come back by colour, the default one white.
    std::vector<std::array<float, 3>> colours;
    for (int i = 0; i < fromCob->materialCount; ++i)
        if (fromCob->isValidMaterial(i))
            colours.push_back({fromCob->materials[i]->color[0], fromCob->materials[i]->color[1],
                               fromCob->materials[i]->color[2]});
    std::sort(colours.begin(), colours.end());
    const std::vector<std::array<float, 3>> expected = {{0, 0, 1}, {0, 1, 0}, {1, 0, 0}, {1, 1, 1}};
    EXPECT_EQ(colours, expected);

    const std::wstring dxf = settings.folder.WideFile("round.dxf");
    for (int returnCode : {0, 1, 2}) {
        MExportOptionValues v = Identity(MExportDialogKind::Dxf);
        v.returnCode = returnCode;
        v.checkQuad = returnCode == 2;
        ASSERT_TRUE(WriteDXFFile(dxf.c_str(), document.get(), v));
        std::unique_ptr<MDocument> fromDxf(ImportDXFFile(dxf.c_str(), nullptr, nullptr));
        ASSERT_NE(fromDxf, nullptr) << returnCode;
        EXPECT_EQ(Faces(*fromDxf), Faces(*document)) << returnCode;
    }
}

} // namespace
