#pragma once
// The recent-file list of the settings: five fixed entries, the most recent
// first, ended by the first empty one.
#include <string>
#include <vector>

#include "settings/settings_record.h"

using MRecentFileList = wchar_t[MIniInfo::kLatestFileCount][MIniInfo::kPathCapacity];

// Puts path at the top: an entry equal to it ignoring case moves up (taking
// the new letter case), else the oldest entry drops out. A path longer than
// an entry holds is left out of the list (false), since cutting it would name
// another file.
bool AddRecentFile(MRecentFileList& list, const std::wstring& path);

// The entries shown, in order.
std::vector<std::wstring> RecentFileEntries(const MRecentFileList& list);
