#pragma once
// What the modelling tools edit: the selected vertices, ends of selected
// edges and corners of selected faces of the objects that may be edited
// (visible, unlocked, the current one only when the option asks for it).
#include <vector>

#include "foundation/bounding_box.h"
#include "model/select_records.h"

class MDocument;
struct EditOption;

// The object walk filter of the editable objects.
int EditableObjectFilter(const EditOption& option);

// The box of the editable selection; empty when nothing is selected. list,
// when given, gets the vertices in object and slot order.
MBoundingBox SelectionBoundingBox(MDocument* document, const EditOption& option,
                                  std::vector<MSelectVertex>* list);

class MScene;
// The world length of one pixel across the screen at the depth of the
// view's rotation centre.
float PixelWorldLength(const MScene* scene);

// The middle of the selection box over every visible unlocked object,
// whatever the current-object option; false when nothing is selected.
bool SelectionCentre(MDocument* document, MPoint* out);
// The component of the largest magnitude, ties to the later axis.
float DominantComponent(const MPoint& v);

// The pivot the edit panel's rotate and scale buttons share: the selection
// centre taken at the button's press.
struct MEditPanelPivot {
    bool selected = false;
    MPoint centre;
};
MEditPanelPivot& EditPanelPivot();
