#include "shell/sha256.hpp"

#include <gtest/gtest.h>

#include "shell/stock_image_data.hpp"

namespace tarnwick {
namespace {

TEST(Sha256Test, KnownDigests) {
  EXPECT_EQ(Sha256Hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(Sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  EXPECT_EQ(Sha256Hex(std::string(1000000, 'a')),
            "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
}

TEST(Sha256Test, TheShippedDigestIsTheStockFiles) {
  EXPECT_EQ(ShippedStockImageDigest(),
            "3c3aa9704d96ebbd975907b89003601d08dfc4feb908e32df8b903e383ad807b");
  // A built-in image, if this build has one, was checked when it was built.
  if (!BuiltInStockImage().empty()) {
    EXPECT_EQ(Sha256Hex(BuiltInStockImage()), ShippedStockImageDigest());
  }
}

}  // namespace
}  // namespace tarnwick
