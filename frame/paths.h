// Qt's paths as std::filesystem paths.
#pragma once

#include <QString>
#include <filesystem>

// Through UTF-16, so no character is lost: on Windows the path keeps its
// wide characters (a folder named in Cyrillic is found whatever the ANSI
// code page), elsewhere it becomes UTF-8.
inline std::filesystem::path toPath(const QString& path) { return std::filesystem::path(path.toStdU16String()); }
