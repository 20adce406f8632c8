// The chat login's values, taken from the hand-off record and the table login's reply.
#pragma once

#include <cstdint>

#include "chat_setup.h"
#include "launch_info.h"

namespace chat {

LoginValues LoginValuesFrom(const TableLaunchInfo& info, uint16_t chatValue);

}  // namespace chat
