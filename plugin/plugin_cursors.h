#pragma once
// The host's cursor table as plug-ins see it: indices -22 to 5 are the
// standard cursors, 6 to 16 the program's own, and from 17 on the cursors
// that plug-ins register. Handles are tokens of this table; a registered
// token the host cannot draw shows the default cursor.

// Null outside -22 to 5.
void* GetStandardCursorHandle(int index);
// The index of a handle already in the table, else a new one from 17 up;
// -1 once the table is full (32767) or for null.
int RegisterPluginCursor(void* handle);
