#include <iconv.h>

#include <algorithm>
#include <cerrno>

#include "shell/gbk_convert.hpp"

namespace tarnwick {
namespace {

// glibc's CP936 is the Windows code page 936 (GBK with 0x80 = EURO SIGN).
constexpr const char* kGbk = "CP936";

class Iconv {
 public:
  Iconv(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~Iconv() {
    if (cd_ != reinterpret_cast<iconv_t>(-1)) iconv_close(cd_);
  }
  Iconv(const Iconv&) = delete;
  Iconv& operator=(const Iconv&) = delete;

  // Converts `in` whole. When `replacement` is empty an unconvertible or
  // invalid input fails the whole conversion; otherwise each bad input unit
  // (as long as `badUnit` says for the bytes where it starts) is replaced by
  // `replacement` and conversion goes on.
  std::optional<std::string> Run(std::string_view in, std::string_view replacement,
                                 std::size_t (*badUnit)(const char*, std::size_t)) {
    if (cd_ == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
    std::string out;
    std::string chunk(256, '\0');
    char* src = const_cast<char*>(in.data());
    std::size_t srcLeft = in.size();
    while (true) {
      char* dst = chunk.data();
      std::size_t dstLeft = chunk.size();
      const std::size_t rc = iconv(cd_, srcLeft ? &src : nullptr, &srcLeft, &dst, &dstLeft);
      out.append(chunk.data(), chunk.size() - dstLeft);
      if (rc != static_cast<std::size_t>(-1)) {
        if (srcLeft == 0) break;
        continue;
      }
      if (errno == E2BIG) continue;
      // EILSEQ (invalid or unconvertible) or EINVAL (input cut inside a character).
      if (replacement.empty()) return std::nullopt;
      out.append(replacement);
      const std::size_t skip = std::min(badUnit(src, srcLeft), srcLeft);
      src += skip;
      srcLeft -= skip;
      iconv(cd_, nullptr, nullptr, nullptr, nullptr);
      if (srcLeft == 0) break;
    }
    return out;
  }

 private:
  iconv_t cd_;
};

std::size_t OneByte(const char*, std::size_t) { return 1; }
// One UTF-16LE character: two bytes, or four for a surrogate pair.
std::size_t OneUtf16Char(const char* p, std::size_t left) {
  const auto high = static_cast<unsigned char>(p[1]);
  if (left >= 4 && high >= 0xD8 && high <= 0xDB) return 4;
  return 2;
}

// Length of the UTF-8 sequence that starts at `p`, so that one bad character
// gives one replacement.
std::size_t Utf8Sequence(const char* p, std::size_t left) {
  const auto lead = static_cast<unsigned char>(p[0]);
  std::size_t n = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
  std::size_t i = 1;
  while (i < n && i < left && (static_cast<unsigned char>(p[i]) & 0xC0) == 0x80) ++i;
  return i;
}

std::u16string FromUtf16LeBytes(const std::string& bytes) {
  std::u16string out(bytes.size() / 2, u'\0');
  for (std::size_t i = 0; i < out.size(); ++i) {
    out[i] = static_cast<char16_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                   (static_cast<unsigned char>(bytes[2 * i + 1]) << 8));
  }
  return out;
}

std::string ToUtf16LeBytes(std::u16string_view text) {
  std::string out(text.size() * 2, '\0');
  for (std::size_t i = 0; i < text.size(); ++i) {
    out[2 * i] = static_cast<char>(text[i] & 0xFF);
    out[2 * i + 1] = static_cast<char>(text[i] >> 8);
  }
  return out;
}


// A path's byte (0x80 and up) that GBK cannot hold is escaped as two bytes:
// lead 0xFD for 0x80-0xBF, 0xFE for 0xC0-0xFF, then 0xA1 plus its low six
// bits. These are rows of GBK's user-defined area, which glibc's CP936 maps
// to no character: no text converted to GBK holds them, so an escape is never
// mistaken for a character.
bool IsEscape(unsigned char lead, unsigned char trail) {
  return (lead == 0xFD || lead == 0xFE) && trail >= 0xA1 && trail <= 0xE0;
}

void AppendEscape(std::string& out, unsigned char byte) {
  out.push_back(static_cast<char>(byte < 0xC0 ? 0xFD : 0xFE));
  out.push_back(static_cast<char>(0xA1 + (byte & 0x3F)));
}

// Cuts `gbk` at its characters into runs of text and runs of escaped bytes,
// in order: `text` gets each run of GBK text, `raw` each run of the bytes
// that escapes stand for. A lead byte without a trail GBK allows is one
// character on its own, as iconv takes it.
template <typename OnText, typename OnRaw>
void SplitEscapes(std::string_view gbk, OnText text, OnRaw raw) {
  std::size_t runStart = 0;
  std::string bytes;
  std::size_t i = 0;
  while (i < gbk.size()) {
    const auto lead = static_cast<unsigned char>(gbk[i]);
    const auto trail = i + 1 < gbk.size() ? static_cast<unsigned char>(gbk[i + 1]) : 0;
    if (IsEscape(lead, trail)) {
      if (runStart < i) text(gbk.substr(runStart, i - runStart));
      bytes.push_back(static_cast<char>((lead == 0xFD ? 0x80 : 0xC0) | (trail - 0xA1)));
      i += 2;
      runStart = i;
      continue;
    }
    if (!bytes.empty()) {
      raw(std::string_view(bytes));
      bytes.clear();
    }
    const bool pair = lead >= 0x81 && lead <= 0xFE && trail >= 0x40 && trail != 0x7F && trail != 0xFF;
    i += pair ? 2 : 1;
  }
  if (!bytes.empty()) raw(std::string_view(bytes));
  if (runStart < gbk.size()) text(gbk.substr(runStart));
}

bool HoldsEscape(std::string_view gbk) {
  bool found = false;
  SplitEscapes(gbk, [](std::string_view) {}, [&](std::string_view) { found = true; });
  return found;
}

// `gbk` for display, the escaped bytes shown as the UTF-8 they are, bytes
// that are no UTF-8 as U+FFFD; `encoding` and `replacement` are the output's.
std::string DisplayGbk(std::string_view gbk, const char* encoding, std::string_view replacement) {
  std::string out;
  SplitEscapes(
      gbk,
      [&](std::string_view text) {
        out += Iconv(encoding, kGbk).Run(text, replacement, OneByte).value_or(std::string());
      },
      [&](std::string_view bytes) {
        out += Iconv(encoding, "UTF-8").Run(bytes, replacement, Utf8Sequence).value_or(std::string());
      });
  return out;
}

}  // namespace

std::optional<std::string> GbkToUtf8(std::string_view gbk) {
  return Iconv("UTF-8", kGbk).Run(gbk, {}, OneByte);
}

std::optional<std::string> Utf8ToGbk(std::string_view utf8) {
  return Iconv(kGbk, "UTF-8").Run(utf8, {}, Utf8Sequence);
}

std::optional<std::u16string> GbkToUtf16(std::string_view gbk) {
  auto bytes = Iconv("UTF-16LE", kGbk).Run(gbk, {}, OneByte);
  if (!bytes) return std::nullopt;
  return FromUtf16LeBytes(*bytes);
}

std::optional<std::string> Utf16ToGbk(std::u16string_view utf16) {
  return Iconv(kGbk, "UTF-16LE").Run(ToUtf16LeBytes(utf16), {}, OneUtf16Char);
}

std::string GbkToUtf8Lossy(std::string_view gbk) { return DisplayGbk(gbk, "UTF-8", "\xEF\xBF\xBD"); }

std::u16string GbkToUtf16Lossy(std::string_view gbk) {
  return FromUtf16LeBytes(DisplayGbk(gbk, "UTF-16LE", std::string_view("\xFD\xFF", 2)));
}

std::string Utf8ToGbkLossy(std::string_view utf8) {
  return Iconv(kGbk, "UTF-8").Run(utf8, "?", Utf8Sequence).value_or(std::string());
}

std::string Utf16ToGbkLossy(std::u16string_view utf16) {
  return Iconv(kGbk, "UTF-16LE").Run(ToUtf16LeBytes(utf16), "?", OneUtf16Char).value_or(std::string());
}

std::optional<std::string> PathFromSystem(std::string_view systemPath) {
  std::string out;
  std::size_t i = 0;
  while (i < systemPath.size()) {
    const auto byte = static_cast<unsigned char>(systemPath[i]);
    if (byte < 0x80) {
      out.push_back(static_cast<char>(byte));
      ++i;
      continue;
    }
    const std::size_t length = std::min(Utf8Sequence(systemPath.data() + i, systemPath.size() - i),
                                        systemPath.size() - i);
    const std::string_view character = systemPath.substr(i, length);
    if (const std::optional<std::string> gbk = Utf8ToGbk(character)) {
      out += *gbk;
    } else {
      for (char c : character) AppendEscape(out, static_cast<unsigned char>(c));
    }
    i += length;
  }
  return out;
}

std::optional<std::string> PathToSystem(std::string_view path) {
  std::string out;
  bool converted = true;
  SplitEscapes(
      path,
      [&](std::string_view text) {
        const std::optional<std::string> utf8 = GbkToUtf8(text);
        if (utf8) out += *utf8;
        converted = converted && utf8.has_value();
      },
      [&](std::string_view bytes) { out += bytes; });
  if (!converted) return std::nullopt;
  return out;
}

bool PathIsPlainGbk(std::string_view path) { return !HoldsEscape(path); }

}  // namespace tarnwick
