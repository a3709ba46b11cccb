// Opens a web address in the user's browser: xdg-open started directly (no shell), in the
// background, for http and https addresses only, so game content cannot start programs or open
// local files through it.
#pragma once

#include <string>
#include <string_view>

namespace platform::net {

// True when the opener was started. Refused addresses are traced and give false. Never waits for
// the browser.
bool openURLInBrowser(const std::string& url);
// http:// or https://, a host, no white space or control characters.
bool isBrowsableURL(std::string_view url);
// The opener program ("xdg-open"); tests put a recorder in its place.
void setBrowserCommand(std::string program);

}  // namespace platform::net
