#pragma once
// The height of the primary screen, which scales the default pick distances.
// The core cannot ask the display; the GUI registers a source once its
// application object exists. Without one (headless runs and tests) a screen
// 768 pixels high is assumed.
#include <functional>

constexpr int kFallbackScreenHeight = 768;

using ScreenHeightSource = std::function<int()>;
// An empty source unregisters the current one.
void SetPrimaryScreenHeightSource(ScreenHeightSource source);
// The registered source's height in pixels, or kFallbackScreenHeight when
// there is no source or it reports no screen (0 or less).
int GetPrimaryScreenHeight();
// The pick-distance unit for a screen height: height × 1/480 formed in
// extended precision and kept as a float, as the defaults and the ini reader
// use it.
float PickDistanceUnit(int screenHeight);
