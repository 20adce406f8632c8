#include "chat_wrap.h"

namespace chat {

std::vector<WrapRow> WrapLine(const std::vector<size_t>& runLengths, int width,
                              const std::function<int(size_t, size_t, size_t)>& measure,
                              const std::function<bool(size_t, size_t)>& breakAfter) {
  std::vector<WrapRow> rows(1);
  int x = 0;
  for (size_t run = 0; run < runLengths.size(); ++run) {
    const size_t len = runLengths[run];
    size_t pos = 0;
    while (pos < len) {
      // The most characters from pos that fit in what is left of the row (widths only grow).
      size_t lo = 0, hi = len - pos;
      while (lo < hi) {
        const size_t mid = lo + (hi - lo + 1) / 2;
        if (x + measure(run, pos, pos + mid) <= width) lo = mid; else hi = mid - 1;
      }
      size_t n = lo;
      if (n == 0) {
        if (x > 0) {  // nothing more fits here: the next row
          rows.emplace_back();
          x = 0;
          continue;
        }
        n = 1;  // wider than the whole area: alone in its row
      }
      if (pos + n < len) {
        bool found = false;
        for (size_t k = n; k > 0 && !found; --k)
          if (breakAfter(run, pos + k - 1)) {
            n = k;
            found = true;
          }
        // No break in this run's part, but the row so far ends at one: the word moves down whole.
        if (!found && !rows.back().empty() && breakAfter(rows.back().back().run, rows.back().back().end - 1)) {
          rows.emplace_back();
          x = 0;
          continue;
        }
      }
      rows.back().push_back(WrapPiece{run, pos, pos + n, x});
      x += measure(run, pos, pos + n);
      pos += n;
      if (pos < len) {
        rows.emplace_back();
        x = 0;
      }
    }
  }
  return rows;
}

}  // namespace chat
