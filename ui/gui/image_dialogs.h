#pragma once
// The one open dialog and the one save dialog for pictures, shared by every
// command that reads or writes an image. The open dialog's filters follow
// the image plug-ins: UpdateImageOpenFilters rebuilds them after the
// plug-ins change.
class TMaxOpenDialog;
class TMaxSaveDialog;

// Made on first use, for the rest of the run.
TMaxOpenDialog* ImageOpenDialog();
TMaxSaveDialog* ImageSaveDialog();
void UpdateImageOpenFilters();
