#include "log_file.h"

#include <cstdarg>
#include <cstring>

#include "log_platform.h"

int g_logIndent = 0;

namespace {

constexpr int kPrefixWidth = 35;
constexpr char kContinuation[] = "                                   ";  // kPrefixWidth spaces
static_assert(sizeof(kContinuation) == kPrefixWidth + 1, "continuation must match the prefix");

class ScopedLogLock {
 public:
  explicit ScopedLogLock(CLogFile* log) : log_(log) { log_->Lock(); }
  ~ScopedLogLock() { log_->Unlock(); }

 private:
  CLogFile* log_;
};

}  // namespace

CLogFile::CLogFile(const char* path) {
  const char* name = (path && *path) ? path : "Mahjong.log";
  std::snprintf(path_, sizeof path_, "%s", name);
}

CLogFile::~CLogFile() {
  if (file_) std::fclose(file_);
}

bool CLogFile::Write(const char* text) {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  if (!file_) {
    file_ = std::fopen(path_, "a+");
    if (!file_) return false;
  }
  std::fprintf(file_, "%s", text);
  std::fflush(file_);
  return true;
}

int LogFormat(CLogFile* log, const char* format, ...) {
  char indent[64] = "";
  if (g_logIndent > 0) {
    int width = g_logIndent > 63 ? 63 : g_logIndent;
    std::memset(indent, ' ', width);
    indent[width] = '\0';
  }

  char message[4096];
  va_list args;
  va_start(args, format);
  std::vsnprintf(message, sizeof message, format, args);  // cut at 4095, always terminated
  va_end(args);

  ScopedLogLock guard(log);
  const LogStamp t = LogNow();
  char prefix[256];
  std::snprintf(prefix, sizeof prefix, "[%04d-%02d-%02d %02d:%02d:%02d:%03d %04lu:%04lu]", t.year, t.month,
                t.day, t.hour, t.minute, t.second, t.millis, t.pid, t.tid);
  log->Write(prefix);

  char line[1024];
  const char* piece = message;
  for (const char* p = message; *p;) {
    if (LogIsLeadByte(static_cast<unsigned char>(*p)) && p[1]) {
      p += 2;  // a trail byte is never a line break
      continue;
    }
    if (*p == '\n') {
      std::snprintf(line, sizeof line, "%s%.*s\n%s", indent, static_cast<int>(p - piece), piece, kContinuation);
      log->Write(line);
      piece = p + 1;
    }
    ++p;
  }
  std::snprintf(line, sizeof line, "%s%s\n", indent, piece);
  log->Write(line);
  return 1;
}
