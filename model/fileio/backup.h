#pragma once
// Numbered backups: after a save, a copy of the file just written goes into
// the backup folder as <base>.<n>.zro, with the companion <base>.<n>.zrx when
// the document has one. n is one above the highest number either kind of
// copy of that base carries in the folder (0 for the first), so numbers are
// never reused and nothing is overwritten.
#include <string>

// True when the document copy was made; the folder is created (one level)
// when missing. Every failure, and a companion copy that failed beside a
// document copy that was made, is written to the debug log and shown.
bool BackupDocumentFile(const std::wstring& path, const std::wstring& backupDir);
