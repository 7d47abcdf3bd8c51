#pragma once
// ReadMTLFile: a Wavefront material library into a document: one material
// per "newmtl", its colour from "Kd" and its texture from "map_Kd".
class MDocument;

// False when the file does not open. utf8Names: the names are UTF-8 (the
// OBJ file that names the library is); a byte-order mark says so too.
bool ReadMTLFile(MDocument* document, const wchar_t* path, bool utf8Names = false);
