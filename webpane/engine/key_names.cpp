/*
 * Maps a Windows virtual-key code to DOM key and code names. The fixed table of named keys is
 * searched first, then the letter, digit and function-key ranges; anything else gives two empty
 * strings. Modifier flags are packed into DevTools bits separately.
 */
#include "key_names.h"

namespace {

struct NamedKey {
  int vk;
  const char* key;
  const char* code;
};

// Shift, Control and Alt map to their left-hand codes whichever side was pressed; 0xE5 has a key
// name but an empty code.
const NamedKey kNamedKeys[] = {
    {0x08, "Backspace", "Backspace"}, {0x09, "Tab", "Tab"},
    {0x0D, "Enter", "Enter"},         {0x10, "Shift", "ShiftLeft"},
    {0x11, "Control", "ControlLeft"}, {0x12, "Alt", "AltLeft"},
    {0x13, "Pause", "Pause"},         {0x14, "CapsLock", "CapsLock"},
    {0x1B, "Escape", "Escape"},       {0x20, " ", "Space"},
    {0x21, "PageUp", "PageUp"},       {0x22, "PageDown", "PageDown"},
    {0x23, "End", "End"},             {0x24, "Home", "Home"},
    {0x25, "ArrowLeft", "ArrowLeft"}, {0x26, "ArrowUp", "ArrowUp"},
    {0x27, "ArrowRight", "ArrowRight"}, {0x28, "ArrowDown", "ArrowDown"},
    {0x2D, "Insert", "Insert"},       {0x2E, "Delete", "Delete"},
    {0x5B, "Meta", "MetaLeft"},       {0x5D, "ContextMenu", "ContextMenu"},
    {0x90, "NumLock", "NumLock"},     {0xE5, "Process", ""},
};

}  // namespace

DomKey DomKeyFromVirtualKey(int vk, bool shift) {
  for (const auto& k : kNamedKeys)
    if (k.vk == vk) return {k.key, k.code};
  if (vk >= 'A' && vk <= 'Z') {
    // Letter virtual keys are the uppercase ASCII letters. 0x41 gives "a" without shift and "A"
    // with it, and code is "KeyA" either way; Caps Lock is not considered.
    const char c = static_cast<char>(shift ? vk : vk - 'A' + 'a');
    return {std::string(1, c), std::string("Key") + static_cast<char>(vk)};
  }
  if (vk >= '0' && vk <= '9') {
    std::string code = "Digit";
    code.push_back(static_cast<char>(vk));
    // A shifted digit gets no key, because its symbol is not derived here; code stays, for
    // example, "Digit1".
    return {shift ? std::string() : std::string(1, static_cast<char>(vk)), code};
  }
  if (vk >= 0x70 && vk <= 0x7B) {  // F1..F12
    // 0x70 gives "F1" and 0x7B gives "F12".
    const std::string name = "F" + std::to_string(vk - 0x70 + 1);
    return {name, name};
  }
  return {};
}

int DevToolsModifiers(bool alt, bool ctrl, bool meta, bool shift) {
  // Alt with Shift, for example, gives 1 | 8 = 9.
  return (alt ? 1 : 0) | (ctrl ? 2 : 0) | (meta ? 4 : 0) | (shift ? 8 : 0);
}
