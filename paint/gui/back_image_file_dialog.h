#pragma once
// The program's image open dialog as the background-image tool and dialog
// ask for a picture: the chosen file, or nothing when cancelled.
#include <optional>
#include <string>

std::optional<std::wstring> AskBackImageFile();
