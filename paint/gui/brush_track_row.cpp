/*
 * Builds the label, track and number edit of one parameter and ties the last two together.
 * MakeTrackRow sets ranges and start values first and links last, so changed does not run while
 * the row is being built. From then on a moved track sets the edit, whose handler brings the track
 * into step and calls changed.
 */
#include "paint/gui/brush_track_row.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "ui/gui/max_number_edit.h"
#include "ui/gui/max_track.h"
#include "ui/gui/vcl_label.h"

TrackRow MakeTrackRow(QWidget* parent, QObject* owner, int top, const TrackRowSpec& spec,
                      const TrackRowPlaces& places, std::function<void()> changed)
{
    TrackRow row;
    row.label = new TLabel(parent, owner);
    row.label->setObjectName(QString("Label") + spec.name);
    row.label->SetCaption(spec.caption);
    row.label->move(places.labelX, top + 3);
    row.track = new TMaxTrack(parent, owner);
    row.track->setObjectName(QString("Track") + spec.name);
    row.track->setGeometry(places.trackX, top + 2, places.trackWidth, places.trackHeight);
    row.track->SetMax(spec.trackMax);
    row.track->SetMin(spec.trackMin);
    // On a log track the position is the exponent: value 10 stands at 1, and a range of 0.1 to
    // 1000 needs track ends of -1 and 3.
    row.track->SetPosition(float(spec.logScale ? std::log10(spec.value) : spec.value));
    row.edit = new TMaxNumberEdit(parent, owner);
    row.edit->setObjectName(QString("Edit") + spec.name);
    row.edit->setGeometry(places.editX, top, places.editWidth, places.editHeight);
    row.edit->SetMax(spec.maximum);
    row.edit->SetMin(spec.minimum);
    row.edit->Increment = spec.step;
    row.edit->SetPrintFormat(spec.format);
    row.edit->SetPosition(spec.value);
    LinkTrackToEdit(row.track, row.edit, spec.logScale, std::move(changed));
    return row;
}

void LinkTrackToEdit(TMaxTrack* track, TMaxNumberEdit* edit, bool logScale, std::function<void()> changed)
{
    track->OnChange = [edit, track, logScale](QObject*) {
        const double p = track->GetPosition();
        edit->FSetPosition(logScale ? std::pow(10.0, p) : p);
    };
    edit->OnChange = [edit, track, logScale, changed = std::move(changed)](QObject*) {
        // The track follows without echoing back into the edit.
        TNotifyEvent echo = std::move(track->OnChange);
        // With its handler in place the track would write its rounded float position back over the
        // exact number in the edit.
        track->OnChange = nullptr;
        const double v = edit->GetPosition();
        // The floor of 1e-9 keeps log10 away from zero and negative values.
        track->FSetPosition(float(logScale ? std::log10(std::max(v, 1e-9)) : v));
        track->OnChange = std::move(echo);
        if (changed)
            changed();
    };
}
