#include "cef_api.h"

namespace {

class CommandLineImpl : public CefCommandLine {
 public:
  void AppendSwitch(const CefString& name) override { switches_.push_back(name.ToString()); }
  void AppendSwitchWithValue(const CefString& name, const CefString& value) override {
    switches_.push_back(name.ToString() + "=" + value.ToString());
  }
  bool HasSwitch(const CefString& name) override {
    const std::string n = name.ToString();
    for (const auto& s : switches_)
      if (s == n || s.compare(0, n.size() + 1, n + "=") == 0) return true;
    return false;
  }
  std::vector<std::string> GetSwitches() override { return switches_; }

 private:
  std::vector<std::string> switches_;
  IMPLEMENT_REFCOUNTING(CommandLineImpl);
};

}  // namespace

CefRefPtr<CefCommandLine> CefCommandLine::CreateCommandLine() { return new CommandLineImpl; }
