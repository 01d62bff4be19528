/*
 * Drives the built server over pipes to check its limit on the length of one input line. Lines up
 * to 16 MiB are answered normally. A longer line gets a single parse error with a null id, and the
 * server goes on answering the lines after it. The helpers build a ping whose string id pads the
 * line to an exact byte count, derive the pong the server should echo, and read peak resident
 * memory from /proc, so one test can show that a 100 MiB line is never held whole.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <fstream>
#include <string>

#include "mcp/mcp_process.h"
#include "support/memory_figures.h"

namespace tavrin {
namespace {

using testing::ServerSession;

const std::string kParseError = R"({"error":{"code":-32700,"message":"Parse error"},"id":null,"jsonrpc":"2.0"})";
const std::string kPing = R"({"jsonrpc":"2.0","id":"after","method":"ping"})";
const std::string kPong = R"({"id":"after","jsonrpc":"2.0","result":{}})";
constexpr std::size_t kMiB = 1024 * 1024;

// A "ping" whose id is a text long enough to make the line `bytes` long.
std::string pingOfLength(std::size_t bytes) {
    const std::string head = R"({"jsonrpc":"2.0","method":"ping","id":")", tail = R"("})";
    // The fixed frame is 41 bytes (39 of head, 2 of tail), so `bytes` must be at least 41 or the
    // subtraction wraps. For example, pingOfLength(100) holds 59 'x' characters.
    return head + std::string(bytes - head.size() - tail.size(), 'x') + tail;
}

std::string pongFor(const std::string& ping) {
    // The match plus 6 skips the six bytes of "id":" to the first padding byte, and the resize
    // drops the closing quote and brace. Only the id text remains, placed into the server's
    // key-sorted reply.
    std::string id = ping.substr(ping.find(R"("id":")") + 6);
    id.resize(id.size() - 2);
    return R"({"id":")" + id + R"(","jsonrpc":"2.0","result":{}})";
}

// Peak resident memory of a process, from /proc, in kB.
long peakResidentKilobytes(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        // VmHWM is the resident high-water mark; stol skips the blanks before the number and stops
        // at the " kB" unit.
        if (line.starts_with("VmHWM:")) return std::stol(line.substr(6));
    }
    return -1;
}

TEST(MCPLineCap, AHundredMegabyteLineIsAnsweredWithoutBeingHeld) {
    ServerSession server;
    const std::string block(kMiB, 'x');
    server.process().write(R"({"jsonrpc":"2.0","method":"ping","id":")");
    // The line is streamed as 100 one-MiB writes, so the test itself only ever holds one block.
    for (int i = 0; i < 100; ++i) server.process().write(block);
    server.process().write("\"}\n" + kPing + "\n");
    EXPECT_EQ(server.process().readLine(std::chrono::seconds(60)), kParseError);
    EXPECT_EQ(server.process().readLine(), kPong);

    long peak = peakResidentKilobytes(server.process().pid());
    ASSERT_GT(peak, 0);
    if (testing::kResidentMemoryIsMeasurable) {
        // 64 MiB expressed in kB, well under the 100 MiB line, so passing means the server did not
        // buffer the line.
        EXPECT_LT(peak, 64 * 1024) << "peak resident memory " << peak << " kB";
    }
}

TEST(MCPLineCap, LinesUpToSixteenMebibytesAreServed) {
    ServerSession server;
    for (std::size_t bytes : {std::size_t{10'000'000}, 16 * kMiB}) {
        // Each size is sent with both endings, because a CR before the LF is not counted toward
        // the cap.
        for (const std::string ending : {"\n", "\r\n"}) {
            std::string ping = pingOfLength(bytes);
            server.process().write(ping + ending);
            auto response = server.process().readLine(std::chrono::seconds(60));
            ASSERT_TRUE(response);
            EXPECT_TRUE(*response == pongFor(ping)) << bytes << " bytes: " << response->size() << " bytes answered";
        }
    }
    // One byte past the cap yields exactly one parse error, and the ping right after it is still
    // answered, so reading resumes at the next line feed.
    server.process().write(pingOfLength(16 * kMiB + 1) + "\n" + kPing + "\n");
    EXPECT_EQ(server.process().readLine(std::chrono::seconds(60)), kParseError);
    EXPECT_EQ(server.process().readLine(), kPong);
}

TEST(MCPLineCap, AnOversizeLastLineWithoutLineFeedIsAnsweredOnce) {
    ServerSession server;
    // The ping is answered first; then 17 MiB of '{' with no line feed becomes the last line once
    // input closes, over the cap.
    server.process().write(kPing + "\n" + std::string(17 * kMiB, '{'));
    server.process().closeInput();
    EXPECT_EQ(server.process().readLine(), kPong);
    EXPECT_EQ(server.process().readLine(std::chrono::seconds(60)), kParseError);
    auto status = server.process().waitForExit();
    ASSERT_TRUE(status);
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0);
    // Nothing follows the single parse error, so the oversize tail is not reported a second time
    // at exit.
    EXPECT_EQ(server.process().pendingOutput(), "");
}

}  // namespace
}  // namespace tavrin
