/*
 * Tests detected endpoints, their snapshot format and a store that keeps one snapshot file per
 * saved command. DetectedEndpoint::make trims and lowercases a scheme and turns a blank one into
 * http. deduplicatedByPort drops ports outside 1 to 65535 and keeps one endpoint per port, in port
 * order. A snapshot is read from an endpoints array or, when that key is absent or null, from a
 * ports list. The store writes pretty, key-sorted JSON that it loads back into an equal snapshot.
 */
#include <gtest/gtest.h>

#include "core/detected_ports_store.h"
#include "core/file_error.h"
#include "core/json_decoding.h"
#include "support/temp_dir.h"

namespace tavrin {
namespace {

using Endpoints = std::vector<DetectedEndpoint>;

TEST(DetectedEndpoint, NormalizesTheScheme) {
    // The scheme "HTTPS" surrounded by blanks becomes "https", and an all-blank scheme becomes
    // "http".
    EXPECT_EQ(DetectedEndpoint::make("  HTTPS \n", 443), (DetectedEndpoint{"https", 443}));
    EXPECT_EQ(DetectedEndpoint::make("   ", 80), (DetectedEndpoint{"http", 80}));
    EXPECT_EQ(DetectedEndpoint::make("WS", 1).scheme, "ws");
}

TEST(DetectedEndpoint, DeduplicatesByPortAndOrders) {
    Endpoints input{{"http", 3000}, {"https", 3000}, {"http", 0}, {"http", 70000}, {"ws", 8080}, {"http", -1}};
    // Of the two endpoints on port 3000, the https one is kept, and ports 0, -1 and 70000 are
    // dropped as out of range.
    EXPECT_EQ(DetectedEndpoint::deduplicatedByPort(input), (Endpoints{{"https", 3000}, {"ws", 8080}}));
    EXPECT_TRUE(DetectedEndpoint::deduplicatedByPort({}).empty());
    // 65536 is the first rejected port and 65535 the last accepted one, and the output is sorted
    // ascending by port.
    EXPECT_EQ(DetectedEndpoint::deduplicatedByPort({{"http", 65536}, {"http", 65535}, {"http", 1}}),
              (Endpoints{{"http", 1}, {"http", 65535}}));
    // Ordering compares the port first and uses the scheme's plain string order only on a tie.
    EXPECT_LT((DetectedEndpoint{"https", 80}), (DetectedEndpoint{"http", 8080}));
    EXPECT_LT((DetectedEndpoint{"http", 80}), (DetectedEndpoint{"https", 80}));
    EXPECT_FALSE((DetectedEndpoint{"http", 80}) < (DetectedEndpoint{"http", 80}));
}

TEST(DetectedPortsSnapshot, ReadsEndpointsOrFallsBackToPorts) {
    auto read = [](const std::string& text) { return DetectedPortsSnapshot::fromJson(parseJson(text)); };
    // With no endpoints key, each listed port becomes an http endpoint, duplicate ports merge and
    // the ports come back sorted; logOffset is absent when its key is missing.
    auto onlyPorts = read(R"({"ports":[5173,3000,3000],"lastDetectedAt":0})");
    EXPECT_EQ(onlyPorts.endpoints(), (Endpoints{{"http", 3000}, {"http", 5173}}));
    EXPECT_EQ(onlyPorts.ports(), (std::vector<std::int64_t>{3000, 5173}));
    EXPECT_EQ(onlyPorts.logOffset(), std::nullopt);

    // When endpoints is present, the ports list is ignored.
    EXPECT_EQ(read(R"({"endpoints":[{"scheme":"https","port":8443}],"ports":[1],"lastDetectedAt":1})").endpoints(),
              (Endpoints{{"https", 8443}}));
    EXPECT_TRUE(read(R"({"lastDetectedAt":1})").endpoints().empty());
    EXPECT_EQ(read(R"({"endpoints":null,"ports":[80],"lastDetectedAt":1})").ports(), (std::vector<std::int64_t>{80}));
    // The out-of-range endpoint is dropped, and logOffset is read when its key is present.
    EXPECT_EQ(read(R"({"endpoints":[{"scheme":"HTTP","port":80},{"scheme":"x","port":99999}],"lastDetectedAt":1,"logOffset":42})"),
              DetectedPortsSnapshot(Endpoints{{"HTTP", 80}}, Timestamp(1), 42));

    // Each text is a decoding error: lastDetectedAt missing or not a number, endpoints not an
    // array, an endpoint without a scheme or a port, or a top level that is not an object.
    for (const char* bad : {R"({"ports":[1]})", R"({"endpoints":{},"lastDetectedAt":1})",
                            R"({"endpoints":[{"port":1}],"lastDetectedAt":1})", R"({"endpoints":[{"scheme":"h"}],"lastDetectedAt":1})",
                            R"({"lastDetectedAt":"1"})", R"([1])"}) {
        EXPECT_THROW(read(bad), JsonDecodingError) << bad;
    }
}

TEST(DetectedPortsStore, SavesLoadsAndRemoves) {
    testing::TempDir dir;
    ApplicationPaths paths(dir / "root");
    DetectedPortsStore store(paths);
    auto command = SavedCommand::make(*Uuid::parse("7D44A1B2-0C3E-4F5A-9B6C-12D3E4F5A6B7"), {}, "/w", "x", Timestamp());
    // Loading before any save gives no snapshot, and removing a file that does not exist is not an
    // error.
    EXPECT_EQ(store.load(command), std::nullopt);
    store.remove(command);  // nothing there: no error

    // The endpoints are given out of port order; the file lists them sorted, adds a ports list
    // derived from them, and has no logOffset key when the offset is absent.
    DetectedPortsSnapshot snapshot(Endpoints{{"https", 8443}, {"http", 3000}}, Timestamp(12.5), std::nullopt);
    store.save(snapshot, command);
    EXPECT_EQ(testing::readTextFile(paths.detectedPortsFile(command)),
              "{\n"
              "  \"endpoints\": [\n"
              "    {\n      \"port\": 3000,\n      \"scheme\": \"http\"\n    },\n"
              "    {\n      \"port\": 8443,\n      \"scheme\": \"https\"\n    }\n"
              "  ],\n"
              "  \"lastDetectedAt\": 12.5,\n"
              "  \"ports\": [\n    3000,\n    8443\n  ]\n"
              "}");
    // Loading the written file gives back an equal snapshot.
    EXPECT_EQ(store.load(command), snapshot);

    // fromPorts with an empty list and an offset checks that logOffset is both written and read
    // back.
    DetectedPortsSnapshot withOffset = DetectedPortsSnapshot::fromPorts({}, Timestamp(1), 1234);
    store.save(withOffset, command);
    EXPECT_EQ(store.load(command), withOffset);
    EXPECT_NE(testing::readTextFile(paths.detectedPortsFile(command)).find("\"logOffset\": 1234"), std::string::npos);

    store.remove(command);
    EXPECT_EQ(store.load(command), std::nullopt);

    testing::writeTextFile(paths.detectedPortsFile(command), R"({"endpoints":[{"scheme":"http"}],"lastDetectedAt":1})");
    // A corrupt file is reported as a decoding error, not as a missing snapshot.
    EXPECT_THROW(store.load(command), JsonDecodingError);
}

}  // namespace
}  // namespace tavrin
