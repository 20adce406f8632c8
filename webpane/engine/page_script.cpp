/*
 * Holds the script injected into each document and its binding name. A scheme check mirrors the
 * script's own list, and a parser turns binding payloads into PageNotice values.
 */
#include "page_script.h"

#include <cctype>

#include <nlohmann/json.hpp>

const char kPageBindingName[] = "__webpaneNotify";

// In every frame the script cancels navigations to schemes outside its list and reports them. Only
// the top frame also watches the DOM for title changes, sending a title only when it is non-empty
// and differs from the last one sent. The binding is looked up on every send, and messages are
// dropped while it is missing.
const char kPageScript[] = R"JS((() => {
  const send = (o) => {
    const f = globalThis.__webpaneNotify;
    if (typeof f === 'function') { try { f(JSON.stringify(o)); } catch (e) {} }
  };
  if (globalThis.navigation) {
    navigation.addEventListener('navigate', (e) => {
      const url = e.destination.url;
      if (/^(https?|about|data|blob|javascript|file|chrome-error):/i.test(url)) return;
      if (e.cancelable) e.preventDefault();
      send({kind: 'navigate', url: url, main: window === window.top});
    });
  }
  if (window !== window.top) return;
  let last = null;
  const report = () => {
    const t = document.title;
    if (t && t !== last) { last = t; send({kind: 'title', title: t}); }
  };
  new MutationObserver(report).observe(document, {subtree: true, childList: true, characterData: true});
  document.addEventListener('DOMContentLoaded', report);
  window.addEventListener('load', report);
})();)JS";

bool ChromiumLoadsScheme(const std::string& url) {
  static const char* const kSchemes[] = {"http", "https", "about", "data", "blob", "javascript",
                                         "file", "chrome-error"};
  const size_t colon = url.find(':');
  if (colon == std::string::npos) return false;
  std::string scheme;
  for (size_t i = 0; i < colon; ++i) scheme.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(url[i]))));
  for (const char* s : kSchemes)
    if (scheme == s) return true;
  return false;
}

PageNotice ParsePageNotice(const std::string& payload) {
  PageNotice notice;
  // Parsing with exceptions off yields a discarded value instead of throwing, and that value fails
  // the is_object check.
  const auto j = nlohmann::json::parse(payload, nullptr, false);
  if (!j.is_object()) return notice;
  const std::string kind = j.value("kind", std::string());
  if (kind == "title" && j.contains("title") && j["title"].is_string()) {
    notice.kind = PageNotice::kTitle;
    notice.text = j["title"].get<std::string>();
  } else if (kind == "navigate" && j.contains("url") && j["url"].is_string()) {
    notice.kind = PageNotice::kNavigate;
    notice.text = j["url"].get<std::string>();
    // A navigate notice without a main field counts as coming from the top frame.
    notice.main_frame = j.value("main", true);
  }
  return notice;
}
