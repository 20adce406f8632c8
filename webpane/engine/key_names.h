// Windows virtual-key codes to the DOM "key" and "code" names DevTools key events carry.
#pragma once

#include <string>

struct DomKey {
  std::string key;   // "Enter", "a", "A", "ArrowLeft"; empty when unknown
  std::string code;  // "Enter", "KeyA", "ArrowLeft"
};

DomKey DomKeyFromVirtualKey(int vk, bool shift);

// DevTools modifier bits: Alt 1, Ctrl 2, Meta 4, Shift 8.
int DevToolsModifiers(bool alt, bool ctrl, bool meta, bool shift);
