#pragma once
// The solo toggle of a header's point, line and face buttons (and of the
// three mesh-plane buttons): the pressed one alone, or all three again when
// it already was alone.

void SoloToggle(bool* pressed, bool* other1, bool* other2);
