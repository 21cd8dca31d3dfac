// Who may use the editor's local web service: the browser the printed address was
// opened in (its random token, then kept in a cookie), asking by a name of the address
// the service listens on (not a name another site points at it: DNS rebinding), and
// for a change, from the editor's own page (its Origin).
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace tool {

constexpr const char* TOKEN_COOKIE = "vgakiosk_edit";

// 32 random bytes from the system, as 64 hex digits.
std::string random_token();

class EditAccess {
  public:
    // hosts: the names the service answers to, each with ":PORT" (127.0.0.1:8123,
    // localhost:8123, [::1]:8123, or the --listen address).
    EditAccess(std::string token, std::vector<std::string> hosts);

    const std::string& token() const { return token_; }

    bool host_allowed(const std::string& host) const;
    // The token of a Cookie header, compared in constant time.
    bool cookie_allowed(const std::string& cookie_header) const;
    bool token_matches(const std::string& given) const;
    // An Origin header that is the editor's own: http://HOST of one allowed host.
    bool origin_allowed(const std::string& origin) const;

    std::string cookie() const; // the Set-Cookie value

  private:
    std::string token_;
    std::vector<std::string> hosts_;
};

} // namespace tool
