// The owner-drawn control library: started once per process with its skin file, it keeps
// one set of skin values per control kind and the skin's resource module, and reloads all of
// it in place when its theme window receives "ChangeThemeMsg".
#pragma once

#include <windows.h>

#include <string>

#include "od_skin_set.h"

namespace od {

constexpr char kThemeWndClass[] = "ODThemeWnd";
constexpr char kChangeThemeMessage[] = "ChangeThemeMsg";
constexpr char kConfigMissingText[] = "无法找到配置文件，初始化自绘控件类库失败！";
constexpr char kResourceMissingText[] = "无法找到资源文件，初始化自绘控件类库失败！";

class ODCtrl {
 public:
  // Runs once per process: later calls return 1 at once. Mode 1 asks for the plain skin
  // file. 1 on success; 0 when the resource module cannot be loaded (a missing skin file
  // is shown to the player and the start goes on with the built-in values).
  static int Start(const char* configPath, int mode);
  static bool Started();

  // What "ChangeThemeMsg" does: the skin file, the resource module and every value again.
  // False when the resource module cannot be loaded.
  static bool Reload();
  // Frees the resource module and the pictures, forgets the skin file, destroys the theme
  // window; a later Start starts again.
  static void Shutdown();

  static HWND ThemeWindow();
  static HMODULE ResourceModule();
  static const std::string& ResourcePath();
  static const SkinSet& Skin();
  // Counts reloads, so that controls can rebuild what they made from the values.
  static unsigned Generation();

  // Value readers over the skin file, for values outside the per-kind sets.
  static int32_t Number(const char* section, const char* key, int32_t fallback);
  static std::string String(const char* section, const char* key, const std::string& fallback);
  static Position Pos(const char* section, const char* key, Position fallback);
  // A picture of the resource module ("QVImage" first, then a plain bitmap), kept until the
  // next reload; null for 0 or a missing one. Magenta is its transparent colour.
  static HBITMAP Image(int id);
  // A cursor of the resource module, or null.
  static HCURSOR Cursor(int id);
};

}  // namespace od
