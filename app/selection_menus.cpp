/*
 * Holds the item keys of two selection menus and works out which items can be used. Each key is
 * looked up through operationOf, and the operation found decides from the selection counts; the
 * result has one entry per key, in the same order.
 */
#include "app/selection_menus.h"

#include "model/document.h"
#include "operations/process_menu.h"

const std::array<const char*, 7> kSelectAttrOperationItems = {
    "MenuHide", "MenuHideUnsel", "MenuShowHided", "MenuFix", "MenuUnfix", "MenuRotateCenter", "MenuFitView",
};

const std::array<const char*, 17> kSelectProcOperationItems = {
    "MenuCut",          "MenuCopy",         "MenuPaste",          "MenuDelete",       "MenuInvertFace",
    "MenuDoubleSideFace", "MenuFaceMaterial", "MenuPushFace",     "MenuMirrorFace",   "MenuFaceToNewObj",
    "MenuMergeFace3",   "MenuTriangulateSelected", "MenuSymmetryVertex", "MenuJoinVertex", "MenuAlignVertex",
    "MenuFlatten",      "MenuRound",
};

std::vector<bool> SelectionMenuEnabling(std::span<const char* const> items, const MMenuOperationOf& operationOf,
                                        MDocument* document, bool allEnabled)
{
    int vertices = 0;
    int edges = 0;
    int faces = 0;
    // Counted once for the whole menu; the counts stay 0 when allEnabled makes them unneeded or
    // there is no document.
    if (!allEnabled && document) {
        vertices = document->countSelectVertex();
        edges = document->countSelectLine();
        faces = document->countSelectFace();
    }
    std::vector<bool> enabled;
    enabled.reserve(items.size());
    for (const char* item : items) {
        ProcessMenu* operation = operationOf(item);
        // A key without an operation stays disabled even with allEnabled. Otherwise IsEnabled is
        // asked, and it may receive a null document.
        enabled.push_back(operation && (allEnabled || operation->IsEnabled(document, vertices, edges, faces)));
    }
    return enabled;
}
