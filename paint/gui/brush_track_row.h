#pragma once
// A row of a label, a track and the number edit beside it, as the brush
// panel and the effects dialog make them: the edit holds the value, the
// track shows it (on a log track its exponent) and, moved, sets it.
#include <functional>

class QObject;
class QWidget;
class TLabel;
class TMaxNumberEdit;
class TMaxTrack;

// The controls are named "Label", "Track" and "Edit" followed by name.
struct TrackRowSpec {
    const char* name;
    const wchar_t* caption;
    double minimum, maximum, step, value;
    const wchar_t* format;
    bool logScale;
    float trackMin, trackMax;
};

// Where the row's controls stand, from the row's top.
struct TrackRowPlaces {
    int labelX;
    int trackX, trackWidth, trackHeight;
    int editX, editWidth, editHeight;
};

struct TrackRow {
    TLabel* label;
    TMaxTrack* track;
    TMaxNumberEdit* edit;
};

// changed runs after every change of the edit's value, from either side.
TrackRow MakeTrackRow(QWidget* parent, QObject* owner, int top, const TrackRowSpec& spec,
                      const TrackRowPlaces& places, std::function<void()> changed);
void LinkTrackToEdit(TMaxTrack* track, TMaxNumberEdit* edit, bool logScale, std::function<void()> changed);
