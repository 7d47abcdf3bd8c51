/*
 * Checks the four memory captions of the Direct3D information dialog against set figures. The
 * dialog takes its memory source in the constructor, so FakeMemory has to be filled in before the
 * dialog is made; Texts then joins the captions into one string to compare. One test passes no
 * source and expects no figures, the other walks through answers where a total, a free amount or
 * both are missing.
 */
#include "render/direct3d/gui/dlg_d3d_info.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include <QImage>

#include "render/direct3d/ddraw.h"
#include "ui/gui/text_panel.h"

namespace {

// Figures by query; a query answered None fails.
struct FakeMemory : DirectDrawMemorySource {
    DDMemoryFigures Query(DWORD caps, DWORD& total, DWORD& free) override
    {
        const bool texture = (caps & DDSCAPS_TEXTURE) != 0;
        const DDMemoryFigures answer = texture ? textureAnswers : videoAnswers;
        // A None answer leaves total and free untouched; a FreeOnly answer still writes both, so
        // the caller has to go by the answer and not by the numbers.
        if (answer == DDMemoryFigures::None)
            return answer;
        total = texture ? textureTotal : videoTotal;
        free = texture ? textureFree : videoFree;
        return answer;
    }
    DDMemoryFigures videoAnswers = DDMemoryFigures::TotalAndFree, textureAnswers = DDMemoryFigures::TotalAndFree;
    DWORD videoTotal = 0, videoFree = 0, textureTotal = 0, textureFree = 0;
};

std::wstring Texts(const TDlgD3DInfo& d)
{
    return d.PanelTotalMemory->GetCaption() + L"|" + d.PanelFreeMemory->GetCaption() + L"|" +
           d.PanelTotalTexture->GetCaption() + L"|" + d.PanelFreeTexture->GetCaption();
}

TEST(DlgD3DInfoTest, TheDriverWithoutMemoryFiguresLeavesFourUnknown)
{
    TDlgD3DInfo dialog(nullptr);
    EXPECT_EQ(Texts(dialog), L"unknown|unknown|unknown|unknown");
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Direct3D Infomation"));
    // isVisibleTo can be asked before show(), when isVisible would be false for every child.
    EXPECT_FALSE(dialog.BtnCancel->isVisibleTo(&dialog));
    EXPECT_EQ(dialog.size(), QSize(249, 168));
    dialog.show();
    const QImage shot = dialog.grab().toImage();
    if (const char* dir = std::getenv("ZR_SCREENSHOT_DIR"))
        shot.save(QString("%1/d3d9_info_dialog.png").arg(dir));
}

TEST(DlgD3DInfoTest, FiguresAreWholeKilobytesAndAFailedQueryKeepsItsPair)
{
    using F = DDMemoryFigures;
    struct Case {
        F video, texture;
        DWORD total, free;
        const wchar_t* texts;
    };
    // Bytes are cut down to whole kilobytes: 256u << 20 is 268435456 bytes, or 262144 KB, while
    // 1023 bytes show as 0 KB.
    const Case cases[] = {
        {F::TotalAndFree, F::TotalAndFree, 256u << 20, 1023, L"262144 KB|0 KB|262144 KB|0 KB"},
        {F::TotalAndFree, F::None, 4096, 2048, L"4 KB|2 KB|unknown|unknown"},
        {F::None, F::TotalAndFree, 4096, 2048, L"unknown|unknown|4 KB|2 KB"},
        // A driver that tells only what is free (GL_ATI_meminfo) never shows
        // that figure as the total.
        {F::FreeOnly, F::FreeOnly, 4096, 2048, L"unknown|2 KB|unknown|2 KB"},
    };
    for (const Case& c : cases) {
        FakeMemory memory;
        memory.videoAnswers = c.video;
        memory.textureAnswers = c.texture;
        memory.videoTotal = memory.textureTotal = c.total;
        memory.videoFree = memory.textureFree = c.free;
        TDlgD3DInfo dialog(nullptr, &memory);
        EXPECT_EQ(Texts(dialog), c.texts);
    }
}

} // namespace
