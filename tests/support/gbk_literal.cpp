/*
 * Turns UTF-8 test text into GBK bytes and aborts when the text has no GBK form. It also reads hex
 * pair notation into raw bytes.
 */
#include "support/gbk_literal.hpp"

#include <cstdio>
#include <cstdlib>

#include "shell/gbk_convert.hpp"

namespace tarnwick::testing {

std::string Gbk(std::string_view utf8) {
  auto gbk = Utf8ToGbk(utf8);
  if (!gbk) {
    std::fprintf(stderr, "test text has no GBK form: %.*s\n", static_cast<int>(utf8.size()),
                 utf8.data());
    std::abort();
  }
  return *gbk;
}

std::string HexBytes(std::string_view hex) {
  std::string out;
  int high = -1;
  for (char c : hex) {
    int v;
    if (c >= '0' && c <= '9') v = c - '0';
    else if (c >= 'a' && c <= 'f') v = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F') v = c - 'A' + 10;
    else continue;
    // Any non-hex character is skipped, so "A1 A1" and "a1a1" give the same two bytes. A trailing
    // unpaired digit is dropped.
    if (high < 0) {
      high = v;
    } else {
      out.push_back(static_cast<char>(high * 16 + v));
      high = -1;
    }
  }
  return out;
}

}  // namespace tarnwick::testing
