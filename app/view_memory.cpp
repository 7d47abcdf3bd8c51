/*
 * Copies the scenes of the panes and the edit settings into a memory slot and back. Scenes are
 * cloned in both directions, so slot and document do not share one and a slot can be restored
 * repeatedly.
 */
#include "app/view_memory.h"

#include "app/edit_axis_buttons.h"
#include "app/edit_controls.h"
#include "model/document.h"
#include "model/scene.h"

RecordOption::~RecordOption()
{
    for (MScene* scene : scenes)
        delete scene;
}

void StoreViewMemory(RecordOption* slot, MDocument* document, const float splitRatios[2], const EditOption& option,
                     uint32_t displayBits)
{
    for (int i = 0; i < MDocument::kViewCount; ++i) {
        // The slot owns its scenes: the one of an earlier store goes before its pointer is
        // overwritten, and deleting the null of a first store does nothing.
        delete slot->scenes[i];
        slot->scenes[i] = document->scenes[i]->Clone();
    }
    slot->splitRatios[0] = splitRatios[0];
    slot->splitRatios[1] = splitRatios[1];
    slot->option = option;
    slot->displayBits = displayBits;
}

bool RestoreViewMemory(const RecordOption& slot, MDocument* document, MEditControls* controls, MEditAxisButtons* axes)
{
    // Tested before anything changes, so a refused slot leaves document and controls untouched.
    for (MScene* scene : slot.scenes)
        if (!scene)
            return false;
    for (int i = 0; i < MDocument::kViewCount; ++i) {
        document->setCurrentView(i);
        MScene* copy = slot.scenes[i]->Clone();
        if (copy) {
            // Read before the replacement, after which currentScene is no longer the pane's old
            // scene.
            const int width = document->currentScene->width, height = document->currentScene->height;
            document->replaceCurrentScene(copy);
            // The pane keeps its size, whatever it was when stored.
            document->initSceneSize(width, height);
        }
    }
    document->setCurrentView(0);

    const EditOption& o = slot.option;
    // In modes other than 1 to 4 and 6 the axis buttons stay as they are.
    const int mode = axes->GetMode();
    if (mode >= 1 && mode <= 4) {
        axes->axes[0].down = o.axisX;
        axes->axes[1].down = o.axisY;
        axes->axes[2].down = o.axisZ;
    } else if (mode == 6) {
        axes->axes[0].down = o.axisU;
        axes->axes[1].down = o.axisV;
    }
    // The two coordinate buttons are one radio pair.
    if (o.coordWorld) {
        axes->world.down = true;
        axes->screen.down = false;
    }
    // With both flags stored this second test wins; with neither, the pair keeps its present
    // state.
    if (o.coordScreen) {
        axes->screen.down = true;
        axes->world.down = false;
    }
    controls->editElements[0] = o.editVertex;
    controls->editElements[1] = o.editEdge;
    controls->editElements[2] = o.editFace;
    controls->editRect = o.rectSelect;
    controls->editCurrentObject = o.currentObjectOnly;
    controls->editGrid = o.gridAxes != 0;
    controls->editSymmetry = o.symmetry;
    return true;
}
