#pragma once
// The VCL's Screen->Cursor: one cursor for every window of the program,
// shown over all of them while it is not crDefault (busy cursor, drags).
using TCursor = int;

enum : TCursor {
    crDefault = 0,
    crArrow = -2,
    crCross = -3,
    crIBeam = -4,
    crSizeNESW = -6,
    crSizeNS = -7,
    crSizeNWSE = -8,
    crSizeWE = -9,
    crUpArrow = -10,
    crHourGlass = -11,
    crNo = -18,
    crHandPoint = -21,
    crSizeAll = -22,
};

TCursor GetScreenCursor();
void SetScreenCursor(TCursor cursor);
