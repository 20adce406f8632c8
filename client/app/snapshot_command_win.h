// The frame's snapshot button (command 172): a snapshot at quality 80, announced in the chat
// pane in blue.
#pragma once

class CQVChatEx;

// `chat` may be null or not (yet) created: the announcing line is then only logged.
void OnSnapshotCommand(CQVChatEx* chat);
