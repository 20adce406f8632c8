// A chat line's runs laid out in rows no wider than the line area: a run that does not fit
// goes on in the next row, broken where the caller allows a break (after a space, after any
// Chinese character); a word with no break in it moves to the next row whole, and is cut only
// when it is wider than a row.
#pragma once

#include <cstddef>
#include <functional>
#include <vector>

namespace chat {

struct WrapPiece {
  size_t run;         // which run of the line
  size_t begin, end;  // its characters [begin, end)
  int x;              // where the piece starts in its row
};
using WrapRow = std::vector<WrapPiece>;

// measure(run, begin, end): the width of those characters of that run (growing with end).
// breakAfter(run, i): a row may end after character i of that run.
// A character wider than the whole width gets a row of its own; every character is placed once.
std::vector<WrapRow> WrapLine(const std::vector<size_t>& runLengths, int width,
                              const std::function<int(size_t, size_t, size_t)>& measure,
                              const std::function<bool(size_t, size_t)>& breakAfter);

}  // namespace chat
