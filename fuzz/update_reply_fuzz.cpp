// link: zr_app
// Reads the input as an update reply body, decoded as the check decodes it
// and as raw bytes. An entry is taken only from a LiteEdition, and a taken
// entry has its number, its name and a download page.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "app/update_reply.h"
#include "foundation/text_encoding.h"

namespace {

void Check(const MUpdateReply& reply)
{
    if (reply.taken && (!reply.hasLiteEdition || reply.taken->goUrl.empty()))
        std::abort();
    for (const auto& change : reply.changes)
        if (change && !reply.hasLiteEdition)
            std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view body(reinterpret_cast<const char*>(data), size);
    const std::wstring text = DecodeReplyBody(body, size > 0 && data[0] & 1 ? "text/xml; charset=Shift_JIS" : "");
    Check(ReadUpdateReply(WideToAnsi(text.c_str()), L"3.0.4.126"));
    Check(ReadUpdateReply(body, L"3.0.4.126"));
    return 0;
}
