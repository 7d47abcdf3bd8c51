#pragma once
// The settings record's ini file "Zorva.ini" at gIniPath: LoadIniSettings
// fills gIniInfo from it while the main window is being made, SaveIniSettings
// stores gIniInfo again. Sections and keys that the record does not own (the
// dialogs' own sections, other programs' lines) are left as they are.
class MIniFile;
class MIniInfo;

// Puts the built-in defaults in place and reads every key over them. Then
// every key is written back, so that the file holds each key of the record,
// with the default where it was missing or unreadable; a write-back that
// cannot be saved (a read-only file) is left out and changes nothing read.
void LoadIniSettings();
// Writes every key with the record's value. False, with a line in the debug
// log, when the file could not be saved; the old file is then as it was.
bool SaveIniSettings();

// The halves of the two on an ini file in memory. ReadIniSettings reads
// every key into info over the values it holds, then writes the write-back
// into ini's copy; WriteIniSettings writes what SaveIniSettings saves. Data
// folders are judged against gProgramFolder.
void ReadIniSettings(MIniFile& ini, MIniInfo& info);
void WriteIniSettings(MIniFile& ini, const MIniInfo& info);
