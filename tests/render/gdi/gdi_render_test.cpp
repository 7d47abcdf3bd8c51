/*
 * Draws small documents into a 16 by 12 pixel image through the GDI renderer and compares the
 * result as rows of characters, so an expected picture can be read in the source. The fixture
 * places shapes by pixel, Draw renders the document and Picture turns the image into text. Tests
 * change the document and the global settings between draws, and SetUp restores the default
 * settings before each test. Besides shapes, the cases cover grid spacing, stretched images,
 * metaballs, labels, unusable coordinates and failed allocations.
 */
#include "render/gdi/gdi_render.h"

#include <gtest/gtest.h>

#include <QImage>

#include <string>
#include <vector>

#include "image/dib_stream.h"
#include "image/image_library_adapter.h"
#include "model/back_image.h"
#include "model/blob.h"
#include "model/document.h"
#include "model/object.h"
#include "model/scene.h"
#include "platform/memory.h"
#include "render/draw_flags.h"
#include "settings/settings_record.h"
#include "ui/gui/canvas.h"
#include "ui/gui/vcl_qt.h"

namespace {

constexpr int kW = 16, kH = 12;

class GdiRenderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        gIniInfo.SetDefaults();
        // At 0.5 a vertex is a single pixel, which keeps wider squares out of the expected
        // pictures.
        gIniInfo.PointSize = 0.5f;
        InstallImageLibrary();
        doc.setCurrentView(2); // front: screen x = world x, y = world y
        doc.initSceneSize(kW, kH);
        scene = doc.currentScene;
    }

    // The world point at a pixel of the pane (centre 8, 6, y down).
    MPoint At(int px, int py) const
    {
        // Undoes the screen mapping so that tests can name pixels: At(4, 9) gives x = (4 - 8) /
        // scale3D and y = (6 - 9) / scale3D.
        return {(px - scene->centerX) / scene->scale3D, (scene->centerY - py) / scene->scale3D, 0.0f};
    }

    // Each inner vector of faces holds positions in points; two entries make a plain line. An
    // object keeps a view of its own, so it is set to the document's view after it is added.
    MObject* AddObject(const std::vector<MPoint>& points, const std::vector<std::vector<int>>& faces)
    {
        auto* o = new MObject(&doc);
        for (const MPoint& p : points)
            o->AddVertex(p);
        for (const std::vector<int>& f : faces)
            o->AddFace(int(f.size()), f.data());
        doc.addObject(o, nullptr, false);
        o->SetCurrentView(doc.currentView);
        return o;
    }

    QImage Draw(int flags)
    {
        // Tests write straight into vertices, faces and selections, so computed geometry is
        // dropped before each frame rather than trusted to match.
        for (int i = 0; i < doc.objectCount; ++i)
            if (doc.objects[i])
                doc.objects[i]->InvalidateGeometry();
        QImage image(kW, kH, QImage::Format_RGB32);
        // Black is not the preview background, so a '.' in the picture was painted by the renderer
        // and not by this fill.
        image.fill(Qt::black);
        {
            // The inner scope ends the canvas before the image is returned.
            TCanvas canvas(image);
            RendGDI::Render(canvas, &doc, flags);
        }
        return image;
    }

    // One character a pixel: '.' background, 'o' ColorObject, 's'
    // ColorSelect, any other colour '?', unless named in extra.
    static std::vector<std::string> Picture(const QImage& image, std::vector<std::pair<TColor, char>> extra = {})
    {
        // The defaults go behind the caller's pairs and the search below stops at the first match,
        // so the caller's mark wins when two colours are equal.
        extra.insert(extra.end(), {{gIniInfo.PreviewBackColor, '.'},
                                   {gIniInfo.ColorObject, 'o'},
                                   {gIniInfo.ColorSelect, 's'}});
        std::vector<std::string> rows;
        for (int y = 0; y < image.height(); ++y) {
            std::string row;
            for (int x = 0; x < image.width(); ++x) {
                const TColor c = ToTColor(image.pixelColor(x, y));
                char ch = '?';
                for (const auto& [color, mark] : extra)
                    if (color == c) {
                        ch = mark;
                        break;
                    }
                row += ch;
            }
            rows.push_back(row);
        }
        return rows;
    }

    MDocument doc;
    // Borrowed from the document and tied to the view that was current when it was fetched; a test
    // that switches views must fetch it again.
    MScene* scene = nullptr;
};

TEST_F(GdiRenderTest, QuadWithASelectedVertexAndEdge)
{
    // Edge k starts at corner k, so edge 1 is the top side, from pixel (4, 3) to (12, 3). Vertices
    // cover the edge ends: row 3 shows 's' in columns 5 to 11, while the unselected corners at 4
    // and 12 stay 'o'.
    MObject* o = AddObject({At(4, 9), At(4, 3), At(12, 3), At(12, 9)}, {{0, 1, 2, 3}});
    doc.setCurrentObjectIndex(doc.getObjectIndex(o));
    o->vertices[0].select = 1;
    o->faces[0].edgeSelect[1] = 1;
    const std::vector<std::string> expected = {
        "................",
        "................",
        "................",
        "....ossssssso...",
        "....o.......o...",
        "....o.......o...",
        "....o.......o...",
        "....o.......o...",
        "....o.......o...",
        "....soooooooo...",
        "................",
        "................",
    };
    // Faces are never drawn: the face flag changes nothing.
    EXPECT_EQ(Picture(Draw(kDrawVertex | kDrawEdge)), expected);
    EXPECT_EQ(Picture(Draw(kDrawVertex | kDrawEdge | kDrawFace)), expected);
}

TEST_F(GdiRenderTest, SelectionDisplayAndFrontOnly)
{
    MObject* o = AddObject({At(4, 9), At(4, 3), At(12, 3), At(12, 9)}, {{0, 1, 2, 3}});
    doc.setCurrentObjectIndex(doc.getObjectIndex(o));
    const std::vector<std::string> empty(kH, std::string(kW, '.'));
    EXPECT_EQ(Picture(Draw(kDrawVertex | kDrawEdge | kDrawSelectOnly)), empty)
        << "no selection, nothing under MenuShowSelect";
    o->faces[0].select = 1;
    // Vertices are left out of this frame, so the corners in columns 4 and 12 keep the line's
    // selection colour.
    const std::vector<std::string> selected = Picture(Draw(kDrawEdge | kDrawSelectOnly));
    EXPECT_EQ(selected[3], "....sssssssss...") << "a whole selected face: one closed polyline";

    // Turned away from the viewer: drawn, unless front only.
    std::swap(o->faces[0].index[1], o->faces[0].index[3]);
    // The swap above turns the corner order from 0, 1, 2, 3 into 0, 3, 2, 1, which reverses the
    // winding without moving the outline.
    o->faces[0].select = 0;
    EXPECT_NE(Picture(Draw(kDrawEdge)), empty);
    EXPECT_EQ(Picture(Draw(kDrawEdge | kDrawVertex | kDrawFrontOnly)), empty);
}

TEST_F(GdiRenderTest, PointSizeGivesSquaresOfTwoHPlusOne)
{
    // The second vertex lies at column 30, outside the 16 columns, so just one square is counted;
    // the line between the two is not drawn without the edge flag.
    AddObject({At(8, 6), At(30, 6)}, {{0, 1}});
    doc.setCurrentObjectIndex(-1);
    // The expected side is 2h + 1, with h the whole part of the size: 2.9 gives h = 2 and 5
    // pixels, 0.5 gives h = 0 and 1 pixel.
    for (auto [size, side] : {std::pair{2.9f, 5}, {0.5f, 1}, {1.0f, 3}}) {
        gIniInfo.PointSize = size;
        int marked = 0;
        for (const std::string& row : Picture(Draw(kDrawVertex)))
            for (char c : row)
                marked += c == 'o';
        EXPECT_EQ(marked, side * side) << size;
    }
}

TEST_F(GdiRenderTest, GridValuesAndUnusableSpacing)
{
    // Dividing by scale3D states both values in pixels: lines at -4, 0 and 4 from the centre fall
    // on columns 4, 8 and 12 and rows 2, 6 and 10.
    gIniInfo.MeshSize2 = 4 / scene->scale3D;
    gIniInfo.MeshInterval = 4 / scene->scale3D;
    const std::vector<std::pair<TColor, char>> marks = {{gIniInfo.ColorMeshXY, 'g'}, {gIniInfo.ColorAxisX, 'x'},
                                                        {gIniInfo.ColorAxisY, 'y'}, {gIniInfo.ColorAxisZ, 'z'}};
    const std::vector<std::string> grid = Picture(Draw(kDrawMeshXY), marks);
    EXPECT_EQ(grid[2], "....gggggggg....") << "v = 4: u from -4 to 4, its last point left out";
    EXPECT_EQ(grid[6], "....ggggggggg...") << "v = 0, crossed by u = 4 running down";
    EXPECT_EQ(grid[4].substr(4, 5), "g...g");
    // With no interval there is no step from one grid line to the next, so the grid is dropped
    // while the frame still completes.
    gIniInfo.MeshInterval = 0;
    const std::vector<std::string> axes = Picture(Draw(kDrawMeshXY | kDrawAxis), marks);
    for (const std::string& row : axes)
        EXPECT_EQ(row.find('g'), std::string::npos);
    EXPECT_NE(axes[6].find('x'), std::string::npos) << "the axes stay";
}

// A 2 x 1 picture: red on the left, blue on the right.
MBackImage* AddBackImage(MScene* scene)
{
    auto* image = new MBackImage;
    image->bitmap = new DibStream;
    EXPECT_TRUE(image->bitmap->Create(2, -1, 24));
    uint8_t* p = image->bitmap->GetBits();
    // Bytes run blue, green, red, so 255 in the third byte is red and 255 in the fourth is blue in
    // the second pixel.
    p[0] = 0, p[1] = 0, p[2] = 255;
    p[3] = 255, p[4] = 0, p[5] = 0;
    image->imageWidth = 2;
    image->imageHeight = 1;
    EXPECT_TRUE(scene->backImages.Add(image));
    return image;
}

TEST_F(GdiRenderTest, BackgroundImagesStretchMirrorAndOverhang)
{
    MBackImage* image = AddBackImage(scene);
    // Takes two opposite corners in pixels, turns them into centred coordinates with y up, and
    // lets the scene map those to its plane. The first corner goes to min even when it is the
    // larger one, which is how a mirrored placement is made.
    const auto place = [&](int x1, int y1, int x2, int y2) {
        float s1[2] = {float(x1 - scene->centerX), float(scene->centerY - y1)};
        float s2[2] = {float(x2 - scene->centerX), float(scene->centerY - y2)};
        float a[2], b[2];
        scene->ScreenToPlane2D(s1, a);
        scene->ScreenToPlane2D(s2, b);
        image->placement.min = {a[0], a[1]};
        image->placement.max = {b[0], b[1]};
    };
    const std::vector<std::pair<TColor, char>> marks = {{RGB(255, 0, 0), 'r'}, {RGB(0, 0, 255), 'b'}};
    struct Case {
        int x1, y1, x2, y2;
        const char* row;
        const char* what;
    };
    // Each image is 8 pixels wide, 4 to a texel. The first fills columns 2 to 9, as the end corner
    // is left out; the mirrored one runs from 10 down to 3. In the last, red falls on columns -4
    // to -1, so blue alone remains, in 0 to 3.
    const Case cases[] = {
        {2, 8, 10, 4, "..rrrrbbbb......", "bottom-left to top-right"},
        {10, 8, 2, 4, "...bbbbrrrr.....", "right-to-left mirrors"},
        {-4, 8, 4, 4, "bbbb............", "over the left edge: the inside part, undistorted"},
    };
    for (const Case& c : cases) {
        place(c.x1, c.y1, c.x2, c.y2);
        const std::vector<std::string> picture = Picture(Draw(kDrawBackImage), marks);
        EXPECT_EQ(picture[5], c.row) << c.what;
        // The corners at y = 8 and y = 4 fill rows 4 to 7, so rows 3 and 8 lie just outside.
        EXPECT_EQ(picture[3], std::string(kW, '.')) << c.what;
        EXPECT_EQ(picture[8], std::string(kW, '.')) << c.what;
    }
    EXPECT_EQ(Picture(Draw(0), marks)[5], std::string(kW, '.')) << "only with the background-image flag";
}

TEST_F(GdiRenderTest, MetaballsOnlyWhileEdgesAreShown)
{
    auto* blob = new MBlobSphere;
    blob->scale = {3 / scene->scale3D, 3 / scene->scale3D, 3 / scene->scale3D};
    ASSERT_GE(doc.blobs->AddBlob(blob), 0);
    // A grid of one pixel against a radius scale of three gives the blob enough cells to show an
    // outline in this small pane.
    gIniInfo.BlobGrid = 1 / scene->scale3D;
    const auto count = [&](int flags) {
        int lines = 0;
        // The total is of pixels in the blob colour, so it is tested for being above zero and not
        // for an exact figure.
        for (const std::string& row : Picture(Draw(flags), {{gIniInfo.ColorBlobPlus, 'm'}}))
            for (char c : row)
                lines += c == 'm';
        return lines;
    };
    EXPECT_GT(count(kDrawEdge), 0);
    EXPECT_EQ(count(kDrawVertex), 0);
}

TEST_F(GdiRenderTest, FarAndNotANumberVerticesDrawWithoutFault)
{
    const float nan = __builtin_nanf("");
    AddObject({{-1e30f, -1e30f, 0}, {-1e30f, 1e30f, 0}, {1e30f, 1e30f, 0}, {1e30f, -1e30f, 0}}, {{0, 1, 2, 3}});
    // Each of the first three vertices has one coordinate that is not a number, in x, y and z in
    // turn; the last is usable, so the short line joins a good end to a bad one.
    AddObject({{nan, 0, 0}, {0, nan, 0}, {1, 1, nan}, At(3, 3)}, {{0, 1, 2, 3}, {2, 3}});
    gIniInfo.MeshSize2 = 1e30f;
    // The interval is a tenth of the half size, which keeps the number of grid lines small
    // although the coordinates are huge.
    gIniInfo.MeshInterval = 1e29f;
    for (int view : {0, 2}) {
        doc.setCurrentView(view);
        doc.initSceneSize(kW, kH);
        scene = doc.currentScene;
        // Objects do not follow the document's view by themselves here, so each is switched along
        // with it.
        for (int i = 0; i < doc.objectCount; ++i)
            if (doc.objects[i])
                doc.objects[i]->SetCurrentView(view);
        const QImage image = Draw(kDrawVertex | kDrawEdge | kDrawMeshXY | kDrawAxis);
        // Reaching this line is the real check; the width merely uses the image.
        EXPECT_EQ(image.width(), kW);
    }
}

TEST_F(GdiRenderTest, AShortageSkipsObjectsAndTheFrameGoesOn)
{
    MObject* o = AddObject({At(4, 9), At(4, 3), At(12, 3), At(12, 9)}, {{0, 1, 2, 3}});
    o->faces[0].select = 1;
    doc.setCurrentObjectIndex(doc.getObjectIndex(o));
    // The reference is drawn before any allocation is made to fail.
    const std::vector<std::string> whole = Picture(Draw(kDrawVertex | kDrawEdge));
    // Each round lets one more allocation through, which moves the first failure a step further
    // into the frame.
    for (long successes = 0; successes < 40; ++successes) {
        FailAllocationsAfter(successes, 1000000);
        const std::vector<std::string> picture = Picture(Draw(kDrawVertex | kDrawEdge));
        // Failures are switched off before the comparison, which allocates too.
        StopFailingAllocations();
        // Either the object could be projected and is drawn whole, or it
        // is left out; the background is always there.
        EXPECT_TRUE(picture == whole || picture == std::vector<std::string>(kH, std::string(kW, '.')))
            << successes;
    }
}

TEST_F(GdiRenderTest, LabelsAreBlackTextLeavingTheBackground)
{
    MStringObject* label = doc.addStringObject();
    label->text = L"W";
    // Offsets count from the centre with y up, so the corner lands at column 8 - 6 = 2 and row 6 -
    // 4 = 2.
    label->x = -6;
    label->y = 4;
    const std::vector<std::string> picture = Picture(Draw(0), {{clBlack, '#'}});
    int ink = 0, other = 0;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            ink += picture[y][x] == '#';
            // A blended edge pixel would be neither black nor background and would be counted
            // here.
            other += picture[y][x] != '#' && picture[y][x] != '.';
        }
    EXPECT_GT(ink, 0);
    EXPECT_EQ(other, 0) << "no background box, no antialiasing";
    EXPECT_EQ(picture[0], std::string(kW, '.')) << "the label's top-left corner is at row 2";
}

} // namespace
