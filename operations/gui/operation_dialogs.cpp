/*
 * Gives the landscape, reduction and smoothing operations pointers to static dialog windows, which
 * therefore stay valid after the call.
 */
#include "operations/gui/operation_dialogs.h"

#include "operations/gui/dlg_landscape.h"
#include "operations/gui/dlg_mesh_smooth.h"
#include "operations/gui/dlg_reduce_polygon.h"

void InstallOperationDialogs(QObject* owner)
{
    static MLandscapeDialogWindow landscape(nullptr);
    static MReducePolygonDialogWindow reduce(nullptr);
    static MMeshSmoothDialogWindow smooth(nullptr);
    // Assigned outside the static initialisers so that a repeated call takes the new owner.
    landscape = MLandscapeDialogWindow(owner);
    reduce = MReducePolygonDialogWindow(owner);
    smooth = MMeshSmoothDialogWindow(owner);
    GetProcessLandscape()->dialog = &landscape;
    GetProcessReducePolygon()->dialog = &reduce;
    GetProcessMeshSmooth()->dialog = &smooth;
}
