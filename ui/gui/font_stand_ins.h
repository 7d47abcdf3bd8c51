#pragma once
// The Windows faces that the forms and the settings name (Tahoma, MS UI
// Gothic, ...) are seldom installed here; each is drawn with an installed
// face of close metrics, so that the layouts drawn for it keep their texts.
#include <string>

#include <QStringList>

// The families a font naming this face asks for, in order: the face, its
// stand-in when it is a Windows face, and a Japanese face for the glyphs
// they lack. A face of neither kind is left to fontconfig alone.
QStringList FontFamiliesFor(const std::wstring& name);

// The installed face that draws the name: the face itself, the stand-in
// that fontconfig matches for a Windows face, else the system's UI face.
std::wstring InstalledFontName(const std::wstring& name);
