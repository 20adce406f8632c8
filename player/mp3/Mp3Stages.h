// Table set-up of each decoding stage, run once before the first decode.
#pragma once

void Mp3InitHuffmanTables();
void Mp3InitRequantizeTables();
void Mp3InitStereoTables();
void Mp3InitTransformTables();
void Mp3InitSynthesisTables();
