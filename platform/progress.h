#pragma once
// The progress window of a long operation that runs on the UI thread: the
// operation sets the bar's range and position and the label's text, each
// shown at once, since no event loop runs until it ends.
#include <functional>
#include <memory>
#include <string>

class MProgress {
public:
    virtual ~MProgress() = default;
    virtual void SetRange(int minimum, int maximum) = 0;
    virtual void SetPosition(int position) = 0;
    virtual void SetText(const std::wstring& text) = 0;
    // Hides the window before its user lets it go.
    virtual void Close() = 0;
};

using MProgressFactory = std::function<std::unique_ptr<MProgress>()>;
// An empty factory restores the headless default, which shows nothing.
void SetProgressFactory(MProgressFactory factory);
// A progress window, shown without waiting; its user owns it.
std::unique_ptr<MProgress> CreateProgress();
