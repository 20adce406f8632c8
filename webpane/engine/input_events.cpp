/*
 * Builds the parameter objects of DevTools input events from window input: mouse and wheel
 * positions, key-downs named through DomKeyFromVirtualKey, and typed text. CharComposer holds a
 * pending high surrogate between calls, so Add must see each WM_CHAR unit in order.
 */
#include "input_events.h"

#include "key_names.h"

Json MouseEventParams(const char* type, int x, int y, const char* button, int buttons, int clicks,
                      int modifiers) {
  return {{"type", type},       {"x", x},
          {"y", y},             {"modifiers", modifiers},
          {"button", button},   {"buttons", buttons},
          {"clickCount", clicks}};
}

Json WheelEventParams(int x, int y, int wheel_delta, int modifiers) {
  // Windows counts wheel notches up as positive; pages scroll down for positive deltaY.
  return {{"type", "mouseWheel"}, {"x", x}, {"y", y}, {"deltaX", 0}, {"deltaY", -wheel_delta},
          {"modifiers", modifiers}};
}

Json KeyEventParams(const char* type, int vk, bool shift, bool repeat, int modifiers) {
  const DomKey key = DomKeyFromVirtualKey(vk, shift);
  Json params = {{"type", type}, {"windowsVirtualKeyCode", vk}, {"nativeVirtualKeyCode", vk},
                 {"modifiers", modifiers}, {"autoRepeat", repeat && std::string(type) != "keyUp"}};
  // Fields the lookup left empty are omitted; a shifted digit, for example, carries code "Digit1"
  // but no key.
  if (!key.key.empty()) params["key"] = key.key;
  if (!key.code.empty()) params["code"] = key.code;
  return params;
}

std::u16string CharComposer::Add(char16_t unit) {
  if (unit >= 0xD800 && unit <= 0xDBFF) {
    high_ = unit;
    return std::u16string();
  }
  if (unit >= 0xDC00 && unit <= 0xDFFF) {
    const char16_t high = high_;
    high_ = 0;
    if (!high) return std::u16string();  // a stray low half
    return std::u16string{high, unit};
  }
  // Any other unit drops a pending high half, so an unpaired high surrogate is discarded.
  high_ = 0;
  // Tab (0x09) and Backspace (0x08) yield nothing here, while Enter (0x0D) passes as "\r".
  if ((unit < 0x20 && unit != u'\r') || unit == 0x7F) return std::u16string();
  return std::u16string(1, unit);
}

Json CharEventParams(const std::string& text, int modifiers) {
  return {{"type", "char"}, {"text", text}, {"unmodifiedText", text},
          {"key", text == "\r" ? std::string("Enter") : text}, {"modifiers", modifiers}};
}
