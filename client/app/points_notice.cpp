#include "points_notice.h"

#include <cstring>

namespace {

int32_t ReadInt32(const uint8_t* p) {
  return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                              static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24);
}

std::string Field(const uint8_t* p, size_t width) {
  const void* end = std::memchr(p, '\0', width);
  return std::string(reinterpret_cast<const char*>(p),
                     end ? static_cast<size_t>(static_cast<const uint8_t*>(end) - p) : width);
}

struct TitleStep {
  uint32_t upTo;
  const char* title;
};
// In GBK bytes, whatever the compiler's execution character set.
const TitleStep kTitles[] = {
    {500, "\xB0\xE1\xD7\xA9\xCD\xB7"},        // 搬砖头
    {1000, "\xD2\xBB\xB8\xF6\xCF\xB2"},       // 一个喜
    {2000, "\xB6\xFE\xBD\xF8\xD5\xC5"},       // 二进张
    {4000, "\xC8\xFD\xC8\xB1\xD2\xBB"},       // 三缺一
    {8000, "\xCB\xC4\xB9\xE9\xD2\xBB"},       // 四归一
    {16000, "\xCE\xE5\xC3\xC5\xC6\xEB"},      // 五门齐
    {32000, "\xC1\xF9\xC3\xE6\xCC\xFD"},      // 六面听
    {64000, "\xC6\xDF\xD0\xA1\xB6\xD4"},      // 七小对
    {256000, "\xB0\xCB\xD6\xA7\xD0\xC7"},     // 八支星
    {1024000, "\xBE\xC5\xD7\xD4\xCA\xD6"},    // 九自手
    {4096000, "\xCA\xAE\xB7\xAC\xC5\xC6"},    // 十番牌
    {16384000, "\xCA\xAE\xD2\xBB\xB4\xA9"},   // 十一穿
    {65536000, "\xCA\xAE\xB6\xFE\xBF\xB9"},   // 十二抗
    {262144000, "\xCA\xAE\xC8\xFD\xE7\xDB"},  // 十三幺
};
const char kTopTitle[] = "\xCA\xAE\xCB\xC4\xB5\xA5";  // 十四单

}  // namespace

bool DecodePointsNotice(const uint8_t* body, size_t size, PointsNotice* out) {
  if (!body || size < kPointsBodySize) return false;
  out->value = ReadInt32(body);
  out->failure = ReadInt32(body + 8) != 0;
  out->text = Field(body + 12, 128);
  out->name = Field(body + 140, 20);
  out->points = ReadInt32(body + 160);
  return true;
}

const char* PointsTitle(uint32_t points) {
  for (const TitleStep& step : kTitles)
    if (points <= step.upTo) return step.title;
  return kTopTitle;
}
