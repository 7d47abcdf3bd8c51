#pragma once
// What the dialog tests share: a main window that counts the panes it is
// asked to repaint, a grid document for the previews, and screenshots of a
// dialog in both languages when ZR_SCREENSHOT_DIR names a folder.
#include <cstdlib>
#include <functional>
#include <string>

#include <QString>
#include <QWidget>

#include "app/application.h"
#include "model/document.h"
#include "model/object.h"
#include "tests/ui/gui/color_form_support.h"

class RepaintCounter : public MMainWindowAccess {
public:
    RepaintCounter() { MApplication::GetInstance()->SetMainWindow(this); }
    ~RepaintCounter() override { MApplication::ReleaseInstance(); }
    MDocument* GetDocument() override { return &document; }
    void* GetMainWindowHandle() override { return this; }
    void* GetClientPanelHandle(int) override { return this; }
    bool IsClientPanelVisible(int) override { return true; }
    void RepaintClientPanel(int) override { ++repaints; }
    void SetPerDrawCallback(MPerDrawCallback, void*) override {}
    int GetPaneRendererKind(int) override { return 2; }

    MDocument document;
    int repaints = 0;
};

// A 2 x 2 quad grid in the document's only object, its centre vertex 4
// raised by 2 and selected.
inline MObject* AddRaisedGrid(MDocument& doc)
{
    doc.clearObject();
    auto* grid = new MObject(&doc);
    doc.addObject(grid, nullptr, false);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x)
            grid->AddVertex({float(x), float(y), x == 1 && y == 1 ? 2.0f : 0.0f});
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x) {
            const int v = 3 * y + x;
            grid->AddFace4(4, v, v + 1, v + 4, v + 3);
        }
    doc.addSelectVertex({0, 4}, false);
    return grid;
}

// Builds the dialog once per language, checks its title, shows it and
// saves a screenshot when asked.
template <typename Dialog>
void CheckBothLanguages(const char* shot, const wchar_t* japanese, const wchar_t* english,
                        const std::function<Dialog*()>& make)
{
    for (const wchar_t* language : {L"", L"English"}) {
        ProgramFolderScope scope(L"" ZR_SOURCE_DIR, language);
        Dialog* dialog = make();
        EXPECT_EQ(dialog->windowTitle(), QString::fromWCharArray(*language ? english : japanese));
        dialog->show();
        if (const char* out = std::getenv("ZR_SCREENSHOT_DIR"))
            dialog->grab().save(QString(out) + "/" + shot + QString::fromWCharArray(language) + ".png");
        delete dialog;
    }
}
