#pragma once
// A track and the number edit beside it, as the brush panel and the effects
// dialog pair them: the edit holds the value, the track shows it (on a log
// track its exponent) and, moved, sets it.
#include <functional>

class TMaxNumberEdit;
class TMaxTrack;

// changed runs after every change of the edit's value, from either side.
void LinkTrackToEdit(TMaxTrack* track, TMaxNumberEdit* edit, bool logScale, std::function<void()> changed);
