#pragma once
// The program's UI font: the font that the main window made from the
// settings (gIniInfo.UiFont), given to forms as they are shown, so that
// every dialog follows the main window's current font.
class QWidget;

// Without a made font nothing changes (forms keep their design font).
// Otherwise the form takes the whole font (face, size, style, colour), so
// that every control with its parent's font follows, and the labels, panels,
// text panels and own buttons below it take the face name only, keeping
// their own size, style and colour.
void SetFormFont(QWidget* form);
// The face name for one control of those kinds, then for its children.
void SetControlFontName(QWidget* control);
