// Test helpers for GBK texts: tests are written in UTF-8 and compare GBK bytes.
#pragma once

#include <string>
#include <string_view>

namespace tarnwick::testing {

// `utf8` in GBK; aborts the test program if it has no GBK form.
std::string Gbk(std::string_view utf8);

// Bytes written as hexadecimal pairs ("A1 A1" or "a1a1"), blanks ignored.
std::string HexBytes(std::string_view hex);

}  // namespace tarnwick::testing
