// The ZR_ functions: the application as a whole for a plug-in.
#include "app/application.h"
#include "foundation/text_encoding.h"
#include "formats/file_option.h"
#include "formats/import/import_dialog.h"
#include "image/dib_stream.h"
#include "image/image_files.h"
#include "model/material.h"
#include "model/object.h"
#include "platform/debug_output.h"
#include "plugin/plugin_handles.h"
#include "plugin/zrplugin.h"
#include "settings/settings_paths.h"
#include "tools/command_plugin.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// Gives a plug-in the C entry points that concern the whole application: the main window, new
// objects and materials, the file dialog, axis conversion, image loading, folders, redrawing and a
// callback run inside the modeller. Text crosses the boundary as ANSI and is widened or narrowed
// here. Import and export of points share one conversion routine, which refuses an option whose
// axes are out of range. A station callback travels as an integer through
// MApplication::RunStationCallback, which runs it in a temporary tool, and is unpacked again by
// CallStation.
bool IsAxis(int axis)
{
    return axis >= 0 && axis < kAxisDirectionCount;
}

// A null option is refused like an out-of-range axis, so callers may read the option after a true
// result. The debug line names the exported function passed in, not this helper.
bool CheckAxes(const ZRFileOption* option, const char* function)
{
    if (option && IsAxis(option->axisX) && IsAxis(option->axisY) && IsAxis(option->axisZ))
        return true;
    OutputDebugStringW((AnsiToWide(function) + L"() : Invalid file option.\r\n").c_str());
    return false;
}

float Component(const MPoint& p, int k)
{
    return k == 0 ? p.x : k == 1 ? p.y : p.z;
}

// File axes to the modeller's (p.x DX + p.y DY + p.z DZ) or back (the dot
// products with DX, DY, DZ); the scale multiplies both ways.
void ConvertAxes(const ZRFileOption* option, float* points, int count, bool toFile, const char* function)
{
    // The option is tested first, so a bad one is reported even when points is null. A null array
    // or negative count returns silently.
    if (!CheckAxes(option, function) || !points || count < 0)
        return;
    const MPoint d[3] = {AxisDirectionVector(option->axisX), AxisDirectionVector(option->axisY),
                         AxisDirectionVector(option->axisZ)};
    const float s = option->scale;
    for (int i = 0; i < count; ++i) {
        float* p = points + 3 * i;
        // The point is copied because p is overwritten one component at a time; otherwise p[1]
        // would be computed from the converted p[0].
        const MPoint in{p[0], p[1], p[2]};
        for (int k = 0; k < 3; ++k) {
            // With directions (0,0,-1), (0,1,0), (1,0,0) and scale 2, the file point (1,2,3)
            // imports as (6,4,-2). Exporting that with scale 0.5 gives (1,2,3) again, so a round
            // trip needs the reciprocal scale.
            const float along = toFile ? in.x * d[k].x + in.y * d[k].y + in.z * d[k].z
                                       : in.x * Component(d[0], k) + in.y * Component(d[1], k) +
                                             in.z * Component(d[2], k);
            p[k] = along * s;
        }
    }
}

// The ANSI path into the buffer when it fits.
ZRBOOL WritePath(char* buffer, int size, const std::wstring& path)
{
    const std::string ansi = WideToAnsi(path.c_str());
    // The extra byte is the terminating null: an 11-character path needs a size of 12. A path that
    // does not fit leaves the buffer untouched.
    if (ansi.size() + 1 > size_t(size))
        return 0;
    std::memcpy(buffer, ansi.c_str(), ansi.size() + 1);
    return 1;
}

// Packs callback and option behind the single userData integer. It sits on the stack of
// ZR_StationCallback, so its address is valid only during that call.
struct StationCall {
    ZRStationCallbackProc callback;
    void* option;
};

intptr_t CallStation(intptr_t userData, intptr_t document)
{
    const auto* call = reinterpret_cast<const StationCall*>(userData);
    return call->callback(MakeDocumentHandle(reinterpret_cast<MDocument*>(document)), call->option);
}

} // namespace

intptr_t MApplication::RunStationCallback(intptr_t (*callback)(intptr_t, intptr_t), intptr_t userData)
{
    if (!mainWindow)
        return 0;
    CommandPlugin tool(nullptr);
    intptr_t result = 0;
    // The lambda holds tool and result by reference, so it has to run before this function
    // returns. The callback's value leaves through result, while the returned bool only tells
    // whether it was nonzero.
    mainWindow->RunTemporaryTool(tool, [&](CommandBasis& current) {
        result = tool.RunLocked(callback, userData, reinterpret_cast<intptr_t>(current.document));
        return result != 0;
    });
    return result;
}

extern "C" {

void* ZR_GetWindowHandle(void)
{
    return MApplication::GetInstance()->GetWindowHandle(MApplication::kViewMainWindow);
}

ZRObject ZR_CreateObject(void)
{
    return MakeObjectHandle(new MObject());
}

ZRMaterial ZR_CreateMaterial(void)
{
    return MakeMaterialHandle(new MMaterial());
}

void ZR_ShowFileDialog(const char* title, ZRFileOption* option)
{
    if (!CheckAxes(option, "ZR_ShowFileDialog"))
        return;
    MImportOptionValues values = MakeImportOptionValues(MImportDialogKind::Obj);
    values.caption = AnsiToWide(title ? title : "");
    values.templateName = option->axisTemplate ? AnsiToWide(option->axisTemplate) : std::wstring();
    values.axisX = option->axisX;
    values.axisY = option->axisY;
    values.axisZ = option->axisZ;
    // A scale of zero or less keeps the default from MakeImportOptionValues, which the write-back
    // below then hands to the plug-in, even without a dialog host.
    if (option->scale > 0.0f)
        values.scale = option->scale;
    if (MImportDialogHost* host = GetImportDialogHost())
        host->RunImportOptionDialog(values);
    // Written back whatever way the dialog closed.
    option->scale = values.scale;
    option->axisX = values.axisX;
    option->axisY = values.axisY;
    option->axisZ = values.axisZ;
}

void ZR_ImportAxis(const ZRFileOption* option, float* points, int32_t count)
{
    ConvertAxes(option, points, count, false, "ZR_ImportAxis");
}

void ZR_ExportAxis(const ZRFileOption* option, float* points, int32_t count)
{
    ConvertAxes(option, points, count, true, "ZR_ExportAxis");
}

ZRBOOL ZR_LoadImage(const char* fileName, void** header, void** pixels, uint32_t)
{
    if (!fileName || !header || !pixels)
        return 0;
    DibStream image;
    if (!LoadImageFile(AnsiToWide(fileName).c_str(), &image) || !image.GetInfo() || !image.HasBits())
        return 0;
    const BITMAPINFOHEADER* info = image.GetInfo();
    // In a DIB of 8 bits or fewer, zero colours used means a full palette: 4 bits give 16 entries
    // and a header block of 40 + 64 = 104 bytes.
    uint32_t colors = info->biClrUsed;
    if (colors == 0 && info->biBitCount <= 8)
        colors = 1u << info->biBitCount;
    const size_t headerBytes = 40 + 4 * size_t(colors);
    size_t pixelBytes = info->biSizeImage;
    if (pixelBytes == 0)
        pixelBytes = size_t(image.GetStride()) * size_t(image.GetHeight());
    void* headerBlock = std::malloc(headerBytes);
    // At least one byte is requested, since calloc may return null for zero bytes and that would
    // look like a failure. Zero filling covers any tail the copy below does not reach.
    void* pixelBlock = std::calloc(pixelBytes ? pixelBytes : 1, 1);
    if (!headerBlock || !pixelBlock) {
        std::free(headerBlock);
        std::free(pixelBlock);
        return 0;
    }
    std::memcpy(headerBlock, info, 40);
    std::memcpy(static_cast<char*>(headerBlock) + 40, image.GetColorTable(), headerBytes - 40);
    std::memcpy(pixelBlock, image.GetBits(), std::min(pixelBytes, image.GetImageSize()));
    *header = headerBlock;
    *pixels = pixelBlock;
    return 1;
}

ZRBOOL ZR_GetSystemPath(char* buffer, int32_t size, int32_t kind)
{
    if (!buffer || size < 1)
        return 0;
    switch (kind) {
    case 1: return WritePath(buffer, size, gProgramFolder);
    case 2: return WritePath(buffer, size, gProgramPath);
    case 3: return WritePath(buffer, size, gIniPath);
    case 4: return WritePath(buffer, size, gProgramFolder + L"/Data");
    case 5: return WritePath(buffer, size, gProgramFolder + L"/Plugins");
    default: return 0;
    }
}

void ZR_RefreshView(void* option)
{
    // Only a null option redraws the panes; any other value makes the call do nothing.
    if (!option)
        MApplication::GetInstance()->RedrawViews(MApplication::kViewAllPanes, nullptr, nullptr);
}

ZRBOOL ZR_StationCallback(ZRStationCallbackProc callback, void* option)
{
    if (!callback)
        return 0;
    StationCall call{callback, option};
    return MApplication::GetInstance()->RunStationCallback(CallStation, reinterpret_cast<intptr_t>(&call)) ? 1 : 0;
}

} // extern "C"
