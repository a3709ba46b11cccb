// toolset-stub, the tool side of the authoring-tool link: its framing and HMAC against fixed
// values, the built program against a stand-in game on a loopback socket, its refusals of bad
// options, configuration and commands, and (on request) a session with the real game.
#include "../../tools/toolset-stub/Wire.h"
#include "../support/ChildProcess.h"
#include "../support/TempDir.h"
#include "../support/TreePaths.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <arpa/inet.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <netinet/in.h>
#include <poll.h>
#include <regex>
#include <sstream>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

namespace {

using namespace toolstub;

// The tests further down start the built program from the binary folder, while the framing and
// HMAC tests call its code directly through Wire.h.
const std::string STUB = std::string(ORVINT_BIN_DIR) + "/toolset-stub";

// Takes ints so that values above 127 and NUL bytes can be written plainly. A string literal would
// end at the first NUL when converted.
std::string bytesOf(std::initializer_list<int> values) {
    std::string s;
    for (int v : values) s += static_cast<char>(v);
    return s;
}

// Four bytes with the highest first: 300 becomes 0, 0, 1, 44.
std::string prefix(std::uint32_t n) { return bytesOf({int(n >> 24 & 255), int(n >> 16 & 255), int(n >> 8 & 255), int(n & 255)}); }

// A packet's prefix and header announcing a body of `length`, without the body.
std::string headerAnnouncing(const std::string& length) {
    // The length is passed as text, so a test can announce one that is negative or too large for
    // any integer type.
    const std::string header = "Content-Type: Log\r\nContent-Length: " + length + "\r\n\r\n";
    return prefix(static_cast<std::uint32_t>(header.size())) + header;
}

void writeFile(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

// A file that can't be opened gives an empty string, so a missing image shows up as a difference
// in content.
std::string readWhole(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// ---------------------------------------------------------------------------------------------
// Framing

TEST(StubWire, PacketBytesAreLengthHeaderLinesContentLengthLastThenBody) {
    // The 49 bytes are 19 for the type line, 9 for "Line: 3", 19 for the length line and 2 for the
    // blank line, each line counted with its CR LF. The body is not part of the prefix.
    const std::string header = "Content-Type: Log\r\nLine: 3\r\nContent-Length: 2\r\n\r\n";  // 49 bytes
    EXPECT_EQ(encodePacket({{"Content-Type", "Log"}, {"Line", "3"}}, "hi"), bytesOf({0, 0, 0, 49}) + header + "hi");
    EXPECT_EQ(encodePacket({{"Content-Type", "Command"}}, {}),
              bytesOf({0, 0, 0, 44}) + "Content-Type: Command\r\nContent-Length: 0\r\n\r\n");
    // The length is big-endian over all four bytes.
    const std::string big(300, 'x');
    // The header is 3 + 300 + 2 bytes for the K line and 21 for the length line and the blank
    // line, 326 in all. That needs a second byte: 0, 0, 1, 70.
    EXPECT_EQ(encodePacket({{"K", big}}, {}).substr(0, 4), prefix(static_cast<std::uint32_t>(3 + big.size() + 2 + 21)));
}

TEST(StubWire, HeaderLinesSplitAtTheFirstColonAndSkipOneCharacter) {
    // One character after the colon is dropped whatever it is, so "xy" gives "y". A repeated key
    // keeps its last value, keys differ by case, and the blank line at the end leaves an entry
    // with an empty key.
    const Header h = parseHeader("A: b: c\r\nNoSpace:xy\r\nK: 1\r\nK: 2\r\nk: low\r\nEmpty: \r\n\r\n");
    EXPECT_EQ(h.at("A"), "b: c");
    EXPECT_EQ(h.at("NoSpace"), "y");
    EXPECT_EQ(h.at("K"), "2");
    EXPECT_EQ(h.at("k"), "low");
    EXPECT_EQ(h.at("Empty"), "");
    EXPECT_EQ(h.at(""), "");
    // A missing key gives the word "null" rather than an empty string, so it can be told from a
    // key that is there with no value.
    EXPECT_EQ(headerValue(h, "Missing"), "null");
}

std::vector<Packet> readInPieces(const std::string& bytes, std::size_t piece) {
    PacketReader r;
    // The last piece may be shorter than the others, hence the min. The piece size must be above 0
    // or the loop would not advance.
    for (std::size_t at = 0; at < bytes.size(); at += piece) r.feed(bytes.data() + at, std::min(piece, bytes.size() - at));
    EXPECT_FALSE(r.error) << *r.error;
    return {r.packets.begin(), r.packets.end()};
}

TEST(StubWire, ReaderTakesPacketsInAnyPieces) {
    // Holds a NUL, bytes above 127 and a CR LF, so the body comes through only if it is taken by
    // its length and not by a delimiter.
    const std::string binary = bytesOf({0, 1, 0x89, 255, 13, 10});
    // The two zero prefixes announce empty headers and yield no packet, which is why five prefixes
    // give three packets.
    const std::string data = prefix(0) + encodePacket({{"Content-Type", "Log"}, {"Class", "A"}}, "line one") +
                             encodePacket({{"Content-Type", "ImageLog"}}, binary) + prefix(0) +
                             encodePacket({{"Content-Type", "Status"}}, {});
    // The whole data at once, then single bytes, which split the prefix itself, then 3 and 7,
    // which make the cuts fall at shifting places in the packets.
    for (std::size_t piece : {data.size(), std::size_t(1), std::size_t(3), std::size_t(7)}) {
        SCOPED_TRACE("pieces of " + std::to_string(piece));
        const std::vector<Packet> got = readInPieces(data, piece);
        ASSERT_EQ(got.size(), 3u);
        EXPECT_EQ(got[0].header.at("Class"), "A");
        EXPECT_EQ(got[0].body, "line one");
        EXPECT_EQ(got[1].body, binary);
        EXPECT_EQ(got[2].header.at("Content-Type"), "Status");
        EXPECT_EQ(got[2].body, "");
    }
}

TEST(StubWire, ReaderWithoutANumericContentLengthGivesAnEmptyBody) {
    for (const std::string header : {"Content-Type: X\r\n\r\n", "Content-Type: X\r\nContent-Length: many\r\n\r\n"}) {
        const std::string data = prefix(static_cast<std::uint32_t>(header.size())) + header + "next";
        PacketReader r;
        // Feeding stops where the header ends, four bytes short of the data. The packet must come
        // out at once with an empty body instead of waiting for bytes that no length announced.
        r.feed(data.data(), data.size() - 4);
        ASSERT_EQ(r.packets.size(), 1u) << header;
        EXPECT_EQ(r.packets[0].body, "");
    }
}

TEST(StubWire, ReaderRefusesOversizeAndNegativeLengths) {
    struct Case {
        const char* name;
        std::string data;
        const char* error;  // nullptr: still reading, no refusal
    };
    // Each limit is tried at its exact value, which is accepted, and at one more, which is
    // refused. The twenty nines exceed what 64 bits can hold, so the overflow must end as a
    // refusal and not as a small number.
    const Case cases[] = {
        {"header of 64 KiB", prefix(MAX_HEADER_BYTES), nullptr},
        {"header of 64 KiB + 1", prefix(MAX_HEADER_BYTES + 1), "header of 65537 bytes is over the limit of 65536"},
        {"header of 4 GiB - 1", prefix(0xffffffffu), "header of 4294967295 bytes is over the limit"},
        {"body of 64 MiB", headerAnnouncing(std::to_string(MAX_BODY_BYTES)), nullptr},
        {"body of 64 MiB + 1", headerAnnouncing(std::to_string(MAX_BODY_BYTES + 1)), "body of 67108865 bytes is over the limit"},
        {"body of 2^40 digits", headerAnnouncing("99999999999999999999"), "is over the limit"},
        {"negative body", headerAnnouncing("-1"), "negative Content-Length -1"},
    };
    for (const Case& c : cases) {
        PacketReader r;
        // Only the announcement is fed, no body. A refusal must therefore come from the announced
        // length, before any of the content has arrived.
        r.feed(c.data.data(), c.data.size());
        EXPECT_TRUE(r.packets.empty()) << c.name;
        if (c.error == nullptr) {
            EXPECT_FALSE(r.error) << c.name << ": " << *r.error;
        } else {
            // Stops the test here when there is no error, because the next check reads the text
            // inside it.
            ASSERT_TRUE(r.error) << c.name;
            EXPECT_NE(r.error->find(c.error), std::string::npos) << c.name << ": " << *r.error;
            // Refused for good: a well-formed packet after it is not read.
            const std::string more = encodePacket({{"Content-Type", "Log"}}, "x");
            r.feed(more.data(), more.size());
            EXPECT_TRUE(r.packets.empty()) << c.name;
        }
    }
}

// ---------------------------------------------------------------------------------------------
// HMAC: values from `openssl dgst -sha256 -hmac KEY`

TEST(StubWire, HmacMatchesKnownValues) {
    // RFC 4231, test case 2.
    EXPECT_EQ(hmacSha256Hex("Jefe", "what do ya want for nothing?"),
              "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843");
    struct Case {
        const char* token;
        const char* nonce;
        const char* auth;
    };
    const Case cases[] = {
        // The worked example of docs/TOOLSET.md.
        {"correct horse battery staple", "00112233445566778899aabbccddeeff",
         "28c0985a7f8736ebbcf55e0d2c69f92d2080a197c81833e2e7edaa807159efc5"},
        // One character less in the token changes everything.
        {"correct horse battery stapl", "00112233445566778899aabbccddeeff",
         "2e864b6afb4ea7ce5d9f5c6344f3220b5eec56d889f8c2a7f58cd9a8df601e15"},
        // The key is the token's UTF-8 bytes.
        {"pässwörd-ключ", "0f1e2d3c4b5a69788796a5b4c3d2e1f0",
         "68b4993fe13cc27435872da596f0a150db2d9d2bf5450c36bd2a00870f38faba"},
    };
    for (const Case& c : cases) EXPECT_EQ(toolAuth(c.token, c.nonce), c.auth) << c.token;
}

// ---------------------------------------------------------------------------------------------
// The built stub against a stand-in game

// The game's side of the socket: a client that connects to the stub and reads its packets.
struct StandInGame {
    // -1 means not connected; close() and the constructor both rely on it.
    int fd = -1;
    PacketReader reader;

    explicit StandInGame(int port) {
        // Close-on-exec keeps a child started later from inheriting the socket. An inherited copy
        // would hold the link open after close().
        fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port and address go into the structure in network byte order.
        a.sin_port = htons(static_cast<std::uint16_t>(port));
        // A failed connect is not reported here but leaves fd at -1, which the caller can check.
        if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
            ::close(fd);
            fd = -1;
        }
    }
    ~StandInGame() { close(); }
    // May be called more than once: the tests close the link themselves and the destructor calls
    // it again. Resetting fd keeps the second call from closing a descriptor number that has since
    // been reused.
    void close() {
        if (fd >= 0) ::close(fd);
        fd = -1;
    }
    // With MSG_NOSIGNAL a closed peer makes the call fail instead of ending the test program with
    // SIGPIPE. The ASSERT leaves only this function, so a caller that must stop as well has to
    // check for it.
    void send(const std::string& bytes) {
        ASSERT_EQ(::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL), ssize_t(bytes.size()));
    }
    // The next packet; nullopt when the stub closes or nothing comes within 20 s.
    std::optional<Packet> next() {
        char buf[4096];
        // Packets already decoded are handed out first. One read may bring several packets or part
        // of one, and the reader keeps the rest for the next call.
        while (reader.packets.empty()) {
            pollfd p{fd, POLLIN, 0};
            // The limit applies to each wait for bytes, not to the whole packet.
            if (::poll(&p, 1, 20000) <= 0) return std::nullopt;
            const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
            if (n <= 0) return std::nullopt;
            reader.feed(buf, static_cast<std::size_t>(n));
        }
        Packet p = std::move(reader.packets.front());
        reader.packets.pop_front();
        return p;
    }
};

// The stub as a child process on a port of the kernel's choosing, read from its first line.
struct StubProcess {
    // The process with its pid and the read end of its output, which are used below to wait for
    // the first line and to stop it.
    e2e::Child child;
    std::string output;
    // Stays 0 if the stub ends or falls silent before naming its port, so callers check for a
    // value above 0 and print the output.
    int port = 0;

    explicit StubProcess(std::vector<std::string> args) {
        // Port 0 asks the kernel for a free one. It goes on the command line, where it takes
        // precedence over a port given in the configuration file.
        args.insert(args.begin(), {STUB, "--port", "0"});
        child = e2e::start(args);
        const std::regex listening("listening on 127\\.0\\.0\\.1:(\\d+)");
        std::smatch m;
        char buf[1024];
        // The whole output so far is searched each time, because a read can end in the middle of
        // the line.
        while (!std::regex_search(output, m, listening)) {
            pollfd p{child.out, POLLIN, 0};
            if (::poll(&p, 1, 20000) <= 0) return;
            const ssize_t n = ::read(child.out, buf, sizeof buf);
            if (n <= 0) return;
            // What is read while waiting is kept, so a failed start can be shown with everything
            // the stub has printed.
            output.append(buf, static_cast<std::size_t>(n));
        }
        port = std::stoi(m[1]);
    }
    ~StubProcess() {
        // For a test that stops early and leaves the stub running. The comma makes one statement
        // of both calls, so the if covers the kill and the wait that follows it.
        if (child.pid > 0) ::kill(child.pid, SIGKILL), finish();
    }
    int finish() { return e2e::finish(child, output, 60); }
};

struct StubSession : ::testing::Test {
    testsupport::TempDir dir{"orvint-stub"};
    // Token, nonce and digest belong together and match the first case of the HMAC table; changing
    // one of the first two means computing the third anew.
    const std::string token = "correct horse battery staple";
    const std::string nonce = "00112233445566778899aabbccddeeff";
    const std::string auth = "28c0985a7f8736ebbcf55e0d2c69f92d2080a197c81833e2e7edaa807159efc5";

    void SetUp() override {
        // A failed assertion in SetUp keeps the test body from running, so a stub that was not
        // built gives this one message.
        ASSERT_TRUE(std::filesystem::exists(STUB)) << STUB << " is not built (target toolset-stub)";
        // The port here is a decoy that the "--port 0" of StubProcess overrides; a stub that took
        // it from the file would not report a free port.
        writeFile(dir / "tool.toml", "# the tool's side\n[link]\ntoken = \"" + token + "\"\nport = 1\n");
    }
    std::vector<std::string> args(std::vector<std::string> more) {
        // The position of these words matters: the test of the waiting time replaces element 5,
        // the value after --wait.
        std::vector<std::string> a = {"--config", (dir / "tool.toml").string(), "--out", (dir / "images").string(), "--wait", "20"};
        a.insert(a.end(), more.begin(), more.end());
        return a;
    }
    std::string registration(bool withNonce = true) {
        HeaderLines h = {{"Content-Type", "Client-Registration"}};
        // Left out altogether when not wanted, which is a different case from a nonce that is
        // present but empty.
        if (withNonce) h.push_back({"Client-Nonce", nonce});
        return encodePacket(h, "{\"build\":\"test\"}");
    }
};

// A packet's kind and its distinguishing header, for comparing sequences.
std::string summary(const std::optional<Packet>& p) {
    // Lets a test compare a link that closed or stayed silent like any other step in the sequence.
    if (!p) return "(none)";
    const std::string type = headerValue(p->header, "Content-Type");
    if (type == "Status") return "Status " + headerValue(p->header, "Status");
    if (type == "Command") return "Command " + headerValue(p->header, "Command-Action");
    // The body is part of the summary here, as the class names or the script are carried in it.
    if (type == "Tolvex") return "Tolvex " + headerValue(p->header, "Tolvex-Type") + ": " + p->body;
    if (type == "Modified Asset") return "Modified Asset " + headerValue(p->header, "Asset-ID") + " " + headerValue(p->header, "Asset-Type");
    return type;
}

TEST_F(StubSession, AuthenticatesSendsTheCommandsAndPrintsWhatTheGameSends) {
    writeFile(dir / "a.txt", "new text\n");
    writeFile(dir / "cfg.json", "{\"initSceneID\": 3}");
    // Each argument is one whole command with its own words inside. They are sent in this order,
    // which the packet checks below follow one by one.
    StubProcess stub(args({"reset", "scene 7", "asset assets/data/a.txt " + (dir / "a.txt").string(),
                           "asset config/game-config.json " + (dir / "cfg.json").string(), "hold", "release",
                           "resolve com.quorbel.Engine com.quorbel.Universal", "status Hello There"}));
    ASSERT_GT(stub.port, 0) << stub.output;
    StandInGame game(stub.port);
    ASSERT_GE(game.fd, 0);
    // The stub sends nothing before the game has registered, as its answer depends on the nonce in
    // this packet.
    game.send(registration());

    const std::optional<Packet> connected = game.next();
    ASSERT_EQ(summary(connected), "Status Connected");
    EXPECT_EQ(headerValue(connected->header, "Tool-Auth"), auth);
    // Sent by the stub of its own accord ahead of the first command, because --hold-start was not
    // given.
    EXPECT_EQ(summary(game.next()), "Status Assets Ready");
    EXPECT_EQ(summary(game.next()), "Command Reset");
    const std::optional<Packet> scene = game.next();
    EXPECT_EQ(summary(scene), "Command Load Scene");
    EXPECT_EQ(headerValue(scene->header, "Scene-ID"), "7");
    const std::optional<Packet> asset = game.next();
    EXPECT_EQ(summary(asset), "Modified Asset assets/data/a.txt TEXT");
    EXPECT_EQ(asset->body, "new text\n");
    const std::optional<Packet> config = game.next();
    EXPECT_EQ(summary(config), "Modified Asset config/game-config.json TEXT");
    EXPECT_EQ(config->body, "{\"initSceneID\": 3}");
    // The hold and release commands become two packets each: one makes ToolsetInterface known to
    // scripts, the other sets its paused flag. The resolve command puts its class paths on
    // separate lines of one body.
    const char* const scripts[] = {
        "Tolvex Resolve Types: com.quorbel.utils.ToolsetInterface", "Tolvex Run Script: ToolsetInterface.paused = true",
        "Tolvex Resolve Types: com.quorbel.utils.ToolsetInterface", "Tolvex Run Script: ToolsetInterface.paused = false",
        "Tolvex Resolve Types: com.quorbel.Engine\ncom.quorbel.Universal"};
    for (const char* s : scripts) EXPECT_EQ(summary(game.next()), s);
    EXPECT_EQ(summary(game.next()), "Status Hello There");

    // The game's side: log lines printed with their place, images saved in turn.
    const std::string png = std::string("\x89PNG\r\n\x1a\n", 8) + bytesOf({0, 0, 0, 13}) + "IHDR";
    game.send(encodePacket({{"Content-Type", "Log"}, {"Class", "Foo"}, {"Method", "bar"}, {"Line", "12"}}, "hello world"));
    // The word "null" as a header value and a header that is missing, as in the next packet, are
    // printed alike.
    game.send(encodePacket({{"Content-Type", "ImageLog"}, {"Class", "null"}, {"Method", "null"}, {"Line", "3"}}, png));
    game.send(encodePacket({{"Content-Type", "ImageLog"}, {"Line", "4"}}, "not an image"));
    game.send(encodePacket({{"Content-Type", "Log"}}, "no place"));
    // All commands have gone out by now, so a link closed by the game counts as a normal end with
    // status 0.
    game.close();
    EXPECT_EQ(stub.finish(), 0) << stub.output;

    const std::string first = (dir / "images" / "image-0001.png").string();
    const std::string second = (dir / "images" / "image-0002.png").string();
    EXPECT_NE(stub.output.find("[Foo.bar:12] hello world\n"), std::string::npos) << stub.output;
    EXPECT_NE(stub.output.find("[null.null:3] image saved to " + first + "\n"), std::string::npos) << stub.output;
    // A body that is no PNG is still saved, under the next number and with a .png name; the
    // printed line carries the remark.
    EXPECT_NE(stub.output.find("[null.null:4] image saved to " + second + " (not a PNG)"), std::string::npos) << stub.output;
    EXPECT_NE(stub.output.find("[null.null:null] no place"), std::string::npos) << stub.output;
    EXPECT_EQ(readWhole(first), png);
    EXPECT_EQ(readWhole(second), "not an image");
    // The output is searched for the token as a whole, so it must not turn up in any message of a
    // full session.
    EXPECT_EQ(stub.output.find(token), std::string::npos) << "the token was printed";
}

TEST_F(StubSession, HoldStartWaitsForTheReadyCommandAndCommandFilesRunFirst) {
    writeFile(dir / "run.tvx", "var x = 1\nimageTrace(x)\n");
    // Comment lines and blank lines are skipped, and the spaces around the script command are
    // dropped.
    writeFile(dir / "cmds.txt", "# start-up\n\nscene 4\n  script " + (dir / "run.tvx").string() + "  \n");
    // The file's commands run before those on the command line although "ready" is what lets the
    // game start. So the scene and the script arrive ahead of "Assets Ready".
    StubProcess stub(args({"--hold-start", "--commands", (dir / "cmds.txt").string(), "ready", "quit", "reset"}));
    ASSERT_GT(stub.port, 0) << stub.output;
    StandInGame game(stub.port);
    game.send(registration());
    EXPECT_EQ(summary(game.next()), "Status Connected");
    EXPECT_EQ(summary(game.next()), "Command Load Scene");
    // The script goes out as it is in the file, with its final newline.
    EXPECT_EQ(summary(game.next()), "Tolvex Run Script: var x = 1\nimageTrace(x)\n");
    EXPECT_EQ(summary(game.next()), "Status Assets Ready");
    // quit closes the link: nothing after it is sent.
    EXPECT_EQ(summary(game.next()), "(none)");
    EXPECT_EQ(stub.finish(), 0) << stub.output;
}

TEST_F(StubSession, TokenEscapesAndAssetTypesReachTheWire) {
    // The game's own key names, a section, escapes and a comment after the value.
    writeFile(dir / "game.toml", "[engine]\ntoolsetInterfacePort = 1\ntoolsetInterfaceToken = \"a\\\"b\\\\c\" # shared\n");
    // Each file holds its own name; only the type sent with it is checked.
    for (const char* f : {"p.PNG", "s.ogg", "m.mbs", "f.glslx", "i.bin"}) writeFile(dir / f, f);
    struct Case {
        std::string command;
        const char* type;
    };
    const std::string d = dir.path.string() + "/";
    // The type follows from the extension, and the upper-case PNG is recognised too. In the last
    // row the extra word sets the type whatever the file is called, and it may be written in lower
    // case.
    const Case cases[] = {
        {"asset assets/graphics/1x/sprite-3.png " + d + "p.PNG", "IMAGE"},
        {"asset assets/sounds/s.ogg " + d + "s.ogg", "SOUND"},
        {"asset assets/data/scene-4.mbs " + d + "m.mbs", "BINARY"},
        {"asset assets/data/f.glslx " + d + "f.glslx", "TEXT"},
        {"asset assets/data/i.png " + d + "i.bin image", "IMAGE"},
    };
    std::vector<std::string> a = {"--config", d + "game.toml", "--wait", "20"};
    for (const Case& c : cases) a.push_back(c.command);
    a.push_back("quit");
    StubProcess stub(a);
    ASSERT_GT(stub.port, 0) << stub.output;
    StandInGame game(stub.port);
    game.send(registration());
    // Once the escapes are undone the token is a"b\c. The digest matches only if the stub undid
    // them the same way and left out the comment after the value.
    EXPECT_EQ(headerValue(game.next()->header, "Tool-Auth"), toolAuth("a\"b\\c", nonce));
    EXPECT_EQ(summary(game.next()), "Status Assets Ready");
    for (const Case& c : cases) {
        const std::optional<Packet> p = game.next();
        ASSERT_TRUE(p) << c.command;
        EXPECT_EQ(headerValue(p->header, "Asset-Type"), c.type) << c.command;
    }
    EXPECT_EQ(stub.finish(), 0) << stub.output;
}

// Both sides writing megabytes at once: the stub must read while it writes, or each waits for
// the other to read and neither does.
TEST_F(StubSession, ABigAssetGoesOutWhileTheGameFloodsIt) {
    // 8 MiB, as much as the 64 images of 128 KiB coming the other way, and meant to be more than
    // the socket buffers take in.
    const std::string big(8u << 20, 'a');
    writeFile(dir / "big.bin", big);
    StubProcess stub(args({"asset assets/data/big.bin " + (dir / "big.bin").string(), "quit"}));
    ASSERT_GT(stub.port, 0) << stub.output;
    StandInGame game(stub.port);
    // If the stub stops reading, a send fails after 20 s instead of blocking the test for good.
    const timeval limit{20, 0};
    ::setsockopt(game.fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
    game.send(registration());
    // Images, not log lines: each prints one short line, so the stub's output pipe never fills.
    const std::string image = encodePacket({{"Content-Type", "ImageLog"}, {"Line", "1"}}, std::string(128u << 10, 'i'));
    // The game writes all of its images before it reads anything, so the stub can't finish sending
    // its asset in the meantime. The macro is needed because the assertion inside send() ends only
    // that function.
    for (int i = 0; i < 64; ++i) ASSERT_NO_FATAL_FAILURE(game.send(image)) << "packet " << i;
    EXPECT_EQ(summary(game.next()), "Status Connected");
    EXPECT_EQ(summary(game.next()), "Status Assets Ready");
    const std::optional<Packet> asset = game.next();
    ASSERT_TRUE(asset);
    EXPECT_EQ(asset->body.size(), big.size());
    EXPECT_EQ(stub.finish(), 0) << stub.output;
    // The images are numbered from 1, so this name exists only if the stub read the flood to its
    // last packet.
    EXPECT_TRUE(std::filesystem::exists(dir / "images" / "image-0064.png"));
}

TEST_F(StubSession, LogLinesBeforeTheRegistrationArePrintedAndTheHandshakeStillHappens) {
    StubProcess stub(args({"quit"}));
    ASSERT_GT(stub.port, 0) << stub.output;
    StandInGame game(stub.port);
    // In one write, split mid-packet: the reader keeps the rest.
    const std::string both = encodePacket({{"Content-Type", "Log"}, {"Class", "A"}, {"Method", "b"}, {"Line", "1"}}, "early") + registration();
    // The cut comes after the 4 bytes of the prefix, the 19 of the type line and the 7 of "Class:
    // ", just before the value. The second write brings the rest of the log packet together with
    // the registration.
    game.send(both.substr(0, 30));
    game.send(both.substr(30));
    // The log packet must not be taken for the registration, nor keep the one after it from being
    // answered.
    EXPECT_EQ(headerValue(game.next()->header, "Tool-Auth"), auth);
    EXPECT_EQ(stub.finish(), 0) << stub.output;
    EXPECT_NE(stub.output.find("[A.b:1] early"), std::string::npos) << stub.output;
}

TEST_F(StubSession, AGameThatCannotBeAuthenticatedGetsNoAnswer) {
    struct Case {
        const char* name;
        std::string fromGame;  // sent after connecting; then the game waits
        const char* message;
    };
    // The empty nonce is refused with the same words as the missing one. The two oversize cases
    // send just the announcement, so the stub has to act without waiting for the content.
    const Case cases[] = {
        {"registration without a nonce", registration(false), "registration has no Client-Nonce"},
        {"registration with an empty nonce",
         encodePacket({{"Content-Type", "Client-Registration"}, {"Client-Nonce", ""}}, {}), "no Client-Nonce"},
        {"header over 64 KiB", prefix(MAX_HEADER_BYTES + 1), "header of 65537 bytes is over the limit"},
        {"body over 64 MiB", headerAnnouncing("67108865"), "body of 67108865 bytes"},
        {"negative length", headerAnnouncing("-5"), "negative Content-Length -5"},
        {"closed before registering", "", "closed the link before registering"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A command is waiting in every case; since the handshake fails, it must not be sent.
        StubProcess stub(args({"reset"}));
        ASSERT_GT(stub.port, 0) << stub.output;
        StandInGame game(stub.port);
        // In the last case the game sends nothing and simply closes, so there is no answer to wait
        // for.
        if (!c.fromGame.empty()) {
            game.send(c.fromGame);
            // The stub closes the link itself: next() gives up either on the close or after 20 s
            // of silence, and no packet may come before that.
            EXPECT_EQ(summary(game.next()), "(none)");
        }
        game.close();
        EXPECT_EQ(stub.finish(), 1) << stub.output;
        EXPECT_NE(stub.output.find(c.message), std::string::npos) << stub.output;
    }
}

TEST_F(StubSession, ExpectHoldsTheNextCommandUntilTheGamesLinesCome) {
    // The first word after expect is the count and the rest is the text, here "] ready". Printed
    // lines look like "[G.m:1] ready", so the bracket ties the text to the start of the message.
    StubProcess stub(args({"expect 2 ] ready", "reset", "expect 1 never said"}));
    ASSERT_GT(stub.port, 0) << stub.output;
    StandInGame game(stub.port);
    ASSERT_GE(game.fd, 0);
    game.send(registration());
    EXPECT_EQ(summary(game.next()), "Status Connected");
    EXPECT_EQ(summary(game.next()), "Status Assets Ready");
    const auto log = [&](const std::string& text) {
        game.send(encodePacket({{"Content-Type", "Log"}, {"Class", "G"}, {"Method", "m"}, {"Line", "1"}}, text));
    };
    log("ready");
    log("not ready");  // holds the text only past the place's "] "
    pollfd p{game.fd, POLLIN, 0};
    // A result of 0 means that 300 ms passed with nothing to read. A closed link would also wake
    // the poll, so this shows that the stub is still waiting.
    EXPECT_EQ(::poll(&p, 1, 300), 0) << "the reset went out after one line of two";
    log("ready");
    // The third log line is the second match, since "[G.m:1] not ready" has other words after the
    // bracket.
    EXPECT_EQ(summary(game.next()), "Command Reset");
    game.close();
    // The last expectation is still open when the game leaves, so the session ends with status 1
    // even though every packet was sent.
    EXPECT_EQ(stub.finish(), 1) << stub.output;
    EXPECT_NE(stub.output.find("expected 1 of the game's lines to hold 'never said', saw 0 before it closed the link"),
              std::string::npos)
        << stub.output;
}

TEST_F(StubSession, NoGameWithinTheWaitEndsWithStatusOne) {
    std::vector<std::string> a = args({"reset"});
    a[5] = "0.2";  // the value of --wait
    StubProcess stub(a);
    // Nobody connects here, so the stub ends when its waiting time is over.
    EXPECT_EQ(stub.finish(), 1) << stub.output;
    EXPECT_NE(stub.output.find("no game connected within 0.2 s"), std::string::npos) << stub.output;
}

// ---------------------------------------------------------------------------------------------
// Bad input: a message naming the file or word, status 2, nothing listened on

TEST(StubBadInput, RefusesWithAMessageAndStatusTwo) {
    testsupport::TempDir dir("orvint-stub");
    const std::string secret = "do-not-print-me";
    const std::string good = (dir / "good.toml").string();
    // A valid configuration: the cases that use it can fail only through the option or command
    // they add.
    writeFile(good, "token = \"" + secret + "\"\nport = 4321\n");
    writeFile(dir / "notoken.toml", "port = 4321\n");
    writeFile(dir / "empty.toml", "token = \"\"\nport = 4321\n");
    writeFile(dir / "badport.toml", "token = \"" + secret + "\"\nport = \"abc\"\n");
    // The game's own name for the port is accepted as a key, but a negative value is still out of
    // range.
    writeFile(dir / "off.toml", "token = \"" + secret + "\"\ntoolsetInterfacePort = -1\n");
    writeFile(dir / "noport.toml", "toolsetInterfaceToken = \"" + secret + "\"\n");
    writeFile(dir / "junk.toml", "token = \"" + secret + "\"\nthis line has no equals sign\n");
    writeFile(dir / "open.toml", "token = \"" + secret + "\n");
    writeFile(dir / "cmds.txt", "reset\n\nwarp 9\n");
    const std::string d = dir.path.string();
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    // Faults in a file are reported with the file and line, faults in commands from the command
    // line with their position counted from 1. Each text needs to be only a part of the output.
    const Case cases[] = {
        {{"reset"}, "no configuration file: give --config FILE"},
        {{"--config", d + "/missing.toml"}, "cannot read configuration file " + d + "/missing.toml"},
        {{"--config", d}, "cannot read configuration file " + d + ": Is a directory"},
        {{"--config", d + "/notoken.toml"}, d + "/notoken.toml gives no token"},
        {{"--config", d + "/empty.toml"}, d + "/empty.toml gives no token"},
        {{"--config", d + "/badport.toml"}, d + "/badport.toml:2: port 'abc' is not a number in 0..65535"},
        {{"--config", d + "/off.toml"}, d + "/off.toml:2: port '-1' is not a number in 0..65535"},
        {{"--config", d + "/noport.toml"}, "no port: give --port N or port = N in " + d + "/noport.toml"},
        {{"--config", d + "/junk.toml"}, d + "/junk.toml:2: expected key = value"},
        {{"--config", d + "/open.toml"}, d + "/open.toml:1: the quoted value has no closing quote"},
        {{"--config", good, "--port", "65536"}, "--port '65536' is not a number in 0..65535"},
        {{"--config", good, "--port", "12x"}, "--port '12x' is not a number"},
        {{"--config", good, "--port"}, "option --port needs a value"},
        {{"--config", good, "--wait", "-3"}, "--wait '-3' is not a number of seconds"},
        {{"--config", good, "--frobnicate"}, "unknown option '--frobnicate'"},
        {{"--config", good, "--out", good}, "cannot use output folder " + good},
        {{"--config", good, "reset", "teleport 3"}, "command 2: unknown command 'teleport'"},
        {{"--config", good, "scene three"}, "command 1: scene id 'three' is not a whole number"},
        {{"--config", good, "scene"}, "command 1: scene takes one scene id"},
        {{"--config", good, "reset now"}, "command 1: reset takes no arguments"},
        {{"--config", good, "asset assets/x.png " + d + "/none.png"}, "command 1: cannot read " + d + "/none.png"},
        {{"--config", good, "asset assets/x.bin " + good + " PICTURE"}, "asset type 'PICTURE' is not IMAGE, SOUND, TEXT or BINARY"},
        {{"--config", good, "script " + d + "/none.tvx"}, "cannot read " + d + "/none.tvx"},
        {{"--config", good, "script " + d}, "command 1: cannot read " + d + ": Is a directory"},
        {{"--config", good, "resolve"}, "resolve takes one or more class paths"},
        {{"--config", good, "status"}, "status takes a text"},
        {{"--config", good, "sleep -1"}, "sleep time '-1' is not a number of seconds"},
        {{"--config", good, "sleep soon"}, "sleep time 'soon' is not a number"},
        {{"--config", good, "expect 2"}, "command 1: expect takes a count and a text"},
        {{"--config", good, "expect 0 initScreen"}, "command 1: expect count '0' is not a whole number >= 1"},
        {{"--config", good, "expect some initScreen"}, "command 1: expect count 'some' is not a whole number"},
        {{"--config", good, "script \"unclosed"}, "unclosed quote"},
        {{"--config", good, "--commands", d + "/nocmds.txt"}, "cannot read command file " + d + "/nocmds.txt"},
        {{"--config", good, "--commands", d + "/cmds.txt"}, d + "/cmds.txt:3: unknown command 'warp'"},
    };
    for (const Case& c : cases) {
        // The arguments are passed as they stand, without the "--port 0" that StubProcess adds, so
        // that a missing port or a bad one can be tried.
        std::vector<std::string> a = {STUB};
        a.insert(a.end(), c.args.begin(), c.args.end());
        std::string output;
        EXPECT_EQ(e2e::run(a, output), 2) << c.message << "\n" << output;
        EXPECT_NE(output.find(c.message), std::string::npos) << output;
        // Every command is checked before the socket is opened, so even a bad second command stops
        // the stub before it listens.
        EXPECT_EQ(output.find("listening"), std::string::npos) << output;
        EXPECT_EQ(output.find(secret), std::string::npos) << "the token was printed: " << output;
    }
}

TEST(StubBadInput, HelpListsTheOptionsAndCommands) {
    std::string output;
    // Asking for help is not an error: it needs no configuration file and ends with status 0.
    ASSERT_EQ(e2e::run({STUB, "--help"}, output), 0) << output;
    for (const char* word : {"--config", "--port", "--out", "--wait", "--commands", "--hold-start", "reset", "scene ID",
                             "asset ID FILE", "hold", "release", "script FILE", "resolve CLASS", "status TEXT", "sleep SECONDS", "expect N TEXT", "quit"})
        EXPECT_NE(output.find(word), std::string::npos) << word;
}

// ---------------------------------------------------------------------------------------------
// With the real game.

TEST(StubWithTheGame, AuthenticatesHoldsSwitchesReplacesAnImageAndResets) {
    // The drawing test game runs until it is stopped.
    const std::filesystem::path source = std::filesystem::path(ORVINT_TESTGAMES_DIR) / "drawing";
    ASSERT_TRUE(std::filesystem::exists(source / "config" / "game-config.json")) << source;
    testsupport::TempDir dir("orvint-stub-e2e");
    const std::filesystem::path game = dir / "game";
    // The game runs from a copy because its configuration is rewritten below; the source folder
    // stays as it is for other tests.
    std::filesystem::copy(source, game, std::filesystem::copy_options::recursive);

    // A free port: the stub takes one of the kernel's choosing and tells it; the game's
    // configuration must name it before the game starts.
    writeFile(dir / "tool.toml", "token = \"e2e-token\"\n");
    // A sprite's image, replaced live by another of the game's images.
    const std::string sprite = "assets/graphics/1x/sprite-4220-0.png";
    // Another picture of the same game, so the replacement is an image the game is known to carry.
    std::filesystem::copy_file(game / "assets/graphics/1x/sprite-4221-0.png", dir / "new.png");
    // The stub starts first, since its port is not known until then, and waits up to 60 s for the
    // game. The expectation keeps it from quitting before the game has set up its screen twice,
    // once at its start and once after the reset.
    StubProcess stub({"--config", (dir / "tool.toml").string(), "--out", (dir / "images").string(), "--wait", "60",
                      "sleep 2", "hold", "sleep 1", "release", "scene 42", "asset " + sprite + " " + (dir / "new.png").string(),
                      "sleep 1", "reset", "expect 2 ] initScreen", "quit"});
    ASSERT_GT(stub.port, 0) << stub.output;

    const std::filesystem::path configPath = game / "config" / "game-config.json";
    // The ordered form keeps the keys in the order of the file when it is written back.
    nlohmann::ordered_json config = nlohmann::ordered_json::parse(readWhole(configPath));
    // The port and token must match the stub's, and the file must be written before the game
    // starts and reads it.
    config["toolsetInterfacePort"] = stub.port;
    config["toolsetInterfaceToken"] = "e2e-token";
    config["useGciLogging"] = true;
    // Hold and release are sent as scripts, so without this setting the game would answer that
    // remote scripts are off.
    config["toolsetInterfaceAllowScripts"] = true;
    writeFile(configPath, config.dump());

    e2e::Child orvint = e2e::start({e2e::ORVINT, "--headless", "--data-dir", game.string()});
    // The stub ends by itself at its quit command. The game goes on running, so it is told to stop
    // afterwards.
    EXPECT_EQ(stub.finish(), 0) << stub.output;
    ::kill(orvint.pid, SIGTERM);
    std::string gameOutput;
    e2e::finish(orvint, gameOutput, 60);
    // The game's own trace lines reach the stub as "Log" packets.
    EXPECT_TRUE(std::regex_search(stub.output, std::regex("\\[[^\\]]+:\\d+\\] "))) << stub.output << "\n--- game:\n" << gameOutput;
    EXPECT_NE(stub.output.find("GCI connected"), std::string::npos) << stub.output << "\n--- game:\n" << gameOutput;
    // The hold and release scripts ran: no refusal, no script error came back.
    for (const char* refusal : {"failed authentication", "Remote scripts are off", "Couldn't resolve class", "] line ",
                                "Refused a modified asset", "not applied"})
        EXPECT_EQ(stub.output.find(refusal), std::string::npos) << refusal << "\n" << stub.output;
    // The reset reloaded the game: the screen was set up a second time.
    const std::string screen = "] initScreen\n";
    const std::size_t first = stub.output.find(screen);
    ASSERT_NE(first, std::string::npos) << stub.output;
    // The search starts one character after the first hit, so it finds a later line and not the
    // same one again.
    EXPECT_NE(stub.output.find(screen, first + 1), std::string::npos) << "no reload after \"reset\"\n" << stub.output;
}

// A reload asked for while the tool holds the game, by a Reset or by a script, runs once the
// held frame has returned (no use of the freed engine under the sanitizers); the game then holds
// again until the release and runs on.
TEST(StubWithTheGame, AReloadDuringAHoldWaitsForTheHeldFrame) {
    const std::filesystem::path source = std::filesystem::path(ORVINT_TESTGAMES_DIR) / "physics";
    ASSERT_TRUE(std::filesystem::exists(source / "config" / "game-config.json")) << source;
    // One way of asking for a reload; its name also serves as the folder of that run's copy of the
    // game.
    struct Road {
        const char* name;
        std::vector<std::string> commands;
    };
    testsupport::TempDir dir("orvint-stub-hold-reset");
    writeFile(dir / "reload.tvx", "Universal.reloadGame()\n");
    // The script names Universal, and a class is unknown to scripts until it has been resolved, so
    // that command comes first.
    const std::vector<Road> roads = {
        {"reset", {"reset"}},
        {"script", {"resolve Universal", "script " + (dir / "reload.tvx").string()}},
    };
    for (const Road& road : roads) {
        SCOPED_TRACE(road.name);
        const std::filesystem::path game = dir / road.name;
        // Each run gets a fresh copy, so the configuration written for the first port is not
        // carried into the second.
        std::filesystem::copy(source, game, std::filesystem::copy_options::recursive);
        writeFile(dir / "tool.toml", "token = \"hold-token\"\n");
        // The game gets a second to run before the hold and another to settle into it, so the
        // reload is requested while a frame is being held.
        std::vector<std::string> args = {"--config", (dir / "tool.toml").string(), "--wait", "60", "sleep 1", "hold", "sleep 1"};
        args.insert(args.end(), road.commands.begin(), road.commands.end());
        // Two more seconds pass before the release, which leaves time for the reload to happen
        // under the hold. The expectation then waits for the second screen setup before the link
        // closes.
        args.insert(args.end(), {"sleep 2", "release", "expect 2 ] initScreen", "quit"});
        StubProcess stub(args);
        ASSERT_GT(stub.port, 0) << stub.output;
        const std::filesystem::path configPath = game / "config" / "game-config.json";
        nlohmann::ordered_json config = nlohmann::ordered_json::parse(readWhole(configPath));
        config["toolsetInterfacePort"] = stub.port;
        config["toolsetInterfaceToken"] = "hold-token";
        config["useGciLogging"] = true;
        config["toolsetInterfaceAllowScripts"] = true;
        writeFile(configPath, config.dump());

        e2e::Child orvint = e2e::start({e2e::ORVINT, "--headless", "--data-dir", game.string()});
        EXPECT_EQ(stub.finish(), 0) << stub.output;
        ::kill(orvint.pid, SIGTERM);
        std::string gameOutput;
        // The game must also shut down in order: after the SIGTERM it has to end with status 0,
        // which a crash during the reload would prevent.
        EXPECT_EQ(e2e::finish(orvint, gameOutput, 60), 0) << gameOutput;
        EXPECT_EQ(gameOutput.find("AddressSanitizer"), std::string::npos) << gameOutput;
        const std::string screen = "] initScreen\n";
        const std::size_t first = stub.output.find(screen);
        ASSERT_NE(first, std::string::npos) << stub.output;
        EXPECT_NE(stub.output.find(screen, first + 1), std::string::npos) << "no reload\n" << stub.output;
        // A script error comes back as a log line whose message starts with "line N:", so this
        // text would show that a hold, release or reload script failed.
        EXPECT_EQ(stub.output.find("] line "), std::string::npos) << stub.output;
    }
}

}  // namespace
