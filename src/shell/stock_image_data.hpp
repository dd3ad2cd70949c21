// The game's stock AdjustParam.dat as built into the program (see
// cmake/StockImage.cmake), and the SHA-256 that identifies that file.
#pragma once

#include <string_view>

namespace tarnwick {

// The built-in image, already checked against ShippedStockImageDigest() when
// the program was built; empty when none was built in.
std::string_view BuiltInStockImage();

// SHA-256 of the game's stock AdjustParam.dat, lower-case hexadecimal.
std::string_view ShippedStockImageDigest();

}  // namespace tarnwick
