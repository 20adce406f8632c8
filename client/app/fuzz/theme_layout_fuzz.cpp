// The theme layout's values as they come out of the file: each line of the input answers
// the next key the loader asks for (a line "\x01" stands for a missing key).
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "frame_geometry.h"
#include "theme_layout.h"

namespace {

class LineSource : public LayoutSource {
 public:
  explicit LineSource(std::vector<std::string> lines) : lines_(std::move(lines)) {}
  bool Read(const std::string&, const std::string&, std::string* value) override {
    if (next_ >= lines_.size() || lines_[next_] == "\x01") {
      ++next_;
      return false;
    }
    *value = lines_[next_++];
    return true;
  }

 private:
  std::vector<std::string> lines_;
  size_t next_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  int numbers[4];
  ParseLayoutNumbers(text, numbers, 4);

  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || text[i] == '\n') {
      lines.push_back(text.substr(start, i - start));
      start = i + 1;
    }
  }
  LineSource source(lines);
  ThemeLayout layout;
  std::string failure;
  if (LoadThemeLayout(source, &layout, &failure)) {
    for (FrameSize size : {FrameSize{1024, 768}, FrameSize{1536, 1138}, FrameSize{2048, 1508}}) {
      const FrameLayout f = ComputeFrameLayout(layout, size);
      (void)CaptionTextRect(layout, f.pane.right);
      (void)HitTestFrame(numbers[0], numbers[1], layout);
    }
  }
  return 0;
}
