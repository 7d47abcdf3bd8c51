#pragma once
// The pictures the program draws for itself: the view icons of the pane
// headers, the tool cursors and the program icon.
class QCursor;
class QImage;

constexpr int kHeaderViewIconSize = 14;
enum MHeaderViewImage { kHeaderViewRotate, kHeaderViewMove, kHeaderViewZoom };
// BMP_VIEW_ROTATE, BMP_VIEW_MOVE, BMP_VIEW_ZOOM, transparent around the mark.
const QImage& HeaderViewImage(MHeaderViewImage which);

// The screen cursors 1 to 16 that the tools name: rect, rope, move, scale,
// rotate, mapping, uv, face4, face3, delface, material, magnet, wire,
// invert, blob, paint; -2 to -22 the standard shapes that plug-in tools
// name. Any other number is the arrow.
constexpr int kProgramCursorCount = 16;
QCursor ProgramCursor(int number);

// The option-panel glyphs the tools name, 20 x 20: BMP_WIRE_CREATE3,
// BMP_WIRE_TO3, BMP_WIRE_INSERT, BMP_WIRE_SWAP3, BMP_WIRE_TO4. A null
// image for any other name.
QImage ToolGlyphImage(const char* name);

// The program's icon, 48 x 48.
const QImage& ProgramIcon();

// The object list's margin icons, 16 x 16 on the button face:
// BMP_OBJECT_NONE (empty), BMP_OBJECT_VISIBLE (an eye), BMP_OBJECT_LOCK (a
// padlock).
enum MObjectMarginImage { kObjectNone, kObjectVisible, kObjectLock };
const QImage& ObjectMarginImage(MObjectMarginImage which);
