// The language file and the code-page module as the client uses them.
#pragma once

#include <cstddef>
#include <string>

#include "folders_win.h"

// The shared folder the language file lies in (the framework's one helper).
using winfx::SharedFolder;

// Text number `number` of section "String" ("" when absent).
std::string LangText(int number);
// The port-80 service port for a game port, 0 for none.
int P80Port(int gamePort);

// Reads resource string 29936 (the client code page) and loads "codecvt.dll"; 1 when
// the module and its three exports are there.
int LoadCodePageModule();
unsigned ClientCodePage();
// Converts a received text of code page textCp in place to the client code page when
// the module is loaded and the pages differ. size is the buffer's size.
void ConvertReceivedText(char* text, size_t size, unsigned textCp);
