// Enabling of the selection menus' operation items from the selection totals.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <tuple>

#include "app/selection_menus.h"
#include "model/document.h"
#include "model/object.h"
#include "operations/process_menu.h"

namespace {

// Keeps the root's enabling; records the totals it was asked with.
class AlwaysOperation : public ProcessMenu {
public:
    void Execute(MDocument*, ViewContext*, EditOption*, EditCallbackInfo*) override {}
};

class TwoVerticesOperation : public ProcessMenu {
public:
    bool IsEnabled(MDocument* doc, int selectedVertices, int selectedEdges, int selectedFaces) override
    {
        asked.emplace_back(doc, selectedVertices, selectedEdges, selectedFaces);
        return selectedVertices == 2;
    }
    void Execute(MDocument*, ViewContext*, EditOption*, EditCallbackInfo*) override {}

    std::vector<std::tuple<MDocument*, int, int, int>> asked;
};

// Two selected vertices, one selected triangle with one selected edge.
void SelectSome(MDocument& doc)
{
    auto* o = new MObject(&doc);
    ASSERT_GE(doc.addObject(o, nullptr, false), 0);
    for (int i = 0; i < 3; ++i)
        o->AddVertex({float(i), float(i % 2), 0});
    const int face = o->AddFace4(3, 0, 1, 2, 0);
    ASSERT_GE(face, 0);
    o->vertices[0].select = 1;
    o->vertices[2].select = 1;
    o->faces[face].select = 1;
    o->faces[face].edgeSelect[1] = 1;
}

} // namespace

TEST(SelectionMenusTest, ItemsFollowTheirOperationsOnlyWhileTheMenuIsOpen)
{
    AlwaysOperation always;
    TwoVerticesOperation twoVertices;
    const std::map<std::string, ProcessMenu*> operations = {{"MenuHide", &always}, {"MenuFix", &twoVertices}};
    const MMenuOperationOf operationOf = [&](const char* item) -> ProcessMenu* {
        auto it = operations.find(item);
        return it == operations.end() ? nullptr : it->second;
    };

    MDocument doc;
    SelectSome(doc);
    std::vector<bool> open = SelectionMenuEnabling(kSelectAttrOperationItems, operationOf, &doc, false);
    ASSERT_EQ(open.size(), kSelectAttrOperationItems.size());
    EXPECT_TRUE(open[0]);  // MenuHide: the root's rule
    EXPECT_FALSE(open[1]); // no operation yet
    EXPECT_TRUE(open[3]);  // MenuFix: two vertices selected
    ASSERT_EQ(twoVertices.asked.size(), 1u);
    EXPECT_EQ(twoVertices.asked[0], std::make_tuple(&doc, 2, 1, 1));

    // Closed menus ask nothing and leave items without an operation disabled.
    const std::vector<bool> closed = SelectionMenuEnabling(kSelectAttrOperationItems, operationOf, &doc, true);
    EXPECT_EQ(closed, (std::vector<bool>{true, false, false, true, false, false, false}));
    EXPECT_EQ(twoVertices.asked.size(), 1u);

    // No document: every operation is asked with empty totals.
    open = SelectionMenuEnabling(kSelectAttrOperationItems, operationOf, nullptr, false);
    EXPECT_FALSE(open[3]);
    EXPECT_EQ(twoVertices.asked.back(), std::make_tuple(nullptr, 0, 0, 0));
}
