// SPDX-License-Identifier: MIT
// The error type and results: what a failure carries and that a value or a failure comes back
// as it went in.
#include <gtest/gtest.h>

#include <string>

#include "base/Error.h"

namespace vantrel {
namespace {

// The one-argument Error defaults to ErrorKind::Failed with no details and an empty cause; the
// four-argument form takes the kind first, then the message, another text and the cause.
TEST(Error, CarriesItsMessageKindDetailsAndCause) {
    const Error plain("File not found");
    EXPECT_STREQ(plain.what(), "File not found");
    EXPECT_EQ(plain.kind(), ErrorKind::Failed);
    EXPECT_TRUE(plain.details().empty());
    EXPECT_FALSE(plain.cause());

    const Error io(ErrorKind::Io, "Cannot create file /x/a.sec", "No space left on device",
                   std::make_error_code(std::errc::no_space_on_device));
    // withDetails returns a copy whose details are only the new text, while message, kind and
    // cause carry over unchanged.
    const Error explained = io.withDetails("the folder is read-only");
    EXPECT_STREQ(explained.what(), "Cannot create file /x/a.sec");
    EXPECT_EQ(explained.kind(), ErrorKind::Io);
    EXPECT_EQ(explained.details(), "the folder is read-only");
    EXPECT_EQ(explained.cause(), std::make_error_code(std::errc::no_space_on_device));
}

TEST(Result, HoldsAValueOrAFailure) {
    Result<std::string> good(std::string("logo"));
    ASSERT_TRUE(good.ok());
    EXPECT_EQ(*good, "logo");
    EXPECT_EQ(std::move(good).take(), "logo");

    // The two-argument form takes the message first and the kind second, the reverse of the
    // four-argument order above.
    Result<int> bad(Error("Invalid logo section", ErrorKind::InvalidSection));
    ASSERT_FALSE(bad);
    EXPECT_EQ(bad.error().kind(), ErrorKind::InvalidSection);
    // take() on a failure throws the held Error instead of returning a value.
    EXPECT_THROW((void)std::move(bad).take(), Error);

    // A default-constructed Result<void> counts as success.
    Result<void> done;
    EXPECT_TRUE(done.ok());
    Result<void> failed(Error("Unable to erase NVM entry", ErrorKind::Device));
    ASSERT_FALSE(failed.ok());
    EXPECT_STREQ(failed.error().what(), "Unable to erase NVM entry");
}

TEST(ErrorBoxText, FullStopOnlyAfterCharactersAboveTheDot) {
    // A full stop is added only when the last character's code is above '.'; 'd' here gets one,
    // and '/' at 243 does too, being just above it.
    EXPECT_EQ(ErrorBoxText("File not found"), "File not found.");
    // ')' has a lower code than '.': no full stop.
    EXPECT_EQ(ErrorBoxText("Unknown picture file extension (.jpg)"),
              "Unknown picture file extension (.jpg)");
    // The last character is '.' itself, not above it, so no second stop is added.
    EXPECT_EQ(ErrorBoxText("Done."), "Done.");
    EXPECT_EQ(ErrorBoxText("odd -"), "odd -");  // '-' is below '.'
    EXPECT_EQ(ErrorBoxText("path /"), "path /.");
    // Empty text has no last character to test and stays empty.
    EXPECT_EQ(ErrorBoxText(""), "");
}

}  // namespace
}  // namespace vantrel
