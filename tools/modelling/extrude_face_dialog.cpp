// The push-out dialog's hook and its preview object.
#include "tools/modelling/extrude_face_dialog.h"

#include "model/document.h"
#include "model/document_selection.h"
#include "model/object.h"
#include "tools/modelling/extrude_faces.h"

namespace {

MExtrudeFaceDialog& Installed()
{
    // A local static is built on the first call, so a dialog can be installed even while other
    // statics are being initialised.
    static MExtrudeFaceDialog dialog;
    return dialog;
}

} // namespace

MExtrudeFaceDialog SetExtrudeFaceDialog(MExtrudeFaceDialog dialog)
{
    MExtrudeFaceDialog previous = std::move(Installed());
    Installed() = std::move(dialog);
    return previous;
}

std::optional<ExtrudeFaceOptions> AskExtrudeFaceOptions(MDocument* document)
{
    // Calling an empty std::function throws, so having no dialog is answered as a cancel.
    if (!Installed())
        return std::nullopt;
    return Installed()(document);
}

void BuildExtrudeDialogPreview(MDocument* document, const EditOption& option, int type, float size)
{
    MObject* preview = document->findTemp("ExtrudeDlg");
    if (!preview)
        preview = document->createTemp("ExtrudeDlg", 1);
    if (!preview)
        return;
    // The temporary object is reused from call to call; without clearing, the faces of the
    // previous size or type would stay in the preview.
    preview->ClearAll();
    preview->visible = 2;
    for (MObjectIterator it(document, kIterateVisible | kIterateUnlocked); !it.IsEnd(); it.Advance()) {
        const MObject* object = it.GetObject();
        for (int f = 0; f < object->faceSlots; ++f) {
            const MFace& face = object->faces[f];
            const int n = face.numVertex;
            if (n <= 2 || !document->isSelectFace(MSelectFace{it.index, f}))
                continue;
            for (int i = 0; i < n; ++i)
                preview->AddVertex(object->vertices[face.index[i]].pos);
            // For type 0 one offset serves all corners of the face, while the bevel offset differs
            // from corner to corner and is computed in the loop below.
            const MPoint normal = ExtrudeNormalOffset(object, f, size, option);
            int moved[4];
            for (int i = 0; i < n; ++i) {
                const MPoint offset = type == 0 ? normal : ExtrudeBevelOffset(object, f, i, size, option);
                moved[i] = preview->AddVertex(object->vertices[face.index[i]].pos + offset);
            }
            preview->AddFace(n, moved);
        }
    }
    preview->SetModified();
}
