// hdrlist: one line per "*.fits" file of the working directory (name, observation date and time,
// exposure, object, pointing), taken from fixed offsets behind keywords found anywhere in the
// file's first three header blocks.
#pragma once

#include <array>
#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace hdrlist {

constexpr std::size_t nhead = 8640;  // the first three header blocks
constexpr std::size_t nline = 47;    // name, date, time, exposure and object pieces
using header = std::array<char, nhead>;

// The program's state.
struct hdrlist {
  std::vector<std::string> names;  // the "*.fits" names of the working directory, shell order
  bool quiet = false;              // exactly one argument: no heading and no records printed
  header head{};                   // the current file's first bytes, blanks beyond what it holds
  int number = 0;                  // running number of the current file, from 1
};

// Fills h.names with the names of the working directory that the shell's "*.fits" gives, in the
// same order. False, with a message, when the folder cannot be read.
bool list_names(hdrlist& h);

// Reads up to nhead bytes of the file into h.head; the rest of h.head is blanks, so a short file
// is listed from what it holds. False, with a message, when the file cannot be read (h.head then
// holds the bytes read, if any, and blanks).
bool read_head(hdrlist& h, const std::string& name);

// The record of file `name` numbered n from its header text: "%3d: ", the 47-character line,
// the 12 RA-OBS characters and the 12 of the card after them, and a newline. Each piece is its
// number of characters from its position on: printable ASCII and valid UTF-8 show as they are,
// a control character or a byte of an invalid sequence as "?". Blanks the time's first and the
// object's first two characters in head, as the listing does.
std::string record(int n, std::string_view name, header& head);

// `width` characters of s as the record shows them (a control character, or each byte of an
// invalid UTF-8 sequence, as "?"), blanks when s runs out.
std::string columns(std::string_view s, std::size_t width);

// The column titles and the line of dashes.
void heading(std::FILE* out);

}  // namespace hdrlist
