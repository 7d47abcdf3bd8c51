// The hover highlight of the single-kind modelling tools.
#include "tools/modelling/hover_highlight.h"

#include "model/document.h"
#include "settings/settings_record.h"
#include "tools/command_process.h"

void RestrictToKinds(EditOption& option, bool vertices, bool edges, bool faces)
{
    option.editVertex = vertices;
    option.editEdge = edges;
    option.editFace = faces;
}

// Keeps copies of the incoming records and compares them with the new pick, so a pointer resting
// on one element costs a pick but no rebuild.
void UpdateHoverHighlight(CommandProcess& tool, MSelectVertex* vertex, MSelectLine* edge, MSelectFace* face,
                          const std::function<void()>& rebuild)
{
    const MSelectVertex none{-1, -1};
    const MSelectLine noEdge{-1, -1, -1};
    const MSelectFace noFace{-1, -1};
    MSelectVertex v = vertex ? *vertex : none;
    MSelectLine e = edge ? *edge : noEdge;
    MSelectFace f = face ? *face : noFace;
    const MSelectVertex oldVertex = v;
    const MSelectLine oldEdge = e;
    const MSelectFace oldFace = f;
    v = none;
    e = noEdge;
    f = noFace;
    if (gIniInfo.HighlightOver) {
        RestrictToKinds(tool.option, vertex != nullptr, edge != nullptr, face != nullptr);
        MPoint hit;
        MEdgeHit edgeHit;
        float depth = 0.0f;
        tool.PickElement(&v, &e, &f, &hit, &edgeHit, &depth);
    }
    // Written back before both early returns, so with HighlightOver off the record still ends as
    // none, while temporary objects stay untouched.
    if (vertex)
        *vertex = v;
    if (edge)
        *edge = e;
    if (face)
        *face = f;
    if (!gIniInfo.HighlightOver)
        return;
    // The object index counts too: moving from vertex 5 of object 0 to vertex 5 of object 1 is a
    // change. So is the same edge reached through a neighbouring face, since an edge is named by
    // face and line.
    const bool changed = v.object != oldVertex.object || v.vertex != oldVertex.vertex || e.object != oldEdge.object ||
                         e.face != oldEdge.face || e.line != oldEdge.line || f.object != oldFace.object ||
                         f.face != oldFace.face;
    if (!changed)
        return;
    // Deletion comes first, or it would take what rebuild and BuildHighlight add.
    tool.document->deleteTempByType(1);
    if (rebuild)
        rebuild();
    tool.BuildHighlight(nullptr, vertex ? v : none, edge ? e : noEdge, face ? f : noFace);
    tool.result.redrawMask = EditCallbackInfo::kRedrawActive;
}
