#pragma once
// The four view-memory slots of the main window (F5 to F8): the scenes of
// the four panes, the split ratios, the edit options and the mesh and axis
// display buttons as they were when stored.
#include <cstdint>

#include "tools/edit_option.h"

class MDocument;
class MEditAxisButtons;
class MScene;
struct MEditControls;

struct RecordOption {
    // Display bits of the view buttons.
    static constexpr uint32_t kMeshXY = 1u << 26;
    static constexpr uint32_t kMeshYZ = 1u << 27;
    static constexpr uint32_t kMeshZX = 1u << 28;
    static constexpr uint32_t kAxis = 1u << 30;

    RecordOption() = default;
    RecordOption(const RecordOption&) = delete;
    RecordOption& operator=(const RecordOption&) = delete;
    ~RecordOption();

    // Owned; null until stored.
    MScene* scenes[4] = {};
    float splitRatios[2] = {0.5f, 0.5f};
    // Built with an empty modifier set.
    EditOption option;
    uint32_t displayBits = 0;
};

// Clones of the document's four scenes, the ratios, the options and bits.
void StoreViewMemory(RecordOption* slot, MDocument* document, const float splitRatios[2], const EditOption& option,
                     uint32_t displayBits);
// The stored scenes into the document (view 0 current after), and the
// stored options onto the controls: the axis buttons by the present mode,
// a stored coordinate mode, the element, rectangle, current-object, grid
// and symmetry buttons. The lasso button, the ratios and the menu checks
// stay. False for a slot never stored.
bool RestoreViewMemory(const RecordOption& slot, MDocument* document, MEditControls* controls,
                       MEditAxisButtons* axes);
