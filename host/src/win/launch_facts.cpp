/*
 * Collects what the process knows about its own launch from Windows and returns it as narrow
 * strings. Each function stands alone and keeps no state.
 */
#include "win/launch_facts.h"

#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include "win/wide_text.h"

namespace tamiro::win {

std::vector<std::string> launchArguments() {
  int count = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &count);
  std::vector<std::string> arguments;
  // A failed split gives an empty list, without even the executable.
  if (!argv) return arguments;
  for (int i = 0; i < count; ++i) arguments.push_back(narrow(argv[i]));
  LocalFree(argv);
  return arguments;
}

std::string workingDirectory() {
  // With no buffer the call returns the size including the terminator; the second call returns the
  // length without it, hence the resize.
  const DWORD length = GetCurrentDirectoryW(0, nullptr);
  std::wstring path(length, L'\0');
  const DWORD written = GetCurrentDirectoryW(length, path.data());
  path.resize(written);
  return narrow(path);
}

Result<std::string> executablePath() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return fail("cannot find the executable (error " + std::to_string(GetLastError()) + ")");
    // A truncated path fills the buffer and returns its full size, so only a smaller length is
    // complete. The buffer doubles from 260 up to 33280 before giving up.
    if (length < path.size()) {
      path.resize(length);
      return narrow(path);
    }
    if (path.size() > 32768) return fail("the executable's path is too long");
    path.resize(path.size() * 2);
  }
}

}  // namespace tamiro::win
