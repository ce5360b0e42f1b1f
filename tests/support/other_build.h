// The build folder of the other bitness, for the tests that run both builds, and whether a file
// of it is there. The test's target defines KORVANE_OTHER_BUILD_DIR (a Unix path).
#pragma once

#include <windows.h>

#include <string>

// The folder as Wine's drive Z: reaches it.
inline std::string OtherBuildDirectory() {
  std::string path = "Z:" KORVANE_OTHER_BUILD_DIR;
  for (char& c : path) {
    if (c == '/') c = '\\';
  }
  return path;
}

inline bool FileExists(const std::string& path) {
  return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}
