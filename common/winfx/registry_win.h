// A registry key opened for a scope.
#pragma once

#include <windows.h>

#include <optional>
#include <string>

#include "handles_win.h"

namespace winfx {

class RegKey {
 public:
  bool Open(HKEY root, const char* path, REGSAM access = KEY_READ);
  bool Create(HKEY root, const char* path);
  // String values (REG_SZ / REG_EXPAND_SZ) of at most maxBytes including the terminator.
  bool ReadString(const char* name, std::string* value, DWORD maxBytes = 1024) const;
  bool ReadDword(const char* name, DWORD* value) const;
  // The same as values: nothing when missing or of another type.
  std::optional<DWORD> Dword(const char* name) const;
  std::optional<std::string> String(const char* name, DWORD maxBytes = 1024) const;
  // A string value however long it is, so that a caller can tell "too long" from "missing".
  std::optional<std::string> WholeString(const char* name) const;
  bool WriteDword(const char* name, DWORD value) const;
  bool WriteString(const char* name, const char* value) const;
  HKEY Handle() const { return key_.get(); }

 private:
  UniqueRegKey key_;
};

}  // namespace winfx
