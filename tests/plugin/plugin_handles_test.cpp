/*
 * Checks that the plug-in interface refuses handles that are stale, forged or of the wrong kind,
 * and that a live handle keeps naming the same object when its index changes. Handles come from a
 * plug-in run that leaves them in its state, or straight from MakeDocumentHandle and the ZR
 * functions. Single calls are compared with their neutral results, and CallEverything then sends
 * the same handles through the whole call table, where a call passes by returning.
 */
#include <gtest/gtest.h>

#include <memory>

#include <tinyxml2.h>

#include "model/document.h"
#include "model/material.h"
#include "model/object.h"
#include "plugin/plugin_handles.h"
#include "tests/plugin/plugin_call_table.h"
#include "tests/plugin/plugin_test_support.h"

namespace {

// Every function with the handles of args, then with the same numbers and
// handles forged from them.
void CallEverything(PluginCallArgs args)
{
    for (const PluginCall& c : GetPluginCalls()) {
        SCOPED_TRACE(c.name);
        // Each function gets a fresh copy, so what one call writes into its arguments does not
        // reach the next.
        PluginCallArgs copy = args;
        c.call(copy);
    }
}

using PluginHandlesTest = PluginHostTest;

TEST_F(PluginHandlesTest, KeptHandlesOfDeletedThingsAndAReplacedDocumentAreRefused)
{
    TestPluginState plugin("menu");
    ASSERT_TRUE(plugin.state);
    ASSERT_TRUE(GetCreatePlugins()->LoadAll(TestPluginPath("menu"), nullptr, false));
    auto document = std::make_unique<MDocument>();
    // Running entry 0 fills the kept handles. Execute unloads the plug-in afterwards, and the load
    // held by plugin keeps that state readable.
    ASSERT_TRUE(static_cast<MMenuPlugin*>(GetCreatePlugins()->GetItem(0))->Execute(document.get()));
    auto xml = std::make_unique<tinyxml2::XMLDocument>();
    tinyxml2::XMLElement* root = xml->NewElement("Root");
    xml->InsertEndChild(root);
    tinyxml2::XMLElement* data = root->InsertNewChildElement("Data");

    PluginCallArgs kept;
    kept.doc = plugin->keptDocument;
    kept.obj = kept.obj2 = plugin->keptObject;
    kept.mat = plugin->keptMaterial;
    kept.scene = plugin->keptScene;
    kept.xml = MakeXmlElementHandle(data);
    kept.i[0] = 0;
    kept.i[1] = 1;
    // The handles must work first, or the zeros expected after the deletions would prove nothing.
    ASSERT_EQ(ZRObj_GetVertexCount(kept.obj), 4);
    ASSERT_EQ(ZRMat_GetAlpha(kept.mat), 1.0f);
    HostLines lines;

    // The object and material go, then the element, then the document.
    const int slot = ZRDoc_GetObjectIndex(kept.doc, kept.obj);
    ASSERT_TRUE(document->deleteObject(slot));
    document->Compact(false);
    ASSERT_TRUE(document->deleteMaterial(0));
    lines.debug.clear();
    EXPECT_EQ(ZRObj_GetVertexCount(kept.obj), 0);
    EXPECT_EQ(ZRMat_GetAlpha(kept.mat), 0.0f);
    EXPECT_EQ(lines.debug, (std::vector<std::wstring>{L"ZRObj_GetVertexCount() : Invalid object handle.\r\n",
                                                      L"ZRMat_GetAlpha() : Invalid material handle.\r\n"}));
    CallEverything(kept);

    // The handle is dropped while data still points at a living element; DeleteChild frees it.
    ForgetXmlElement(data);
    root->DeleteChild(data);
    ForgetXmlDocument(xml.get());
    xml.reset();
    // The new document is built before the old one is destroyed, so the two cannot share an
    // address here.
    document = std::make_unique<MDocument>();
    lines.debug.clear();
    EXPECT_EQ(ZRDoc_GetObjectCount(kept.doc), 0);
    EXPECT_EQ(ZRDoc_GetScene(kept.doc, 0), nullptr);
    float m[16] = {};
    ZRScene_GetViewMatrix(kept.scene, m);
    EXPECT_EQ(m[0], 0.0f);
    ZRXmlValue value{0, 0, 0};
    ZRXmlElem_Value(kept.xml, 769, &value);
    EXPECT_EQ(value.first, 0);
    // One line for each of the four refused calls above.
    EXPECT_EQ(lines.debug.size(), 4u);
    CallEverything(kept);
    // The new document is not reached through the old one's handle.
    EXPECT_EQ(document->countObject(), 1);
}

TEST_F(PluginHandlesTest, ForgedAndNullHandlesGetTheNeutralResult)
{
    MDocument document;
    const ZRDocument live = MakeDocumentHandle(&document);
    const ZRObject object = ZRDoc_GetObject(live, 0);
    // Besides null and the extremes, these are near misses: one above a live token, an object
    // token with bit 32 flipped, and the document's raw address.
    const uintptr_t forged[] = {0, 1, 0xFFFFFFFF, uintptr_t(live) + 1, uintptr_t(object) ^ (uintptr_t(1) << 32),
                                uintptr_t(&document), UINTPTR_MAX};
    HostLines lines;
    for (uintptr_t value : forged) {
        SCOPED_TRACE(value);
        PluginCallArgs args;
        args.doc = reinterpret_cast<ZRDocument>(value);
        args.obj = args.obj2 = reinterpret_cast<ZRObject>(value);
        args.mat = reinterpret_cast<ZRMaterial>(value);
        args.scene = reinterpret_cast<ZRScene>(value);
        args.xml = reinterpret_cast<ZRXmlElement>(value);
        CallEverything(args);
        EXPECT_EQ(ZRDoc_GetObjectCount(args.doc), 0);
    }
    // Live handles through every function: edits, deletions and all.
    PluginCallArgs args;
    args.doc = live;
    args.obj = object;
    args.obj2 = ZR_CreateObject();
    args.mat = ZR_CreateMaterial();
    args.scene = ZRDoc_GetScene(live, 1);
    CallEverything(args);
    ZRObj_Delete(args.obj2);
    ZRMat_Delete(args.mat);
    // A token of one kind is no token of another.
    EXPECT_EQ(ZRObj_GetVertexCount(reinterpret_cast<ZRObject>(live)), 0);
    // Compared with the model's own count because the calls above may have changed the number of
    // objects.
    EXPECT_EQ(ZRDoc_GetObjectCount(live), document.objectCount);
}

TEST_F(PluginHandlesTest, HandlesFollowTheirThingThroughReorderAndAdoption)
{
    MDocument document;
    const ZRDocument doc = MakeDocumentHandle(&document);
    EXPECT_EQ(MakeDocumentHandle(&document), doc);
    const ZRObject first = ZRDoc_GetObject(doc, 0);
    const ZRObject made = ZR_CreateObject();
    // With a null third argument the object goes in at index 0, which pushes first to index 1.
    EXPECT_EQ(ZRDoc_InsertObject(doc, made, nullptr), 0);
    // Still the same token, now naming the document's object.
    EXPECT_EQ(ZRDoc_GetObject(doc, 0), made);
    EXPECT_EQ(ZRDoc_GetObjectIndex(doc, first), 1);
    // The swap is made on the model directly, so the handle has to find the new index by itself.
    ASSERT_TRUE(document.swapObject(0, 1));
    EXPECT_EQ(ZRDoc_GetObjectIndex(doc, first), 0);
    EXPECT_EQ(ZRDoc_GetObject(doc, 0), first);
}

} // namespace
