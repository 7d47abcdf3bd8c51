// Every edit of an object, by the object's own functions and by the
// document's, raises its change count; what only reads or derives does not.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/thread_pool.h"
#include "model/document.h"
#include "model/material.h"
#include "model/object.h"

namespace {

// Two quads side by side in materials 0 and 1, a triangle whose first
// corner nearly meets vertex 1, a line, and a vertex no face uses.
struct Fixture {
    // Declared before o, whose initialiser takes the address of this document.
    MDocument doc;
    // Starts outside the document's list. The constructor fills it and then hands it over with
    // addObject, and the fixture has no code of its own to delete it.
    MObject* o = new MObject(&doc);

    Fixture()
    {
        // Two materials, numbers 0 and 1, so that the rows that merge, delete or move materials
        // have a pair to work on. A face material of 7, as one row sets, is then out of range.
        doc.addMaterial(new MMaterial);
        doc.addMaterial(new MMaterial);
        // Point 6 lies 0.001 from point 1, inside the 0.01 that the OptimizeVertex row passes, so
        // that call has a pair to join. Point 8 is in no face, which leaves it free for the rows
        // that delete it or build a face on it.
        const MPoint p[9] = {{0, 0, 0}, {1, 0, 0},      {2, 0, 0}, {0, 1, 0}, {1, 1, 0},
                             {2, 1, 0}, {1, 0, 0.001f}, {3, 3, 0}, {5, 5, 5}};
        for (const MPoint& q : p)
            o->AddVertex(q);
        // AddFace4 returns the new face's slot, used here to reach the record at once. The first
        // argument is the corner count: the triangle and the line below still pass four indices,
        // and those beyond the count are fillers.
        o->faces[o->AddFace4(4, 0, 1, 4, 3)].material = 0;
        o->faces[o->AddFace4(4, 1, 2, 5, 4)].material = 1;
        o->AddFace4(3, 6, 2, 5, 0);
        o->AddFace4(2, 5, 7, 0, 0);
        // Comes last, once the mesh is complete. The selection rows name the object by its index
        // in the document, so it has to be in the list before any of them runs.
        doc.addObject(o, nullptr, false);
    }
    // Asks the document each time, so that no row assumes a fixed position for the object.
    int Index() const { return doc.getObjectIndex(o); }
};

// One table row. The setup runs before the count is read and the edit after it, so changes made by
// the setup can't make a row pass.
struct Edit {
    const char* name;
    std::function<void(Fixture&)> setup;
    std::function<void(Fixture&)> edit;
};

// Setup for the rows that need none. A std::function left empty would throw when called, so the
// loop can call every row's setup without testing it first.
void None(Fixture&)
{
}

TEST(ObjectChangeCount, EveryEditRaisesIt)
{
    // Both values are captured by reference in some rows, so they have to outlive the table and
    // the loop that runs it.
    const MPoint offset{1, 2, 3};
    const ZRAngle angle;
    // The rows run in order but don't depend on each other, as each one gets its own fixture. A
    // new editing function of the object or the document needs a row here to be covered.
    const std::vector<Edit> edits = {
        {"SetName", None, [](Fixture& f) { f.o->SetName("other"); }},
        {"SetType", None, [](Fixture& f) { f.o->SetType(1); }},
        {"SetScaling", None, [&](Fixture& f) { f.o->SetScaling(offset); }},
        {"SetRotation", None, [&](Fixture& f) { f.o->SetRotation(angle); }},
        {"SetTranslation", None, [&](Fixture& f) { f.o->SetTranslation(offset); }},
        {"SetTransform", None, [&](Fixture& f) { f.o->SetTransform(offset, angle, offset); }},
        {"SetObjectColor", None,
         [](Fixture& f) {
             const float c[3] = {1, 0, 0};
             f.o->SetObjectColor(c);
         }},
        {"AddVertex", None, [&](Fixture& f) { f.o->AddVertex(offset); }},
        {"DeleteVertex", None, [](Fixture& f) { f.o->DeleteVertex(4, true); }},
        {"DeleteVertexImmediate", None, [](Fixture& f) { f.o->DeleteVertexImmediate(8); }},
        {"SetVertexPos", None, [&](Fixture& f) { f.o->SetVertexPos(0, offset); }},
        {"SetVertexX", None, [](Fixture& f) { f.o->SetVertexX(0, 9); }},
        {"SetVertexY", None, [](Fixture& f) { f.o->SetVertexY(0, 9); }},
        {"SetVertexZ", None, [](Fixture& f) { f.o->SetVertexZ(0, 9); }},
        {"AddFace", None,
         [](Fixture& f) {
             // Corners 0, 1 and the loose vertex 8, a combination that no face of the fixture has.
             const int v[3] = {0, 1, 8};
             f.o->AddFace(3, v);
         }},
        {"AddFace4", None, [](Fixture& f) { f.o->AddFace4(3, 0, 1, 8, 0); }},
        {"DeleteFace", None, [](Fixture& f) { f.o->DeleteFace(0, false); }},
        {"CommitVertexSlots",
         [&](Fixture& f) {
             // Room is made and the slot just past the end is filled in the setup, with a uid
             // taken for it. That leaves the commit, which takes the slot into the object, as the
             // one step measured.
             f.o->ResizeVertexBuffer(f.o->vertexSlots + 1, false);
             f.o->InitVertexSlot(f.o->vertexSlots, offset, f.o->TakeVertexUIDs(1));
         },
         [](Fixture& f) { f.o->CommitVertexSlots(1); }},
        {"CommitFaceSlots",
         [](Fixture& f) {
             // The same split for a face: resizing, filling the slot and taking the uid happen
             // before the count is read, and the commit alone after it.
             const int v[3] = {0, 1, 8};
             f.o->ResizeFaceBuffer(f.o->faceSlots + 1, false);
             f.o->InitFaceSlot(f.o->faceSlots, 3, v, f.o->TakeFaceUIDs(1));
         },
         [](Fixture& f) { f.o->CommitFaceSlots(1); }},
        {"CommitFaceSlots on a pool",
         [](Fixture& f) {
             const int v[3] = {0, 1, 8};
             f.o->ResizeFaceBuffer(f.o->faceSlots + 1, false);
             f.o->InitFaceSlot(f.o->faceSlots, 3, v, f.o->TakeFaceUIDs(1));
         },
         [](Fixture& f) {
             // Exercises the overload that takes a pool. The pool is local to the row and outlives
             // the call that uses it.
             FThreadPool pool(2);
             f.o->CommitFaceSlots(1, pool);
         }},
        {"ClearAll", None, [](Fixture& f) { f.o->ClearAll(); }},
        {"MergeObject", None,
         [&](Fixture& f) {
             // A source without a document, holding a single vertex, is enough to give the merge
             // something to append.
             MObject other;
             other.AddVertex(offset);
             f.o->MergeObject(&other);
         }},
        {"Compact", [](Fixture& f) { f.o->DeleteFace(0, false); }, [](Fixture& f) { f.o->Compact(true); }},
        {"RecountVertexReference", None, [](Fixture& f) { f.o->RecountVertexReference(); }},
        {"ReplaceFaceVertex", None, [](Fixture& f) { f.o->ReplaceFaceVertex(0, 0, 8, false); }},
        {"OptimizeVertex", None, [](Fixture& f) { f.o->OptimizeVertex(0.01f, nullptr); }},
        {"MoveVertices", None, [&](Fixture& f) { f.o->MoveVertices(offset); }},
        {"CenterVertices", None, [](Fixture& f) { f.o->CenterVertices(7); }},
        {"FlipVertices", None, [](Fixture& f) { f.o->FlipVertices(1); }},
        {"TriangulateQuads", None, [](Fixture& f) { f.o->TriangulateQuads(nullptr); }},
        {"MergeVertexInFace", None,
         [](Fixture& f) {
             // The call reports through this pointer. The row has no interest in the answer, just
             // in the change count.
             bool degenerate = false;
             f.o->MergeVertexInFace(0, 0, 1, false, false, &degenerate);
         }},
        {"MergeVertex", None, [](Fixture& f) { f.o->MergeVertex(3, 0, nullptr); }},
        {"SetModified", None, [](Fixture& f) { f.o->SetModified(); }},
        {"SetSelectionChanged", None, [](Fixture& f) { f.o->SetSelectionChanged(); }},
        {"InvertFace", None, [](Fixture& f) { f.o->InvertFace(0); }},
        {"SetSmoothAngle", None, [](Fixture& f) { f.o->SetSmoothAngle(30); }},
        {"SubdivideCCS", None, [](Fixture& f) { f.o->SubdivideCCS(); }},
        {"FreezePatch", [](Fixture& f) { f.o->patchType = 1; }, [](Fixture& f) { f.o->FreezePatch(); }},
        {"SetPatchSegment", None, [](Fixture& f) { f.o->SetPatchSegment(2); }},
        {"Mirroring", [](Fixture& f) { f.o->mirrorType = 1; }, [](Fixture& f) { f.o->Mirroring(); }},
        {"Lathe", [](Fixture& f) { f.o->latheType = 1; }, [](Fixture& f) { f.o->Lathe(); }},
        {"SetMirrorType", None, [](Fixture& f) { f.o->SetMirrorType(1); }},
        {"SetMirrorAxisX", None, [](Fixture& f) { f.o->SetMirrorAxisX(false); }},
        {"SetMirrorAxisY", None, [](Fixture& f) { f.o->SetMirrorAxisY(true); }},
        {"SetMirrorAxisZ", None, [](Fixture& f) { f.o->SetMirrorAxisZ(true); }},
        {"SetMirrorAxisLocal", None, [](Fixture& f) { f.o->SetMirrorAxisLocal(true); }},
        {"SetMirrorDistance", None, [](Fixture& f) { f.o->SetMirrorDistance(2); }},
        {"Freeze", [](Fixture& f) { f.o->mirrorType = 1; }, [](Fixture& f) { f.o->Freeze(2); }},
        {"SetSphericalUV", None, [&](Fixture& f) { f.o->SetSphericalUV(&offset, &angle); }},
        // The document's edits of the object.
        {"clearSelect",
         [](Fixture& f) {
             // Something has to be selected first, so that clearing has an effect to count.
             f.doc.addSelectFace({f.Index(), 0}, false);
         },
         [](Fixture& f) { f.doc.clearSelect(7); }},
        {"addSelectVertex", None,
         [](Fixture& f) {
             f.doc.addSelectVertex({f.Index(), 0}, false);
         }},
        {"deleteSelectVertex",
         [](Fixture& f) {
             // Selects the same vertex that the edit then deselects. Without it the edit would
             // find nothing to remove. The line, face and UV rows below are built the same way.
             f.doc.addSelectVertex({f.Index(), 0}, false);
         },
         [](Fixture& f) {
             f.doc.deleteSelectVertex({f.Index(), 0}, false);
         }},
        {"addSelectLine", None,
         [](Fixture& f) {
             f.doc.addSelectLine({f.Index(), 0, 1}, false);
         }},
        {"deleteSelectLine",
         [](Fixture& f) {
             f.doc.addSelectLine({f.Index(), 0, 1}, false);
         },
         [](Fixture& f) {
             f.doc.deleteSelectLine({f.Index(), 0, 1}, false);
         }},
        {"addSelectFace", None,
         [](Fixture& f) {
             f.doc.addSelectFace({f.Index(), 1}, false);
         }},
        {"deleteSelectFace",
         [](Fixture& f) {
             f.doc.addSelectFace({f.Index(), 1}, false);
         },
         [](Fixture& f) {
             f.doc.deleteSelectFace({f.Index(), 1}, false);
         }},
        {"addSelectUVVertex", None,
         [](Fixture& f) {
             f.doc.addSelectUVVertex({f.Index(), 0, 2}, false);
         }},
        {"deleteSelectUVVertex",
         [](Fixture& f) {
             f.doc.addSelectUVVertex({f.Index(), 0, 2}, false);
         },
         [](Fixture& f) {
             f.doc.deleteSelectUVVertex({f.Index(), 0, 2}, false);
         }},
        {"restoreSelect",
         [](Fixture& f) {
             // Select, store, then clear: the restore then finds a stored selection that differs
             // from the current one. Without the clear it would bring back what is already there.
             f.doc.addSelectFace({f.Index(), 1}, false);
             f.doc.storeSelect(0);
             f.doc.clearSelect(7);
         },
         [](Fixture& f) { f.doc.restoreSelect(0); }},
        {"mergeMaterial", None, [](Fixture& f) { f.doc.mergeMaterial(0, 1); }},
        {"deleteMaterial", None, [](Fixture& f) { f.doc.deleteMaterial(0); }},
        {"moveMaterialIndex", None, [](Fixture& f) { f.doc.moveMaterialIndex(0, 1); }},
        {"compactMaterial", [](Fixture& f) { f.doc.deleteMaterial(0); }, [](Fixture& f) { f.doc.compactMaterial(); }},
        {"validateFaceMaterial", [](Fixture& f) { f.o->faces[0].material = 7; },
         [](Fixture& f) { f.doc.validateFaceMaterial(); }},
    };
    for (const Edit& e : edits) {
        // A new fixture for each row keeps one edit, such as ClearAll, from spoiling the mesh for
        // the next.
        Fixture f;
        e.setup(f);
        // Read after the setup, because setups are often edits themselves and raise the count on
        // their own.
        const uint64_t before = f.o->changeCount;
        e.edit(f);
        // Asks for a different value and not for a step of one, since an edit may be built from
        // several smaller ones. The row's name tells which edit failed.
        EXPECT_NE(f.o->changeCount, before) << e.name;
    }
}

TEST(ObjectChangeCount, ReadingAndDerivingLeaveItAndNoTwoObjectsShareOne)
{
    // One fixture serves all the rows here, as none of them is meant to change the object's count.
    Fixture fx;
    // Reuses the row type for calls that must leave the count alone. Every setup is None, and the
    // loop below doesn't call it.
    const std::vector<Edit> reads = {
        {"UpdateFaceNormal", None, [](Fixture& f) { f.o->UpdateFaceNormal(nullptr); }},
        {"UpdateGouraudNormal", None, [](Fixture& f) { f.o->UpdateGouraudNormal(); }},
        {"UpdateRelation", None, [](Fixture& f) { f.o->UpdateRelation(true); }},
        // The hidden marks of the vertices follow from the faces'.
        {"UpdateHidePoints", None, [](Fixture& f) { f.o->UpdateHidePoints(); }},
        {"ApplyMaterialProjection", None, [](Fixture& f) { f.o->ApplyMaterialProjection(); }},
        {"SetCurrentView", None, [](Fixture& f) { f.doc.setCurrentView(2); }},
        {"ClearModified", None, [](Fixture& f) { f.doc.clearModified(); }},
        {"countSelectFace", None, [](Fixture& f) { f.doc.countSelectFace(); }},
    };
    for (const Edit& e : reads) {
        // Read again for each row, so that one failing row doesn't make the rows after it fail
        // too.
        const uint64_t before = fx.o->changeCount;
        e.edit(fx);
        EXPECT_EQ(fx.o->changeCount, before) << e.name;
    }

    // A copy, or an object made later at the same address, never takes a
    // value the original had.
    std::unique_ptr<MObject> copy(fx.o->Clone());
    ASSERT_TRUE(copy);
    // The clone must have a higher count and not merely a different one. A count that started
    // again from a fixed value in each object would fail here.
    EXPECT_GT(copy->changeCount, fx.o->changeCount);
    // Saved by value, because the copy is destroyed before the comparison that needs it.
    const uint64_t last = copy->changeCount;
    MObject* at = copy.get();
    copy.reset();
    std::unique_ptr<MObject> next(new MObject);
    // The check holds whether or not the allocator hands out the old address again. The message
    // just records which of the two cases a failure came from.
    EXPECT_GT(next->changeCount, last) << (next.get() == at ? "same address" : "");
}

} // namespace
