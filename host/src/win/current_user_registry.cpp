/*
 * Writes and reads REG_SZ values below HKEY_CURRENT_USER, converting between the program's narrow
 * strings and the wide ones the registry calls take. An empty value name stands for the key's
 * default value in both directions.
 */
#include "win/current_user_registry.h"

#include <windows.h>

#include <vector>

#include "win/wide_text.h"

namespace tamiro::win {

Result<void> CurrentUserRegistry::setString(const std::string& key, const std::string& valueName,
                                            const std::string& data) {
  HKEY handle = nullptr;
  const std::wstring wideKey = widen(key);
  // Creates the key when it is missing and opens it otherwise, so a first write needs no separate
  // step.
  if (RegCreateKeyExW(HKEY_CURRENT_USER, wideKey.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &handle, nullptr) !=
      ERROR_SUCCESS) {
    return fail("cannot open HKEY_CURRENT_USER\\" + key);
  }
  const std::wstring wideName = widen(valueName);
  const std::wstring wideData = widen(data);
  // The size is in bytes and must include the terminator: "ab" is written as 6 bytes.
  const LSTATUS status = RegSetValueExW(handle, valueName.empty() ? nullptr : wideName.c_str(), 0, REG_SZ,
                                        reinterpret_cast<const BYTE*>(wideData.c_str()),
                                        static_cast<DWORD>((wideData.size() + 1) * sizeof(wchar_t)));
  RegCloseKey(handle);
  if (status != ERROR_SUCCESS) return fail("cannot write HKEY_CURRENT_USER\\" + key);
  return {};
}

std::optional<std::string> readCurrentUserString(const std::string& key, const std::string& valueName) {
  const std::wstring wideKey = widen(key);
  const std::wstring wideName = widen(valueName);
  const wchar_t* name = valueName.empty() ? nullptr : wideName.c_str();
  DWORD bytes = 0;
  // This first call only asks for the size; a value of another type fails here and counts as
  // missing.
  if (RegGetValueW(HKEY_CURRENT_USER, wideKey.c_str(), name, RRF_RT_REG_SZ, nullptr, nullptr, &bytes) !=
      ERROR_SUCCESS) {
    return std::nullopt;
  }
  // One element more than reported keeps the buffer terminated.
  std::vector<wchar_t> data(bytes / sizeof(wchar_t) + 1, L'\0');
  if (RegGetValueW(HKEY_CURRENT_USER, wideKey.c_str(), name, RRF_RT_REG_SZ, nullptr, data.data(), &bytes) !=
      ERROR_SUCCESS) {
    return std::nullopt;
  }
  return narrow(data.data());
}

}  // namespace tamiro::win
