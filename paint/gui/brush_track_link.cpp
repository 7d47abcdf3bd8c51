/*
 * Ties a track and a number edit together through their change handlers. A moved track sets the
 * edit, and the edit's handler brings the track into step and then calls changed.
 */
#include "paint/gui/brush_track_link.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "ui/gui/max_number_edit.h"
#include "ui/gui/max_track.h"

void LinkTrackToEdit(TMaxTrack* track, TMaxNumberEdit* edit, bool logScale, std::function<void()> changed)
{
    track->OnChange = [edit, track, logScale](QObject*) {
        const double p = track->GetPosition();
        edit->FSetPosition(logScale ? std::pow(10.0, p) : p);
    };
    edit->OnChange = [edit, track, logScale, changed = std::move(changed)](QObject*) {
        // The track follows without echoing back into the edit.
        TNotifyEvent echo = std::move(track->OnChange);
        track->OnChange = nullptr;
        const double v = edit->GetPosition();
        // The floor of 1e-9 keeps log10 away from zero and negative values; an edit value of 100
        // puts the track at 2.
        track->FSetPosition(float(logScale ? std::log10(std::max(v, 1e-9)) : v));
        track->OnChange = std::move(echo);
        if (changed)
            changed();
    };
}
