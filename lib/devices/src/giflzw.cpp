// The GIF LZW coder: open-addressing string table, codes packed least
// significant bit first into sub-blocks of up to 255 bytes.
#include <devices/giflzw.h>

#include <cstring>

namespace devices {

std::string gif_head(bool gif89, int width, int height, const unsigned char *palette) {
  std::string h = gif89 ? "GIF89a" : "GIF87a";
  auto put16 = [&](int v) {
    h += static_cast<char>(v & 0xff);
    h += static_cast<char>((v >> 8) & 0xff);
  };
  put16(width);
  put16(height);
  h += '\xf7';  // global table of 256 entries, 8 bits of colour resolution
  h += '\0';    // background colour index
  h += '\0';    // pixel aspect ratio
  h.append(reinterpret_cast<const char *>(palette), 768);
  h += ',';
  put16(0);
  put16(0);
  put16(width);
  put16(height);
  h += '\0';    // no local table, not interlaced
  h += '\x08';  // minimum code size
  return h;
}

void LzwCoder::ClearTable() {
  LZW_Encode = FirstCode;
  LZW_RunBits = 9;
  LZW_MaxCodeSize = 512;
  std::memset(EncodeTable, 0, sizeof EncodeTable);
}

void LzwCoder::SaveCode() {
  BlockBuf[0] = static_cast<std::uint8_t>(LZW_ByteCount);
  std::size_t n = static_cast<std::size_t>(LZW_ByteCount) + 1;
  if (ok_ && std::fwrite(BlockBuf, 1, n, out_) != n) ok_ = false;
  LZW_ByteCount = 0;
}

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

// The packer and the table state live in locals here: this loop is the
// coder's whole cost.
void LzwCoder::Encode(const unsigned char *pixels, std::size_t n) {
  std::size_t i = 0;
  if (n == 0) return;
  if (PrefixCode < 0) PrefixCode = pixels[i++];
  std::int32_t prefix = PrefixCode;
  std::uint64_t temp = LZW_TempCode;
  std::int32_t shift = LZW_ShiftBits, count = LZW_ByteCount;
  std::int32_t bits = LZW_RunBits, next = LZW_Encode, widen = LZW_MaxCodeSize;
  // A code of 9 to 12 bits over fewer than 8 pending ones completes one or
  // two bytes: both are stored, the count tells which belong to the block.
  auto emit = [&](std::int32_t code) {
    temp |= static_cast<std::uint64_t>(code) << shift;
    shift += bits;
    BlockBuf[count + 1] = static_cast<std::uint8_t>(temp);
    BlockBuf[count + 2] = static_cast<std::uint8_t>(temp >> 8);
    const std::int32_t done = shift >> 3;
    count += done;
    temp >>= 8 * done;
    shift &= 7;
    if (count >= 255) {
      const std::uint8_t spill = BlockBuf[256];
      LZW_ByteCount = 255;
      SaveCode();
      count -= 255;
      BlockBuf[1] = spill;
    }
  };
  for (; i < n; ++i) {
    const std::int32_t s = pixels[i];
    const std::uint32_t key = static_cast<std::uint32_t>((prefix << 8) | s) << 12;
    std::int32_t h = (s << 4) ^ prefix;
    // Most probes end at the first slot; the step is needed only after it.
    std::uint32_t slot = EncodeTable[h];
    if (slot != 0 && (slot & ~0xFFFu) != key) {
      const std::int32_t step = h == 0 ? 1 : TableSize - h;
      do {
        h -= step;
        h += (h >> 31) & TableSize;  // wrap below slot 0 without a branch
        slot = EncodeTable[h];
      } while (slot != 0 && (slot & ~0xFFFu) != key);
    }
    if (slot != 0) {  // the string goes on
      prefix = static_cast<std::int32_t>(slot & 0xFFFu);
      continue;
    }
    emit(prefix);
    if (next == MaxCode) {
      emit(ClearCode);
      ClearTable();
      next = LZW_Encode;
      bits = LZW_RunBits;
      widen = LZW_MaxCodeSize;
    } else {
      if (next == widen) {
        ++bits;
        widen = 2 * next;
      }
      EncodeTable[h] = key | static_cast<std::uint32_t>(next++);
    }
    prefix = s;
  }
  PrefixCode = prefix;
  LZW_TempCode = temp;
  LZW_ShiftBits = shift;
  LZW_ByteCount = count;
  LZW_RunBits = bits;
  LZW_Encode = next;
  LZW_MaxCodeSize = widen;
}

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
