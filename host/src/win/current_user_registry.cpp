// The Windows registry behind RegistryWriter: values under HKEY_CURRENT_USER.
#ifdef _WIN32
#include <windows.h>

#include <string>

#include "platform/scheme_registration.h"

namespace tamiro::platform {
namespace {

std::wstring widen(const std::string& text) {
  if (text.empty()) return {};
  const int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), length);
  return wide;
}

}  // namespace

class CurrentUserRegistry final : public RegistryWriter {
 public:
  Result<void> setString(const std::string& key, const std::string& valueName, const std::string& data) override {
    HKEY handle = nullptr;
    const std::wstring wideKey = widen(key);
    if (RegCreateKeyExW(HKEY_CURRENT_USER, wideKey.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &handle, nullptr) !=
        ERROR_SUCCESS) {
      return fail("cannot open HKEY_CURRENT_USER\\" + key);
    }
    const std::wstring wideName = widen(valueName);
    const std::wstring wideData = widen(data);
    const LSTATUS status = RegSetValueExW(handle, valueName.empty() ? nullptr : wideName.c_str(), 0, REG_SZ,
                                          reinterpret_cast<const BYTE*>(wideData.c_str()),
                                          static_cast<DWORD>((wideData.size() + 1) * sizeof(wchar_t)));
    RegCloseKey(handle);
    if (status != ERROR_SUCCESS) return fail("cannot write HKEY_CURRENT_USER\\" + key);
    return {};
  }
};

}  // namespace tamiro::platform
#endif
