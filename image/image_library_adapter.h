#pragma once
// Serves the document model's bitmap interface (model/image_library.h) with
// DibStream, so the model holds pictures without depending on this library.

// Makes DibStream the model's image library; the program calls it once at
// start-up, before any document loads a picture.
void InstallImageLibrary();
