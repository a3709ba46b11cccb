// URLs, text and outside services: GET and POST requests through the platform's loader, the
// browser, the status page of the social network, the font escape of text, and the stubs of
// services this build has none of (portals, online games service, game centre, mobile features).
//
// A request's completion reaches the script as a WebEvent (`type` "complete", `target` the
// WebRequest, whose `data` is the body). The listener holds the loader weakly, so a finished
// request is freed with its callback.
#include "com/quorbel/behavior/ScriptRegistration.h"

#include "com/quorbel/Config.h"
#include "com/quorbel/behavior/TimedTask.h"
#include "platform/core/ClassBuilder.h"
#include "platform/core/Error.h"
#include "platform/core/ScriptError.h"
#include "platform/core/Trace.h"
#include "platform/core/Utf8.h"
#include "platform/net/Browser.h"
#include "platform/net/URLLoader.h"
#include "platform/net/URLRequest.h"

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace com::quorbel::behavior {

using platform::net::URLLoader;

// One request as scripts see it: the body and status once it has completed, and close().
class WebRequest : public platform::core::Object {
public:
    // The loader must not be null: the methods below use it unchecked. listenForCompletion passes
    // one it has just locked.
    explicit WebRequest(std::shared_ptr<URLLoader> loader) : loader(std::move(loader)) {}
    // Read from the loader at each call; the request keeps no copy of body, status or address.
    std::string data() const { return loader->data(); }
    std::int32_t status() const { return static_cast<std::int32_t>(loader->status()); }
    std::string url() const { return loader->request().url; }
    void close() { loader->close(); }

    // A strong hold: as long as a script keeps the request, or the event that points to it, the
    // loader and its body stay readable.
    std::shared_ptr<URLLoader> loader;
};

// The completion event handed to a request's callback.
class WebEvent : public platform::core::Object {
public:
    WebEvent(std::string type, std::shared_ptr<WebRequest> target) : type(std::move(type)), target(std::move(target)) {}
    std::string type;
    // Keeps the request, and through it the loader, alive for a script that stores the event and
    // reads the body later.
    std::shared_ptr<WebRequest> target;
};

namespace {

using Dyn = Script::Dyn;

// Calls onComplete (defaultURLHandler when it is not callable) with the completion event.
void listenForCompletion(const std::shared_ptr<URLLoader>& loader, const Dyn& onComplete) {
    std::weak_ptr<URLLoader> weak = loader;
    loader->addEventListener(platform::events::Event::COMPLETE,
                             platform::events::makeListener([weak, onComplete](platform::events::Event& e) {
                                 // Locking also holds the loader for the whole callback, so a
                                 // script that drops its last reference inside it does not free
                                 // the loader under the running code.
                                 auto held = weak.lock();
                                 if (!held) return;
                                 // Wraps the same loader in a new WebRequest at each completion,
                                 // so scripts should not compare requests by identity from event
                                 // to event.
                                 Dyn event(std::make_shared<WebEvent>(e.type, std::make_shared<WebRequest>(held)));
                                 // Null and every other value that is no function end in the
                                 // default handler, which only traces the body.
                                 if (onComplete.isFunction()) {
                                     onComplete(event);
                                 } else {
                                     Script::defaultURLHandler(event);
                                 }
                             }));
}

// Value 0 to 15 of one hexadecimal digit in either case, or -1 for any other character, which
// formDecode uses as its error sign.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// "%XX" and "+" undone; a "%" without two hexadecimal digits is a text error.
std::string formDecode(const std::string& part, const std::string& whole) {
    std::string out;
    for (std::size_t i = 0; i < part.size(); ++i) {
        if (part[i] == '+') {
            out += ' ';
        } else if (part[i] == '%') {
            // Both digits must lie inside the text. For "%4" the size is 2 and 0 + 2 < 2 fails,
            // giving -1; for "%41" the size is 3 and hi becomes 4.
            const int hi = i + 2 < part.size() ? hexDigit(part[i + 1]) : -1;
            // Read only when hi is valid, which also proves the index is in range. A bad hi makes
            // lo -1 as well, so the one test below covers both digits.
            const int lo = hi >= 0 ? hexDigit(part[i + 2]) : -1;
            if (lo < 0) {
                throw platform::core::ScriptError::text("postToURL: \"" + whole +
                                                        "\" has a \"%\" without two hexadecimal digits");
            }
            // "%41" gives 4 * 16 + 1 = 65, an "A". The result is not looked at again: "%2B" ends
            // as a "+", not as a space.
            out += static_cast<char>(hi * 16 + lo);
            // Skips the two digits; the loop's own ++i then steps past the "%" position.
            i += 2;
        } else {
            out += part[i];
        }
    }
    return out;
}

// The form variables of `data` ("a=1&b=2"), read and written again in the loader's encoding. A
// pair without "=" is a text error; empty pairs ("a=1&&b=2", a trailing "&") are skipped.
std::string formBody(const std::string& data) {
    // A list of pairs rather than a map, so the order is kept and a name given twice stays as two
    // pairs.
    std::vector<std::pair<std::string, std::string>> variables;
    std::size_t start = 0;
    while (start < data.size()) {
        std::size_t end = data.find('&', start);
        // The last pair has no "&" after it and runs to the end; start then becomes size + 1,
        // which ends the loop.
        if (end == std::string::npos) end = data.size();
        const std::string pair = data.substr(start, end - start);
        start = end + 1;
        if (pair.empty()) continue;
        // Only the first "=" divides: "a=b=c" is name "a" with value "b=c", and "=1" has an empty
        // name.
        const std::size_t eq = pair.find('=');
        if (eq == std::string::npos) {
            throw platform::core::ScriptError::text("postToURL: \"" + data +
                                                    "\" is not name=value pairs joined by \"&\"");
        }
        // Decoding has to come after the splitting, or an escaped "&" or "=" would count as a
        // divider: "a=x%26y" is one pair with the value "x&y". The full data is passed along only
        // for the error message.
        variables.emplace_back(formDecode(pair.substr(0, eq), data), formDecode(pair.substr(eq + 1), data));
    }
    return platform::net::encodeFormVariables(variables);
}

// Closes the POST when its task has run, or when the task is dropped (a scene change), so no
// callback of a gone scene is reached by a late answer.
struct CloseOnDrop {
    explicit CloseOnDrop(std::shared_ptr<URLLoader> loader) : loader(std::move(loader)) {}
    // Not copyable, since the end of any copy would close the loader while others still need it
    // open. It is shared through a shared_ptr instead.
    CloseOnDrop(const CloseOnDrop&) = delete;
    CloseOnDrop& operator=(const CloseOnDrop&) = delete;
    std::shared_ptr<URLLoader> loader;
    ~CloseOnDrop() {
        // After the task has run, the loader is usually closed already; the test avoids closing it
        // a second time.
        if (loader->isOpen()) loader->close();
    }
};

// Bytes that need no escape in the query. All others are escaped, among them the space, "&", "~"
// and, as c is unsigned, each byte from 128 up.
bool keptInStatus(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '!' || c == '\'' ||
           c == '(' || c == ')' || c == '*' || c == '-' || c == '.' || c == '_';
}

// The status text as the status page's query takes it: byte by byte over the UTF-8 bytes.
std::string encodeStatusText(const std::string& text) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    // Unsigned bytes keep c >> 4 within 0 to 15; a negative char would index the digit table
    // before its start.
    for (unsigned char c : text) {
        if (keptInStatus(c)) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            // High half first, then the low: the bytes C3 A9 become "%C3%A9", and a space becomes
            // "%20", not "+".
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

}  // namespace

// A refusal is only traced; the script gets no result to test.
void Script::openURLInBrowser(const std::string& url) {
    // The platform opens http and https addresses only, without a shell, and says why it refused.
    if (!platform::net::openURLInBrowser(url)) TRACE("Cannot open URL.");
}

// Starts a GET and returns at once. No strong hold on the loader remains in this code afterwards,
// as the listener's is weak; the body is reached through the event.
void Script::visitURL(const std::string& url, const Dyn& onComplete) {
    auto failed = platform::core::catchTextError([&] {
        auto loader = URLLoader::load(platform::net::URLRequest(url, "GET"));
        listenForCompletion(loader, onComplete);
    });
    // On a text error onComplete is not called; the trace is the only sign, and it does not carry
    // the error's own wording.
    if (failed) TRACE("Cannot open URL.");
}

// Differs from visitURL in its lifetime: the closing task holds the loader, and an answer counts
// only while that task is pending.
void Script::postToURL(const std::string& url, const Dyn& data, const Dyn& onComplete) {
    // The request lives only as long as its closing task, which needs the engine's steps.
    if (!engine()) return;
    auto failed = platform::core::catchTextError([&] {
        // Null data leaves the body unset, while an empty text sets a body made from no variables.
        std::optional<std::string> body;
        // Runs before the load, so data that is not well formed throws while nothing has been sent
        // yet.
        if (!data.isNull()) body = formBody(data.toString());
        auto loader = URLLoader::load(platform::net::URLRequest(url, "POST", std::move(body)));
        listenForCompletion(loader, onComplete);
        // The task's function shares this one object however often it is copied; the destructor
        // runs once, when the last copy goes.
        auto closer = std::make_shared<CloseOnDrop>(loader);
        runLater(500, Dyn::function([closer](platform::core::DynamicArray&) {
                     // Closes when the task runs. If the task is dropped instead, this line is
                     // never reached and CloseOnDrop's destructor does the closing.
                     closer->loader->close();
                     return Dyn();
                 }));
    });
    // Reached for faulty form data as well as for a request that could not be started.
    if (failed) TRACE("Cannot open URL.");
}

void Script::defaultURLHandler(const Dyn& event) {
    auto e = event.getObjectAs<WebEvent>();
    // An event that yields no WebEvent, or one without a target, is traced as "null" instead of
    // being dereferenced.
    const std::string data = e && e->target ? e->target->data() : std::string("null");
    TRACE("Visited URL: " + data);
}

// Leaves ASCII as it is and writes every other code point as "~x" and its hexadecimal number, so
// the result is ASCII throughout when the decoding succeeds.
std::string Script::convertToPseudoUnicode(const std::string& text) {
    // Strict decoding: text that is not UTF-8 comes back unchanged rather than half escaped.
    auto codePoints = platform::core::Utf8::decode(text);
    if (!codePoints) return text;
    std::string out;
    // A first guess only: an e with acute accent takes two bytes in UTF-8 and six once escaped, so
    // the string may still grow.
    out.reserve(text.size());
    for (char32_t cp : *codePoints) {
        if (cp < 128) {
            out += static_cast<char>(cp);
        } else {
            char escaped[16];
            // At least four digits, more where needed: U+00E9 gives "~x00E9", U+1F600 gives
            // "~x1F600". Even eight digits with "~x" and the closing zero take 11 of the 16 bytes.
            std::snprintf(escaped, sizeof escaped, "~x%04X", static_cast<unsigned>(cp));
            out += escaped;
        }
    }
    return out;
}

// Opens the configured status page in the browser with the text filled in; nothing is posted from
// here.
void Script::simpleTweet(const std::string& message, const std::string& link) {
    // An unset address and an empty one are treated alike.
    std::string address = Config::state().statusPageURL.value_or("");
    if (address.empty()) {
        TRACE("simpleTweet: no status page address is set (statusPageURL in the game's configuration); nothing opened");
        return;
    }
    while (!address.empty() && address.back() == '/') address.pop_back();
    // Trailing slashes are gone by now, so the path joins with exactly one. Only the text is
    // escaped, not the address: "hi" with "a/b" gives "status=hi%20a%2Fb". An empty link still
    // leaves the joining space, as a final "%20".
    openURLInBrowser(address + "/home?status=" + encodeStatusText(message + " " + link));
}

// From here to the registration the methods do nothing or return a fixed answer, so scripts
// written for these services still run when they call them.
void Script::newgroundsShowAd() {}
void Script::newgroundsSetMedalPosition(std::int32_t, std::int32_t) {}
void Script::newgroundsUnlockMedal(const std::string&) {}
void Script::newgroundsSubmitScore(const std::string&, double) {}
void Script::newgroundsShowScore(const std::string&) {}
void Script::newgroundsHelper(const Dyn&) {}
void Script::kongregateInitAPI() {}
void Script::kongregateSubmitStat(const std::string&, double) {}
// These three answers agree with each other: a guest, named "Guest", with user ID 0.
bool Script::kongregateIsGuest() { return true; }
std::string Script::kongregateGetUsername() { return "Guest"; }
std::int32_t Script::kongregateGetUserID() { return 0; }
void Script::initGooglePlayGames() {}
void Script::stopGooglePlayGames() {}
bool Script::getGPGConnectionInfo(std::int32_t) { return false; }
void Script::showGPGAchievements() {}
void Script::showGPGLeaderboards() {}
void Script::showGPGLeaderboard(const std::string&) {}
void Script::showGPGQuests() {}
void Script::unlockGPGAchievement(const std::string&) {}
void Script::incrementGPGAchievement(const std::string&, std::int32_t) {}
void Script::submitGPGScore(const std::string&, std::int32_t) {}
void Script::updateGPGEvent(const std::string&, std::int32_t) {}
// An empty array rather than null, so a script can go through the result without testing it first.
Script::Dyn Script::getCompletedGPGQuests() { return Dyn::array(); }
void Script::gameCenterInitialize() {}
// Never signed in, which fits the "None" given as player name and ID below.
bool Script::gameCenterIsAuthenticated() { return false; }
std::string Script::gameCenterGetPlayerName() { return "None"; }
std::string Script::gameCenterGetPlayerID() { return "None"; }
void Script::gameCenterShowLeaderboard(const std::string&) {}
void Script::gameCenterShowAchievements() {}
void Script::gameCenterSubmitScore(double, const std::string&) {}
void Script::gameCenterSubmitAchievement(const std::string&, double) {}
void Script::gameCenterResetAchievements() {}
void Script::gameCenterShowBanner(const std::string&, const std::string&) {}
void Script::showAlert(const std::string&, const std::string&) {}
// The argument is ignored, yet the registration gives it a default of 1.0, so a call without
// arguments is still accepted.
void Script::vibrate(double) {}
void Script::showKeyboard() {}
void Script::hideKeyboard() {}
void Script::setKeyboardText(const std::string&) {}
void Script::setIconBadgeNumber(std::int32_t) {}

namespace registration {

// The stubs are registered just like the working methods, as a script looks both up by name.
void web(ScriptBuilder& c) {
    c.staticMethod("openURLInBrowser", &Script::openURLInBrowser)
        .staticMethod("visitURL", &Script::visitURL)
        .staticMethod("postToURL", &Script::postToURL)
        .staticMethod("defaultURLHandler", &Script::defaultURLHandler)
        .staticMethod("convertToPseudoUnicode", &Script::convertToPseudoUnicode)
        .staticMethod("simpleTweet", &Script::simpleTweet)
        .staticMethod("newgroundsShowAd", &Script::newgroundsShowAd)
        .staticMethod("newgroundsSetMedalPosition", &Script::newgroundsSetMedalPosition)
        .staticMethod("newgroundsUnlockMedal", &Script::newgroundsUnlockMedal)
        .staticMethod("newgroundsSubmitScore", &Script::newgroundsSubmitScore)
        .staticMethod("newgroundsShowScore", &Script::newgroundsShowScore)
        .staticMethod("newgroundsHelper", &Script::newgroundsHelper)
        .staticMethod("kongregateInitAPI", &Script::kongregateInitAPI)
        .staticMethod("kongregateSubmitStat", &Script::kongregateSubmitStat)
        .staticMethod("kongregateIsGuest", &Script::kongregateIsGuest)
        .staticMethod("kongregateGetUsername", &Script::kongregateGetUsername)
        .staticMethod("kongregateGetUserID", &Script::kongregateGetUserID)
        .staticMethod("initGooglePlayGames", &Script::initGooglePlayGames)
        .staticMethod("stopGooglePlayGames", &Script::stopGooglePlayGames)
        .staticMethod("getGPGConnectionInfo", &Script::getGPGConnectionInfo)
        .staticMethod("showGPGAchievements", &Script::showGPGAchievements)
        .staticMethod("showGPGLeaderboards", &Script::showGPGLeaderboards)
        .staticMethod("showGPGLeaderboard", &Script::showGPGLeaderboard)
        .staticMethod("showGPGQuests", &Script::showGPGQuests)
        .staticMethod("unlockGPGAchievement", &Script::unlockGPGAchievement)
        .staticMethod("incrementGPGAchievement", &Script::incrementGPGAchievement)
        .staticMethod("submitGPGScore", &Script::submitGPGScore)
        .staticMethod("updateGPGEvent", &Script::updateGPGEvent)
        .staticMethod("getCompletedGPGQuests", &Script::getCompletedGPGQuests)
        .staticMethod("gameCenterInitialize", &Script::gameCenterInitialize)
        .staticMethod("gameCenterIsAuthenticated", &Script::gameCenterIsAuthenticated)
        .staticMethod("gameCenterGetPlayerName", &Script::gameCenterGetPlayerName)
        .staticMethod("gameCenterGetPlayerID", &Script::gameCenterGetPlayerID)
        .staticMethod("gameCenterShowLeaderboard", &Script::gameCenterShowLeaderboard)
        .staticMethod("gameCenterShowAchievements", &Script::gameCenterShowAchievements)
        .staticMethod("gameCenterSubmitScore", &Script::gameCenterSubmitScore)
        .staticMethod("gameCenterSubmitAchievement", &Script::gameCenterSubmitAchievement)
        .staticMethod("gameCenterResetAchievements", &Script::gameCenterResetAchievements)
        .staticMethod("gameCenterShowBanner", &Script::gameCenterShowBanner)
        .staticMethod("showAlert", &Script::showAlert)
        .staticMethod("vibrate", &Script::vibrate, {1.0})
        .staticMethod("showKeyboard", &Script::showKeyboard)
        .staticMethod("hideKeyboard", &Script::hideKeyboard)
        .staticMethod("setKeyboardText", &Script::setKeyboardText)
        .staticMethod("setIconBadgeNumber", &Script::setIconBadgeNumber);
}

}  // namespace registration

}  // namespace com::quorbel::behavior

using com::quorbel::behavior::WebEvent;
using com::quorbel::behavior::WebRequest;

// No factory: a request makes sense only around a loader, which this code supplies. The three
// properties are given a getter and no setter, and each read goes through to the loader.
ORVINT_REGISTER_CLASS(WebRequest, "com.quorbel.behavior.WebRequest", platform::core::Object) {
    c.noFactory()
        .property("data", &WebRequest::data, nullptr)
        .property("status", &WebRequest::status, nullptr)
        .property("url", &WebRequest::url, nullptr)
        .method("close", &WebRequest::close);
}

// Made only by the completion listener, so there is no factory here either; both fields are open
// to scripts for reading only.
ORVINT_REGISTER_CLASS(WebEvent, "com.quorbel.behavior.WebEvent", platform::core::Object) {
    c.noFactory().readOnly("type", &WebEvent::type).readOnly("target", &WebEvent::target);
}
