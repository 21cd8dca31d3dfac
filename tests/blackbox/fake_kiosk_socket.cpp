/*
 * Answers canned replies over a Unix stream socket from one thread, which the constructor starts
 * and the destructor joins. Clients are served one after another, one request line each, and
 * closing the connection ends the exchange.
 */
#include "blackbox/fake_kiosk_socket.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <stdexcept>

namespace blackbox {

FakeKioskSocket::FakeKioskSocket(const std::string& path,
                                 std::map<std::string, std::string> replies)
    : path_(path), replies_(std::move(replies)) {
    fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    path.copy(address.sun_path, sizeof address.sun_path - 1);
    if (::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(fd_, 4) != 0) {
        throw std::runtime_error("cannot listen at " + path);
    }
    // Started last, once the socket listens, because serve() uses fd_ from its first pass.
    thread_ = std::thread([this] { serve(); });
}

FakeKioskSocket::~FakeKioskSocket() {
    // An idle serve() wakes from poll every 50 ms and sees the flag; joining before the close
    // keeps it from polling a closed descriptor.
    stop_ = true;
    thread_.join();
    ::close(fd_);
    ::unlink(path_.c_str());
}

void FakeKioskSocket::serve() {
    while (!stop_) {
        pollfd listening{fd_, POLLIN, 0};
        if (::poll(&listening, 1, 50) <= 0) {
            continue;
        }
        const int client = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) {
            continue;
        }
        std::string request;
        char c = 0;
        while (request.size() < 256 && ::recv(client, &c, 1, 0) == 1 && c != '\n') {
            request += c;
        }
        if (const auto reply = replies_.find(request); reply != replies_.end()) {
            ::send(client, reply->second.data(), reply->second.size(), MSG_NOSIGNAL);
        }
        ::close(client);
    }
}

} // namespace blackbox
