/*
 * Connects the menu operations to their desktop forms in two ways. Seven dialog slots receive a
 * handler that builds a form on the stack from the initial values, runs it through AskModal and
 * packs the answer into the slot's value type. The landscape, reduction and smoothing operations
 * instead hold a pointer to a window object, so those objects are static. Both ways keep owner for
 * later use, so it has to outlive the operations that open a dialog.
 */
#include "operations/gui/operation_dialog_windows.h"

#include "operations/gui/dlg_flatten.h"
#include "operations/gui/dlg_freeze.h"
#include "operations/gui/dlg_join_near_vertex.h"
#include "operations/gui/dlg_landscape.h"
#include "operations/gui/dlg_mesh_smooth.h"
#include "operations/gui/dlg_mirror.h"
#include "operations/gui/dlg_reduce_polygon.h"
#include "operations/gui/dlg_round.h"
#include "operations/gui/dlg_shift_pos.h"
#include "operations/operation_dialogs.h"
#include "ui/gui/dlg_align_vertex.h"
#include "ui/gui/ui_font.h"

namespace {

// Shows the dialog modally with the UI font; on OK, read gives the values.
template <typename Dialog, typename Read>
auto AskModal(Dialog& dialog, Read read) -> std::optional<decltype(read(dialog))>
{
    SetFormFont(&dialog);
    // Cancelling or closing gives an empty optional, which callers can tell apart from an answer
    // that equals the initial values.
    if (dialog.ShowModal() != mrOk)
        return std::nullopt;
    // Read while the form is still alive; the handlers destroy it as they return.
    return read(dialog);
}

} // namespace

void InstallOperationDialogs(QObject* owner)
{
    // The handler runs long after this function returns, so owner is captured by value.
    MirrorDialog().Install([owner](const MMirrorValues& initial) {
        TDlgMirror dialog(owner, initial.plane);
        return AskModal(dialog, [](TDlgMirror& d) { return MMirrorValues{d.GetPlane()}; });
    });
    FlattenDialog().Install([owner](const MFlattenValues& initial) {
        TDlgFlatten dialog(owner, initial.engine, initial.weight);
        // Capturing by reference is fine here, since AskModal calls the reader before the handler
        // returns. The engine is passed through unchanged beside the new weight.
        return AskModal(dialog, [&](TDlgFlatten& d) { return MFlattenValues{d.GetWeight(), initial.engine}; });
    });
    RoundDialog().Install([owner](const MRoundValues& initial) {
        TDlgRound dialog(owner, initial.engine, initial.length);
        return AskModal(dialog, [&](TDlgRound& d) { return MRoundValues{d.GetLength(), initial.engine}; });
    });
    FreezeDialog().Install([owner](const MFreezeValues& initial) {
        TDlgFreeze dialog(owner, initial.available, initial.asNewObject);
        return AskModal(dialog, [&](TDlgFreeze& d) {
            return MFreezeValues{initial.available, d.GetKinds(), d.IsNewObject()};
        });
    });
    ShiftPosDialog().Install([owner](const MShiftPosValues& initial) {
        TDlgShiftPos dialog(owner, initial.min, initial.max);
        return AskModal(dialog, [&](TDlgShiftPos& d) {
            return MShiftPosValues{initial.min, initial.max, d.GetAction(), d.GetAxes()};
        });
    });
    // The initial values are ignored, so the form opens with its own defaults.
    JoinNearVertexDialog().Install([owner](const MJoinNearValues&) {
        TDlgJoinNearVertex dialog(owner);
        return AskModal(dialog, [](TDlgJoinNearVertex& d) {
            return MJoinNearValues{d.GetDistance(), d.IsSelectedOnly()};
        });
    });
    AlignVertexDialog().Install([owner](const MAlignVertexValues& initial) {
        TDlgAlignVertex dialog(owner);
        // The range has to be set before AskModal shows the form.
        dialog.SetSelectionRange(initial.min, initial.max);
        return AskModal(dialog, [&](TDlgAlignVertex& d) {
            return MAlignVertexValues{initial.min, initial.max, d.GetAlignPoint(), d.GetAxisMask()};
        });
    });
    static MLandscapeDialogWindow landscape(nullptr);
    static MReducePolygonDialogWindow reduce(nullptr);
    static MMeshSmoothDialogWindow smooth(nullptr);
    // Statics are initialised once, so the owner is assigned separately: a second call then
    // replaces it while the pointers stored below stay valid.
    landscape = MLandscapeDialogWindow(owner);
    reduce = MReducePolygonDialogWindow(owner);
    smooth = MMeshSmoothDialogWindow(owner);
    GetProcessLandscape()->dialog = &landscape;
    GetProcessReducePolygon()->dialog = &reduce;
    GetProcessMeshSmooth()->dialog = &smooth;
}
