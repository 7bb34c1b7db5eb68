// giflzw: the system's one GIF LZW coder.
//
// Every GIF the system writes (the QGIF plot device, the chart page, the grey
// previews) is compressed here. The writer puts out gif_head (header, its own
// palette, image descriptor and the minimum-code-size byte 8); the coder then
// writes the image data in sub-blocks, the block terminator 0x00 and the
// trailer ';'.
//
// The string table is a fixed open-addressing hash of 4999 slots: nothing is
// allocated while encoding, each pixel costs one hash and a short probe. A
// coder is about 45 KB; keep one per writer (a member of the writer's state or
// a static), never share one between two images being written at once.
//
// Usage:
//     out << devices::gif_head(...);             // the bytes before the data
//     devices::LzwCoder lzw;                     // or a static / member
//     lzw.Start(out);                            // out: open FILE*, binary
//     for each row in the writer's row order:
//         lzw.Encode(row, width);                // rows continue one stream
//     if (!lzw.Finish()) ...                     // a write failed
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

namespace devices {

// gif_head
//   Given:    gif89  signature "GIF89a", else "GIF87a"; width, height  1 to
//             65535; palette  256 RGB triples
//   Returned: the 792 bytes before the image data: signature, screen
//             descriptor (a global table of 256 entries, 8 bits of colour
//             resolution, background 0, no aspect ratio), the palette, the
//             image descriptor of the whole screen (no local table, not
//             interlaced) and the minimum code size 8
std::string gif_head(bool gif89, int width, int height, const unsigned char *palette);

class LzwCoder {
 public:
  static constexpr int TableSize = 4999;  // slots of the string table (prime)
  static constexpr int ClearCode = 256;
  static constexpr int EndCode = 257;
  static constexpr int FirstCode = 258;  // first table code after a reset
  static constexpr int MaxCode = 4096;   // a clear code comes before this

  // Start
  //   Given:    out  open file, written byte for byte; the coder never
  //                  opens, flushes or closes it
  //   Effect:   resets the bit packer and the table, emits the clear code
  void Start(std::FILE *out);

  // Encode
  //   Given:    pixels  n palette indices, the next pixels of the image
  //   Notes:    the first pixel of the image becomes the first prefix; later
  //             calls continue the same stream (the end of a row emits
  //             nothing), so rows may be handed over in any pieces.
  void Encode(const unsigned char *pixels, std::size_t n);

  // Finish
  //   Effect:   emits the last prefix and the end code, flushes the last
  //             sub-block (one byte more even when no bit is pending), then
  //             writes 0x00 and ';'
  //   Returned: true when every byte since Start was written
  //   Notes:    an image of no pixels gives the clear and end codes only.
  bool Finish();

  // Table reset: next code 258, width 9, widening threshold 512, all slots empty.
  void ClearTable();
  // Packs Code, LZW_RunBits wide, least significant bit first; writes the
  // sub-block each time it holds 255 bytes.
  void FillBlockBuf();
  // Writes the current sub-block (count byte, then its bytes) and empties it.
  void SaveCode();

 private:
  void Emit(int code) {
    Code = code;
    FillBlockBuf();
  }

  // The string table. Each slot holds, in one word, its code (low 12 bits;
  // 0 = empty, as table codes start at 258) above which the string's prefix
  // code and last pixel (12 + 8 bits): a probe reads one 20 KB array.
  std::uint32_t EncodeTable[TableSize];
  std::int32_t LZW_Encode = FirstCode;  // next code to assign
  std::int32_t LZW_RunBits = 9;         // current code width, 9 to 12
  std::int32_t LZW_MaxCodeSize = 512;   // widening threshold
  std::int32_t PrefixCode = -1;         // code of the string so far; -1 before the first pixel
  std::int32_t Code = 0;                // code handed to the packer
  std::uint64_t LZW_TempCode = 0;       // pending bits, least significant first
  std::int32_t LZW_ShiftBits = 0;       // number of pending bits
  std::uint8_t BlockBuf[258];           // [0] count when written, [1..255] data; 2 bytes of spill
  std::int32_t LZW_ByteCount = 0;       // data bytes in BlockBuf
  std::FILE *out_ = nullptr;            // the writer's open file
  bool ok_ = true;                      // every write so far succeeded
};

}  // namespace devices
