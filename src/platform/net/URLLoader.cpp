/*
 * Runs HTTP requests on worker threads and reports their end on the main thread. load() checks the
 * request, registers the loader in running() and submits perform(), which blocks in libcurl while
 * onBody gathers the response and onProgress polls for cancellation. The result goes through the
 * main-thread queue to deliver(), which unregisters the loader, then traces a failure or
 * dispatches the event. Both threads see the Shared block, whose flag means closed as well as
 * ended. running() has no lock, so load(), close() and inFlight() belong on the main thread.
 */
#include "platform/net/URLLoader.h"

#include "platform/core/Error.h"
#include "platform/core/SystemLibrary.h"
#include "platform/io/IoLog.h"
#include "platform/io/MainThreadQueue.h"
#include "platform/io/WorkerPool.h"

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <set>

namespace platform::net {

// The worker's task and the queued result hold references too, so this can outlive the loader. The
// pointer back is weak because the loader owns this block: a strong one would form a cycle.
struct URLLoader::Shared {
    std::atomic<bool> cancelled{false};
    std::weak_ptr<URLLoader> loader;
};

namespace {

// 67108864 bytes. A body of exactly this size passes; one byte more fails the request.
constexpr std::size_t MAX_BODY = 64u << 20;

// Main thread only: loaders stay alive here until their request ends or is closed.
std::set<std::shared_ptr<URLLoader>>& running() {
    static std::set<std::shared_ptr<URLLoader>> set;
    return set;
}

bool hasHttpScheme(std::string_view url) {
    auto lower = [](std::string_view s) {
        std::string out(s);
        std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
        return out;
    };
    return lower(url.substr(0, 7)) == "http://" || lower(url.substr(0, 8)) == "https://";
}

// libcurl calls this for each chunk and takes a return other than the count it offered as a write
// error.
size_t onBody(char* data, size_t size, size_t count, void* user) {
    auto* body = static_cast<std::string*>(user);
    size_t n = size * count;
    if (body->size() + n > MAX_BODY) return 0;  // aborts the transfer
    body->append(data, n);
    return n;
}

// A non-zero return makes libcurl abort. Testing stopping() too means a pool shutdown need not
// wait for a transfer's time limit.
int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto* shared = static_cast<URLLoader::Shared*>(user);
    return shared->cancelled.load() || io::WorkerPool::stopping() ? 1 : 0;
}

// libcurl is opened on the first request: it and the two dozen libraries it brings (TLS, HTTP/2,
// LDAP, Kerberos...) were a quarter of what the dynamic loader mapped at every start-up, for a
// service few games call. Its header still gives the types and constants.
struct Curl {
    decltype(&curl_easy_init) init = nullptr;
    decltype(&curl_easy_setopt) setopt = nullptr;
    decltype(&curl_easy_perform) perform = nullptr;
    decltype(&curl_easy_getinfo) getinfo = nullptr;
    decltype(&curl_easy_cleanup) cleanup = nullptr;
    decltype(&curl_easy_strerror) strerror = nullptr;
    std::string failure;  // why libcurl is not usable; empty when it is
};

// Built once, at the first call. A failure is kept as well, so a missing library is not tried
// again, and callers must check `failure` before using a pointer.
const Curl& curl() {
    static const Curl api = [] {
        Curl c;
        platform::core::SystemLibrary lib("libcurl.so.4", "; install libcurl 4 to load URLs", "; install libcurl 4");
        decltype(&curl_global_init) globalInit = nullptr;
        lib.bind(globalInit, "curl_global_init");
        lib.bind(c.init, "curl_easy_init");
        lib.bind(c.setopt, "curl_easy_setopt");
        lib.bind(c.perform, "curl_easy_perform");
        lib.bind(c.getinfo, "curl_easy_getinfo");
        lib.bind(c.cleanup, "curl_easy_cleanup");
        lib.bind(c.strerror, "curl_easy_strerror");
        c.failure = lib.failure;
        if (c.failure.empty() && globalInit(CURL_GLOBAL_DEFAULT) != CURLE_OK) c.failure = "libcurl did not start";
        return c;
    }();
    return api;
}

std::string noProxyList() {
    // Loopback never goes through a proxy; the user's own exceptions still apply.
    std::string list = "localhost,127.0.0.1,::1";
    for (const char* name : {"no_proxy", "NO_PROXY"}) {
        if (const char* v = std::getenv(name); v && *v) return list + "," + v;
    }
    return list;
}

}  // namespace

// Failures travel as text in the posted result, because a loader that is not closed stays in
// running() until deliver() runs.
void URLLoader::perform(const URLRequest& request, const std::shared_ptr<URLLoader::Shared>& shared) {
    std::string body;
    long status = 0;
    const Curl& api = curl();
    char error[CURL_ERROR_SIZE] = {0};
    CURLcode rc = CURLE_FAILED_INIT;
    // Without a usable libcurl or a handle this block is skipped, and rc keeps the failure it was
    // initialised with.
    if (CURL* handle = api.failure.empty() ? api.init() : nullptr) {
        std::string noProxy = noProxyList();
        api.setopt(handle, CURLOPT_URL, request.url.c_str());
        api.setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
        // load() checks only the first address, so redirects need their own scheme limit.
        api.setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        api.setopt(handle, CURLOPT_FOLLOWLOCATION, 1L);
        api.setopt(handle, CURLOPT_MAXREDIRS, 5L);
        api.setopt(handle, CURLOPT_NOSIGNAL, 1L);
        api.setopt(handle, CURLOPT_NOPROXY, noProxy.c_str());
        api.setopt(handle, CURLOPT_CONNECTTIMEOUT_MS, request.connectTimeoutMs);
        api.setopt(handle, CURLOPT_TIMEOUT_MS, request.timeoutMs);
        api.setopt(handle, CURLOPT_ERRORBUFFER, error);
        api.setopt(handle, CURLOPT_WRITEFUNCTION, onBody);
        api.setopt(handle, CURLOPT_WRITEDATA, &body);
        // Progress calls are off by default; without this, close() could not interrupt a transfer.
        api.setopt(handle, CURLOPT_NOPROGRESS, 0L);
        api.setopt(handle, CURLOPT_XFERINFOFUNCTION, onProgress);
        api.setopt(handle, CURLOPT_XFERINFODATA, shared.get());
        if (request.method == "POST") {
            const std::string& form = request.data ? *request.data : std::string();
            // Sent as application/x-www-form-urlencoded, libcurl's default for a POST body.
            api.setopt(handle, CURLOPT_POSTFIELDSIZE, static_cast<long>(form.size()));
            // Copies at this call, using the size set just before. In the other order libcurl
            // would measure the text itself and stop at a NUL byte.
            api.setopt(handle, CURLOPT_COPYPOSTFIELDS, form.c_str());
        }
        rc = api.perform(handle);
        api.getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
        api.cleanup(handle);
    }
    std::string reason;
    // An HTTP error is still CURLE_OK to libcurl, so the status decides: 204 passes, 404 fails.
    bool ok = rc == CURLE_OK && status < 400;
    if (!api.failure.empty()) {
        reason = api.failure;
    } else if (rc != CURLE_OK) {
        reason = error[0] ? error : api.strerror(rc);
    } else if (!ok) {
        reason = "HTTP status " + std::to_string(status);
    }
    io::MainThreadQueue::post([shared, ok, body = std::move(body), status, reason]() mutable {
        deliver(shared, ok, std::move(body), status, reason);
    });
}

void URLLoader::deliver(const std::shared_ptr<Shared>& shared, bool ok, std::string body, long status,
                        const std::string& reason) {
    auto loader = shared->loader.lock();
    // Gone when the caller closed the loader and dropped it while the worker was still busy.
    if (!loader) return;
    // Hold it for the dispatch: leaving the running set may drop the last reference.
    running().erase(loader);
    if (shared->cancelled) return;
    // Set before the dispatch, so a handler that calls close() finds the request already ended.
    shared->cancelled = true;  // ended: isOpen() is false from here on
    if (!ok) {
        io::ioLog("URL request failed: " + loader->request_.url + ": " + reason);
        return;
    }
    loader->data_ = std::move(body);
    loader->status_ = status;
    events::Event complete(events::Event::COMPLETE);
    loader->dispatchEvent(complete);
}

URLLoader::URLLoader(URLRequest request) : request_(std::move(request)), shared_(std::make_shared<Shared>()) {}

URLLoader::~URLLoader() {
    shared_->cancelled = true;
}

std::shared_ptr<URLLoader> URLLoader::load(URLRequest request) {
    if (!hasHttpScheme(request.url)) {
        throw core::Error("Cannot open URL \"" + request.url + "\": only http and https addresses are loaded");
    }
    if (request.method != "GET" && request.method != "POST") {
        throw core::Error("Cannot open URL \"" + request.url + "\": unknown method " + request.method);
    }
    // Opens libcurl here, on the main thread: curl_global_init is not thread-safe in every build.
    (void)curl();
    std::shared_ptr<URLLoader> loader(new URLLoader(std::move(request)));
    // Must precede submit(): the result finds its loader only through this pointer.
    loader->shared_->loader = loader;
    running().insert(loader);
    // The task owns a copy of the request, so dropping a closed loader cannot take away strings
    // perform() is reading.
    io::WorkerPool::submit([req = loader->request_, shared = loader->shared_] { perform(req, shared); });
    return loader;
}

void URLLoader::close() {
    if (shared_->cancelled.exchange(true)) return;
    // The worker notices within its next progress call; nothing is delivered after this.
    auto self = std::static_pointer_cast<URLLoader>(shared_from_this());
    // This may drop the set's last reference; `self` keeps the object alive until close() returns.
    running().erase(self);
}

bool URLLoader::isOpen() const { return !shared_->cancelled.load(); }

int URLLoader::inFlight() { return static_cast<int>(running().size()); }

std::string urlEncode(std::string_view text) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    // Unsigned, so bytes above 0x7F index `hex` within 0 to 15: "é" in UTF-8 (C3 A9) becomes
    // "%C3%A9".
    for (unsigned char c : text) {
        if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-' || c == '.' || c == '_' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

std::string encodeFormVariables(const std::vector<std::pair<std::string, std::string>>& variables) {
    std::string out;
    for (auto& [name, value] : variables) {
        // Even an empty name and value add "=", so `out` is non-empty after the first pair. ("a",
        // "1") and ("b c", "&") give "a=1&b%20c=%26".
        if (!out.empty()) out += '&';
        out += urlEncode(name);
        out += '=';
        out += urlEncode(value);
    }
    return out;
}

}  // namespace platform::net
