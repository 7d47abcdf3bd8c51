#pragma once
// SelectFolder: the folder settings' browse buttons. Shows the folder browser
// at folder (without its trailing separator); 1 when the user chose one,
// which is then in folder without its trailing separator ("/" keeps its
// own), 0 when the user cancelled, folder left as it was.
#include <string>

class TMaxFolderDialog;

int SelectFolder(TMaxFolderDialog* dialog, std::wstring& folder);
