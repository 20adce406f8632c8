// Which addresses the pane lets through, cancels, or hands to the operating system.
#pragma once

#include <string>

// http: or https: (scheme compared without case). Only these go to the operating system:
// anything else could start a program.
bool IsWebAddress(const std::string& url);

// The lobby's own scheme, which the game page must never navigate to (case-sensitive).
bool IsLobbyProtocol(const std::u16string& url);

// A pop-up that asks to close the pane rather than open anything.
bool IsCloseRequest(const std::string& url);
