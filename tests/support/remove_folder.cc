/*
 * Empties a folder depth first, since Windows removes only empty directories.
 */
#include "tests/support/remove_folder.h"

#include <windows.h>

#include "common/unique_resource.h"

namespace {

struct FindTraits {
  using Value = HANDLE;
  // FindFirstFileA reports failure with INVALID_HANDLE_VALUE, not null, so that is the empty value
  // here.
  static Value Empty() { return INVALID_HANDLE_VALUE; }
  static void Close(Value search) { FindClose(search); }
};
using UniqueFind = UniqueResource<FindTraits>;

}  // namespace

void RemoveFolder(const std::string& folder) {
  WIN32_FIND_DATAA found;
  {
    const UniqueFind search(FindFirstFileA((folder + "\\*").c_str(), &found));
    if (search) {
      do {
        const std::string name = found.cFileName;
        // Following "." or ".." would recurse into this folder again or climb out into its parent.
        if (name == "." || name == "..") continue;
        const std::string path = folder + "\\" + name;
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
          RemoveFolder(path);
        } else {
          DeleteFileA(path.c_str());
        }
      } while (FindNextFileA(search.get(), &found));
    }
  }
  // The search handle is closed by now; left open, it could keep the directory from going away.
  RemoveDirectoryA(folder.c_str());
}
