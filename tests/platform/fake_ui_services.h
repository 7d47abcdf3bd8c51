#pragma once
// Records the boxes, URLs and busy cursors the code under test asks for and answers with
// preset replies; installs itself for its lifetime.
#include <deque>
#include <string>
#include <vector>

#include "platform/ui_services.h"

struct FakeMessageBox {
    std::wstring text;
    std::wstring caption;
    MBoxIcon icon;
    MBoxButtons buttons;
};

class FakeUiServices : public MUiServices {
public:
    FakeUiServices() : previous(SetUiServices(this)) {}
    ~FakeUiServices() override { SetUiServices(previous); }
    FakeUiServices(const FakeUiServices&) = delete;
    FakeUiServices& operator=(const FakeUiServices&) = delete;

    MBoxAnswer MessageBox(const std::wstring& text, const std::wstring& caption, MBoxIcon icon,
                          MBoxButtons buttons) override
    {
        boxes.push_back({text, caption, icon, buttons});
        if (!answers.empty()) {
            const MBoxAnswer next = answers.front();
            answers.pop_front();
            return next;
        }
        return answer;
    }
    bool OpenUrl(const std::string& url) override
    {
        urls.push_back(url);
        return opens;
    }
    void SetBusyCursor(bool busy) override { busyChanges.push_back(busy); }

    std::vector<FakeMessageBox> boxes;
    std::vector<std::string> urls;
    // Answers taken in turn, then answer for every later box.
    std::deque<MBoxAnswer> answers;
    MBoxAnswer answer = MBoxAnswer::Ok;
    bool opens = true;
    // Each hourglass request in order.
    std::vector<bool> busyChanges;

private:
    MUiServices* previous;
};
