/*
 * Asks the running kiosk over its Unix socket for a picture of its screen or for its monitor. Each
 * request opens a connection, sends one line and reads until the kiosk closes its end; the first
 * line of the reply is then checked and split from the bytes after it. Nothing in a reply is used
 * before its form and length have been checked, and failures surface as a ToolError that names the
 * socket.
 */
#include "machine/kiosk_socket.h"

#include <sys/socket.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <sstream>

#include "kiosk_format/screen_socket.h"
#include "support/tool_error.h"

namespace tool {

namespace {

// The kiosk answers from its main loop within a display frame or two; it drops a
// client after 5 s. This is the guard against a kiosk that hangs.
constexpr int ANSWER_SECONDS = 10;
// The longest reply: the largest screen and its line.
constexpr std::size_t REPLY_LIMIT =
    SOCKET_LINE_LIMIT + 1 + std::size_t{3} * SCREEN_REPLY_MAX_SIDE * SCREEN_REPLY_MAX_SIDE;

// Owns one socket for one question: the reply ends when the kiosk closes the connection, so a
// second ask needs a new object.
class Connection {
  public:
    explicit Connection(const std::string& path) : path_(path) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // Equal length is refused too, because the terminating null needs a byte. The check comes
        // before the socket is made, so this throw has nothing to close.
        if (path.size() >= sizeof address.sun_path) {
            throw ToolError(path + ": the socket's path is too long");
        }
        std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
        fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd_ < 0) {
            throw ToolError(std::string("cannot make a socket: ") + std::strerror(errno));
        }
        // The limit applies to each send or recv, so it bounds a pause in the reply and not the
        // time of the whole reply.
        const timeval limit{ANSWER_SECONDS, 0};
        ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
        ::setsockopt(fd_, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
        if (::connect(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
            // errno is saved because close may change it. The close is done by hand, since the
            // destructor does not run when a constructor throws.
            const int error = errno;
            ::close(fd_);
            throw ToolError(not_connected(error));
        }
    }
    ~Connection() { ::close(fd_); }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Sends the request line and reads the whole reply, up to the kiosk's end of it.
    std::string ask(const std::string& request) {
        const std::string line = request + "\n";
        // MSG_NOSIGNAL makes a connection the kiosk has closed an error here instead of a SIGPIPE
        // that would end the tool. A partial send counts as failure.
        if (::send(fd_, line.data(), line.size(), MSG_NOSIGNAL) !=
            static_cast<ssize_t>(line.size())) {
            throw ToolError(path_ + ": the kiosk took no request: " + std::strerror(errno));
        }
        std::string reply;
        char buffer[65536];
        for (;;) {
            const ssize_t got = ::recv(fd_, buffer, sizeof buffer, 0);
            // An orderly close is the only end mark, so a reply cut short looks the same here; the
            // callers detect it by the missing newline or the byte count.
            if (got == 0) {
                return reply;
            }
            if (got < 0 && errno == EINTR) {
                continue;
            }
            if (got < 0) {
                throw ToolError(path_ + ": " +
                                (errno == EAGAIN || errno == EWOULDBLOCK
                                     ? std::string("the kiosk did not answer within ") +
                                           std::to_string(ANSWER_SECONDS) + " s"
                                     : std::string(std::strerror(errno))));
            }
            reply.append(buffer, static_cast<std::size_t>(got));
            // Tested after each piece, so memory use stays within one buffer of the limit however
            // much is sent.
            if (reply.size() > REPLY_LIMIT) {
                throw ToolError(path_ + ": the kiosk's reply is longer than any it gives");
            }
        }
    }

  private:
    std::string not_connected(int error) const {
        switch (error) {
        case ENOENT:
        case ENOTDIR:
            return path_ + ": no kiosk is running here (is vgakiosk.service active? "
                           "'systemctl status vgakiosk' says)";
        case EACCES:
        case EPERM:
            return path_ + ": permission denied: run as root or as a member of group vgakiosk";
        // The socket file exists but nobody is listening on it, unlike ENOENT, where there is no
        // file.
        case ECONNREFUSED:
            return path_ + ": the kiosk does not answer (it may be starting again)";
        default:
            return path_ + ": " + std::strerror(error);
        }
    }

    std::string path_;
    int fd_ = -1;
};

// The reply's first line, which must begin with the request's word; an error reply
// is told in the kiosk's words.
std::string reply_line(const std::string& reply, const std::string& word, const std::string& path,
                       std::size_t& body) {
    // Returns what follows the word and sets body to the offset just after the newline. For the
    // word W and the line "W 640 480", that is "640 480" and 10.
    const std::size_t end = reply.find('\n');
    if (end == std::string::npos || end > SOCKET_LINE_LIMIT) {
        throw ToolError(path + ": the kiosk's reply ended early or is not one it gives");
    }
    const std::string line = reply.substr(0, end);
    body = end + 1;
    // Tested before the expected word, so that the kiosk's own explanation is shown and not the
    // general complaint below.
    if (line.starts_with(std::string(ERROR_REPLY) + " ")) {
        throw ToolError(path + ": the kiosk says: " + line.substr(std::strlen(ERROR_REPLY) + 1));
    }
    if (!line.starts_with(word + " ")) {
        throw ToolError(path + ": the kiosk's reply is not one it gives: " + line);
    }
    return line.substr(word.size() + 1);
}

} // namespace

std::string default_kiosk_socket() {
    return std::string(RUNTIME_DIRECTORY) + "/" + SCREEN_SOCKET_NAME;
}

RgbImage request_screen(const std::string& socket_path) {
    // The temporary connection is closed at the end of this statement, before the reply is
    // examined.
    const std::string reply = Connection(socket_path).ask(SCREEN_REQUEST);
    std::size_t body = 0;
    std::istringstream size(reply_line(reply, SCREEN_REQUEST, socket_path, body));
    int width = 0, height = 0;
    std::string rest;
    // Exactly two numbers are accepted: reading a further word has to fail. The bounds are checked
    // before the image is allocated from them.
    if (!(size >> width >> height) || (size >> rest) || width <= 0 || height <= 0 ||
        width > SCREEN_REPLY_MAX_SIDE || height > SCREEN_REPLY_MAX_SIDE) {
        throw ToolError(socket_path + ": the kiosk's screen has no size it can have");
    }
    RgbImage image(width, height);
    // The exact match keeps the copy below within both buffers. A 640x480 screen needs 921600
    // bytes, three a pixel.
    if (reply.size() - body != image.rgb.size()) {
        throw ToolError(socket_path + ": the kiosk's screen came with " +
                        std::to_string(reply.size() - body) + " bytes, not " +
                        std::to_string(image.rgb.size()));
    }
    std::memcpy(image.rgb.data(), reply.data() + body, image.rgb.size());
    return image;
}

std::string request_monitor(const std::string& socket_path) {
    const std::string reply = Connection(socket_path).ask(MONITOR_REQUEST);
    std::size_t body = 0;
    std::string monitor = reply_line(reply, MONITOR_REQUEST, socket_path, body);
    // This answer is a single line, so any byte after its newline makes the reply invalid.
    if (body != reply.size()) {
        throw ToolError(socket_path + ": the kiosk's reply is not one it gives");
    }
    return monitor;
}

} // namespace tool
