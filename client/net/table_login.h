// The table login and the exit request on the wire: what the client sends (0x200, 0x21A)
// and what it makes of the login reply (0x80000200).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

constexpr uint32_t kMsgLogin = 0x200, kMsgLoginReply = 0x80000200;
constexpr uint32_t kMsgExitRequest = 0x21A, kMsgExitReply = 0x8000021A;
constexpr size_t kLoginBodySize = 108, kExitBodySize = 20;
constexpr size_t kLoginEntrySize = 48, kLoginEntryTextOffset = 24, kLoginEntryTextSize = 24;

// What the login sends; filled by the shell from the hand-off record.
struct TableLogin {
  char userName[20] = {};   // zero-padded
  char tableText[40] = {};  // the 40-byte text that follows the table number
  char roomName[40] = {};
  uint16_t tableId = 0;
  int16_t seat = 0;  // zero-based
  std::string roomIp;
  int roomPort = 0;
};

// The user name as a text (ends at its terminator or at 20 bytes).
std::string LoginUserName(const TableLogin& who);

// The whole message 0x200 (8-byte header, 108-byte body).
std::vector<uint8_t> BuildLoginRequest(const TableLogin& who);
// The whole message 0x21A: the name zero-padded to 20 bytes.
std::vector<uint8_t> BuildExitRequest(const std::string& userName);

// The login reply's verdict, from the low byte of its result word.
enum class LoginVerdict { kGranted, kRefusedFull, kRefused };
LoginVerdict LoginVerdictOf(uint32_t result);

// Where the parts of a granted reply lie (offsets into the body).
struct LoginReplyLayout {
  uint16_t entryCount = 0;
  uint16_t chatValue = 0;
  size_t entriesOffset = 4;
  size_t block1Offset = 0, block1Size = 0;
  size_t block2Offset = 0, block2Size = 0;  // size 0: no second block
};

// Reads a granted reply's body. Fails (false, `why` says how) when the entries or a data block
// claim more bytes than the body has. A body that ends right after the entries has an empty
// first block; bytes after the first block that are too few for a size word are ignored.
bool ParseLoginReply(const uint8_t* body, size_t size, LoginReplyLayout* out, std::string* why);

// One 48-byte entry: word 0 holds the code page of its text in its high 16 bits.
inline unsigned EntryCodePage(const uint8_t* entry) {
  return static_cast<unsigned>(entry[2]) | static_cast<unsigned>(entry[3]) << 8;
}
// Keeps only the low 16 bits of word 0 (done once the text is converted).
inline void ClearEntryCodePage(uint8_t* entry) { entry[2] = entry[3] = 0; }
