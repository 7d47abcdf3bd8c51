// link: zr_app
// Reads the input as web.dat. A file that reads gives its three texts; with
// each text set again, the saved document, when it reads back (TinyXML-2
// does not promise that for text outside the root), has the same texts,
// byte for byte.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "app/web_info.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    MWebInfo info;
    if (!info.Parse(std::string_view(reinterpret_cast<const char*>(data), size)))
        return 0;
    const MWebField fields[] = {MWebField::Homepage, MWebField::EMail, MWebField::UpdateCheckURL};
    for (MWebField field : fields)
        if (info.SetText(field, info.Text(field)) != info.Has(field))
            std::abort();
    MWebInfo again;
    if (!again.Parse(info.Format()))
        return 0;
    for (MWebField field : fields)
        if (again.Has(field) != info.Has(field) || again.Text(field) != info.Text(field))
            std::abort();
    return 0;
}
