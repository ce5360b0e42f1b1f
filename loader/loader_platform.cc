/*
 * Hands the loader's system calls to Windows through a replaceable object. A caller asks
 * CurrentLoaderPlatform() for the platform in use and makes a virtual call on it; by default that
 * reaches the one static object here, which forwards to the Windows function of the same name. The
 * slot is the state both public functions share, so a replacement takes effect for callers that
 * fetch the platform afterwards, while a reference fetched earlier still leads to the old one.
 */
#include "loader/loader_platform.h"

#include "common/platform_slot.h"

namespace {

// Holds no state, so one instance serves all callers. The leading :: in the methods is essential:
// without it the name would find the method itself, which would then call itself without end.
class WindowsLoaderPlatform final : public LoaderPlatform {
 public:
  LSTATUS RegOpenKeyExW(HKEY key, const wchar_t* subKey, DWORD options, REGSAM access,
                        HKEY* result) override {
    return ::RegOpenKeyExW(key, subKey, options, access, result);
  }
  // Windows requires the reserved parameter to be null, so the interface leaves it out and null is
  // filled in here. The size counts bytes in both directions, not characters: a stored L"abc" with
  // its terminator takes 8.
  LSTATUS RegQueryValueExW(HKEY key, const wchar_t* valueName, DWORD* type, BYTE* data,
                           DWORD* dataSize) override {
    return ::RegQueryValueExW(key, valueName, nullptr, type, data, dataSize);
  }
  // The narrow form makes Windows convert string data to the ANSI code page, so sizes differ from
  // those of the wide read.
  LSTATUS RegQueryValueExA(HKEY key, const char* valueName, DWORD* type, BYTE* data,
                           DWORD* dataSize) override {
    return ::RegQueryValueExA(key, valueName, nullptr, type, data, dataSize);
  }
  LSTATUS RegCloseKey(HKEY key) override { return ::RegCloseKey(key); }

  // On success the result excludes the terminator, but for a short buffer it is the size needed
  // including it: a 19-character path returns 19 with room for 20, and 20 with room for 19. Zero
  // means failure.
  UINT GetSystemDirectoryW(wchar_t* buffer, UINT size) override {
    return ::GetSystemDirectoryW(buffer, size);
  }
  // Unlike the call above, the result includes the terminator on success too; a result larger than
  // the given size means that the text did not fit.
  DWORD ExpandEnvironmentStringsW(const wchar_t* source, wchar_t* destination, DWORD size) override {
    return ::ExpandEnvironmentStringsW(source, destination, size);
  }

  HMODULE LoadLibraryW(const wchar_t* fileName) override { return ::LoadLibraryW(fileName); }
  HMODULE LoadLibraryExW(const wchar_t* fileName, HANDLE reserved, DWORD flags) override {
    return ::LoadLibraryExW(fileName, reserved, flags);
  }
  // With flags 0 a success adds a reference that the caller must give back through FreeLibrary;
  // AcquireLoadedModule relies on this when it hands its owner's slot to the call.
  BOOL GetModuleHandleExW(DWORD flags, const wchar_t* moduleName, HMODULE* module) override {
    return ::GetModuleHandleExW(flags, moduleName, module);
  }
  // A path that does not fit is cut off and the result equals the given size, so callers detect
  // truncation by that equality. A null module names the program's own file.
  DWORD GetModuleFileNameW(HMODULE module, wchar_t* fileName, DWORD size) override {
    return ::GetModuleFileNameW(module, fileName, size);
  }
  FARPROC GetProcAddress(HMODULE module, const char* name) override { return ::GetProcAddress(module, name); }
  BOOL FreeLibrary(HMODULE module) override { return ::FreeLibrary(module); }
};

// Constant initialization makes both objects ready before any dynamic initializer runs, so the
// loader can be used from another file's static constructors.
constinit WindowsLoaderPlatform windowsPlatform;
constinit PlatformSlot<LoaderPlatform> platform(&windowsPlatform);

}  // namespace

LoaderPlatform& CurrentLoaderPlatform() { return platform.Current(); }

// A test keeps the returned pointer and passes it back when done, which restores whatever was in
// use before it.
LoaderPlatform* InstallLoaderPlatform(LoaderPlatform* replacement) { return platform.Install(replacement); }
