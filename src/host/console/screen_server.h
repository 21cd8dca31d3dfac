// The kiosk's socket in the service's runtime directory, where vgakiosk-tool asks what
// the monitor shows (the requests in kiosk_format/screen_socket.h). Served from the
// console host's main loop, never from a thread: every call returns at once, one
// client at a time, and a client that does not send its request or read its reply in
// time is dropped, so that no client can hold the kiosk up.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>

#include "host/frame.h"
#include "host/pacing.h"

namespace host {

// How long a client has from its connection to the end of its reply.
constexpr auto CLIENT_TIME = std::chrono::seconds(5);

class ScreenServer {
  public:
    // Listens at path, replacing a socket left there by an earlier run; members of the
    // directory's group may connect. An empty path serves nothing. A socket that
    // cannot be made is told on standard error, and the kiosk runs without it.
    explicit ScreenServer(const std::string& path);
    ScreenServer(const ScreenServer&) = delete;
    ScreenServer& operator=(const ScreenServer&) = delete;
    ~ScreenServer();

    // The socket to poll and for what (POLLIN, POLLOUT); -1 when there is none.
    int fd() const;
    short events() const;
    // A client is being served: serve it at every poll, which also drops it in time.
    bool has_client() const { return client_fd_ >= 0; }

    // What the replies tell, read only when a request needs them: the frame the
    // monitor shows, and a line that names the monitor.
    struct Screen {
        std::function<const Frame&()> frame;
        std::function<std::string()> monitor;
    };

    // Takes a new client, reads its request, writes what its reply still needs, as
    // far as that goes without waiting.
    void serve(PaceClock::time_point now, const Screen& screen);

  private:
    void accept_client(PaceClock::time_point now);
    void read_request(const Screen& screen);
    void write_reply();
    void drop_client();

    std::string path_;
    int listen_fd_ = -1;
    int client_fd_ = -1;
    PaceClock::time_point client_deadline_{};
    std::string request_;
    std::string reply_;
    std::size_t sent_ = 0;
    bool replying_ = false;
};

} // namespace host
