#include "launcher_args.h"

#include <cstdlib>

namespace {

bool ParsePid(const std::string& text, unsigned long* out) {
  if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos || text.size() > 10)
    return false;
  *out = std::strtoul(text.c_str(), nullptr, 10);
  return true;
}

}  // namespace

bool ParseLauncherArgs(const std::vector<std::string>& argv, LauncherArgs* out,
                       std::string* error) {
  size_t i = 0;
  bool have_host = false;
  for (; i < argv.size(); ++i) {
    const std::string& a = argv[i];
    if (a == "--") {
      ++i;
      break;
    }
    if (a.compare(0, 11, "--host-pid=") == 0) {
      if (!ParsePid(a.substr(11), &out->host_pid) || out->host_pid == 0) {
        *error = "bad " + a;
        return false;
      }
      have_host = true;
    } else if (a.compare(0, 16, "--host-unix-pid=") == 0) {
      if (!ParsePid(a.substr(16), &out->host_unix_pid)) {
        *error = "bad " + a;
        return false;
      }
    } else if (a.compare(0, 10, "--profile=") == 0) {
      out->profile_dir = a.substr(10);
    } else {
      *error = "unknown option " + a;
      return false;
    }
  }
  if (!have_host) {
    *error = "no --host-pid";
    return false;
  }
  if (out->profile_dir.empty()) {
    *error = "no --profile";
    return false;
  }
  out->chromium_args.assign(argv.begin() + i, argv.end());
  if (out->chromium_args.empty()) {
    *error = "no Chromium arguments";
    return false;
  }
  return true;
}

const char kDevToolsFolder[] = "devtools";
const char kDevToolsIn[] = "in";
const char kDevToolsOut[] = "out";
const char kDevToolsReady[] = "ready";

const char kWatchdogScript[] =
    "exec >/dev/null 2>&1 </dev/null; h=$1; d=$2; shift 2; p=\"$d/devtools\"; umask 077; "
    // The profile holds cookies and the FIFOs drive the page: nobody else may enter either.
    // mkdir fails on a folder that is already there, so nobody can have prepared one.
    "chmod 700 \"$d\" && mkdir -m 700 \"$p\" && mkfifo -m 600 \"$p/in\" \"$p/out\" "
    "|| { rm -rf \"$d\"; exit 1; }; "
    // A process that ended but was not reaped yet (a zombie) counts as gone. The shell's own
    // read, not grep: this runs for the whole game, and a process started every round is CPU
    // the player pays for.
    "alive() { kill -0 \"$1\" || return 1; z=; "
    "while read -r k v r; do [ \"$k\" = State: ] && { z=$v; break; }; done <\"/proc/$1/status\"; "
    "[ \"$z\" != Z ]; }; "
    "( exec 4>\"$p/out\" 3<\"$p/in\"; : >\"$p/ready\"; exec \"$@\" ) & c=$!; "
    "echo $c >\"$d/chromium.pid\"; "
    "while alive \"$h\" && alive \"$c\" && [ ! -e \"$d/webpane.stop\" ]; do sleep 0.5; done; "
    "kill \"$c\"; wait \"$c\"; "
    // Chromium's helpers may still be writing while they end: try the removal a few times.
    "for i in 1 2 3 4 5 6 7 8 9 10; do rm -rf \"$d\"; [ -e \"$d\" ] || break; sleep 0.3; done";
