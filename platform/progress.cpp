/*
 * Keeps one process-wide factory that is called for each new window; while it is empty, callers
 * get an object whose methods do nothing.
 */
#include "platform/progress.h"

namespace {

class HeadlessProgress : public MProgress {
public:
    void SetRange(int, int) override {}
    void SetPosition(int) override {}
    void SetText(const std::wstring&) override {}
    void Close() override {}
};

MProgressFactory& Factory()
{
    // Built on first use, so static initializers elsewhere can set it.
    static MProgressFactory factory;
    return factory;
}

} // namespace

void SetProgressFactory(MProgressFactory factory)
{
    Factory() = std::move(factory);
}

std::unique_ptr<MProgress> CreateProgress()
{
    if (Factory())
        return Factory()();
    return std::make_unique<HeadlessProgress>();
}
