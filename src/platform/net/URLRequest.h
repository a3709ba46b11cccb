// What a URL loader asks for: the address, the method, a POST body and the time limits.
#pragma once

#include <optional>
#include <string>
#include <utility>

namespace platform::net {

struct URLRequest {
    URLRequest(std::string url, std::string method = "GET", std::optional<std::string> data = std::nullopt)
        : url(std::move(url)), method(std::move(method)), data(std::move(data)) {}
    std::string url;
    std::string method = "GET";  // "GET" or "POST"
    // POST body, already URL-encoded form variables ("a=1&b=2"); see encodeFormVariables.
    std::optional<std::string> data;
    long connectTimeoutMs = 10000;
    long timeoutMs = 30000;
};

}  // namespace platform::net
