#pragma once
// The scale match of a fixed view made beside another fixed view: both show
// the same pixels per unit (a scene's 2D scale is zoom x half its smaller
// side / 1000).

// The zoom for a pane of w x h beside a pane of otherW x otherH showing
// otherZoom. False (no match) when either panel has no area: an unshown pane
// may be 0 wide, and dividing by it would put an infinite zoom in the scene.
bool MatchedFixedViewZoom(float otherZoom, int otherW, int otherH, int w, int h, float* zoom);
