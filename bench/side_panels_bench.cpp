// link: zr_app_gui
// The side panels' work on big documents beside their peers from the same
// run: the object list's rebuild against a QListView over the names, delete
// unused materials against one pass over the faces' materials, merge all
// against copying the objects' arrays once, and moving a subtree through
// the list at two list lengths.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include <QApplication>
#include <QListView>
#include <QStringListModel>

#include "app/gui/form_obj_panel.h"
#include "app/material_commands.h"
#include "app/object_commands.h"
#include "bench/bench_timing.h"
#include "model/document.h"
#include "model/material.h"
#include "model/object.h"
#include "platform/ui_services.h"
#include "settings/settings_record.h"
#include "ui/gui/max_list_box.h"

namespace {

// Says Yes to every question.
class YesServices : public MUiServices {
public:
    MBoxAnswer MessageBox(const std::wstring&, const std::wstring&, MBoxIcon, MBoxButtons) override
    {
        return MBoxAnswer::Yes;
    }
    bool OpenUrl(const std::string&) override { return false; }
};

// objects objects of quads cells x cells, the materials spread over them.
std::unique_ptr<MDocument> MakeDocument(int objects, int quadsEach, int materials)
{
    auto document = std::make_unique<MDocument>();
    document->clearObject();
    for (int m = 0; m < materials; ++m) {
        auto* material = new MMaterial();
        document->addMaterial(material);
        document->setUniqueMaterialName(material);
    }
    int face = 0;
    for (int i = 0; i < objects; ++i) {
        auto* object = new MObject(document.get());
        object->SetName(("obj" + std::to_string(i + 1)).c_str());
        object->ResizeVertexBuffer(quadsEach * 4, true);
        object->ResizeFaceBuffer(quadsEach, true);
        for (int q = 0; q < quadsEach; ++q) {
            const float x = float(q);
            const int v = object->AddVertex({x, 0, float(i)});
            object->AddVertex({x + 1, 0, float(i)});
            object->AddVertex({x + 1, 1, float(i)});
            object->AddVertex({x, 1, float(i)});
            const int f = object->AddFace4(4, v, v + 1, v + 2, v + 3);
            // Only half the materials are used.
            object->faces[f].material = materials > 0 ? (face++ % materials) / 2 * 2 : -1;
        }
        document->addObject(object, nullptr, false);
    }
    document->setCurrentObjectIndex(0);
    return document;
}

void BenchRefreshList()
{
    // Two documents a row apart, so every refresh finds the count changed
    // and resets and lays out its rows, as the peer's model reset does.
    auto document = MakeDocument(10000, 0, 0);
    auto shorter = MakeDocument(9999, 0, 0);
    MDocument* shown = document.get();
    TFormObjPanel panel(nullptr);
    panel.SetDocument([&shown] { return shown; });
    panel.resize(160, 600);
    panel.show();
    const double ours = BestSeconds(5, [&] {
        shown = shown == document.get() ? shorter.get() : document.get();
        panel.RefreshList();
        // An offscreen window is never exposed, so repaint() would draw
        // nothing: grab() paints the rows that show.
        panel.ListBoxPalette->viewport()->grab();
    });
    QStringList names;
    for (int i = 0; i < document->objectCount; ++i)
        names << QString::fromLatin1(document->objects[i]->name);
    QStringListModel model;
    QListView view;
    view.setUniformItemSizes(true);
    view.setModel(&model);
    view.resize(160, 600);
    view.show();
    const double peer = BestSeconds(5, [&] {
        model.setStringList(names);
        // A reset lays the rows out only from the event loop; unlaid, the
        // grab would paint an empty list.
        view.doItemsLayout();
        view.viewport()->grab();
    });
    std::printf("RefreshList of 10000 objects %.2f ms; QListView over a QStringListModel %.2f ms (ratio %.2f; limit 3)\n",
                ours * 1e3, peer * 1e3, ours / peer);
}

void BenchDeleteUnused()
{
    auto document = MakeDocument(100, 10000, 1000);
    std::vector<char> flags(size_t(document->materialCount) + 1);
    const double peer = BestSeconds(5, [&] { document->countUsedMaterial(false, flags.data()); });
    const double ours = BestSeconds(1, [&] { DeleteUnusedMaterials(*document); });
    std::printf("delete unused of 1000 materials, 1M faces %.2f ms; one pass over the faces' materials %.2f ms "
                "(ratio %.2f; limit 3); %d left\n",
                ours * 1e3, peer * 1e3, ours / peer, document->countMaterial(false));
}

void BenchMergeAll()
{
    auto document = MakeDocument(5000, 200, 0);
    const double peer = BestSeconds(3, [&] {
        std::vector<std::unique_ptr<MObject>> copies;
        for (int i = 0; i < document->objectCount; ++i)
            copies.emplace_back(document->objects[i]->Clone());
    });
    const double ours = BestSeconds(1, [&] { MergeAllObjects(*document, 0, false); });
    std::printf("merge all of 5000 objects, 1M faces %.2f ms; copying their arrays once %.2f ms (ratio %.2f; "
                "limit 3); %d faces in one object\n",
                ours * 1e3, peer * 1e3, ours / peer, document->objects[0]->CountFace(15));
}

struct MoveFigures {
    double move, touch;
};

// A 1000-object subtree moved from the front to the end and back, beside
// two passes that write every object's index: the least that two moves
// through the whole list cost, the objects lying all over the heap.
MoveFigures MoveSubtree(int objects)
{
    auto document = MakeDocument(objects, 0, 0);
    for (int i = 1; i <= 1000; ++i)
        document->objects[i]->depth = 1;
    MoveFigures figures;
    figures.move = BestSeconds(5, [&] {
        MoveObjectBetween(*document, 0, document->objectCount - 1);
        MoveObjectBetween(*document, document->objectCount - 1001, 0);
    });
    figures.touch = BestSeconds(5, [&] {
        for (int pass = 0; pass < 2; ++pass)
            for (int i = 0; i < document->objectCount; ++i)
                document->objects[i]->index = i;
    });
    return figures;
}

} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication application(argc, argv);
    gIniInfo.SetDefaults();
    YesServices yes;
    SetUiServices(&yes);
    BenchRefreshList();
    BenchDeleteUnused();
    BenchMergeAll();
    const MoveFigures small = MoveSubtree(10000), large = MoveSubtree(100000);
    std::printf("moving a 1000-object subtree through 10000 objects %.2f ms, 100000 objects %.2f ms (ratio %.2f; "
                "linear 10); writing every object's index %.2f ms, %.2f ms (ratio %.2f)\n",
                small.move * 1e3, large.move * 1e3, large.move / small.move, small.touch * 1e3, large.touch * 1e3,
                large.touch / small.touch);
    SetUiServices(nullptr);
    return 0;
}
