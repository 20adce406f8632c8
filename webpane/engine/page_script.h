// The script the engine adds to every document of a pane, and what it reports back
// through the page binding.
#pragma once

#include <string>

// Name of the binding the script calls (one JSON text per call).
extern const char kPageBindingName[];
// Reports the document title of the top frame, and catches navigations to schemes Chromium
// does not load itself (a tab that tries one stops taking mouse input) before they start.
extern const char kPageScript[];

// Whether Chromium loads url itself (http, https, about, data, blob, javascript, file). Any other
// scheme must never reach Chromium as a navigation: the engine hands it to the request handler.
bool ChromiumLoadsScheme(const std::string& url);

struct PageNotice {
  enum Kind { kNone, kTitle, kNavigate } kind = kNone;
  std::string text;         // title, or the navigation's address
  bool main_frame = true;   // kNavigate: started in the top frame
};

// kNone for anything malformed: a page can call the binding itself.
PageNotice ParsePageNotice(const std::string& payload);
