// A running kiosk's socket, as vgakiosk-tool meets it: a thread that answers each
// request line with the reply given for it, so that the tool's screenshot and status
// can be run against replies a kiosk gives and replies it must not be trusted with.
#pragma once

#include <atomic>
#include <map>
#include <string>
#include <thread>

namespace blackbox {

class FakeKioskSocket {
  public:
    // Listens at path; a request not in replies gets no answer but the connection's end.
    FakeKioskSocket(const std::string& path, std::map<std::string, std::string> replies);
    ~FakeKioskSocket();
    FakeKioskSocket(const FakeKioskSocket&) = delete;
    FakeKioskSocket& operator=(const FakeKioskSocket&) = delete;

  private:
    void serve();

    std::string path_;
    std::map<std::string, std::string> replies_;
    int fd_ = -1;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

} // namespace blackbox
