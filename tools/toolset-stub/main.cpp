// toolset-stub: a stand-in for the authoring tool. It listens on loopback, lets the game connect,
// answers the game's registration with the token's HMAC, sends the packets its commands ask for,
// prints the game's log lines and saves the images the game sends.
//
// Index: options and their errors; the configuration file; commands (parsed, and their files
// read, before anything listens); the session (accept, handshake, commands, printing); main.
#include "Wire.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <netinet/in.h>
#include <poll.h>
#include <sstream>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace {

using namespace toolstub;

// main returns this for a BadInput, so it means nothing was opened on the network yet; once a
// Session runs, a failure is EXIT_FAILED. USAGE spells out both numbers for callers, so they must
// change together.
constexpr int EXIT_BAD_INPUT = 2;
constexpr int EXIT_FAILED = 1;

// The defaults quoted here (60 seconds, the current folder) are written by hand and must be kept
// equal to the initial values in Settings.
const char* const USAGE =
    "usage: toolset-stub --config FILE [options] [COMMAND...]\n"
    "\n"
    "Listens on 127.0.0.1 for the game's authoring-tool link, authenticates with the token of the\n"
    "configuration file, sends the commands, prints the game's log lines and saves its images.\n"
    "\n"
    "options:\n"
    "  --config FILE     key = value file (TOML-like) with token = \"...\" and port = N; the game's\n"
    "                    own toolsetInterfaceToken / toolsetInterfacePort keys are read as well\n"
    "  --port N          port to listen on (0..65535, 0 = any free port); overrides the file\n"
    "  --out DIR         folder for the images the game sends (default: the current folder)\n"
    "  --wait SECONDS    how long to wait for the game to connect and register (default 60, 0 = no limit)\n"
    "  --commands FILE   commands, one per line (# starts a comment), run before those on the line\n"
    "  --hold-start      do not send \"Assets Ready\" after the handshake (use the command ready)\n"
    "  --help            this text\n"
    "\n"
    "commands (each command-line argument is one command; quote it when it has spaces):\n"
    "  reset                    reload the game\n"
    "  scene ID                 switch to scene ID (before ready: the first scene)\n"
    "  asset ID FILE [TYPE]     replace asset ID by FILE; TYPE is IMAGE, SOUND, TEXT or BINARY\n"
    "                           (by default from the file's extension); ID config/game-config.json\n"
    "                           replaces the configuration\n"
    "  hold | release           hold or release the game (a remote script setting\n"
    "                           ToolsetInterface.paused)\n"
    "  script FILE              run FILE as a remote script\n"
    "  resolve CLASS...         make classes reachable by their short names in scripts\n"
    "  status TEXT              send a status packet (e.g. status Assets Ready)\n"
    "  ready                    same as status Assets Ready\n"
    "  sleep SECONDS            wait, printing what the game sends\n"
    "  expect N TEXT            wait until N of the game's log lines since it connected hold TEXT\n"
    "                           (within --wait seconds; the session fails if they do not come)\n"
    "  quit                     close the link and end\n"
    "\n"
    "After the last command the stub keeps printing until the game closes the link.\n"
    "Exit status: 0 done, 1 the session failed, 2 bad options, configuration or commands.\n";

// Carries an input error from deep inside the parsing up to main. It does not derive from
// std::exception, so a handler must name this type to catch it.
struct BadInput {
    std::string message;
};

// Being noreturn, it lets callers use an optional right after the check that it is set, and lets
// configValue end its quoted branch without a return.
[[noreturn]] void bad(const std::string& message) { throw BadInput{message}; }

// ---------------------------------------------------------------------------------------------
// Configuration file

struct Settings {
    std::string configPath;
    std::string token;
    // Empty until --port or the configuration file sets it. parseOptions guarantees a value in
    // 0..65535 unless help was asked for, and Session::listen dereferences it on that ground.
    std::optional<long> port;
    std::string outDir = ".";
    // Zero stands for no limit, not for no waiting: Session::msLeft turns it into poll's endless
    // timeout.
    double waitSeconds = 60;
    bool holdStart = false;
    std::vector<std::string> commandFiles;
    std::vector<std::string> commands;
};

// The whole text must be the number: "12" gives 12, while "12x" and "0x10" give nullopt because
// strtol stops at the x. The caller checks the range.
std::optional<long> parseInteger(const std::string& text) {
    if (text.empty()) return std::nullopt;
    char* end = nullptr;
    // strtol reports overflow through errno alone and does not reset it on success, so a stale
    // value would make a good number look bad.
    errno = 0;
    const long value = std::strtol(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0') return std::nullopt;
    return value;
}

std::optional<double> parseSeconds(const std::string& text) {
    if (text.empty()) return std::nullopt;
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    // strtod also accepts "inf" and "nan" and returns infinity on overflow; isfinite refuses
    // these, since a duration made from them could not be converted to clock ticks.
    if (*end != '\0' || !std::isfinite(value) || value < 0) return std::nullopt;
    return value;
}

// nullopt with errno set when the file cannot be read (a folder opens, but reads as nothing).
std::optional<std::string> readFile(const std::string& path) {
    // With an error code, a path that does not exist gives false here instead of an exception, and
    // the open below then reports it.
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) {
        errno = EISDIR;
        return std::nullopt;
    }
    // Cleared so that the test below can tell whether the open itself left a reason; callers put
    // errno straight into their messages.
    errno = 0;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (errno == 0) errno = ENOENT;
        return std::nullopt;
    }
    // For an empty file the insertion sets the fail bit on `bytes`, not the bad bit on `in`. That
    // is why only `in` is tested: an empty file is valid and returns an empty string.
    std::ostringstream bytes;
    bytes << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return bytes.str();
}

// Carriage returns are stripped too, because getline leaves one at the end of each line of a CR LF
// file. All-blank text returns early, as substr may not start at npos.
std::string trim(const std::string& s) {
    const auto first = s.find_first_not_of(" \t\r");
    if (first == std::string::npos) return {};
    const auto last = s.find_last_not_of(" \t\r");
    return s.substr(first, last - first + 1);
}

// A value: a double-quoted string (\" \\ \n \t) or a bare word up to a comment. Messages never
// show the value itself: it may be the token.
std::string configValue(const std::string& raw, const std::string& where) {
    // In a quoted value a '#' is an ordinary character, so a token containing one has to be
    // quoted; in a bare value it starts a comment.
    if (!raw.empty() && raw[0] == '"') {
        std::string out;
        for (std::size_t i = 1; i < raw.size(); ++i) {
            const char c = raw[i];
            if (c == '"') {
                const std::string rest = trim(raw.substr(i + 1));
                if (!rest.empty() && rest[0] != '#') bad(where + ": text after the closing quote");
                return out;
            }
            if (c == '\\' && i + 1 < raw.size()) {
                const char e = raw[++i];
                // An escaped character other than n or t stands for itself, which covers the quote
                // and the backslash: \" gives a quote that does not end the value.
                out += e == 'n' ? '\n' : e == 't' ? '\t' : e;
            } else {
                out += c;
            }
        }
        bad(where + ": the quoted value has no closing quote");
    }
    // Without a '#', find returns npos and substr keeps the whole text. For example `4500 # local`
    // gives "4500".
    return trim(raw.substr(0, raw.find('#')));
}

// Fills in the token and, unless the command line gave one, the port. Keys it does not know are
// passed over, so the game's own configuration can be used as it is. If a key comes twice, the
// later line wins.
void readConfig(Settings& s) {
    const std::optional<std::string> text = readFile(s.configPath);
    if (!text) bad("cannot read configuration file " + s.configPath + ": " + std::strerror(errno));
    std::istringstream lines(*text);
    std::string line;
    bool haveToken = false;
    // Kept apart from s.port so that a --port already parsed is not overwritten. The file's port
    // is range-checked even when it ends up unused.
    std::optional<long> port;
    for (int number = 1; std::getline(lines, line); ++number) {
        const std::string where = s.configPath + ":" + std::to_string(number);
        line = trim(line);
        // Section headings are skipped, not tracked: a token or port key counts whichever section
        // it stands in.
        if (line.empty() || line[0] == '#' || line[0] == '[') continue;
        // Splitting at the first '=' leaves later ones in the value: `token = a=b` gives the token
        // "a=b".
        const auto eq = line.find('=');
        if (eq == std::string::npos) bad(where + ": expected key = value");
        std::string key = trim(line.substr(0, eq));
        if (key.size() >= 2 && key.front() == '"' && key.back() == '"') key = key.substr(1, key.size() - 2);
        const std::string raw = trim(line.substr(eq + 1));
        if (key == "token" || key == "toolsetInterfaceToken") {
            s.token = configValue(raw, where);
            haveToken = true;
        } else if (key == "port" || key == "toolsetInterfacePort") {
            const std::string value = configValue(raw, where);
            port = parseInteger(value);
            if (!port || *port < 0 || *port > 65535) bad(where + ": port '" + value + "' is not a number in 0..65535");
        }
    }
    if (!haveToken || s.token.empty())
        bad("configuration file " + s.configPath + " gives no token (token = \"...\"); the game refuses a tool without one");
    // The command line wins; the file only fills the gap.
    if (!s.port) s.port = port;
    if (!s.port) bad("no port: give --port N or port = N in " + s.configPath);
}

// ---------------------------------------------------------------------------------------------
// Commands

struct Action {
    // Decides which of the fields below are meaningful, and the branch Session::run takes.
    enum Kind { Send, Sleep, Expect, Quit } kind = Send;
    std::string what;    // echoed when run
    std::string packet;  // Send: the framed bytes; Expect: the text looked for
    double seconds = 0;  // Sleep
    long count = 0;      // Expect: how many of the game's lines must hold the text
};

// Words of a command; "..." groups words with spaces (no escapes: file names and class paths).
std::vector<std::string> splitWords(const std::string& line, const std::string& where) {
    std::vector<std::string> words;
    std::size_t i = 0;
    // A quote groups words only where a word begins: `"a b" c` gives "a b" and "c", but `x"a b"`
    // splits into `x"a` and `b"`. An empty pair of quotes gives an empty word, which still counts
    // as an argument.
    while (i < line.size()) {
        if (line[i] == ' ' || line[i] == '\t' || line[i] == '\r') {
            ++i;
            continue;
        }
        std::string word;
        if (line[i] == '"') {
            const auto close = line.find('"', i + 1);
            if (close == std::string::npos) bad(where + ": unclosed quote in '" + line + "'");
            word = line.substr(i + 1, close - i - 1);
            i = close + 1;
        } else {
            while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') word += line[i++];
        }
        words.push_back(word);
    }
    return words;
}

// The extension is compared in lower case and with its dot, so "Logo.PNG" is an IMAGE. A file
// without an extension, or with one not listed, is BINARY.
std::string assetTypeFor(const std::string& file) {
    std::string ext = std::filesystem::path(file).extension().string();
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (ext == ".png" || ext == ".jpg" || ext == ".jpeg" || ext == ".gif") return "IMAGE";
    if (ext == ".ogg" || ext == ".wav" || ext == ".mp3") return "SOUND";
    if (ext == ".json" || ext == ".txt" || ext == ".xml" || ext == ".toml" || ext == ".csv" || ext == ".glsl" ||
        ext == ".glslx" || ext == ".frag" || ext == ".vert" || ext == ".fnt")
        return "TEXT";
    return "BINARY";
}

std::string scriptPacket(const std::string& type, const std::string& body) {
    return encodePacket({{"Content-Type", "Tolvex"}, {"Tolvex-Type", type}}, body);
}

// Reads a command's file while the commands are being parsed, so a missing or oversized file stops
// the tool before it listens. A file of exactly MAX_BODY_BYTES still passes.
std::string readInput(const std::string& path, const std::string& where) {
    const std::optional<std::string> bytes = readFile(path);
    if (!bytes) bad(where + ": cannot read " + path + ": " + std::strerror(errno));
    if (bytes->size() > MAX_BODY_BYTES)
        bad(where + ": " + path + " has " + std::to_string(bytes->size()) + " bytes, over the link's limit of " +
            std::to_string(MAX_BODY_BYTES));
    return *bytes;
}

// Turns one command into actions appended to `out`. One command may add two (hold, release) and a
// blank one adds none. `where` names the file and line or the argument number, and starts each
// error message.
void parseCommand(const std::string& line, const std::string& where, std::vector<Action>& out) {
    const std::vector<std::string> w = splitWords(line, where);
    if (w.empty()) return;
    const std::string& name = w[0];
    // Counts the arguments without the command's name. The subtraction cannot wrap around, since
    // an empty word list has returned already.
    auto arity = [&](std::size_t least, std::size_t most, const char* form) {
        if (w.size() - 1 < least || w.size() - 1 > most) bad(where + ": " + name + " takes " + form);
    };
    // Only queues the framed packet; Session::run sends it later. The command's text goes along as
    // the echo, so a command that queues two packets is echoed twice.
    auto send = [&](std::string packet) { out.push_back({Action::Send, line, std::move(packet), 0}); };
    if (name == "reset") {
        arity(0, 0, "no arguments");
        send(encodePacket({{"Content-Type", "Command"}, {"Command-Action", "Reset"}}, {}));
    } else if (name == "scene") {
        arity(1, 1, "one scene id");
        const auto id = parseInteger(w[1]);
        // The upper bound is the largest signed 32-bit value, 2147483647.
        if (!id || *id < 0 || *id > 0x7fffffff) bad(where + ": scene id '" + w[1] + "' is not a whole number >= 0");
        send(encodePacket({{"Content-Type", "Command"}, {"Command-Action", "Load Scene"}, {"Scene-ID", std::to_string(*id)}}, {}));
    } else if (name == "asset") {
        arity(2, 3, "ID FILE [TYPE]");
        // A type given on the command comes first, then the fixed type of the configuration's ID,
        // then the file's extension.
        std::string type = w.size() > 3 ? w[3] : w[1] == "config/game-config.json" ? "TEXT" : assetTypeFor(w[2]);
        for (char& c : type) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        // The derived types are all in this list, so only a type given on the command can fail
        // here. That makes w[3] in the message a valid index.
        if (type != "IMAGE" && type != "SOUND" && type != "TEXT" && type != "BINARY")
            bad(where + ": asset type '" + w[3] + "' is not IMAGE, SOUND, TEXT or BINARY");
        send(encodePacket({{"Content-Type", "Modified Asset"}, {"Asset-ID", w[1]}, {"Asset-Type", type}},
                          readInput(w[2], where)));
    } else if (name == "hold" || name == "release") {
        arity(0, 0, "no arguments");
        // Must go before the script: it makes the class reachable by the short name the script
        // uses.
        send(scriptPacket("Resolve Types", "com.quorbel.utils.ToolsetInterface"));
        send(scriptPacket("Run Script", std::string("ToolsetInterface.paused = ") + (name == "hold" ? "true" : "false")));
    } else if (name == "script") {
        arity(1, 1, "one file");
        send(scriptPacket("Run Script", readInput(w[1], where)));
    } else if (name == "resolve") {
        if (w.size() < 2) bad(where + ": resolve takes one or more class paths");
        std::string body;
        // Class paths go one to a line, without a trailing line break: `resolve a.B c.D` sends
        // "a.B", a line break and "c.D".
        for (std::size_t i = 1; i < w.size(); ++i) body += (i > 1 ? "\n" : "") + w[i];
        send(scriptPacket("Resolve Types", body));
    } else if (name == "status" || name == "ready") {
        std::string text = name == "ready" ? "Assets Ready" : "";
        // Words are joined by single spaces, so longer runs of blanks survive only inside quotes.
        // For ready the loop does not run, and the arity check below refuses extra words.
        for (std::size_t i = 1; name == "status" && i < w.size(); ++i) text += (i > 1 ? " " : "") + w[i];
        if (name == "ready") arity(0, 0, "no arguments");
        if (text.empty()) bad(where + ": status takes a text");
        send(encodePacket({{"Content-Type", "Status"}, {"Status", text}}, {}));
    } else if (name == "sleep") {
        arity(1, 1, "one number of seconds");
        const auto seconds = parseSeconds(w[1]);
        if (!seconds) bad(where + ": sleep time '" + w[1] + "' is not a number of seconds >= 0");
        out.push_back({Action::Sleep, line, {}, *seconds});
    } else if (name == "expect") {
        if (w.size() < 3) bad(where + ": expect takes a count and a text");
        const auto count = parseInteger(w[1]);
        if (!count || *count < 1) bad(where + ": expect count '" + w[1] + "' is not a whole number >= 1");
        // The text goes into the action's `packet` field. An empty quoted text is found in every
        // line, so `expect 3 ""` waits simply for three log lines.
        std::string text;
        for (std::size_t i = 2; i < w.size(); ++i) text += (i > 2 ? " " : "") + w[i];
        out.push_back({Action::Expect, line, text, 0, *count});
    } else if (name == "quit") {
        arity(0, 0, "no arguments");
        out.push_back({Action::Quit, line, {}, 0});
    } else {
        bad(where + ": unknown command '" + name + "' (see --help)");
    }
}

// Queues the commands of the files first, in the order the files were given, then those of the
// command line, wherever --commands stood among them. All are parsed before the first one runs, so
// an error in the last command means none is sent.
std::vector<Action> parseCommands(const Settings& s) {
    std::vector<Action> actions;
    for (const std::string& file : s.commandFiles) {
        const std::optional<std::string> text = readFile(file);
        if (!text) bad("cannot read command file " + file + ": " + std::strerror(errno));
        std::istringstream lines(*text);
        std::string line;
        for (int number = 1; std::getline(lines, line); ++number) {
            line = trim(line);
            if (line.empty() || line[0] == '#') continue;
            parseCommand(line, file + ":" + std::to_string(number), actions);
        }
    }
    // Arguments are numbered from 1 for the messages. The '#' comment of command files does not
    // apply here.
    for (std::size_t i = 0; i < s.commands.size(); ++i)
        parseCommand(trim(s.commands[i]), "command " + std::to_string(i + 1), actions);
    return actions;
}

// ---------------------------------------------------------------------------------------------
// Options

Settings parseOptions(int argc, char** argv, bool& help) {
    Settings s;
    bool options = true;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Takes the next argument as the option's value and moves `i` past it, so the loop does
        // not see it again. The value may itself begin with '-'.
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) bad("option " + a + " needs a value (see --help)");
            return argv[++i];
        };
        if (!options || a.empty() || a[0] != '-') {
            s.commands.push_back(a);
        } else if (a == "--") {
            // From here on each argument is a command, even one that begins with '-'.
            options = false;
        } else if (a == "--help" || a == "-h") {
            // Parsing goes on after this, so a bad option later on the line is still reported
            // instead of the help.
            help = true;
        } else if (a == "--config") {
            s.configPath = value();
        } else if (a == "--port") {
            const std::string v = value();
            s.port = parseInteger(v);
            if (!s.port || *s.port < 0 || *s.port > 65535) bad("--port '" + v + "' is not a number in 0..65535");
        } else if (a == "--out") {
            s.outDir = value();
        } else if (a == "--wait") {
            const std::string v = value();
            const auto seconds = parseSeconds(v);
            if (!seconds) bad("--wait '" + v + "' is not a number of seconds >= 0");
            s.waitSeconds = *seconds;
        } else if (a == "--commands") {
            s.commandFiles.push_back(value());
        } else if (a == "--hold-start") {
            s.holdStart = true;
        } else {
            bad("unknown option '" + a + "' (see --help)");
        }
    }
    // Returns before the checks for required settings, so that --help works without a
    // configuration file.
    if (help) return s;
    if (s.configPath.empty()) bad("no configuration file: give --config FILE (see --help)");
    readConfig(s);
    std::error_code ec;
    std::filesystem::create_directories(s.outDir, ec);
    if (ec || !std::filesystem::is_directory(s.outDir)) bad("cannot use output folder " + s.outDir + ": " + ec.message());
    return s;
}

// ---------------------------------------------------------------------------------------------
// Session

using Clock = std::chrono::steady_clock;

// One connection, served on one thread. Whatever waits does so through poll and reads what
// arrives, and dispatch then updates the registration and the log lines that the waiting loops
// test. `closed` means the game ended the link, `failed` that this side gave up; both are final,
// and the loops stop on either. Meant for a single run.
class Session {
public:
    Session(const Settings& s) : settings(s) {}
    ~Session() {
        if (peer >= 0) ::close(peer);
        if (listener >= 0) ::close(listener);
    }

    // Connects, authenticates, then runs the actions strictly in order. A quit returns at once and
    // leaves the actions after it undone; the destructor closes the sockets.
    int run(const std::vector<Action>& actions) {
        if (!listen()) return EXIT_FAILED;
        if (!accept()) return EXIT_FAILED;
        if (!handshake()) return EXIT_FAILED;
        for (const Action& a : actions) {
            if (a.kind == Action::Quit) {
                std::fprintf(stderr, "toolset-stub: quit\n");
                return EXIT_SUCCESS;
            }
            if (a.kind == Action::Sleep) {
                pumpFor(a.seconds);
            } else if (a.kind == Action::Expect) {
                if (!expect(a)) return EXIT_FAILED;
            } else {
                std::fprintf(stderr, "toolset-stub: > %s\n", a.what.c_str());
                send(a.packet);
            }
            // Tested before `closed`, because fail has already printed its reason and a second
            // message would mislead.
            if (failed) return EXIT_FAILED;
            // A close seen while a command runs is a failure, even during the last one. Only a
            // close that comes after the last command ends the session with success.
            if (closed) {
                std::fprintf(stderr, "toolset-stub: the game closed the link before '%s' was done\n", a.what.c_str());
                return EXIT_FAILED;
            }
        }
        while (!closed && !failed) pump(-1);
        if (failed) return EXIT_FAILED;
        std::fprintf(stderr, "toolset-stub: the game closed the link\n");
        return EXIT_SUCCESS;
    }

private:
    bool listen() {
        listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        int one = 1;
        ::setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = htons(static_cast<std::uint16_t>(*settings.port));
        if (listener < 0 || ::bind(listener, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(listener, 1) != 0) {
            std::fprintf(stderr, "toolset-stub: cannot listen on 127.0.0.1:%ld: %s\n", *settings.port, std::strerror(errno));
            return false;
        }
        // With port 0 the system picks the port, so the real one is asked for before it is
        // printed. A caller can read it from this line on standard output.
        socklen_t length = sizeof a;
        ::getsockname(listener, reinterpret_cast<sockaddr*>(&a), &length);
        std::printf("toolset-stub: listening on 127.0.0.1:%d\n", ntohs(a.sin_port));
        return true;
    }

    // The time left in the form poll takes: -1 waits without end, 0 means the deadline has passed.
    // Fractions are dropped, so less than a millisecond counts as passed.
    int msLeft(Clock::time_point deadline) const {
        if (settings.waitSeconds == 0) return -1;
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        return ms < 0 ? 0 : static_cast<int>(ms);
    }

    bool accept() {
        const auto deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                                 std::chrono::duration<double>(settings.waitSeconds));
        // One deadline covers both connecting and registering: with 60 seconds, a game that
        // connects after 20 has 40 left to register.
        waitDeadline = deadline;
        pollfd p{listener, POLLIN, 0};
        const int ready = ::poll(&p, 1, msLeft(deadline));
        // The peer must be non-blocking: readAvailable reads until nothing is left, and would
        // otherwise hang in recv after the last byte.
        if (ready > 0) peer = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (peer < 0) {
            std::fprintf(stderr, "toolset-stub: no game connected within %g s\n", settings.waitSeconds);
            return false;
        }
        std::fprintf(stderr, "toolset-stub: game connected\n");
        return true;
    }

    // The game speaks first: its registration carries the nonce that the answer signs.
    bool handshake() {
        // Log lines and images that arrive before the registration are handled as usual while this
        // waits.
        while (!registration && !closed && !failed) {
            const int ms = msLeft(waitDeadline);
            if (ms == 0) {
                std::fprintf(stderr, "toolset-stub: the game sent no registration within %g s\n", settings.waitSeconds);
                return false;
            }
            pump(ms);
        }
        if (failed) return false;
        if (!registration) {
            std::fprintf(stderr, "toolset-stub: the game closed the link before registering\n");
            return false;
        }
        // Looked up directly, not through headerValue, which would turn a missing nonce into the
        // text "null" and have it signed.
        const auto nonce = registration->header.find("Client-Nonce");
        if (nonce == registration->header.end() || nonce->second.empty()) {
            std::fprintf(stderr,
                         "toolset-stub: the game's registration has no Client-Nonce: it cannot be authenticated "
                         "(a game without the authenticated link?); closing\n");
            return false;
        }
        std::fprintf(stderr, "toolset-stub: game registered (%zu bytes of build description)\n", registration->body.size());
        // The token itself does not go over the link, only the HMAC of the prefix and the nonce
        // keyed by it.
        send(encodePacket({{"Content-Type", "Status"}, {"Status", "Connected"}, {"Tool-Auth", toolAuth(settings.token, nonce->second)}}, {}));
        // Held back with --hold-start, so that commands such as scene can reach the game before it
        // is told to start.
        if (!settings.holdStart) send(encodePacket({{"Content-Type", "Status"}, {"Status", "Assets Ready"}}, {}));
        return !closed && !failed;
    }

    void pumpFor(double seconds) {
        const auto end = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
        while (!closed && !failed) {
            // Worked out again on each turn, because pump returns as soon as something arrives. A
            // sleep of 2 seconds that gets a log line after 0.5 goes on for the other 1.5.
            const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
            if (ms <= 0) break;
            pump(static_cast<int>(ms));
        }
    }

    // Waiting on what the game says rather than for a set time: a loaded machine may take many
    // seconds over a reload.
    bool expect(const Action& a) {
        // Counts over all lines since the connection, including those from before this command. If
        // one matching line has come already, `expect 2 TEXT` needs just one more. The search
        // covers the printed place as well as the message, and a line holding the text twice
        // counts once.
        const auto held = [&] {
            return static_cast<long>(std::count_if(logLines.begin(), logLines.end(), [&](const std::string& line) {
                return line.find(a.packet) != std::string::npos;
            }));
        };
        // Each expect gets the full waiting time anew, independent of the deadline for connecting.
        const auto deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                                 std::chrono::duration<double>(settings.waitSeconds));
        while (held() < a.count && !closed && !failed) {
            const int ms = msLeft(deadline);
            if (ms == 0) break;
            pump(ms);
        }
        // The count is taken again here because the last pump may have brought the missing line
        // along with the close or the deadline.
        if (failed || held() >= a.count) return !failed;
        std::fprintf(stderr, "toolset-stub: expected %ld of the game's lines to hold '%s', saw %ld%s\n", a.count,
                     a.packet.c_str(), held(), closed ? " before it closed the link" : " in time");
        return false;
    }

    // Writes the whole packet, reading meanwhile: the game may be sending a burst of log lines
    // while it reads ours, and neither side may stall the other.
    void send(const std::string& packet) {
        std::size_t done = 0;
        while (done < packet.size() && !closed && !failed) {
            // Waits for either direction, so reading goes on while the game's receive buffer is
            // full.
            pollfd p{peer, POLLIN | POLLOUT, 0};
            if (::poll(&p, 1, -1) < 0) {
                if (errno == EINTR) continue;
                fail("poll", std::strerror(errno));
                return;
            }
            // Hang-ups and errors go through the read as well: recv then tells a close from a
            // failure and sets the matching flag.
            if (p.revents & (POLLIN | POLLHUP | POLLERR)) readAvailable();
            if (closed || failed) return;
            if (p.revents & POLLOUT) {
                // The socket may take only part of the rest, so `done` advances by what was
                // accepted. Without MSG_NOSIGNAL, writing to a link the game has closed would
                // raise SIGPIPE and end the process.
                const ssize_t n = ::send(peer, packet.data() + done, packet.size() - done, MSG_NOSIGNAL);
                if (n > 0) {
                    done += static_cast<std::size_t>(n);
                } else if (n < 0 && errno != EAGAIN && errno != EINTR) {
                    // Both mean the game has gone, which the callers report as a close rather than
                    // as an error of this side.
                    if (errno == EPIPE || errno == ECONNRESET) {
                        closed = true;
                    } else {
                        fail("send", std::strerror(errno));
                    }
                }
            }
        }
    }

    // Waits at most once and may return with nothing read, on a timeout or an interrupted poll.
    // Callers therefore loop and test their own condition.
    void pump(int ms) {
        pollfd p{peer, POLLIN, 0};
        const int ready = ::poll(&p, 1, ms);
        if (ready > 0) readAvailable();
    }

    // Drains the socket until it has nothing more, handing each completed packet to dispatch. One
    // recv may hold several packets or part of one; the reader keeps the unfinished rest for the
    // next call.
    void readAvailable() {
        char buffer[65536];
        for (;;) {
            const ssize_t n = ::recv(peer, buffer, sizeof buffer, 0);
            if (n == 0) {
                closed = true;
                return;
            }
            if (n < 0) {
                if (errno == EINTR) continue;
                if (errno == ECONNRESET) closed = true;
                else if (errno != EAGAIN) fail("recv", std::strerror(errno));
                return;
            }
            reader.feed(buffer, static_cast<std::size_t>(n));
            // Done before the error check, so complete packets that came ahead of a refused one
            // are still printed or saved.
            while (!reader.packets.empty()) {
                Packet packet = std::move(reader.packets.front());
                reader.packets.pop_front();
                dispatch(std::move(packet));
            }
            if (reader.error) {
                fail("refusing the game's packet", *reader.error);
                return;
            }
        }
    }

    // Only reports and sets the flag. The socket stays open until the Session is destroyed, so
    // callers must test `failed` and stop.
    void fail(const std::string& what, const std::string& why) {
        std::fprintf(stderr, "toolset-stub: %s: %s; closing the link\n", what.c_str(), why.c_str());
        failed = true;
    }

    // Gives for example "[Main.start:42]"; a header that is missing shows as "null".
    static std::string place(const Header& h) {
        return "[" + headerValue(h, "Class") + "." + headerValue(h, "Method") + ":" + headerValue(h, "Line") + "]";
    }

    void dispatch(Packet packet) {
        const std::string type = headerValue(packet.header, "Content-Type");
        if (type == "Log") {
            std::string line = place(packet.header) + " " + packet.body;
            std::printf("%s\n", line.c_str());
            // Stored exactly as printed, place included, so a text copied from the output can be
            // used with expect.
            logLines.push_back(std::move(line));
        } else if (type == "ImageLog") {
            saveImage(packet);
        } else if (type == "Client-Registration" && !registration) {
            // Only the first registration is kept; a later one falls through to the ignored
            // packets, so the nonce being answered cannot change.
            registration = std::move(packet);
        } else {
            std::fprintf(stderr, "toolset-stub: ignored a \"%s\" packet (%zu bytes)\n", type.c_str(), packet.body.size());
        }
    }

    void saveImage(const Packet& packet) {
        char name[32];
        // The first image is image-0001.png. The number rises even if the write then fails, so a
        // gap can appear, and each run starts at 1 again and overwrites files of the same name.
        std::snprintf(name, sizeof name, "image-%04d.png", ++images);
        const std::string path = (std::filesystem::path(settings.outDir) / name).string();
        std::ofstream out(path, std::ios::binary);
        out.write(packet.body.data(), static_cast<std::streamsize>(packet.body.size()));
        // Closed before the check, because buffered bytes may be written only now and a full disk
        // would show up here. A failed write is reported but does not end the session.
        out.close();
        if (!out) {
            std::fprintf(stderr, "toolset-stub: cannot write %s: %s\n", path.c_str(), std::strerror(errno));
            return;
        }
        // Compares the eight-byte PNG signature; a shorter body simply compares unequal. The
        // result changes only the message, as the bytes are saved either way.
        const bool png = packet.body.compare(0, 8, "\x89PNG\r\n\x1a\n", 8) == 0;
        std::printf("%s image saved to %s%s\n", place(packet.header).c_str(), path.c_str(), png ? "" : " (not a PNG)");
    }

    // A reference, so the settings passed to the constructor must outlive the session.
    const Settings& settings;
    int listener = -1;
    int peer = -1;
    Clock::time_point waitDeadline;
    // Lives as long as the session, since a packet may be spread over several reads.
    PacketReader reader;
    std::optional<Packet> registration;
    std::vector<std::string> logLines;  // every log line the game sent, for expect
    bool closed = false;
    bool failed = false;
    int images = 0;
};

}  // namespace

int main(int argc, char** argv) {
    // Line by line, so that a tool or test reading the pipe sees each line as it happens.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    // Declared outside the try block because the session below keeps a reference to it.
    Settings settings;
    std::vector<Action> actions;
    try {
        bool help = false;
        settings = parseOptions(argc, argv, help);
        if (help) {
            std::fputs(USAGE, stdout);
            return EXIT_SUCCESS;
        }
        actions = parseCommands(settings);
    } catch (const BadInput& e) {
        std::fprintf(stderr, "toolset-stub: %s\n", e.message.c_str());
        return EXIT_BAD_INPUT;
    }
    Session session(settings);
    return session.run(actions);
}
