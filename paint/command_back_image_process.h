#pragma once
// The background-image tool: places the pictures of the pane's view by hand.
// A drag inside a picture moves it, on an edge stretches it, on a corner
// resizes it (Shift keeps the picture's own aspect ratio). The "Load" and
// "X" boxes in the top left corner of every pane load a picture into that
// pane's view or remove the view's pictures. It works on the current scene,
// that of the pane receiving the event or being drawn.
#include <string>

#include "tools/command_process.h"
#include "tools/tool_services.h"

class MBackImage;
class MScene;

// What lies under the pointer.
struct BackImagePick {
    static constexpr int kNothing = 0;
    static constexpr int kLoadButton = 1;
    static constexpr int kClearButton = 2;
    static constexpr int kPicture = 3;

    // Parts of a picture.
    static constexpr int kInside = 0;
    static constexpr int kEdgeX0 = 1;
    static constexpr int kEdgeX1 = 2;
    static constexpr int kEdgeY0 = 3;
    static constexpr int kEdgeY1 = 4;
    static constexpr int kCornerX0Y0 = 5;
    static constexpr int kCornerX1Y0 = 6;
    static constexpr int kCornerX0Y1 = 7;
    static constexpr int kCornerX1Y1 = 8;

    int action = kNothing;
    // Index in the scene's list; -1 none.
    int image = -1;
    int part = kInside;
    // The picture's x0, y0, x1, y1 when it was picked.
    float start[4] = {0.0f, 0.0f, 0.0f, 0.0f};
};

class CommandBackImageProcess : public CommandProcess {
public:
    void Activate(const MOptionChangeHandler& callback) override;
    void PrepareDraw(int* drawFlags) override;
    void OnLeftButtonDown() override;
    void OnLeftButtonMove() override;
    void OnLeftButtonUp() override;
    void OnMouseMove() override;

    // At view.curPoint: the boxes first, then the pictures in list order,
    // each by its corners, its edges and its inside; a later picture takes
    // the pick with a nearer corner or edge, or by holding the pointer.
    void HitTest(BackImagePick* out) const;

    BackImagePick pressPick;
    int hoveredImage = -1;
    // 0 (x0, y0), 1 (x1, y0), 2 (x1, y1), 3 (x0, y1), -1 none.
    int hoveredCorner = 0;
    // 0 the y0 edge, 1 the x1 edge, 2 the y1 edge, 3 the x0 edge, -1 none.
    int hoveredEdge = 0;

    // The image open dialog: the chosen file, or nothing when cancelled.
    // The main window installs the desktop's.
    MToolDialog<std::wstring> openDialog;

private:
    MBackImage* PickedImage() const;
    void BuildImageFrames();
    void BuildHoverHighlight();
    void BuildButtonWindow();
};

CommandBackImageProcess* GetCommandBackImageProcess();
