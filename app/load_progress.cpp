/*
 * Maps a read fraction to the progress window's bar and label.
 */
#include "app/load_progress.h"

#include <algorithm>
#include <string>

#include "platform/progress.h"

bool UpdateLoadProgress(float fraction, MProgress* progress)
{
    // Written so that a NaN closes as well.
    if (!(fraction < 1.0f)) {
        progress->Close();
        return true;
    }
    // A negative fraction counts as 0; 0.429 gives 42.
    const int percent = static_cast<int>(std::max(fraction, 0.0f) * 100.0f);
    progress->SetPosition(percent);
    progress->SetText(std::to_wstring(percent) + L"%");
    return true;
}
