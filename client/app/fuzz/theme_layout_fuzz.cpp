// A theme's layout file as found on disk: read by the skin INI class, its values parsed into
// the layout, which is then placed at each frame size.
#include <cstddef>
#include <cstdint>
#include <string>

#include "frame_geometry.h"
#include "qv_ini_file.h"
#include "theme_layout.h"
#include "theme_layout_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  int numbers[4];
  ParseLayoutNumbers(text, numbers, 4);

  CQVIniFile file;
  file.LoadMemory(data, size, CQVIniFile::kPlain);
  IniLayoutSource source(file);
  ThemeLayout layout;
  std::string failure;
  if (LoadThemeLayout(source, &layout, &failure)) {
    for (FrameSize frame : {FrameSize{1024, 768}, FrameSize{1536, 1138}, FrameSize{2048, 1508}}) {
      const FrameLayout f = ComputeFrameLayout(layout, frame);
      (void)CaptionTextRect(layout, f.pane.right);
      (void)HitTestFrame(numbers[0], numbers[1], layout);
    }
  }
  (void)ReadThemeFonts(file, "Song");
  return 0;
}
