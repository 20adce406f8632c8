#include "simple_app.h"

#include "gpu_switches.h"
#include "setting_ini.h"

void SimpleApp::OnBeforeCommandLineProcessing(const CefString& process_type,
                                              CefRefPtr<CefCommandLine> command_line) {
  for (const auto& name : EngineSwitches(process_type.ToString(), ReadGpuSetting()))
    command_line->AppendSwitch(name);
}
