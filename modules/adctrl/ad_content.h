// Portable helpers of the advertisement control.
#pragma once

#include <string>

// The readable text of a page: tags (and script and style contents) dropped, runs of white
// space made one space, the common character entities decoded. Bytes pass through as they
// are (the page's own encoding).
std::string AdPageText(const std::string& html);
