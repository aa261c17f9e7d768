// Where the source tree, the build tree and the programs the tests start are. The paths live in
// one generated file, not in every test's compile line, so the tests compile to the same objects
// in any folder and a compiler cache shared by two clones serves them.
#pragma once

namespace fw::test {

const char* SourceDir();          // the checkout, e.g. for resources/ and tests/fixtures/
const char* BinaryDir();          // the build folder of this configuration
const char* RedisServerBinary();  // redis-server, found when the build was configured
const char* RedisCliBinary();     // redis-cli, likewise (it makes the test clusters)
const char* PromtoolBinary();     // promtool, likewise (it checks /metrics)
const char* ServerBinary();       // the forkway-server just built
const char* GameBinary();         // the forkway just built
const char* VerifierBinary();     // the forkway-verifier just built

}  // namespace fw::test
