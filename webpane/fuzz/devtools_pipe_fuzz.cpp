// The DevTools reader as Chromium's pipe feeds it: NUL-separated messages, each parsed and
// routed to replies and event sinks. The first byte chooses the size of the pieces the stream
// arrives in.
#include <cstddef>
#include <cstdint>
#include <string>

#include "devtools_router.h"
#include "pipe_message.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const size_t step = 1 + data[0] % 64;
  ++data;
  --size;

  DevToolsRouter router;
  size_t events = 0;
  router.SetSink("", [&](const std::string&, const Json&) { ++events; });
  router.SetSink("S", [&](const std::string&, const Json& params) { events += params.size(); });
  for (int i = 0; i < 4; ++i)
    router.Call("Target.getTargets", Json::object(), "", [](const Json&, const std::string&) {});

  PipeMessageReader reader(4096);
  for (size_t at = 0; at < size; at += step) {
    const size_t n = size - at < step ? size - at : step;
    reader.Append(reinterpret_cast<const char*>(data) + at, n);
    std::string message, error;
    PipeRead r;
    while ((r = reader.Next(&message, &error)) == PipeRead::kMessage) {
      const Json parsed = ParseDevToolsMessage(message);
      if (!parsed.is_discarded()) router.Dispatch(parsed);
    }
    if (r == PipeRead::kTooLong) return 0;
  }
  reader.AtEnd();
  router.FailAll("end");
  return 0;
}
