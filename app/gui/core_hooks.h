#pragma once
// The core's hooks into the GUI, installed once at start-up before the
// settings are read: the primary screen's height, the language question,
// the pictures of documents and the text of view labels.
void InstallCoreHooks();
