/*
 * Makes the editor's token and checks the Host, Cookie and Origin values of requests against it
 * and the allowed host names. The token given to the constructor goes out through cookie() and is
 * recognised again by cookie_allowed. The checks are independent of each other, so the caller must
 * combine those a request needs.
 */
#include "edit/edit_access.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

#include "support/tool_error.h"

namespace tool {

std::string random_token() {
    unsigned char bytes[32];
    const int fd = ::open("/dev/urandom", O_RDONLY | O_CLOEXEC);
    // A short read counts as a failure too, so no token is made from bytes that were never filled.
    if (fd < 0 || ::read(fd, bytes, sizeof bytes) != static_cast<ssize_t>(sizeof bytes)) {
        if (fd >= 0) {
            ::close(fd);
        }
        throw ToolError("no random numbers from /dev/urandom for the editor's token");
    }
    ::close(fd);
    std::string token;
    for (const unsigned char b : bytes) {
        char hex[3];
        // Two digits for each byte, with a leading zero (10 becomes 0a), keep the token at 64
        // characters.
        std::snprintf(hex, sizeof hex, "%02x", b);
        token += hex;
    }
    return token;
}

EditAccess::EditAccess(std::string token, std::vector<std::string> hosts)
    : token_(std::move(token)), hosts_(std::move(hosts)) {}

// Only the given host is put in lower case, so the names passed to the constructor must be in
// lower case already. The port is part of the comparison.
bool EditAccess::host_allowed(const std::string& host) const {
    std::string lower = host;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return std::find(hosts_.begin(), hosts_.end(), lower) != hosts_.end();
}

bool EditAccess::token_matches(const std::string& given) const {
    if (given.size() != token_.size()) {
        return false;
    }
    // Differences are gathered over the whole length instead of stopping at the first, so the time
    // taken does not tell how many leading characters were right.
    unsigned char differ = 0;
    for (std::size_t i = 0; i < given.size(); ++i) {
        differ |= static_cast<unsigned char>(given[i] ^ token_[i]);
    }
    return differ == 0;
}

// Tries every part between semicolons: in "a=1; vgakiosk_edit=T" the second loses its leading
// space and its value T is compared. A cookie of the same name with a wrong value does not end the
// search.
bool EditAccess::cookie_allowed(const std::string& header) const {
    const std::string name = std::string(TOKEN_COOKIE) + "=";
    std::size_t start = 0;
    while (start < header.size()) {
        std::size_t end = header.find(';', start);
        end = end == std::string::npos ? header.size() : end;
        std::string part = header.substr(start, end - start);
        part.erase(0, part.find_first_not_of(' '));
        if (part.starts_with(name) && token_matches(part.substr(name.size()))) {
            return true;
        }
        start = end + 1;
    }
    return false;
}

bool EditAccess::origin_allowed(const std::string& origin) const {
    return origin.starts_with("http://") && host_allowed(origin.substr(7));
}

std::string EditAccess::cookie() const {
    // HttpOnly keeps the token from scripts in the page, and SameSite=Strict keeps the browser
    // from sending it with requests that other sites start.
    return std::string(TOKEN_COOKIE) + "=" + token_ + "; Path=/; HttpOnly; SameSite=Strict";
}

} // namespace tool
