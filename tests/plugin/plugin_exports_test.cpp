/*
 * Checks the exported plug-in functions from both ends: a test calls them with opaque handles as a
 * plug-in would, then looks at the model objects behind the handles through the Resolve functions
 * or the document itself. Refused calls are checked by the exact debug text they leave in
 * lines.debug and by the data they left alone. ExportsTest works on a document inside the test
 * process without loading a plug-in. XmlEventsTest loads the test plug-in and sends it events, to
 * see which XML element the host hands over and keeps.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include <tinyxml2.h>

#include "app/application.h"
#include "model/document.h"
#include "model/material.h"
#include "model/object.h"
#include "model/scene.h"
#include "plugin/plugin_handles.h"
#include "plugin/zrplugin.h"
#include "tests/plugin/plugin_test_support.h"

namespace {

// Each test gets a fresh document, one handle to it and a handle to its first object.
class ExportsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        doc = MakeDocumentHandle(&document);
        // initSceneSize() works on the current view, so each view is made current in turn to get
        // its size. The 400 by 300 is relied on in SceneValues, where the projection is scaled by
        // 2/400 and 2/300.
        for (int v = 0; v < MDocument::kViewCount; ++v) {
            document.setCurrentView(v);
            document.initSceneSize(400, 300);
        }
        // The loop leaves the last view current; the tests start from view 0.
        document.setCurrentView(0);
        // A new document already holds one object, so index 0 is valid without adding any.
        object = ZRDoc_GetObject(doc, 0);
    }
    // A quad (vertices 0 to 3, face 0) and a spare vertex 4 in object.
    void AddQuad()
    {
        const float corners[5][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {5, 5, 5}};
        int32_t v[5];
        for (int i = 0; i < 5; ++i)
            v[i] = ZRObj_AddVertex(object, corners[i]);
        // Just the first four indices go into the face, which leaves v[4] without one. A failing
        // ASSERT here leaves this helper but not the test that called it.
        ASSERT_EQ(ZRObj_AddFace(object, 4, v), 0);
    }

    // Collects the host's debug lines. Tests clear it before the calls whose lines they compare,
    // as it keeps growing otherwise.
    HostLines lines;
    MDocument document;
    ZRDocument doc = nullptr;
    ZRObject object = nullptr;
};

TEST_F(ExportsTest, AxisConversionRoundTripScalesBothWays)
{
    // Scale 2 and the axis codes 0, 4 and 3. The results below show what they mean: X stays X, the
    // file's Y lies along Z, and its Z lies along negative Y.
    ZRFileOption option{{0, 0}, 2.0f, nullptr, 0, 4, 3};
    float p[3] = {1, 2, 3};
    // From (1, 2, 3): x is 1 * 2 = 2, y is -3 * 2 = -6 and z is 2 * 2 = 4.
    ZR_ImportAxis(&option, p, 1);
    EXPECT_EQ(p[0], 2.0f);
    EXPECT_EQ(p[1], -6.0f);
    EXPECT_EQ(p[2], 4.0f);
    // Export undoes the turning but multiplies by the scale again instead of dividing. From (2,
    // -6, 4) come 2 * 2 = 4, 4 * 2 = 8 and 6 * 2 = 12, four times the point at the start.
    ZR_ExportAxis(&option, p, 1);
    EXPECT_EQ(p[0], 4.0f);
    EXPECT_EQ(p[1], 8.0f);
    EXPECT_EQ(p[2], 12.0f);
    // An axis outside 0..5 or a null record changes nothing.
    option.axisY = 6;
    ZR_ImportAxis(&option, p, 1);
    ZR_ExportAxis(nullptr, p, 1);
    EXPECT_EQ(p[1], 8.0f);
    EXPECT_EQ(lines.debug, (std::vector<std::wstring>{L"ZR_ImportAxis() : Invalid file option.\r\n",
                                                      L"ZR_ExportAxis() : Invalid file option.\r\n"}));
}

TEST_F(ExportsTest, SystemPathsFitTheBufferOrAreRefused)
{
    char buffer[260] = "keep";
    // 0 and 6 are no valid path ids. The call returns 0 and must leave the text in the buffer as
    // it was.
    EXPECT_EQ(ZR_GetSystemPath(buffer, sizeof buffer, 0), 0);
    EXPECT_EQ(ZR_GetSystemPath(buffer, sizeof buffer, 6), 0);
    EXPECT_STREQ(buffer, "keep");
    ASSERT_EQ(ZR_GetSystemPath(buffer, sizeof buffer, 4), 1);
    EXPECT_TRUE(std::string(buffer).ends_with("/Data"));
    // strlen leaves out the terminator, so a buffer of this size is one byte short and is refused
    // whole, with nothing written. One byte more is enough.
    const size_t length = std::strlen(buffer);
    char tight[260] = "keep";
    EXPECT_EQ(ZR_GetSystemPath(tight, int(length), 4), 0);
    EXPECT_STREQ(tight, "keep");
    EXPECT_EQ(ZR_GetSystemPath(tight, int(length + 1), 4), 1);
}

TEST_F(ExportsTest, DocumentIndicesAndScenes)
{
    // The count is one past the last index. Setting it leaves no current object, read back as -1,
    // rather than the old one.
    ZRDoc_SetCurrentObjectIndex(doc, ZRDoc_GetObjectCount(doc));
    EXPECT_EQ(ZRDoc_GetCurrentObjectIndex(doc), -1);
    // Getting a scene also makes its view current. Starting from view 1 shows that the refused
    // index 4 leaves it at 1, while index 2 moves it to 2.
    document.setCurrentView(1);
    EXPECT_EQ(ZRDoc_GetScene(doc, 4), nullptr);
    EXPECT_EQ(document.currentView, 1);
    ZRScene front = ZRDoc_GetScene(doc, 2);
    EXPECT_EQ(ResolveScene(front, "test"), document.scenes[2]);
    EXPECT_EQ(document.currentView, 2);
    EXPECT_EQ(ZRDoc_GetChildObject(doc, object, ZRDoc_GetChildObjectCount(doc, object)), nullptr);

    ZRObject child = ZR_CreateObject();
    // With a null third argument the object goes to the front, and the one that was first moves to
    // index 1. The document owns the child from here on, so the test does not delete it.
    ASSERT_EQ(ZRDoc_InsertObject(doc, child, nullptr), 0);
    EXPECT_EQ(ZRDoc_GetObjectIndex(doc, child), 0);
    EXPECT_EQ(ZRDoc_GetObjectIndex(doc, object), 1);
}

TEST_F(ExportsTest, SceneValues)
{
    ZRScene scene = ZRDoc_GetScene(doc, 0);
    MScene* s = document.scenes[0];
    // The model keeps the angle in radians and the interface gives degrees: 0.5 * 180 / pi is
    // 28.6479.
    s->head = 0.5f;
    float values[7] = {};
    ZRScene_FloatValue(scene, 258, values);
    EXPECT_NEAR(values[0], 28.6479f, 1e-3f);

    // The vector has length sqrt(1 + 4 + 4) = 3 and is stored with length 1, so it reads back as
    // (1/3, 2/3, 2/3).
    float light[3] = {1.0f, 2.0f, 2.0f};
    ZRScene_FloatValue(scene, 518, light);
    float back[3] = {};
    ZRScene_FloatValue(scene, 262, back);
    EXPECT_NEAR(back[0], 1.0f / 3, 1e-5f);
    EXPECT_NEAR(back[1], 2.0f / 3, 1e-5f);
    EXPECT_NEAR(back[2], 2.0f / 3, 1e-5f);
    EXPECT_TRUE(document.isSceneModified());

    float proj[16], raw[16];
    ZRMatrix m;
    s->GetProjMatrix(m);
    std::memcpy(raw, m.m, sizeof raw);
    ZRScene_GetProjMatrix(scene, proj);
    // The plug-in's matrix differs from the model's in scale: x by 2/400 = 0.005 and y by 2/300,
    // from the view size set in SetUp().
    EXPECT_FLOAT_EQ(proj[0], raw[0] * 0.005f);
    EXPECT_FLOAT_EQ(proj[5], raw[5] * (2.0f / 300.0f));

    float untouched[3] = {7, 7, 7};
    ZRScene_FloatValue(scene, 600, untouched);
    EXPECT_EQ(untouched[0], 7.0f);
    EXPECT_EQ(lines.debug.back(), L"ZRScene_FloatValue() : Unknown type id.\r\n");

    // The world to pixel and back.
    float point[7] = {10, 20, 30};
    ZRScene_FloatValue(scene, 768, point);
    // Id 768 reads a world point from slots 0 to 2 and writes its answer from slot 3 on. Id 769
    // takes that answer as input in slots 0 to 2 and again writes from slot 3.
    float pixel[6] = {point[3], point[4], point[5]};
    ZRScene_FloatValue(scene, 769, pixel);
    EXPECT_NEAR(pixel[3], 10.0f, 1e-2f);
    EXPECT_NEAR(pixel[4], 20.0f, 1e-2f);
    EXPECT_NEAR(pixel[5], 30.0f, 1e-2f);
}

TEST_F(ExportsTest, BadVertexAndFaceIndicesAreReportedAndChangeNothing)
{
    AddQuad();
    const float p[3] = {9, 9, 9};
    const float uv[8] = {};
    // A value no call would write, so any change to the array shows.
    int32_t points[4] = {-5, -5, -5, -5};
    float out[3] = {1, 1, 1};
    struct Case {
        std::function<void()> call;
        const wchar_t* line;
    };
    // The quad and the spare make 5 vertices, 1 face and 4 corners. Vertex 5, face 1 and corner 4
    // are thus the first indices past the end, where an off-by-one check would let them through.
    const Case cases[] = {
        {[&] { ZRObj_GetVertex(object, 5, out); }, L"ZRObj_GetVertex() : Invalid index[5].\r\n"},
        {[&] { ZRObj_SetVertex(object, -1, p); }, L"ZRObj_SetVertex() : Invalid index[-1].\r\n"},
        {[&] { EXPECT_EQ(ZRObj_GetVertexRefCount(object, 5), 0); }, L"ZRObj_GetVertexRefCount() : Invalid index[5].\r\n"},
        {[&] { EXPECT_EQ(ZRObj_GetVertexUniqueID(object, 9), 0); }, L"ZRObj_GetVertexUniqueID() : Invalid index[9].\r\n"},
        {[&] { EXPECT_EQ(ZRObj_GetVertexRelatedFaces(object, 5, nullptr), 0); },
         L"ZRObj_GetVertexRelatedFaces() : Invalid vertex[5].\r\n"},
        {[&] { EXPECT_EQ(ZRObj_GetVertexWeight(object, 5), 0.0f); }, L"ZRObj_GetVertexWeight() : Invalid index[5].\r\n"},
        {[&] { ZRObj_SetVertexWeight(object, 5, 2.0f); }, L"ZRObj_SetVertexWeight() : Invalid index[5].\r\n"},
        {[&] { ZRObj_CopyVertexAttribute(object, 0, object, 77); },
         L"ZRObj_CopyVertexAttribute() : Invalid source index[77].\r\n"},
        {[&] { EXPECT_EQ(ZRObj_GetFacePointCount(object, 1), 0); }, L"ZRObj_GetFacePointCount() : Invalid index[1].\r\n"},
        {[&] { ZRObj_GetFacePointArray(object, 1, points); }, L"ZRObj_GetFacePointArray() : Invalid index[1].\r\n"},
        {[&] { ZRObj_SetFaceCoordinateArray(object, 3, uv); },
         L"ZRObj_SetFaceCoordinateArray() : Invalid index[3].\r\n"},
        {[&] { EXPECT_EQ(ZRObj_GetFaceMaterial(object, 1), -1); }, L"ZRObj_GetFaceMaterial() : Invalid index[1].\r\n"},
        {[&] { ZRObj_SetFaceMaterial(object, 1, 0); }, L"ZRObj_SetFaceMaterial() : Invalid index[1].\r\n"},
        {[&] { EXPECT_EQ(ZRObj_GetFaceUniqueID(object, 1), 0); }, L"ZRObj_GetFaceUniqueID() : Invalid index[1].\r\n"},
        {[&] { EXPECT_EQ(ZRObj_GetFaceVertexColor(object, 0, 4), 0u); },
         L"ZRObj_GetFaceVertexColor() : Invalid corner[4].\r\n"},
        {[&] { ZRObj_SetFaceVertexColor(object, 0, -1, 5); }, L"ZRObj_SetFaceVertexColor() : Invalid corner[-1].\r\n"},
        {[&] { EXPECT_EQ(ZRObj_GetFaceVisible(object, 1), 0); }, L"ZRObj_GetFaceVisible() : Invalid index[1].\r\n"},
        {[&] { ZRObj_SetFaceVisible(object, 1, 0); }, L"ZRObj_SetFaceVisible() : Invalid index[1].\r\n"},
        {[&] {
             char name[4] = "abc";
             ZRObj_GetName(object, name, 0);
             EXPECT_STREQ(name, "abc");
         },
         L"ZRObj_GetName() : Invalid buffer size[0].\r\n"},
    };
    MObject* o = document.objects[0];
    const uint64_t changes = o->changeCount;
    for (const Case& c : cases) {
        // Cleared for each case, so the comparison also fails if a call reports twice or not at
        // all.
        lines.debug.clear();
        c.call();
        EXPECT_EQ(lines.debug, std::vector<std::wstring>{c.line});
    }
    EXPECT_EQ(o->changeCount, changes);
    // Reading a bad vertex sets the output to zero, whereas reading a bad face leaves its array
    // alone, as the next check shows.
    EXPECT_EQ(out[0], 0.0f);
    EXPECT_EQ(points[0], -5);
    // Vertex 0 was the target of the copy with the bad source, so it must still have its own
    // weight.
    EXPECT_EQ(o->vertices[0].weight, 0.0f);
}

TEST_F(ExportsTest, ObjectEdgeCases)
{
    AddQuad();
    MObject* o = document.objects[0];
    ZRObj_DeleteVertex(object, 4, 0);
    ZRObj_DeleteVertex(object, 3, 1);
    float p[3];
    lines.debug.clear();
    // A deleted vertex keeps its slot and its position, so it can still be read, with a warning.
    // The warning is left out when the same vertex was the last one reported: reading 4, 4, 3, 4
    // gives three lines, for 4, 3 and 4.
    ZRObj_GetVertex(object, 4, p);
    ZRObj_GetVertex(object, 4, p);
    EXPECT_EQ(p[0], 5.0f);
    ZRObj_GetVertex(object, 3, p);
    ZRObj_GetVertex(object, 4, p);
    EXPECT_EQ(lines.debug, (std::vector<std::wstring>{
                               L"ZRObj_GetVertex() : The vertex[4] has beed already deleted.\r\n",
                               L"ZRObj_GetVertex() : The vertex[3] has beed already deleted.\r\n",
                               L"ZRObj_GetVertex() : The vertex[4] has beed already deleted.\r\n"}));

    const uint8_t patch = o->patchType;
    ZRObj_SetPatchType(object, 4);
    EXPECT_EQ(o->patchType, patch);
    const int segments = o->patchSegment;
    ZRObj_SetPatchSegment(object, 0);
    EXPECT_EQ(o->patchSegment, segments);
    // Only the low four bits are kept: 0xFF becomes 0x0F.
    ZRObj_SetVisible(object, 0xFF);
    EXPECT_EQ(ZRObj_GetVisible(object), 0x0F);
    EXPECT_EQ(ZRObj_GetVertexColor(object, 4), 0u);

    // The depth stays within one level of the object before it.
    ZRObject second = ZR_CreateObject();
    ASSERT_EQ(ZRDoc_AddObject(doc, second), 1);
    // The first object has no object before it.
    ZRObj_SetIntValue(object, 257, 1);
    EXPECT_EQ(o->depth, 1);
    // The object before it has depth 1, so 5 is cut to 1 + 1 = 2.
    ZRObj_SetIntValue(second, 257, 5);
    EXPECT_EQ(ZRObj_GetIntValue(second, 257), 2);

    // 2 is accepted and the 1 after it is not, so the value stays at 2.
    ZRObj_SetIntValue(second, 261, 2);
    ZRObj_SetIntValue(second, 261, 1);
    EXPECT_EQ(ZRObj_GetIntValue(second, 261), 2);

    // Translation sits in the last row, elements 12 to 14, and the scaling of 2 is on x. Setting
    // the whole matrix splits it into scaling, rotation and translation, which are read one by one
    // below and must give the same matrix when joined again.
    const float matrix[16] = {2, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 2, 3, 1};
    ZRObj_SetFloatArray(object, 772, matrix);
    float scaling[3], rotation[3], translation[3], back[16];
    ZRObj_GetFloatArray(object, 769, scaling);
    ZRObj_GetFloatArray(object, 770, rotation);
    ZRObj_GetFloatArray(object, 771, translation);
    ZRObj_GetFloatArray(object, 772, back);
    EXPECT_EQ(scaling[0], 2.0f);
    EXPECT_EQ(scaling[1], 1.0f);
    EXPECT_EQ(rotation[0], 0.0f);
    EXPECT_EQ(translation[2], 3.0f);
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(back[i], matrix[i], 1e-6f) << i;
    lines.debug.clear();
    ZRObj_SetFloatArray(object, 773, matrix);
    ZRObj_SetIntValue(object, 260, 4);
    EXPECT_EQ(ZRObj_GetIntValue(object, 999), 0);
    EXPECT_EQ(lines.debug,
              (std::vector<std::wstring>{L"ZRObj_SetFloatArray() : ZROBJ_ID_LOCAL_INVERSE_MATRIX is unsupported.\r\n",
                                         L"ZRObj_SetIntValue() : Unknown type id.\r\n",
                                         L"ZRObj_GetIntValue() : Unknown type id.\r\n"}));
}

TEST_F(ExportsTest, OwnershipIsNeverShared)
{
    // A document's object can be neither deleted nor given to another one.
    ZRObj_Delete(object);
    ASSERT_EQ(ResolveObject(object, "test"), document.objects[0]);
    MDocument other;
    ZRDocument otherDoc = MakeDocumentHandle(&other);
    EXPECT_EQ(ZRDoc_AddObject(otherDoc, object), -1);
    // Adding an object once more to the document that has it returns its existing index instead of
    // making a second entry.
    EXPECT_EQ(ZRDoc_AddObject(doc, object), 0);
    // The 1 is the object a new document starts with, so nothing was added.
    EXPECT_EQ(other.countObject(), 1);

    ZRMaterial material = ZR_CreateMaterial();
    ASSERT_EQ(ZRDoc_AddMaterial(doc, material), 0);
    EXPECT_EQ(ZRDoc_AddMaterial(otherDoc, material), -1);
    EXPECT_EQ(ZRDoc_AddMaterial(doc, material), 0);
    ZRMat_Delete(material);
    EXPECT_EQ(ResolveMaterial(material, "test"), document.materials[0]);
    EXPECT_EQ(other.materialCount, 0);

    // The plug-in's own ones go when it says so.
    ZRObject own = ZR_CreateObject();
    // A clone belongs to the plug-in even when its source belongs to a document.
    ZRObject clone = ZRObj_Clone(object);
    ZRObj_Delete(own);
    ZRObj_Delete(clone);
    EXPECT_EQ(ZRObj_GetVertexCount(own), 0);
    EXPECT_EQ(ZRObj_GetVertexCount(clone), 0);
}

TEST_F(ExportsTest, MaterialAndMatrixValues)
{
    ZRMaterial material = ZR_CreateMaterial();
    const float scale[3] = {200, 100, 100};
    ZRMat_SetFloatArray(material, 771, scale);
    float back[3];
    ZRMat_GetFloatArray(material, 771, back);
    EXPECT_EQ(back[0], 200.0f);
    MMaterial* m = ResolveMaterial(material, "test");
    // The scaling set through the interface must also reach the matrix derived from it, and the
    // material must be marked as changed.
    EXPECT_FLOAT_EQ(m->projectionMatrix.m[0], 200.0f);
    EXPECT_TRUE(m->changed);

    ZRMat_SetTextureName(material, "longtexture.bmp");
    // Four bytes hold three letters and the terminator. Names are cut to fit, unlike system paths,
    // which are refused when too long.
    char name[4] = "xyz";
    ZRMat_GetTextureName(material, name, 4);
    EXPECT_STREQ(name, "lon");
    lines.debug.clear();
    ZRMat_SetIntValue(material, 259, 4);
    EXPECT_EQ(lines.debug, std::vector<std::wstring>{L"ZRMat_SetIntValue() : Unknown type id.\r\n"});
    ZRMat_Delete(material);

    float matrix[16] = {};
    // The 90 is in the second group of three and comes back as the first rotation value, in
    // degrees.
    float values[9] = {1, 1, 1, 90, 0, 0, 0, 0, 0};
    ZRMatrix_FloatValue(matrix, 516, values);
    float rotation[3];
    ZRMatrix_FloatValue(matrix, 258, rotation);
    EXPECT_NEAR(rotation[0], 90.0f, 1e-3f);
    EXPECT_NEAR(rotation[1], 0.0f, 1e-3f);
    EXPECT_NEAR(rotation[2], 0.0f, 1e-3f);
}

TEST_F(ExportsTest, XmlElementValues)
{
    tinyxml2::XMLDocument xml;
    tinyxml2::XMLElement* root = xml.NewElement("Root");
    xml.InsertEndChild(root);
    ZRXmlElement element = MakeXmlElementHandle(root);
    ZRXmlValue value{0, 0, 0};
    ZRXmlElem_Value(element, 514, &value);
    EXPECT_EQ(value.third, 0);
    // The 7 makes it visible that a failed lookup writes 0 instead of leaving the slot alone.
    value = {intptr_t("missing"), 7, 0};
    ZRXmlElem_Value(element, 513, &value);
    EXPECT_EQ(value.second, 0);

    value = {intptr_t("one"), 0, 0};
    ZRXmlElem_Value(element, 1026, &value);
    // The element already has a text, so this second one does not replace it and "one" is read
    // back.
    value = {intptr_t("two"), 0, 0};
    ZRXmlElem_Value(element, 1026, &value);
    ZRXmlElem_Value(element, 770, &value);
    EXPECT_STREQ(reinterpret_cast<const char*>(value.first), "one");

    value = {intptr_t("Child"), 0, 0};
    ZRXmlElem_Value(element, 257, &value);
    const auto child = reinterpret_cast<ZRXmlElement>(value.second);
    ASSERT_NE(ResolveXmlElement(child, "test"), nullptr);
    // Starts at -1, so both answers, 1 for removed and 0 for not found, can be told from no
    // answer.
    int32_t removed = -1;
    value = {intptr_t(child), intptr_t(&removed), 0};
    ZRXmlElem_Value(element, 258, &value);
    EXPECT_EQ(removed, 1);
    // Its handle went with it.
    ZRXmlElem_Value(element, 258, &value);
    EXPECT_EQ(removed, 0);
    EXPECT_EQ(root->FirstChildElement(), nullptr);

    lines.debug.clear();
    ZRXmlElem_Value(nullptr, 769, &value);
    ZRXmlElem_Value(element, 9, &value);
    EXPECT_EQ(lines.debug, (std::vector<std::wstring>{L"ZRXmlElem_Value() : element is null.\r\n",
                                                      L"ZRXmlElem_Value() : Unknown type id.\r\n"}));
    // Handles to elements of this document must be dropped before it goes out of scope and frees
    // them.
    ForgetXmlDocument(&xml);
}

class XmlEventsTest : public PluginHostTest {
protected:
    void SetUp() override
    {
        PluginHostTest::SetUp();
        ASSERT_TRUE(plugin.state);
        ASSERT_TRUE(GetCommandPlugins()->LoadAll(TestPluginPath("command"), nullptr, false));
        entry = GetCommandPlugins()->GetItem(0);
        root = xml.NewElement("Document");
        xml.InsertEndChild(root);
    }
    void TearDown() override
    {
        // Comes before the base class takes the host down; the XML document itself lives on until
        // the fixture is destroyed.
        ForgetXmlDocument(&xml);
        PluginHostTest::TearDown();
    }
    // Event with root_elem (unless withoutRoot) and the xml_elem slot.
    intptr_t Send(int event, bool withoutRoot = false)
    {
        // Renaming the first option hides the root from the host. The 77 is a marker: if Send()
        // returns it, the host did not touch the slot. The null name ends the list.
        ZROption options[] = {{withoutRoot ? "other" : "root_elem", intptr_t(MakeXmlElementHandle(root))},
                              {"xml_elem", 77},
                              {nullptr, 0}};
        entry->CallOnEvent(event, &document, options);
        return options[1].value;
    }

    TestPluginState plugin{"command"};
    MPlugin* entry = nullptr;
    MDocument document;
    tinyxml2::XMLDocument xml;
    tinyxml2::XMLElement* root = nullptr;
};

TEST_F(XmlEventsTest, SaveKeepsTheElementOnlyWhenThePluginPutDataInIt)
{
    // Without a root the plug-in still gets the event, but no element is made for it and the slot
    // keeps its 77.
    EXPECT_EQ(Send(202, true), 77);
    EXPECT_EQ(plugin->eventCount, 1);
    EXPECT_EQ(root->FirstChild(), nullptr);

    // The plug-in adds nothing in this mode, so no empty element may remain under the root.
    plugin->xmlMode = 0;
    Send(202);
    EXPECT_EQ(root->FirstChild(), nullptr);

    plugin->xmlMode = 1;
    Send(202);
    const tinyxml2::XMLElement* saved = root->FirstChildElement("Plugin.5A525400.00000007");
    ASSERT_NE(saved, nullptr);
    EXPECT_STREQ(saved->Attribute("name"), "Plug Tool");
    EXPECT_NE(saved->FirstChildElement("Data"), nullptr);

    // Attributes alone are data too.
    root->DeleteChildren();
    plugin->xmlMode = 2;
    Send(202);
    saved = root->FirstChildElement("Plugin.5A525400.00000007");
    ASSERT_NE(saved, nullptr);
    EXPECT_STREQ(saved->Attribute("size"), "12");
}

TEST_F(XmlEventsTest, LoadFindsThePluginsElementOrGivesNull)
{
    // The slot goes from 77 to 0, so the plug-in is told there is no data instead of reading a
    // leftover value.
    EXPECT_EQ(Send(200), 0);
    EXPECT_EQ(plugin->lastElement, nullptr);
    tinyxml2::XMLElement* own = root->InsertNewChildElement("Plugin.5A525400.00000007");
    const intptr_t found = Send(200);
    EXPECT_EQ(ResolveXmlElement(reinterpret_cast<ZRXmlElement>(found), "test"), own);
    EXPECT_EQ(plugin->lastElement, reinterpret_cast<ZRXmlElement>(found));
    // Not loaded: nothing is called.
    entry->Unload();
    // Taken after Unload(), so an event that still reached the plug-in would show as a higher
    // count.
    const int events = plugin->eventCount;
    EXPECT_EQ(Send(200), 77);
    EXPECT_EQ(plugin->eventCount, events);
}

} // namespace
