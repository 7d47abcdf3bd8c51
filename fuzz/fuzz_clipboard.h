#pragma once
// User services whose clipboard holds the fuzz input under every type and
// whose boxes all answer one way.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/ui_services.h"

class FuzzClipboard : public MUiServices {
public:
    explicit FuzzClipboard(MBoxAnswer answer) : answer(answer) {}
    MBoxAnswer MessageBox(const std::wstring&, const std::wstring&, MBoxIcon, MBoxButtons) override { return answer; }
    bool OpenUrl(const std::string&) override { return false; }
    bool HasClipboardData(const std::string&) override { return true; }
    bool ReadClipboardData(const std::string&, std::vector<uint8_t>& out) override
    {
        out = bytes;
        return true;
    }
    std::vector<uint8_t> bytes;

private:
    MBoxAnswer answer;
};
