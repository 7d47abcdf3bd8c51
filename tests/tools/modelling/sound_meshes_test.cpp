// Every modelling tool, played in the front pane as the main window plays
// it, and every menu operation that edits faces or vertices, on a few
// meshes with a selection, symmetry off and on: each leaves a sound mesh
// (tests/model/mesh_checks.h) and changes it. Left out: the tools and
// operations that change no face or vertex (selection, view, hide and fix,
// the blob tool) and those that do not work on the selected mesh (the
// primitive tool and landscape add a new shape, freeze turns display
// settings these meshes do not have into geometry).
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "model/document.h"
#include "model/material.h"
#include "model/object.h"
#include "model/scene.h"
#include "operations/align_face.h"
#include "operations/face_cleanup.h"
#include "operations/face_operations.h"
#include "operations/face_to_new_object.h"
#include "operations/flatten.h"
#include "operations/join_near_vertex.h"
#include "operations/merge_face3.h"
#include "operations/mesh_clipboard.h"
#include "operations/mesh_smooth.h"
#include "operations/mirror_face.h"
#include "operations/operation_dialogs.h"
#include "operations/primitive_creators.h"
#include "operations/reduce_polygon.h"
#include "operations/round_corners.h"
#include "operations/select_operations.h"
#include "operations/shift_position.h"
#include "operations/triangulate.h"
#include "operations/vertex_operations.h"
#include "tests/model/mesh_checks.h"
#include "tests/operations/operation_fixture.h"
#include "tests/tools/recording_option_panel.h"
#include "tests/tools/tool_scene.h"
#include "tools/command_twist_process.h"
#include "tools/command_wire_process.h"
#include "tools/modelling/command_bevel_process.h"
#include "tools/modelling/command_create_process.h"
#include "tools/modelling/command_delete_process.h"
#include "tools/modelling/command_extrude_process.h"
#include "tools/modelling/command_invert_process.h"
#include "tools/modelling/command_knife_process.h"
#include "tools/modelling/command_magnet_process.h"
#include "tools/modelling/command_material_process.h"
#include "tools/modelling/command_move_process.h"
#include "tools/modelling/command_pull_face_process.h"
#include "tools/modelling/command_rotate_process.h"
#include "tools/modelling/command_scale_process.h"
#include "tools/modelling/command_sculpt_process.h"
#include "tools/modelling/extrude_face_dialog.h"
#include "tools/modelling/push_out_face.h"
#include "tools/tool_services.h"

namespace {

using mesh_checks::kCrowdedEdges;
using mesh_checks::kSoundOnly;
using mesh_checks::kTwinFaces;

// A mesh about the origin and the faces selected on it, with their edges
// and corners.
struct MeshCase {
    const char* name;
    std::function<void(MObject*)> build;
    // Of a face's centroid and whether it faces the front pane.
    std::function<bool(const MPoint&, bool)> selected;
};

// A cube about the origin with the same number of segments along each axis.
void Box(MObject* o, int segments, float size)
{
    BoxCreator box;
    box.SegX = box.SegY = box.SegZ = segments;
    box.Size = MPoint{size, size, size};
    box.Build(o);
}

// The selections leave part of each mesh unselected, so that operations also meet the border
// between the two. On the subdivided box the front centroids lie at -30, 0 and 30, which selects
// two faces; on the open grid 2 * 2 faces are selected, and on the last mesh 2 * 2 on either side
// of x = 0, for symmetry to act on.
const MeshCase kMeshes[] = {
    {"box", [](MObject* o) { Box(o, 1, 100.0f); }, [](const MPoint&, bool front) { return front; }},
    {"subdivided box", [](MObject* o) { Box(o, 3, 90.0f); },
     [](const MPoint& c, bool front) { return front && c.x > 10.0f && c.y > -20.0f; }},
    {"sphere",
     [](MObject* o) {
         SphereCreator sphere;
         sphere.SegX = 12;
         sphere.SegY = 6;
         sphere.Build(o);
     },
     [](const MPoint& c, bool front) { return front && std::fabs(c.x) < 30.0f && std::fabs(c.y) < 30.0f; }},
    {"open grid", [](MObject* o) { AddQuads(o, {-60, -40, -20, 0, 20, 40, 60}, {-60, -40, -20, 0, 20, 40, 60}); },
     [](const MPoint& c, bool) { return c.x > 0.0f && c.x < 40.0f && c.y > 0.0f && c.y < 40.0f; }},
    {"both halves selected",
     [](MObject* o) { AddQuads(o, {-80, -60, -40, -20, 0, 20, 40, 60, 80}, {-40, -20, 0, 20, 40}); },
     [](const MPoint& c, bool) { return std::fabs(c.x) > 20.0f && std::fabs(c.x) < 60.0f && std::fabs(c.y) < 20.0f; }},
};

// One run: the mesh in the front pane at one pixel a unit, its selection,
// the places the gestures start from, and the gestures as the main window
// plays them.
class Play {
public:
    // Builds the mesh, selects what the case asks for and finds the anchor face. Each run has its
    // own Play, so a case can wreck its scene without touching the next.
    Play(const MeshCase& mesh, bool symmetry) : symmetry(symmetry)
    {
        scene.Scene()->SetZoom(4.0f);
        scene.document->initSceneSize(500, 500);
        MObject* o = Object();
        mesh.build(o);
        // A material and current indices are in place before any case runs, for the tools and
        // operations that use the current object or material.
        scene.document->addMaterial(new MMaterial);
        scene.document->setCurrentMaterialIndex(0);
        scene.document->setCurrentObjectIndex(0);
        const MPoint eye = scene.Scene()->GetCameraPos() - scene.Scene()->GetLookAtPos();
        float nearest = 0.0f;
        for (int f = 0; f < o->faceSlots; ++f) {
            const MFace& face = o->faces[f];
            MPoint centroid, normal;
            for (int c = 0; c < face.numVertex; ++c)
                centroid += o->vertices[face.index[c]].pos / float(face.numVertex);
            o->GetFaceNormal(&normal, f);
            // For a unit normal this means less than about 72 degrees from the direction to the
            // camera, so faces seen nearly edge-on do not count as front.
            const bool front = normal.Dot(eye) > 0.3f * eye.Length();
            if (!mesh.selected(centroid, front))
                continue;
            scene.document->addSelectFace(MSelectFace{0, f}, false);
            // Every edge and corner of a selected face is selected as well, so that the vertex and
            // edge operations have something to work on.
            for (int c = 0; c < face.numVertex; ++c) {
                scene.document->addSelectLine(MSelectLine{0, f, c}, false);
                scene.document->addSelectVertex(MSelectVertex{0, face.index[c]}, false);
            }
            // The gestures start on the selected face nearest the middle of
            // the pane that faces it.
            const float off = std::hypot(centroid.x, centroid.y);
            // The anchor has to be a quad, since cases ask for its corners 0 to 3. Its distance
            // from the middle ignores z, as the pane does.
            if (front && face.numVertex == 4 && (anchor < 0 || off < nearest)) {
                anchor = f;
                nearest = off;
                on = centroid;
            }
        }
        // With no anchor found, the corner lookups would index the face array with -1.
        EXPECT_GE(anchor, 0) << mesh.name;
    }

    MObject* Object() const { return scene.document->getObject(0); }
    MDocument* Doc() const { return scene.document.get(); }
    // Reads the mesh as it is now. Once a case has changed the anchor face the corners can differ,
    // so cases that need the old ones copy them first.
    MPoint Corner(int c) const { return Object()->vertices[Object()->faces[anchor].index[c]].pos; }
    // Values of t outside 0 to 1 give points on the edge's line beyond its ends, which the knife
    // cases use to start and stop outside the face.
    MPoint EdgePoint(float t = 0.5f) const { return Corner(0) * (1.0f - t) + Corner(1) * t; }
    MPixelPoint Pixel(const MPoint& p) const { return scene.PixelOf(p); }
    static MPixelPoint Shift(MPixelPoint p, int dx, int dy) { return MPixelPoint{p.x + dx, p.y + dy}; }

    // Everything can be edited, is shown and may move along all axes; only the symmetry differs
    // between runs.
    EditOption Option() const
    {
        EditOption o;
        o.editVertex = o.editEdge = o.editFace = 1;
        o.showVertex = o.showEdge = o.showFace = 1;
        o.axisX = o.axisY = o.axisZ = 1;
        o.coordScreen = 1;
        o.symmetry = symmetry;
        return o;
    }
    // The tool made current as the main window makes it.
    void Current(CommandBasis& tool)
    {
        scene.Attach(tool);
        tool.optionPanel = &panel;
        tool.option = Option();
        tool.Activate([&tool](MOptionControl* c) { tool.OnOptionPanelEvent(c); });
    }
    // Press, steps in between (the panes redrawn after each) and release.
    void Drag(CommandBasis& tool, MPixelPoint from, MPixelPoint to, int steps = 3)
    {
        scene.InvalidateGeometry();
        LeftDrag drag{tool};
        tool.option = Option();
        drag.Press(from);
        for (int s = 1; s <= steps; ++s) {
            drag.Move(MPixelPoint{from.x + (to.x - from.x) * s / steps, from.y + (to.y - from.y) * s / steps});
            scene.InvalidateGeometry();
        }
        drag.Release(to);
        scene.InvalidateGeometry();
    }
    void Click(CommandBasis& tool, MPixelPoint at) { Drag(tool, at, at, 0); }
    // The operations take their input from the document's selection and current indices, so no
    // pointer position is involved.
    void Run(ProcessMenu* operation)
    {
        EditOption option = Option();
        EditCallbackInfo info;
        operation->Execute(Doc(), nullptr, &option, &info);
    }

    const bool symmetry;
    ToolScene scene{2};
    RecordingOptionPanel panel;
    // Stays -1 until the constructor finds a fitting face.
    int anchor = -1;
    // The anchor's centroid, taken before the case runs and not updated afterwards.
    MPoint on;
};

// The allowance loosens the soundness check for the whole case, on every mesh. A text in the last
// field switches off the check that something changed, also for every mesh, so both are best left
// at their defaults.
struct Case {
    const char* name;
    std::function<void(Play&)> run;
    // What the case may leave beside a sound mesh (mesh_checks::Allowance).
    int allowance = kSoundOnly;
    // Why the case may leave what the allowance lets through.
    const char* why = "";
    // Why the case may leave some of the meshes as they were; empty when it
    // changes every one.
    const char* unchanged = "";
};

// The tool is created inside the returned function, so no state passes from one run to the next.
// The settings are applied after activation, which could otherwise overwrite them. They are
// captured by value because the function is called long after this one has returned.
template <typename Tool>
std::function<void(Play&)> DragFace(std::function<void(Tool&)> set = nullptr, int dx = 20, int dy = -15)
{
    return [set, dx, dy](Play& play) {
        Tool tool;
        play.Current(tool);
        if (set)
            set(tool);
        const MPixelPoint p = play.Pixel(play.on);
        play.Drag(tool, p, Play::Shift(p, dx, dy));
    };
}

// For tools that act on the face under the pointer: press and release at the anchor's centroid
// without a move.
template <typename Tool>
std::function<void(Play&)> ClickFace()
{
    return [](Play& play) {
        Tool tool;
        play.Current(tool);
        play.Click(tool, play.Pixel(play.on));
    };
}

std::function<void(Play&)> Sculpt(int brush)
{
    return [brush](Play& play) {
        CommandSculptProcess tool;
        play.Current(tool);
        tool.brush = brush;
        // Wide enough to reach the corners of the plain box's front.
        tool.radius = 80.0f;
        // The plain box's front corners are sqrt(50 * 50 + 50 * 50) = 70.7 units from its middle,
        // and a pixel is a unit here, so a radius of 80 covers all four when the brush passes the
        // middle.
        const MPixelPoint p = play.Pixel(play.on);
        play.Drag(tool, Play::Shift(p, -15, 0), Play::Shift(p, 15, 3), 6);
    };
}

// From a point on the anchor's first edge line across the face, to the
// point as far beyond its middle.
std::function<void(Play&)> Knife(int mode, float from, float to)
{
    return [mode, from, to](Play& play) {
        CommandKnifeProcess tool;
        play.Current(tool);
        tool.mode = mode;
        // Twice the way from the edge's middle to the centroid leads to the opposite side. For a
        // square with corners 0 and 1 at (0, 0) and (20, 0), the values -0.5 and 1.5 run from
        // (-10, 0) to (30, 20) and cross the sides at heights 5 and 15; 0.5 and 0.5 join the
        // middles of two opposite edges.
        const MPoint across = (play.on - play.EdgePoint()) * 2.0f;
        play.Drag(tool, play.Pixel(play.EdgePoint(from)), play.Pixel(play.EdgePoint(to) + across), 1);
    };
}

// A new tool or operation gets its entry here and is then run on all the meshes, with symmetry off
// and on.
const Case kCases[] = {
    {"move", DragFace<CommandMoveProcess>()},
    {"rotate", DragFace<CommandRotateProcess>()},
    {"scale", DragFace<CommandScaleProcess>()},
    {"extrude", DragFace<CommandExtrudeProcess>()},
    {"extrude with bevel", DragFace<CommandExtrudeProcess>([](CommandExtrudeProcess& t) {
         t.extrudeType = CommandExtrudeProcess::kTypeBevel;
     })},
    {"pull face",
     [](Play& play) {
         CommandPullFaceProcess tool;
         play.Current(tool);
         // The gesture starts on the middle of an edge, not on the centroid, since this tool works
         // from an edge.
         const MPixelPoint p = play.Pixel(play.EdgePoint());
         play.Drag(tool, p, Play::Shift(p, 10, 25));
     },
     kCrowdedEdges, "an edge that has two faces gets the pulled quad as a third"},
    {"bevel tool",
     [](Play& play) {
         CommandBevelProcess tool;
         play.Current(tool);
         const MPixelPoint p = play.Pixel(play.EdgePoint());
         play.Drag(tool, p, Play::Shift(p, 4, 3));
     }},
    {"knife", Knife(CommandKnifeProcess::kModeKnife, -0.5f, 1.5f)},
    {"belt divide", Knife(CommandKnifeProcess::kModeStraight, 0.5f, 0.5f)},
    {"edge-loop join",
     [](Play& play) {
         CommandKnifeProcess tool;
         play.Current(tool);
         tool.mode = CommandKnifeProcess::kModeChain;
         play.Click(tool, play.Pixel(play.EdgePoint()));
     }},
    {"create face",
     [](Play& play) {
         CommandCreateProcess tool;
         play.Current(tool);
         // The clicks lie to the right of the grids and boxes, which end at x = 80 or before, so
         // they set free corners and do not pick vertices of the mesh.
         for (const MPoint& p : {MPoint{120, 80, 0}, MPoint{120, 120, 0}, MPoint{160, 120, 0}, MPoint{160, 80, 0}})
             play.Click(tool, play.Pixel(p));
     }},
    {"delete face tool", ClickFace<CommandDeleteProcess>()},
    {"invert face tool", ClickFace<CommandInvertProcess>()},
    {"material face tool", ClickFace<CommandMaterialProcess>()},
    {"magnet",
     [](Play& play) {
         CommandMagnetProcess tool;
         play.Current(tool);
         // With the handle off, the press goes to the vertex at that corner.
         tool.showHandle = false;
         tool.radius = 40.0f;
         const MPixelPoint p = play.Pixel(play.Corner(0));
         play.Drag(tool, p, Play::Shift(p, 15, -10));
     }},
    {"sculpt draw", Sculpt(kSculptDraw)},
    {"sculpt inflate", Sculpt(kSculptInflate)},
    {"sculpt grab", Sculpt(kSculptGrab)},
    {"sculpt smooth", Sculpt(kSculptSmooth)},
    {"sculpt flat", Sculpt(kSculptFlat), kSoundOnly, "", "a flat grid stays as it is"},
    {"twist",
     [](Play& play) {
         CommandTwistProcess tool;
         play.Current(tool);
         // The axis is written straight into the tool, in place of a gesture. The panel then
         // supplies the amount, and its button carries the twist out.
         tool.axisPoint[0] = MPoint{0, -60, 0};
         tool.axisPoint[1] = MPoint{0, 60, 0};
         play.panel.GetNumberEdit(0)->SetPosition(30);
         play.panel.GetButton(0)->Click();
     }},
    {"wire: divide, swap and merge a quad",
     [](Play& play) {
         CommandWireProcess tool;
         play.Current(tool);
         // The corners are copied because the first step replaces the quad they are read from. The
         // division runs from corner 2 to corner 0, the swap is clicked on that diagonal's middle
         // and turns it to run from 1 to 3, and the merge is clicked on the middle of the new one.
         const MPoint c0 = play.Corner(0), c1 = play.Corner(1), c2 = play.Corner(2), c3 = play.Corner(3);
         tool.mode = CommandWireProcess::kModeDivideQuad;
         play.Drag(tool, play.Pixel(c2), play.Pixel(c0), 1);
         tool.mode = CommandWireProcess::kModeSwap;
         play.Click(tool, play.Pixel((c0 + c2) * 0.5f));
         tool.mode = CommandWireProcess::kModeMerge;
         play.Click(tool, play.Pixel((c1 + c3) * 0.5f));
     }},
    {"wire: insert a vertex",
     [](Play& play) {
         CommandWireProcess tool;
         play.Current(tool);
         tool.mode = CommandWireProcess::kModeInsertVertex;
         // A point at 0.3 is clear of both ends and of the middle, so the click means the edge and
         // not a vertex.
         play.Click(tool, play.Pixel(play.EdgePoint(0.3f)));
     }},
    {"wire: a triangle from an edge",
     [](Play& play) {
         CommandWireProcess tool;
         play.Current(tool);
         tool.mode = CommandWireProcess::kModeCreate3;
         const MPixelPoint p = play.Pixel(play.EdgePoint());
         play.Drag(tool, p, Play::Shift(p, 0, 200), 2);
     },
     kCrowdedEdges, "the new triangle stands on an edge that keeps its two faces"},

    {"delete", [](Play& play) { play.Run(GetProcessDelete()); }},
    {"invert faces", [](Play& play) { play.Run(GetProcessInvertFace()); }},
    {"both sides", [](Play& play) { play.Run(GetProcessBothFace()); }, kTwinFaces | kCrowdedEdges,
     "each selected face gets its reversed twin back to back: what the operation is for"},
    {"paint faces", [](Play& play) { play.Run(GetProcessPaintFace()); }},
    {"triangulate", [](Play& play) { play.Run(GetProcessTriangulate()); }},
    {"triangulate, then merge triangles",
     [](Play& play) {
         play.Run(GetProcessTriangulate());
         play.Run(GetProcessMergeFace3());
     }},
    {"mirror", [](Play& play) { play.Run(GetProcessMirrorFace()); }},
    {"faces to a new object", [](Play& play) { play.Run(GetProcessFaceToNewObj()); }},
    {"join the corners of a face",
     [](Play& play) {
         // Play has selected the corners of all the chosen faces; clearing first limits the join
         // to the anchor's own.
         play.Run(GetProcessSelectClear());
         const MFace& face = play.Object()->faces[play.anchor];
         for (int c = 0; c < face.numVertex; ++c)
             play.Doc()->addSelectVertex(MSelectVertex{0, face.index[c]}, false);
         play.Run(GetProcessJoinVertex());
     }},
    {"two vertices made mirror images",
     [](Play& play) {
         play.Run(GetProcessSelectClear());
         const MFace& face = play.Object()->faces[play.anchor];
         // Corners 0 and 2 lie diagonally opposite each other, so the pair is not an edge of the
         // face.
         play.Doc()->addSelectVertex(MSelectVertex{0, face.index[0]}, false);
         play.Doc()->addSelectVertex(MSelectVertex{0, face.index[2]}, false);
         play.Run(GetProcessSymmetryVertex());
     }},
    {"align vertices", [](Play& play) { play.Run(GetProcessAlignVertex()); }},
    {"flatten", [](Play& play) { play.Run(GetProcessFlatten()); }, kSoundOnly, "",
     "a regular flat grid is flat already"},
    {"round corners", [](Play& play) { play.Run(GetProcessRound()); }},
    {"shift position", [](Play& play) { play.Run(GetProcessShiftPos()); }},
    {"join near vertices", [](Play& play) { play.Run(GetProcessJoinNearVertex()); }, kSoundOnly, "",
     "the plain box has no vertices that near"},
    {"a face repeated by hand, then piled faces",
     [](Play& play) {
         // The face is copied, not referred to, because AddFace extends the array it comes from.
         // The addition has the same corners in the same order, which gives the operation a true
         // duplicate to find.
         const MFace face = play.Object()->faces[play.anchor];
         play.Object()->AddFace(face.numVertex, face.index);
         play.Run(GetProcessDeletePiledFace());
     }},
    {"both sides, then unify faces",
     [](Play& play) {
         // The first operation makes the back-to-back pairs that the second one has to resolve, so
         // this case needs no allowance although both sides alone does.
         play.Run(GetProcessBothFace());
         play.Run(GetProcessUnifyFace());
     }},
    {"faces without material", [](Play& play) { play.Run(GetProcessUnpalPaint()); }},
    {"invert faces, then align faces",
     [](Play& play) {
         play.Run(GetProcessInvertFace());
         play.Run(GetProcessAlignFace());
     },
     kSoundOnly, "", "aligning may turn the inverted faces back"},
    {"push out", [](Play& play) { play.Run(GetProcessPushOutFace()); }},
    {"cut, then paste", [](Play& play) {
         play.Run(GetProcessCut());
         play.Run(GetProcessPaste());
     }},
    {"copy, then paste", [](Play& play) {
         play.Run(GetProcessCopy());
         play.Run(GetProcessPaste());
     }},
    {"mesh smoothing", [](Play& play) { play.Run(GetProcessMeshSmooth()); }},
    {"polygon reduction", [](Play& play) { play.Run(GetProcessReducePolygon()); }},
};

// Answers at once, as if the user had accepted, so that the operation runs without a window.
class SmoothDialog : public MMeshSmoothDialog {
public:
    bool Ask(int* division) override
    {
        *division = 2;
        return true;
    }
};

class ReduceDialog : public MReducePolygonDialog {
public:
    // Takes the middle of the offered range, rounded down: 4 and 9 give 6. The target thus lies
    // inside the limits for every mesh.
    bool Ask(int minimum, int maximum, int* target) override
    {
        *target = (minimum + maximum) / 2;
        return true;
    }
};

class SoundMeshes : public ::testing::Test {
protected:
    void SetUp() override
    {
        gIniInfo.SetDefaults();
        // The operations keep a bare pointer to the dialog, which belongs to this fixture.
        // TearDown has to clear it before the members go.
        GetProcessMeshSmooth()->dialog = &smooth;
        GetProcessReducePolygon()->dialog = &reduce;
        // Accepts the default options without asking. The earlier dialog is kept and put back in
        // TearDown, so that other tests do not inherit this one.
        previousExtrude = SetExtrudeFaceDialog([](MDocument*) { return std::optional(ExtrudeFaceOptions{}); });
    }
    void TearDown() override
    {
        GetProcessMeshSmooth()->dialog = nullptr;
        GetProcessReducePolygon()->dialog = nullptr;
        SetExtrudeFaceDialog(previousExtrude);
    }

    // Stands in for the clipboard, so that the cut, copy and paste cases do not depend on the
    // desktop.
    FakeClipboardServices desktop;
    SmoothDialog smooth;
    ReduceDialog reduce;
    MExtrudeFaceDialog previousExtrude;
    // Mirror and flatten are accepted with the values they propose; the dialogs after them change
    // some values before accepting.
    ScopedDialog<MMirrorValues> mirror{MirrorDialog(), [](const MMirrorValues& v) { return std::optional(v); }};
    ScopedDialog<MFlattenValues> flatten{FlattenDialog(), [](const MFlattenValues& v) { return std::optional(v); }};
    ScopedDialog<MRoundValues> round{RoundDialog(), [](const MRoundValues& v) {
                                         MRoundValues out = v;
                                         out.length = 3.0f;
                                         return std::optional(out);
                                     }};
    ScopedDialog<MShiftPosValues> shift{ShiftPosDialog(), [](const MShiftPosValues& v) {
                                            MShiftPosValues out = v;
                                            out.action = 1;
                                            return std::optional(out);
                                        }};
    // A distance of 25 joins grid vertices that are 20 apart, but not the corners of the plain
    // box, which are 100 apart.
    ScopedDialog<MJoinNearValues> joinNear{JoinNearVertexDialog(), [](const MJoinNearValues&) {
                                               return std::optional(MJoinNearValues{25.0f, true});
                                           }};
    ScopedDialog<MAlignVertexValues> align{AlignVertexDialog(), [](const MAlignVertexValues& v) {
                                               MAlignVertexValues out = v;
                                               out.point = v.min;
                                               out.axisMask = 1;
                                               return std::optional(out);
                                           }};
};

// Each case starts from a newly built mesh for every combination of mesh and symmetry, so a
// failure can be traced to the one combination named in its message.
TEST_F(SoundMeshes, EveryToolAndOperationLeavesASoundMesh)
{
    for (const Case& c : kCases)
        for (const MeshCase& mesh : kMeshes)
            for (const bool symmetry : {false, true}) {
                const std::string what =
                    std::string(c.name) + " on the " + mesh.name + (symmetry ? ", symmetry on" : "");
                SCOPED_TRACE(what);
                // A case can change these global settings, so they are reset for every run and not
                // just once for the test.
                gIniInfo.SetDefaults();
                gIniInfo.SymmetryDistance = 0.5f;
                Play play(mesh, symmetry);
                // The mesh has to be sound before the case runs, or a fault found later could not
                // be put down to the case.
                ASSERT_TRUE(mesh_checks::IsSound(*play.Object()));
                const uint64_t before = mesh_checks::StateHash(*play.Object());
                const int objects = play.Doc()->objectCount;
                c.run(play);
                // All objects are checked, including those a case has added, such as the one that
                // receives the selected faces. An empty place in the list is skipped.
                for (int i = 0; i < play.Doc()->objectCount; ++i) {
                    const MObject* o = play.Doc()->getObject(i);
                    if (!o)
                        continue;
                    // Consistency is demanded without exception; the case's allowance applies to
                    // soundness alone.
                    EXPECT_TRUE(mesh_checks::IsConsistent(*o)) << "object " << i;
                    EXPECT_TRUE(mesh_checks::IsSound(*o, c.allowance)) << "object " << i << ": " << c.why;
                }
                // A new object counts as a change even if the first one kept its state, as does a
                // different hash of the first one. The hash was taken after the selection was
                // made, so the setup itself does not count.
                if (!*c.unchanged)
                    EXPECT_TRUE(play.Doc()->objectCount != objects ||
                                mesh_checks::StateHash(*play.Object()) != before)
                        << "nothing changed";
            }
}

} // namespace
