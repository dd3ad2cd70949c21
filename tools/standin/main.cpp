// San12.exe, the stand-in game. It holds, at the game's fixed addresses, the
// memory that Tarnwick reads and writes in the real game, so that live mode,
// the coordinate repair and the memory items can be run and tested against a
// second process. It reports its own view of that memory over a line protocol,
// so tests never check a write with the layer that made it.
//
// Usage: San12.exe [--image FILE | --image-seed N] [--state N] [--mappings N]
//   --image FILE    the parameter image comes from FILE (its first 3,768 bytes;
//                   a shorter file leaves the rest zero). Without it the
//                   synthetic test image below is used.
//   --image-seed N  the parameter image is a pseudo-random one made from the
//                   number N (decimal), unlike the synthetic one: a second
//                   stand-in that tests must leave alone holds other values.
//   --state N       the battle state word starts as N (decimal) instead of 900000.
//   --mappings N    N (decimal, at most 8000) more mappings of one read-write
//                   page each, from 40000000 up, one every 20000 bytes, so
//                   that the system lists N more mappings for the process
//                   (a game under Wine has hundreds); outside the memory that
//                   peek and poke reach.
//
// Memory (addresses in hexadecimal, the same on Linux and Windows):
//   00470000-00530000  game code: executable, not writable. Filled with CC
//                      except the words the memory items use:
//                      troop cap (16 bit) 15000 at 0051F1DC, 0051F1E3, 0051ECCC
//                      and 0051ECD3; troop-cap correction (32 bit) 100 at
//                      0051F1CC; rate scale byte 4D at 0047924A, rate
//                      multiplier (32 bit) 1FFFFFFF at 00479250, rate shift
//                      byte 00 at 00479258 (a wounded-soldier rate of 25 %).
//   032A0000-032C0000  read-write: the pointer chains and the battlefield table.
//                      [032A9F24] -> A, [A+14] -> B, [B+8] -> C, [C+4] -> table;
//                      [032A9F14] -> S, and the state word lies at S+B0.
//                      The table has 16 records of 658 bytes. In every record
//                      the word at C is 1; the coordinate words at 40, 38, 5C,
//                      64, 28 hold 5000000, 5001000, ... 5004000 and those at
//                      44, 3C, 60, 68, 2C hold 3000000, 3001000, ... 3004000.
//   035F0000-03600000  read-write: the parameter image at 035F9BD4 (3,768 bytes).
//   03400000-03410000  pages for testing the process-memory layer: read-write
//                      at 03400000, read-only at 03401000, no access at
//                      03402000, read-write at 03403000 followed by nothing
//                      (unmapped) from 03404000. Filled with a byte pattern.
//
// Protocol: one command per line on stdin, one reply line on stdout, flushed
// after each line. Numbers are hexadecimal unless said otherwise.
//   (at start)        "ready pid=<decimal id>" once the memory is in place;
//                     on failure a message on stderr and exit status 2.
//   info              "info image=035F9BD4 table=<a> state=<a> rw=<a> ro=<a>
//                     none=<a> tail=<a> gap=<a> code=<a>": the addresses of
//                     the image, the battlefield table, the state word, the
//                     four test pages, the first unmapped byte after the tail
//                     page, and a spot of the code range that tests may patch.
//   peek ADDR LEN     "ok <2*LEN hex digits>" read from the stand-in's own side,
//                     whatever the page protection; "err <why>" if some byte
//                     lies outside the memory above. LEN at most 3E8 (1000).
//   poke ADDR HEX     writes the bytes HEX from the stand-in's own side, on
//                     code, read-only and no-access pages too, leaving their
//                     protection as it was; "ok" or "err <why>" (then nothing
//                     was written). At most 3E8 (1000) bytes.
//   prot ADDR         "ok <p>": the system's protection of the page now, one of
//                     rw, rx, r, x, rwx, none, unmapped.
//   prot ADDR P       gives the test page holding ADDR (rw, ro, none or tail
//                     of info) the protection P, one of rw, r, none; "ok", or
//                     "err <why>" (then nothing changed). Peek and poke go on
//                     reaching the page.
//   changes           "ok N" where N (decimal) counts the bytes of the memory
//                     above (code, data, image and test pages) that differ
//                     from what they held when "ready" was said, followed by
//                     " first=<a>" for the lowest such address when N > 0.
//                     Pokes count too; the protection does not.
//   exit              "bye", then exit status 0. End of input does the same
//                     without the reply.
// Anything else gets "err <why>".
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "standin_memory.hpp"
#include "synthetic_image.hpp"

namespace standin {
namespace {

constexpr std::uint32_t kPageSize = 0x1000;

constexpr std::uint32_t kCodeBase = 0x00470000;
constexpr std::uint32_t kCodeSize = 0x000C0000;
constexpr std::uint32_t kCodeTestSpot = 0x00500000;
constexpr std::uint32_t kTroopCapSites[] = {0x0051F1DC, 0x0051F1E3, 0x0051ECCC, 0x0051ECD3};
constexpr std::uint32_t kTroopCapCorrectionSite = 0x0051F1CC;
constexpr std::uint32_t kRateScaleSite = 0x0047924A;
constexpr std::uint32_t kRateMultiplierSite = 0x00479250;
constexpr std::uint32_t kRateShiftSite = 0x00479258;

constexpr std::uint32_t kDataBase = 0x032A0000;
constexpr std::uint32_t kDataSize = 0x00020000;
constexpr std::uint32_t kTableRoot = 0x032A9F24;
constexpr std::uint32_t kTableChain[] = {0x032AA000, 0x032AA100, 0x032AA200};
constexpr std::uint32_t kTableOffsets[] = {0x14, 0x8, 0x4};
constexpr std::uint32_t kStateRoot = 0x032A9F14;
constexpr std::uint32_t kStateNode = 0x032AA300;
constexpr std::uint32_t kStateOffset = 0xB0;
constexpr std::uint32_t kTableBase = 0x032B0000;
constexpr std::uint32_t kRecordStride = 0x658;
constexpr int kRecordCount = 16;
constexpr std::uint32_t kPresenceOffset = 0xC;
constexpr std::uint32_t kFirstAxisOffsets[] = {0x40, 0x38, 0x5C, 0x64, 0x28};
constexpr std::uint32_t kSecondAxisOffsets[] = {0x44, 0x3C, 0x60, 0x68, 0x2C};
constexpr std::int32_t kDefaultState = 900000;

constexpr std::uint32_t kImageRegion = 0x035F0000;
constexpr std::uint32_t kImageRegionSize = 0x00010000;
constexpr std::uint32_t kImageAddress = 0x035F9BD4;
constexpr std::uint32_t kImageSize = 3768;

constexpr std::uint32_t kTestBase = 0x03400000;
constexpr std::uint32_t kTestSize = 0x00010000;
constexpr std::uint32_t kTestReadWrite = kTestBase;
constexpr std::uint32_t kTestReadOnly = kTestBase + kPageSize;
constexpr std::uint32_t kTestNoAccess = kTestBase + 2 * kPageSize;
constexpr std::uint32_t kTestTail = kTestBase + 3 * kPageSize;
constexpr std::uint32_t kTestGap = kTestBase + 4 * kPageSize;

constexpr std::size_t kMaxTransfer = 1000;

constexpr std::uint32_t kExtraMappingsBase = 0x40000000;
constexpr long kMaxExtraMappings = 8000;

// A stretch of the memory above with one protection; peek and poke reach
// exactly these. "prot ADDR P" changes the protection of a test page.
struct Region {
  std::uint32_t base;
  std::uint32_t size;
  Protection protection;
};

Region gRegions[] = {
    {kCodeBase, kCodeSize, Protection::kReadExecute},
    {kDataBase, kDataSize, Protection::kReadWrite},
    {kImageRegion, kImageRegionSize, Protection::kReadWrite},
    {kTestReadWrite, kPageSize, Protection::kReadWrite},
    {kTestReadOnly, kPageSize, Protection::kReadOnly},
    {kTestNoAccess, kPageSize, Protection::kNoAccess},
    {kTestTail, kPageSize, Protection::kReadWrite},
};

void Put32(std::uint32_t address, std::uint32_t value) {
  unsigned char* p = HostPointer(address);
  for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(value >> (8 * i));
}

void Put16(std::uint32_t address, std::uint16_t value) {
  unsigned char* p = HostPointer(address);
  p[0] = static_cast<unsigned char>(value);
  p[1] = static_cast<unsigned char>(value >> 8);
}

void FillSyntheticImage() { tarnwick::synthetic::FillImage(HostPointer(kImageAddress)); }

// A pseudo-random image from `seed` (a linear congruential sequence), far
// from the synthetic image's values.
void FillSeededImage(std::uint32_t seed) {
  std::uint32_t x = seed * 2654435761u + 1;
  unsigned char* image = HostPointer(kImageAddress);
  for (std::uint32_t i = 0; i < kImageSize; ++i) {
    x = x * 1664525u + 1013904223u;
    image[i] = static_cast<unsigned char>(x >> 24);
  }
}

bool LoadImageFile(const char* path) {
  FILE* file = std::fopen(path, "rb");
  if (!file) {
    std::fprintf(stderr, "San12.exe: cannot open the image file %s\n", path);
    return false;
  }
  const std::size_t n = std::fread(HostPointer(kImageAddress), 1, kImageSize, file);
  const bool failed = std::ferror(file) != 0;
  std::fclose(file);
  if (failed) {
    std::fprintf(stderr, "San12.exe: cannot read the image file %s\n", path);
    return false;
  }
  std::memset(HostPointer(kImageAddress) + n, 0, kImageSize - n);
  return true;
}

void FillTables(std::int32_t state) {
  std::uint32_t from = kTableRoot;
  for (int i = 0; i < 3; ++i) {
    Put32(from, kTableChain[i]);
    from = kTableChain[i] + kTableOffsets[i];
  }
  Put32(from, kTableBase);
  Put32(kStateRoot, kStateNode);
  Put32(kStateNode + kStateOffset, static_cast<std::uint32_t>(state));
  for (int r = 0; r < kRecordCount; ++r) {
    const std::uint32_t record = kTableBase + kRecordStride * static_cast<std::uint32_t>(r);
    Put32(record + kPresenceOffset, 1);
    for (std::uint32_t k = 0; k < 5; ++k) {
      Put32(record + kFirstAxisOffsets[k], 5000000 + 1000 * k);
      Put32(record + kSecondAxisOffsets[k], 3000000 + 1000 * k);
    }
  }
}

bool SetUpCode() {
  if (!PrepareCodeRange(kCodeBase, kCodeSize)) return false;
  std::memset(HostPointer(kCodeBase), 0xCC, kCodeSize);
  for (std::uint32_t site : kTroopCapSites) Put16(site, 15000);
  Put32(kTroopCapCorrectionSite, 100);
  *HostPointer(kRateScaleSite) = 0x4D;
  Put32(kRateMultiplierSite, 0x1FFFFFFF);
  *HostPointer(kRateShiftSite) = 0x00;
  return Protect(kCodeBase, kCodeSize, Protection::kReadExecute);
}

bool SetUpTestPages() {
  if (!MapFixed(kTestBase, kTestSize)) return false;
  for (std::uint32_t i = 0; i < 4 * kPageSize; ++i) {
    *HostPointer(kTestBase + i) = static_cast<unsigned char>(i * 31 + 7 + (i >> 12));
  }
  return Protect(kTestReadOnly, kPageSize, Protection::kReadOnly) &&
         Protect(kTestNoAccess, kPageSize, Protection::kNoAccess) &&
         Unmap(kTestGap, kTestBase + kTestSize - kTestGap);
}

Region* RegionAt(std::uint32_t address) {
  for (Region& region : gRegions) {
    if (address >= region.base && address - region.base < region.size) return &region;
  }
  return nullptr;
}

bool Covered(std::uint32_t address, std::size_t size) {
  std::uint64_t at = address;
  const std::uint64_t end = at + size;
  while (at < end) {
    const Region* region = RegionAt(static_cast<std::uint32_t>(at));
    if (!region) return false;
    at = std::uint64_t{region->base} + region->size;
  }
  return true;
}

// Copies between `buffer` and the memory at `address` from the process's own
// side, lifting each region's protection for the copy and restoring it.
// REQUIRES: Covered(address, size).
bool Copy(std::uint32_t address, unsigned char* buffer, std::size_t size, bool toMemory) {
  std::size_t done = 0;
  while (done < size) {
    const std::uint32_t at = address + static_cast<std::uint32_t>(done);
    const Region* region = RegionAt(at);
    const std::size_t chunk =
        std::size_t{region->base + region->size - at} < size - done
            ? std::size_t{region->base + region->size - at}
            : size - done;
    const bool lift = toMemory ? region->protection != Protection::kReadWrite
                               : region->protection == Protection::kNoAccess;
    const std::uint32_t first = at & ~(kPageSize - 1);
    const std::uint32_t last =
        (at + static_cast<std::uint32_t>(chunk) + kPageSize - 1) & ~(kPageSize - 1);
    if (lift && !Protect(first, last - first, Protection::kReadWrite)) return false;
    if (toMemory) {
      std::memcpy(HostPointer(at), buffer + done, chunk);
    } else {
      std::memcpy(buffer + done, HostPointer(at), chunk);
    }
    if (lift && !Protect(first, last - first, region->protection)) return false;
    done += chunk;
  }
  return true;
}

// What every region held when the stand-in said "ready", in the order of
// gRegions; empty until TakeSnapshot().
unsigned char* gSnapshot[sizeof gRegions / sizeof gRegions[0]] = {};

bool TakeSnapshot() {
  for (std::size_t r = 0; r < sizeof gRegions / sizeof gRegions[0]; ++r) {
    gSnapshot[r] = static_cast<unsigned char*>(std::malloc(gRegions[r].size));
    if (!gSnapshot[r] || !Copy(gRegions[r].base, gSnapshot[r], gRegions[r].size, false)) {
      std::fprintf(stderr, "San12.exe: cannot keep a copy of the memory\n");
      return false;
    }
  }
  return true;
}

void Reply(const char* text) {
  std::fputs(text, stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

// Reads a hexadecimal number that ends at a blank or the line's end.
bool ParseHex(char** cursor, std::uint64_t* value) {
  while (**cursor == ' ') ++*cursor;
  char* end = nullptr;
  *value = std::strtoull(*cursor, &end, 16);
  if (end == *cursor || (*end != ' ' && *end != '\0')) return false;
  *cursor = end;
  return true;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

void Peek(char* args) {
  std::uint64_t address = 0, size = 0;
  if (!ParseHex(&args, &address) || !ParseHex(&args, &size) || address > UINT32_MAX ||
      size > kMaxTransfer) {
    Reply("err usage: peek ADDR LEN (hexadecimal, LEN at most 3E8)");
    return;
  }
  if (!Covered(static_cast<std::uint32_t>(address), size)) {
    Reply("err outside the stand-in's memory");
    return;
  }
  unsigned char bytes[kMaxTransfer];
  if (!Copy(static_cast<std::uint32_t>(address), bytes, size, false)) {
    Reply("err cannot reach the memory");
    return;
  }
  char line[4 + 2 * kMaxTransfer + 1] = "ok ";
  for (std::size_t i = 0; i < size; ++i) std::snprintf(line + 3 + 2 * i, 3, "%02X", bytes[i]);
  Reply(line);
}

void Poke(char* args) {
  std::uint64_t address = 0;
  if (!ParseHex(&args, &address) || address > UINT32_MAX) {
    Reply("err usage: poke ADDR HEX");
    return;
  }
  while (*args == ' ') ++args;
  unsigned char bytes[kMaxTransfer];
  std::size_t size = 0;
  for (; args[0] != '\0' && args[0] != ' '; args += 2) {
    const int high = HexDigit(args[0]);
    const int low = args[1] ? HexDigit(args[1]) : -1;
    if (high < 0 || low < 0 || size == kMaxTransfer) {
      Reply("err usage: poke ADDR HEX (pairs of hexadecimal digits, at most 3E8 bytes)");
      return;
    }
    bytes[size++] = static_cast<unsigned char>(high * 16 + low);
  }
  if (!Covered(static_cast<std::uint32_t>(address), size)) {
    Reply("err outside the stand-in's memory");
    return;
  }
  Reply(Copy(static_cast<std::uint32_t>(address), bytes, size, true) ? "ok"
                                                                     : "err cannot reach the memory");
}

bool ParseProtection(const char* text, Protection* protection) {
  if (std::strcmp(text, "rw") == 0) {
    *protection = Protection::kReadWrite;
  } else if (std::strcmp(text, "r") == 0) {
    *protection = Protection::kReadOnly;
  } else if (std::strcmp(text, "none") == 0) {
    *protection = Protection::kNoAccess;
  } else {
    return false;
  }
  return true;
}

void SetProtection(std::uint32_t address, const char* text) {
  Protection protection;
  if (!ParseProtection(text, &protection)) {
    Reply("err usage: prot ADDR P (P one of rw, r, none)");
    return;
  }
  Region* region = RegionAt(address);
  if (!region || region->base < kTestBase || region->base >= kTestGap) {
    Reply("err not a test page");
    return;
  }
  if (!Protect(region->base, region->size, protection)) {
    Reply("err cannot protect the page");
    return;
  }
  region->protection = protection;
  Reply("ok");
}

void Prot(char* args) {
  std::uint64_t address = 0;
  if (!ParseHex(&args, &address) || address > UINT32_MAX) {
    Reply("err usage: prot ADDR [P]");
    return;
  }
  while (*args == ' ') ++args;
  if (*args != '\0') {
    SetProtection(static_cast<std::uint32_t>(address), args);
    return;
  }
  char line[64];
  std::snprintf(line, sizeof line, "ok %s", DescribeProtection(static_cast<std::uint32_t>(address)));
  Reply(line);
}

void Changes() {
  unsigned long long count = 0;
  std::uint32_t first = 0;
  unsigned char now[kPageSize];
  for (std::size_t r = 0; r < sizeof gRegions / sizeof gRegions[0]; ++r) {
    for (std::uint32_t at = 0; at < gRegions[r].size; at += kPageSize) {
      if (!Copy(gRegions[r].base + at, now, kPageSize, false)) {
        Reply("err cannot reach the memory");
        return;
      }
      for (std::uint32_t i = 0; i < kPageSize; ++i) {
        if (now[i] == gSnapshot[r][at + i]) continue;
        const std::uint32_t address = gRegions[r].base + at + i;
        if (count++ == 0 || address < first) first = address;
      }
    }
  }
  char line[64];
  if (count == 0) {
    std::snprintf(line, sizeof line, "ok 0");
  } else {
    std::snprintf(line, sizeof line, "ok %llu first=%08X", count, static_cast<unsigned>(first));
  }
  Reply(line);
}

void Info() {
  char line[256];
  std::snprintf(line, sizeof line,
                "info image=%08X table=%08X state=%08X rw=%08X ro=%08X none=%08X tail=%08X "
                "gap=%08X code=%08X",
                static_cast<unsigned>(kImageAddress), static_cast<unsigned>(kTableBase),
                static_cast<unsigned>(kStateNode + kStateOffset),
                static_cast<unsigned>(kTestReadWrite), static_cast<unsigned>(kTestReadOnly),
                static_cast<unsigned>(kTestNoAccess), static_cast<unsigned>(kTestTail),
                static_cast<unsigned>(kTestGap), static_cast<unsigned>(kCodeTestSpot));
  Reply(line);
}

// Serves commands until "exit" or the end of input.
void Serve() {
  static char line[4 * kMaxTransfer];
  while (std::fgets(line, sizeof line, stdin)) {
    std::size_t length = std::strlen(line);
    if (length > 0 && line[length - 1] != '\n' && !std::feof(stdin)) {
      int c;
      while ((c = std::fgetc(stdin)) != EOF && c != '\n') {
      }
      Reply("err line too long");
      continue;
    }
    while (length > 0 && (line[length - 1] == '\n' || line[length - 1] == '\r')) {
      line[--length] = '\0';
    }
    char* args = std::strchr(line, ' ');
    if (args) *args++ = '\0';
    if (!args) args = line + length;
    if (std::strcmp(line, "peek") == 0) {
      Peek(args);
    } else if (std::strcmp(line, "poke") == 0) {
      Poke(args);
    } else if (std::strcmp(line, "prot") == 0) {
      Prot(args);
    } else if (std::strcmp(line, "info") == 0) {
      Info();
    } else if (std::strcmp(line, "changes") == 0) {
      Changes();
    } else if (std::strcmp(line, "exit") == 0) {
      Reply("bye");
      return;
    } else {
      Reply("err unknown command");
    }
  }
}

}  // namespace
}  // namespace standin

int main(int argc, char** argv) {
  using namespace standin;
  const char* imagePath = nullptr;
  const char* imageSeed = nullptr;
  std::int32_t state = kDefaultState;
  long extraMappings = 0;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--image") == 0 && i + 1 < argc) {
      imagePath = argv[++i];
    } else if (std::strcmp(argv[i], "--image-seed") == 0 && i + 1 < argc) {
      imageSeed = argv[++i];
    } else if (std::strcmp(argv[i], "--state") == 0 && i + 1 < argc) {
      state = static_cast<std::int32_t>(std::strtol(argv[++i], nullptr, 10));
    } else if (std::strcmp(argv[i], "--mappings") == 0 && i + 1 < argc) {
      char* end = nullptr;
      extraMappings = std::strtol(argv[++i], &end, 10);
      if (*end != '\0' || extraMappings < 0 || extraMappings > kMaxExtraMappings) {
        std::fprintf(stderr, "San12.exe: --mappings takes a number from 0 to %ld\n",
                     kMaxExtraMappings);
        return 2;
      }
    } else {
      std::fprintf(stderr,
                   "usage: San12.exe [--image FILE | --image-seed N] [--state N] [--mappings N]\n");
      return 2;
    }
  }
  if (!SetUpCode() || !MapFixed(kDataBase, kDataSize) || !MapFixed(kImageRegion, kImageRegionSize) ||
      !SetUpTestPages() ||
      !MapPageEach(kExtraMappingsBase, static_cast<std::uint32_t>(extraMappings))) {
    return 2;
  }
  if (imagePath) {
    if (!LoadImageFile(imagePath)) return 2;
  } else if (imageSeed) {
    FillSeededImage(static_cast<std::uint32_t>(std::strtoul(imageSeed, nullptr, 10)));
  } else {
    FillSyntheticImage();
  }
  FillTables(state);
  if (!TakeSnapshot()) return 2;
  std::printf("ready pid=%ld\n", OwnProcessId());
  std::fflush(stdout);
  Serve();
  return 0;
}
