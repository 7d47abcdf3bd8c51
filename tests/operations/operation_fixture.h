#pragma once
// Documents for the menu-operation tests and a desktop fake whose clipboard
// is a byte buffer that can refuse to take a block.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "model/document.h"
#include "model/material.h"
#include "model/object.h"
#include "settings/settings_record.h"
#include "tests/platform/fake_ui_services.h"
#include "tools/edit_callback_info.h"
#include "tools/edit_option.h"
#include "tools/tool_services.h"

class FakeClipboardServices : public FakeUiServices {
public:
    bool OfferClipboardData(const std::string& mimeType, const std::vector<uint8_t>& bytes) override
    {
        if (refuses)
            return false;
        clipboard = {{mimeType, bytes}};
        return true;
    }
    bool HasClipboardData(const std::string& mimeType) override { return clipboard.count(mimeType) != 0; }
    bool ReadClipboardData(const std::string& mimeType, std::vector<uint8_t>& bytes) override
    {
        auto it = clipboard.find(mimeType);
        if (it == clipboard.end())
            return false;
        bytes = it->second;
        return true;
    }

    std::map<std::string, std::vector<uint8_t>> clipboard;
    bool refuses = false;
};

// Answers an operation's dialog for the lifetime of the object, then puts
// back the one installed before.
template <typename Values>
class ScopedDialog {
public:
    ScopedDialog(MToolDialog<Values>& dialog, typename MToolDialog<Values>::Show show)
        : dialog(dialog), previous(dialog.Install(std::move(show)))
    {
    }
    ~ScopedDialog() { dialog.Install(std::move(previous)); }
    ScopedDialog(const ScopedDialog&) = delete;
    ScopedDialog& operator=(const ScopedDialog&) = delete;

private:
    MToolDialog<Values>& dialog;
    typename MToolDialog<Values>::Show previous;
};

class OperationTest : public ::testing::Test {
protected:
    void SetUp() override { gIniInfo.SetDefaults(); }

    // A new last object of doc, named name.
    MObject* AddObject(MDocument& target, const char* name)
    {
        auto* object = new MObject(&target);
        object->SetName(name);
        EXPECT_GE(target.addObject(object, nullptr, false), 0);
        return object;
    }
    // Two triangles sharing the edge 1-2 of a unit square at height z:
    // vertices 0 (0,0), 1 (1,0), 2 (0,1), 3 (1,1).
    MObject* AddTwoTriangles(MDocument& target, const char* name, float z = 0.0f)
    {
        MObject* object = AddObject(target, name);
        object->AddVertex({0, 0, z});
        object->AddVertex({1, 0, z});
        object->AddVertex({0, 1, z});
        object->AddVertex({1, 1, z});
        object->AddFace4(3, 0, 1, 2, 0);
        object->AddFace4(3, 1, 3, 2, 0);
        return object;
    }
    int AddMaterial(MDocument& target, const char* name)
    {
        auto* m = new MMaterial;
        m->SetName(name);
        return target.addMaterial(m);
    }
    // The object of the default document emptied out, so each test starts
    // from its own objects.
    void ClearObjects() { doc.clearObject(); }

    EditCallbackInfo Run(ProcessMenu* operation)
    {
        EditCallbackInfo info;
        operation->Execute(&doc, nullptr, &option, &info);
        return info;
    }

    MDocument doc;
    EditOption option;
    FakeClipboardServices desktop;
};
