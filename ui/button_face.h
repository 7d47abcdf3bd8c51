#pragma once
// The colours of the speed buttons' gradient face.
#include "ui/vcl_colors.h"

// A system colour resolved and each channel lightened by a quarter (at most
// 255); a plain colour as it is.
TColor GradationBaseColor(TColor color);

// Each channel c of base as c * numerator / denominator, in integers.
TColor ScaleColor(TColor base, int numerator, int denominator);
