#pragma once
// Which reader a file is opened or inserted with: the kinds are the Open
// dialog's filter indices.
#include <string>

constexpr int kFileKindBySuffix = 1;  // "all supported formats": the extension decides
constexpr int kFileKindNative = 2;
constexpr int kFileKindSuf = 3;
constexpr int kFileKindDxf = 4;
constexpr int kFileKindLwo = 5;
constexpr int kFileKindRok = 6;
constexpr int kFileKindCob = 7;
constexpr int kFileKindObj = 8;
// Recognised, never read (3D Studio, PlayStation RSD).
constexpr int kFileKindUnread = -1;

// kind 1 becomes the kind of the path's extension (compared ignoring case),
// staying 1, which no reader serves, for an unknown one; any other kind is
// returned unchanged: a chosen filter wins over the extension.
int ResolveFileKind(const std::wstring& path, int kind);
