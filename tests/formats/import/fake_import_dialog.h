#pragma once
// An import dialog that answers with given values, for the tests, the fuzz
// targets and the benchmarks: registered for its lifetime, it records what
// it was shown and gives back the answer as if the user had set it and
// pressed OK.
#include <optional>
#include <string>

#include "formats/file_option.h"
#include "formats/import/import_dialog.h"

struct FakeImportAnswer {
    float scale = 1.0f;
    // Unset: the axes the dialog opened with.
    std::optional<int> axisX, axisY, axisZ;
    std::optional<bool> checkFlipX;
    bool checkInvertFace = false;
    bool checkCenter = false;
    std::optional<bool> checkInvertV, checkJoinVertex;
    // Presses the fit button instead of taking scale.
    bool fitSize = false;
    // Unset: the template the dialog opened with stays selected; empty: none
    // is (as after changing an axis by hand).
    std::optional<std::wstring> templateName;
};

class FakeImportDialog : public MImportDialogHost {
public:
    explicit FakeImportDialog(FakeImportAnswer answer = {}) : answer(answer) { SetImportDialogHost(this); }
    ~FakeImportDialog() override { SetImportDialogHost(nullptr); }
    FakeImportDialog(const FakeImportDialog&) = delete;
    FakeImportDialog& operator=(const FakeImportDialog&) = delete;

    // The identity mapping at scale 1: the file's coordinates as they stand.
    static FakeImportAnswer Identity()
    {
        FakeImportAnswer a;
        a.axisX = 0;
        a.axisY = 2;
        a.axisZ = 4;
        a.checkFlipX = false;
        a.checkJoinVertex = false;
        return a;
    }

    void RunImportOptionDialog(MImportOptionValues& values) override
    {
        shown = values;
        ++calls;
        if (answer.fitSize) {
            MScaleEdits edits;
            SetFileOptionScale(edits, values.fitScale, values.scaleMode);
            values.scale = GetFileOptionScale(edits, values.scaleMode);
        } else {
            values.scale = answer.scale;
        }
        values.axisX = answer.axisX.value_or(values.axisX);
        values.axisY = answer.axisY.value_or(values.axisY);
        values.axisZ = answer.axisZ.value_or(values.axisZ);
        values.checkFlipX = answer.checkFlipX.value_or(values.checkFlipX);
        values.checkInvertFace = answer.checkInvertFace;
        values.checkCenter = answer.checkCenter;
        values.checkInvertV = answer.checkInvertV.value_or(values.checkInvertV);
        values.checkJoinVertex = answer.checkJoinVertex.value_or(values.checkJoinVertex);
        values.templateName = answer.templateName.value_or(values.templateName);
        values.conversion = UpdateConversion(values.axisX, values.axisY, values.axisZ, values.checkFlipX,
                                             values.checkInvertFace);
    }

    FakeImportAnswer answer;
    MImportOptionValues shown;
    int calls = 0;
};
