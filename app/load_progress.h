#pragma once
// The progress callback given to the importers: the fraction read so far.
class MProgress;

// Below 1.0 the bar and the label show the truncated percentage ("42%");
// 1.0 or more, or not a number, closes the window. Always true: go on.
bool UpdateLoadProgress(float fraction, MProgress* progress);
