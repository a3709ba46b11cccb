// HTTP requests for the scripting API's URL calls, over libcurl on a worker thread. The request
// starts when the loader is made; "complete" (target: the loader, data(): the body as text) fires
// on the main thread from io::MainThreadQueue::drain(). close() cancels: no event follows. A
// failed request (refused, timed out, an HTTP error status) never calls back; it is traced. The
// platform keeps a loader alive while its request runs, so callers need not hold it.
#pragma once

#include "platform/events/EventDispatcher.h"
#include "platform/net/URLRequest.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform::net {

class URLLoader : public events::EventDispatcher {
public:
    // Raises core::Error "Cannot open URL ..." for a URL that is not http or https, or an
    // unknown method.
    static std::shared_ptr<URLLoader> load(URLRequest request);
    ~URLLoader() override;

    void close();
    bool isOpen() const;
    const URLRequest& request() const { return request_; }
    // After "complete": the response body and status.
    const std::string& data() const { return data_; }
    long status() const { return status_; }

    // For tests and shutdown: loaders whose request has not ended yet.
    static int inFlight();

    struct Shared;  // the state the worker sees

private:
    explicit URLLoader(URLRequest request);
    // Worker thread: runs the transfer, then hands the result to deliver on the main thread.
    static void perform(const URLRequest& request, const std::shared_ptr<Shared>& shared);
    static void deliver(const std::shared_ptr<Shared>& shared, bool ok, std::string body, long status,
                        const std::string& reason);

    URLRequest request_;
    std::shared_ptr<Shared> shared_;
    std::string data_;
    long status_ = 0;
};

// name=value pairs joined by "&", each side encoded byte by byte (letters, digits and "-._~"
// stay; a space becomes "%20").
std::string encodeFormVariables(const std::vector<std::pair<std::string, std::string>>& variables);
std::string urlEncode(std::string_view text);

}  // namespace platform::net
