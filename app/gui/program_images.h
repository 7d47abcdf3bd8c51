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
// invert, blob, paint. Any other number is the arrow.
constexpr int kProgramCursorCount = 16;
QCursor ProgramCursor(int number);

// The program's icon, 48 x 48.
const QImage& ProgramIcon();

// The object list's margin icons, 16 x 16 on the button face:
// BMP_OBJECT_NONE (empty), BMP_OBJECT_VISIBLE (an eye), BMP_OBJECT_LOCK (a
// padlock).
enum MObjectMarginImage { kObjectNone, kObjectVisible, kObjectLock };
const QImage& ObjectMarginImage(MObjectMarginImage which);
