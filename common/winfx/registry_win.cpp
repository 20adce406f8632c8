#include "registry_win.h"

#include <vector>

namespace winfx {

bool RegKey::Open(HKEY root, const char* path, REGSAM access) {
  HKEY key = nullptr;
  if (RegOpenKeyExA(root, path, 0, access, &key) != ERROR_SUCCESS) return false;
  key_.reset(key);
  return true;
}

bool RegKey::Create(HKEY root, const char* path) {
  HKEY key = nullptr;
  if (RegCreateKeyExA(root, path, 0, nullptr, 0, KEY_READ | KEY_WRITE, nullptr, &key, nullptr) != ERROR_SUCCESS)
    return false;
  key_.reset(key);
  return true;
}

bool RegKey::ReadString(const char* name, std::string* value, DWORD maxBytes) const {
  std::vector<char> buf(maxBytes + 1, 0);
  DWORD type = 0, size = maxBytes;
  if (RegQueryValueExA(key_.get(), name, nullptr, &type, reinterpret_cast<BYTE*>(buf.data()), &size) != ERROR_SUCCESS)
    return false;
  if (type != REG_SZ && type != REG_EXPAND_SZ) return false;
  value->assign(buf.data());  // stops at the first NUL; buf always holds one past the data
  return true;
}

bool RegKey::ReadDword(const char* name, DWORD* value) const {
  DWORD type = 0, size = sizeof *value;
  return RegQueryValueExA(key_.get(), name, nullptr, &type, reinterpret_cast<BYTE*>(value), &size) == ERROR_SUCCESS &&
         type == REG_DWORD && size == sizeof *value;
}

std::optional<DWORD> RegKey::Dword(const char* name) const {
  DWORD value = 0;
  if (!ReadDword(name, &value)) return std::nullopt;
  return value;
}

std::optional<std::string> RegKey::String(const char* name, DWORD maxBytes) const {
  std::string value;
  if (!ReadString(name, &value, maxBytes)) return std::nullopt;
  return value;
}

std::optional<std::string> RegKey::WholeString(const char* name) const {
  DWORD type = 0, size = 0;
  if (RegQueryValueExA(key_.get(), name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS) return std::nullopt;
  if (type != REG_SZ && type != REG_EXPAND_SZ) return std::nullopt;
  return String(name, size);
}

bool RegKey::WriteDword(const char* name, DWORD value) const {
  return RegSetValueExA(key_.get(), name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value) ==
         ERROR_SUCCESS;
}

bool RegKey::WriteString(const char* name, const char* value) const {
  return RegSetValueExA(key_.get(), name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value),
                        static_cast<DWORD>(strlen(value) + 1)) == ERROR_SUCCESS;
}

}  // namespace winfx
