#include "chat_titles.h"

namespace chat {

const char* TitleForPoints(int32_t points) {
  struct Step {
    uint32_t upTo;
    const char* title;
  };
  static const Step kSteps[] = {
      {500, "搬砖头"},         {1000, "一个喜"},        {2000, "二进张"},      {4000, "三缺一"},
      {8000, "四归一"},        {16000, "五门齐"},       {32000, "六面听"},     {64000, "七小对"},
      {256000, "八支星"},      {1024000, "九自手"},     {4096000, "十番牌"},   {16384000, "十一穿"},
      {65536000, "十二抗"},    {262144000, "十三幺"},
  };
  const uint32_t p = static_cast<uint32_t>(points);
  for (const Step& s : kSteps)
    if (p <= s.upTo) return s.title;
  return "十四单";
}

std::string PointsText(int32_t points) { return std::to_string(points); }

}  // namespace chat
