/*
 * A small state machine that the main loop drives through serve(): accept a client, collect its
 * request line, build the whole reply, send it in pieces, drop the client. The open client_fd_ and
 * replying_ say which step is due, and fd() and events() derive from them what to poll for. The
 * sockets do not block, so a step that cannot go on leaves its progress in request_ or sent_ for
 * the next call.
 */
#include "host/console/screen_server.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "kiosk_format/screen_socket.h"

namespace host {

namespace {

// Root, and the directory's group (the service's own, vgakiosk), may connect.
constexpr mode_t SOCKET_MODE = 0660;
constexpr int BACKLOG = 4;

bool is_socket(const std::string& path) {
    // lstat does not follow a symbolic link, so a link to a socket does not count as one and is
    // not removed.
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISSOCK(st.st_mode);
}

std::string screen_reply(const Frame& frame) {
    if (frame.width <= 0 || frame.height <= 0) {
        return std::string(ERROR_REPLY) + " nothing is shown now\n";
    }
    // A text line with the size, then the raw RGB bytes: a 640x480 frame is followed by 640 * 480
    // * 3 = 921600 of them.
    std::string reply = std::string(SCREEN_REQUEST) + " " + std::to_string(frame.width) + " " +
                        std::to_string(frame.height) + "\n";
    reply.append(reinterpret_cast<const char*>(frame.rgb.data()), frame.rgb.size());
    return reply;
}

// A listening socket at path, or -1 with the reason in problem.
int listen_at(const std::string& path, std::string& problem) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The terminating zero needs a byte too: with Linux's 108 bytes the longest path has 107.
    if (path.size() >= sizeof address.sun_path) {
        problem = "the path is too long";
        return -1;
    }
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        problem = std::strerror(errno);
        return -1;
    }
    // A socket left by a kiosk that was killed; never another kind of file.
    if (is_socket(path)) {
        ::unlink(path.c_str());
    }
    // bind makes the file, chmod sets who may connect, and listen comes last, so that no client
    // gets in before the mode is set.
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::chmod(path.c_str(), SOCKET_MODE) != 0 || ::listen(fd, BACKLOG) != 0) {
        // The reason is read before close, which may change errno.
        problem = std::strerror(errno);
        ::close(fd);
        return -1;
    }
    return fd;
}

} // namespace

ScreenServer::ScreenServer(const std::string& path) {
    if (path.empty()) {
        return;
    }
    std::string problem;
    listen_fd_ = listen_at(path, problem);
    if (listen_fd_ < 0) {
        std::fprintf(stderr,
                     "vgakiosk: no screen socket at %s (%s): the screen cannot be looked at "
                     "from elsewhere\n",
                     path.c_str(), problem.c_str());
        return;
    }
    // Kept only once listening has succeeded, so that the destructor never unlinks a path this
    // server did not take.
    path_ = path;
}

ScreenServer::~ScreenServer() {
    drop_client();
    if (listen_fd_ >= 0) {
        ::close(listen_fd_);
    }
    if (!path_.empty()) {
        ::unlink(path_.c_str());
    }
}

int ScreenServer::fd() const {
    // While a client is served the listening socket is not polled, and further connections wait in
    // its backlog.
    return client_fd_ >= 0 ? client_fd_ : listen_fd_;
}

short ScreenServer::events() const {
    return client_fd_ >= 0 && replying_ ? POLLOUT : POLLIN;
}

void ScreenServer::serve(PaceClock::time_point now, const Screen& screen) {
    // Checked first, so that a late client makes room for a waiting one in the same call. The
    // steps below then follow on: a request that is already there can be answered in one call.
    if (client_fd_ >= 0 && now >= client_deadline_) {
        drop_client();
    }
    if (client_fd_ < 0) {
        accept_client(now);
    }
    if (client_fd_ >= 0 && !replying_) {
        read_request(screen);
    }
    if (client_fd_ >= 0 && replying_) {
        write_reply();
    }
}

void ScreenServer::accept_client(PaceClock::time_point now) {
    if (listen_fd_ < 0) {
        return;
    }
    // With nobody waiting this returns -1 at once. The flags are given again because on Linux an
    // accepted socket does not inherit them from the listening one.
    client_fd_ = ::accept4(listen_fd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (client_fd_ >= 0) {
        // Set once and not moved by progress, so a client that trickles bytes gets no extra time.
        client_deadline_ = now + CLIENT_TIME;
    }
}

void ScreenServer::read_request(const Screen& screen) {
    char buffer[256];
    const ssize_t got = ::recv(client_fd_, buffer, sizeof buffer, MSG_DONTWAIT);
    if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
        return;
    }
    if (got <= 0) {
        drop_client(); // gone before its request
        return;
    }
    request_.append(buffer, static_cast<std::size_t>(got));
    const std::size_t end = request_.find('\n');
    // A request may come in pieces, so an unfinished line waits for more. Once it is past the
    // limit, the line is taken as empty below and the client gets an answer instead of filling
    // memory.
    if (end == std::string::npos && request_.size() <= SOCKET_LINE_LIMIT) {
        return;
    }
    const std::string line = end == std::string::npos ? std::string() : request_.substr(0, end);
    if (line == SCREEN_REQUEST) {
        // The reply holds its own copy of the pixels, so the frame may change while the client is
        // still reading.
        reply_ = screen_reply(screen.frame());
    } else if (line == MONITOR_REQUEST) {
        reply_ = std::string(MONITOR_REQUEST) + " " + screen.monitor() + "\n";
    } else {
        reply_ = std::string(ERROR_REPLY) + " unknown request\n";
    }
    replying_ = true;
}

void ScreenServer::write_reply() {
    while (sent_ < reply_.size()) {
        // A large reply rarely fits the socket's buffer at once; sent_ marks where to resume.
        // MSG_NOSIGNAL turns a vanished client into an error here, where SIGPIPE would by default
        // end the kiosk.
        const ssize_t put = ::send(client_fd_, reply_.data() + sent_, reply_.size() - sent_,
                                   MSG_DONTWAIT | MSG_NOSIGNAL);
        if (put < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
            return;
        }
        if (put <= 0) {
            break; // the client went away
        }
        sent_ += static_cast<std::size_t>(put);
    }
    drop_client();
}

// Clears all that belongs to one client, or the next would inherit a half-read request or an old
// offset. Without a client it does no harm.
void ScreenServer::drop_client() {
    if (client_fd_ >= 0) {
        ::close(client_fd_);
    }
    client_fd_ = -1;
    request_.clear();
    reply_.clear();
    sent_ = 0;
    replying_ = false;
}

} // namespace host
