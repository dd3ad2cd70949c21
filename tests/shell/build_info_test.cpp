// What the program tells of itself: the version and commit CMake found, the
// licence, and the licence's paragraphs as a message box gets them.
#include <gtest/gtest.h>

#include <string>

#include "shell/about.hpp"
#include "shell/build_info.hpp"

namespace tarnwick::testing {
namespace {

TEST(BuildInfoTest, VersionAndCommitAreTheOnesCMakeFound) {
  EXPECT_EQ(ProgramVersion(), TARNWICK_EXPECTED_VERSION);
  EXPECT_EQ(BuildCommit(), TARNWICK_EXPECTED_COMMIT);
  EXPECT_EQ(LicenceText().substr(0, 11), "MIT License");
  EXPECT_EQ(CopyrightLine(), "Copyright (c) 2026 The Tarnwick developers");
}

TEST(BuildInfoTest, UnwrapParagraphsJoinsLinesAndKeepsParagraphsApart) {
  struct Case {
    const char* in;
    const char* out;
  };
  const Case cases[] = {
      {"", ""},
      {"one", "one"},
      {"one\ntwo\n", "one two"},
      {"one\ntwo\n\nthree\n", "one two\n\nthree"},
      {"one\r\ntwo\r\n\r\n\r\nthree\r\n\r\n", "one two\n\nthree"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(UnwrapParagraphs(c.in), c.out);
  }
}

}  // namespace
}  // namespace tarnwick::testing
