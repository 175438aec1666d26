#include "win/default_handler.h"

#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include "bridge/open_url_policy.h"
#include "win/wide_text.h"

namespace tamiro::win {

Result<void> openWithDefaultHandler(const std::string& uri) {
  // Checked here as well: ShellExecute would also start programs and open files.
  if (!bridge::isOpenablePath(uri)) return fail("refused to open " + uri);
  const std::wstring wide = widen(uri);
  const auto result =
      reinterpret_cast<INT_PTR>(ShellExecuteW(nullptr, L"open", wide.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
  if (result <= 32) return fail("no program opens " + uri + " (error " + std::to_string(result) + ")");
  return {};
}

}  // namespace tamiro::win
