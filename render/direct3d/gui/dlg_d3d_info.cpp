/*
 * Builds the information dialog and fills its four panels once, during construction. Every panel
 * starts as "unknown", and a figure replaces that text only when its query succeeds, so a missing
 * driver answer needs no handling of its own. The figures pass from the memory source through the
 * two DirectDraw objects, which are released before construction ends.
 */
#include "render/direct3d/gui/dlg_d3d_info.h"

#include <cstdio>

#include <QGroupBox>

#include "foundation/text_encoding.h"
#include "render/direct3d/ddraw.h"
#include "render/direct3d/gui/d3d9_qt_platform.h"
#include "ui/gui/text_panel.h"
#include "ui/gui/vcl_label.h"

namespace {

// Part kilobytes are cut off: 1536 bytes show as 1 KB. The largest DWORD gives 4194303, which fits
// both the int and the text buffer.
std::wstring Kilobytes(DWORD bytes)
{
    char text[32];
    std::snprintf(text, sizeof text, "%i KB", static_cast<int>(bytes / 1024));
    return AnsiToWide(text);
}

} // namespace

TDlgD3DInfo::TDlgD3DInfo(QObject* owner, DirectDrawMemorySource* source) : TDlgOK(owner)
{
    setObjectName("DlgD3DInfo");
    setWindowTitle(QStringLiteral("Direct3D Infomation"));
    setFixedSize(249, 168);
    OkBtn->move(88, 136);
    BtnCancel->move(168, 136);
    BtnCancel->setVisible(false);
    GroupBox1 = new QGroupBox(this);
    GroupBox1->setObjectName("GroupBox1");
    GroupBox1->setGeometry(8, 8, 233, 121);
    // The label and panel members are passed by reference, so each call sets the two pointers that
    // the later fill reads.
    const auto row = [this](const char* label, const wchar_t* text, const char* panel, int y, TLabel*& l,
                            TTextPanel*& p) {
        l = new TLabel(GroupBox1, this);
        l->setObjectName(label);
        l->SetAutoSize(false);
        l->SetAlignment(taRightJustify);
        l->SetCaption(text);
        l->setGeometry(8, y + 2, 124, 12);
        p = new TTextPanel(GroupBox1, this);
        p->setObjectName(panel);
        p->SetCaption(L"unknown");
        p->setGeometry(144, y, 72, 17);
    };
    row("LabelTotalMemory", L"最大ビデオメモリ", "PanelTotalMemory", 16, LabelTotalMemory, PanelTotalMemory);
    row("LabelFreeMemory", L"空きビデオメモリ", "PanelFreeMemory", 40, LabelFreeMemory, PanelFreeMemory);
    row("LabelTotalTexture", L"最大テクスチャ用メモリ", "PanelTotalTexture", 72, LabelTotalTexture, PanelTotalTexture);
    row("LabelFreeTexture", L"空きテクスチャ用メモリ", "PanelFreeTexture", 96, LabelFreeTexture, PanelFreeTexture);
    Localize(L"config.txt", "D3DInfo");
    // A local is enough because nothing keeps the source after FillMemoryInfo returns. It makes no
    // OpenGL context until it is queried, so it costs nothing when another source is given.
    GLMemorySource driver;
    FillMemoryInfo(source ? *source : driver);
}

TDlgD3DInfo::~TDlgD3DInfo() = default;

void TDlgD3DInfo::FillMemoryInfo(DirectDrawMemorySource& source)
{
    IDirectDraw* draw = nullptr;
    if (FAILED(DirectDrawCreate(source, nullptr, &draw, nullptr)))
        return;
    IDirectDraw2* draw2 = nullptr;
    if (SUCCEEDED(draw->QueryInterface(IID_IDirectDraw2, reinterpret_cast<void**>(&draw2)))) {
        // A total the driver does not tell stays unknown.
        const auto fill = [draw2](DWORD flags, TTextPanel* totalPanel, TTextPanel* freePanel) {
            DWORD total = 0, free = 0;
            DDSCAPS caps{flags};
            const HRESULT hr = draw2->GetAvailableVidMem(&caps, &total, &free);
            // S_FALSE fails this test but passes SUCCEEDED below, so a free figure is shown even
            // when the total is not known.
            if (hr == D3D_OK)
                totalPanel->SetCaption(Kilobytes(total));
            if (SUCCEEDED(hr))
                freePanel->SetCaption(Kilobytes(free));
        };
        fill(DDSCAPS_VIDEOMEMORY, PanelTotalMemory, PanelFreeMemory);
        fill(DDSCAPS_TEXTURE, PanelTotalTexture, PanelFreeTexture);
        draw2->Release();
    }
    draw->Release();
}
