// The socket's own failure codes beside the platform's error numbers, and which resource
// string reports each cause to the player.
#pragma once

constexpr int kErrCancelled = 10200;         // cancelled by the user
constexpr int kErrProxyUnreachable = 10201;  // the proxy could not be reached
constexpr int kErrProxyRefused = 10202;      // the proxy handshake failed
constexpr int kErrWaitFailed = 10203;        // waiting for a reply failed
constexpr int kErrNeverConnected = 10300;    // initial value
constexpr int kErrAlreadyReported = -1;
constexpr int kErrTimedOut = 10060;

constexpr unsigned kStrMessageTooLarge = 29674;
constexpr unsigned kStrTimeoutQuestion = 29910;

// The string that reports `error` when the connection ends, 0 for none.
unsigned CloseErrorStringId(int error);
