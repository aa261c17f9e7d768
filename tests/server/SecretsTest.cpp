// The digest every session, account secret and key is stored under: it must stay SHA-256, or
// every stored session stops matching.
#include <gtest/gtest.h>

#include <string>

#include "server/Secrets.h"

namespace fw::server {
namespace {

TEST(Secrets, Sha256MatchesKnownDigestsCallAfterCall) {
    for (int round = 0; round < 2; ++round) {  // the second round reuses the thread's context
        EXPECT_EQ(Sha256Hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
        EXPECT_EQ(Sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
        EXPECT_EQ(Sha256Hex(std::string(1000, 'a')), "41edece42d63e8d9bf515a9ba6932e1c20cbc9f5a5d134645adb5db1b9737ea3");
    }
}

}  // namespace
}  // namespace fw::server
