#pragma once
// Loading a view's background picture so that a file which cannot be read
// never costs the view the pictures it has: the new picture is read first
// and the old ones go only once it is there.
#include <string>

class MBackImage;
class MScene;

// The first picture of the scene's list, empty slots skipped; null when the
// scene shows none.
MBackImage* FirstBackImage(const MScene* scene);

// Makes the file the scene's only picture. On failure the scene keeps its
// pictures, the debug log names the file with caller (the class and
// method), and false is returned.
bool ReplaceBackImages(MScene* scene, const std::wstring& path, const wchar_t* caller);
