// The GIF LZW coder: open-addressing string table, codes packed least
// significant bit first into sub-blocks of up to 255 bytes.
#include <devices/giflzw.h>

#include <cstring>

namespace devices {

// Codes restart at FirstCode with a width of 9 bits. Zeroing EncodeTable empties every slot, since
// Encode treats code 0 as free; the prefix and suffix tables are only read where a code is set, so
// they need no clearing.
void LzwCoder::ClearTable() {
  LZW_Encode = FirstCode;
  LZW_RunBits = 9;
  LZW_MaxCodeSize = 512;
  std::memset(EncodeTable, 0, sizeof EncodeTable);
}

// BlockBuf[0] takes the count, so a full block is 256 bytes. After one failed write, all later
// writes are skipped.
void LzwCoder::SaveCode() {
  BlockBuf[0] = static_cast<std::uint8_t>(LZW_ByteCount);
  std::size_t n = static_cast<std::size_t>(LZW_ByteCount) + 1;
  if (ok_ && std::fwrite(BlockBuf, 1, n, out_) != n) ok_ = false;
  LZW_ByteCount = 0;
}

// The code goes above the pending bits, and whole bytes leave lowest first. Example: after one
// 9-bit code, one byte is out and 1 bit waits.
void LzwCoder::FillBlockBuf() {
  LZW_TempCode |= static_cast<std::uint64_t>(Code) << LZW_ShiftBits;
  LZW_ShiftBits += LZW_RunBits;
  while (LZW_ShiftBits >= 8) {
    BlockBuf[++LZW_ByteCount] = static_cast<std::uint8_t>(LZW_TempCode);
    if (LZW_ByteCount == 255) SaveCode();
    LZW_ShiftBits -= 8;
    LZW_TempCode >>= 8;
  }
}

void LzwCoder::Start(std::FILE *out) {
  out_ = out;
  ok_ = out != nullptr;
  LZW_TempCode = 0;
  LZW_ShiftBits = 0;
  LZW_ByteCount = 0;
  PrefixCode = -1;
  ClearTable();
  Emit(ClearCode);
}

// Encode can be called again and again: the current string's code is kept in PrefixCode between
// calls.
void LzwCoder::Encode(const unsigned char *pixels, std::size_t n) {
  std::size_t i = 0;
  if (n == 0) return;
  if (PrefixCode < 0) PrefixCode = pixels[i++];
  std::int32_t prefix = PrefixCode;
  for (; i < n; ++i) {
    const std::int32_t s = pixels[i];
    std::int32_t h = (s << 4) ^ prefix;
    const std::int32_t step = h == 0 ? 1 : TableSize - h;
    for (;;) {
      const std::int32_t code = EncodeTable[h];
      if (code == 0) break;
      if (PrefixTable[h] == prefix && SuffixTable[h] == s) break;
      h -= step;
      if (h < 0) h += TableSize;
    }
    if (EncodeTable[h] != 0) {  // the string goes on
      prefix = EncodeTable[h];
      continue;
    }
    Emit(prefix);
    // When the table is full, a clear code is sent instead of a new entry.
    if (LZW_Encode == MaxCode) {
      Emit(ClearCode);
      ClearTable();
    } else {
      // The width grows when the next code reaches the limit: 512 gives 10 bits and a limit of
      // 1024.
      if (LZW_Encode == LZW_MaxCodeSize) {
        ++LZW_RunBits;
        LZW_MaxCodeSize = 2 * LZW_Encode;
      }
      EncodeTable[h] = LZW_Encode++;
      PrefixTable[h] = prefix;
      SuffixTable[h] = static_cast<std::uint8_t>(s);
    }
    prefix = s;
  }
  PrefixCode = prefix;
}

// Flushes the last string, the end code and any partial byte and block, then the tail; returns
// false if any write failed.
bool LzwCoder::Finish() {
  if (PrefixCode >= 0) Emit(PrefixCode);
  Emit(EndCode);
  if (LZW_ShiftBits > 0 || LZW_ByteCount > 0) {
    BlockBuf[++LZW_ByteCount] = static_cast<std::uint8_t>(LZW_TempCode);
    SaveCode();
  }
  LZW_TempCode = 0;
  LZW_ShiftBits = 0;
  static const std::uint8_t tail[2] = {0x00, 0x3B};
  if (ok_ && std::fwrite(tail, 1, 2, out_) != 2) ok_ = false;
  PrefixCode = -1;
  return ok_;
}

}  // namespace devices
