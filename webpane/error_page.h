// The page a frame shows when its load failed.
#pragma once

#include <string>

// &, <, >, " and ' as character references; everything else unchanged.
std::string HtmlEscape(const std::string& text);

// UTF-8 page naming the failed address, the error text and the error number. The address and
// text come from the network and the page, so both are escaped.
std::string BuildErrorPage(const std::string& failed_url, const std::string& error_text,
                           int error_code);
