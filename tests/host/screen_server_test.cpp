// The kiosk's screen socket, served from the loop as the console host serves it: the
// replies that vgakiosk-tool reads, one client at a time, and clients that stall
// dropped without holding the kiosk up.
#include "host/console/screen_server.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "kiosk_format/screen_socket.h"

namespace {

using namespace std::chrono_literals;
using host::PaceClock;

// Holds one test's socket path in a directory of its own. Each test declares it before its server
// and clients, so it is destroyed after them and the server ends while its directory still exists.
class SocketDir {
  public:
    SocketDir() {
        // mkdtemp writes the name it chose over the X's, so the pattern has to be a writable array
        // and not a string literal.
        char pattern[] = "/tmp/vgk-screen-XXXXXX";
        path_ = ::mkdtemp(pattern);
    }
    ~SocketDir() { std::filesystem::remove_all(path_); }
    std::string socket() const { return path_ + "/" + SCREEN_SOCKET_NAME; }

  private:
    std::string path_;
};

// A client as the tool is one: connects, sends its request, reads to the end.
class Client {
  public:
    explicit Client(const std::string& path) {
        fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // copy adds no terminator. The zeroed address and the one byte held back leave a zero at
        // the end, even for a path that had to be cut short.
        path.copy(address.sun_path, sizeof address.sun_path - 1);
        // A Unix stream connection succeeds once it is in the listener's queue, before any accept.
        // So a test can connect and send on the same thread that later calls serve.
        connected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }
    ~Client() { ::close(fd_); }
    bool connected() const { return connected_; }
    void send(const std::string& text) const {
        // Without MSG_NOSIGNAL, writing to a connection the server has closed would end the whole
        // test program with SIGPIPE; this way it is a failed assertion.
        ASSERT_EQ(::send(fd_, text.data(), text.size(), MSG_NOSIGNAL),
                  static_cast<ssize_t>(text.size()));
    }
    // What has come so far; ended is set once the server closed the connection.
    std::string take(bool& ended) {
        // Server and client share one thread, so a blocking read would wait forever for a reply
        // that only the next serve can send.
        char buffer[65536];
        ssize_t got;
        while ((got = ::recv(fd_, buffer, sizeof buffer, MSG_DONTWAIT)) > 0) {
            received_.append(buffer, static_cast<std::size_t>(got));
        }
        // Zero is the end of the stream; -1, as when nothing has come yet, leaves the client
        // waiting. The result is everything received since connecting, not only this call's share.
        ended = got == 0;
        return received_;
    }

  private:
    int fd_ = -1;
    bool connected_ = false;
    std::string received_;
};

host::Frame two_by_one() {
    host::Frame frame;
    frame.width = 2;
    frame.height = 1;
    frame.rgb = {1, 2, 3, 250, 251, 252};
    return frame;
}

// Serves until the client has its whole reply (a few loop passes), as the loop would.
std::string reply_to(host::ScreenServer& server, Client& client, const host::Frame& frame,
                     PaceClock::time_point now = PaceClock::time_point{}) {
    const host::ScreenServer::Screen screen{[&]() -> const host::Frame& { return frame; },
                                            [] { return std::string("HDMI-A-1 1280x1024@60"); }};
    bool ended = false;
    std::string reply;
    // The clock stands still through all passes, so a client's time cannot run out in here. The
    // pass limit turns a reply without end into a failure instead of a hang.
    for (int pass = 0; pass < 1000 && !ended; ++pass) {
        server.serve(now, screen);
        reply = client.take(ended);
    }
    EXPECT_TRUE(ended) << "the reply never ended";
    return reply;
}

TEST(ScreenServer, AnswersEachRequest) {
    SocketDir dir;
    host::ScreenServer server(dir.socket());
    const host::Frame frame = two_by_one();
    const std::string pixels(reinterpret_cast<const char*>(frame.rgb.data()), frame.rgb.size());
    struct Case {
        const char* what;
        std::string request;
        std::string reply;
    };
    // The last request is one byte over the limit and has no newline, so its answer must come
    // without waiting for a line end.
    const Case cases[] = {
        {"the screen", "screen\n", "screen 2 1\n" + pixels},
        {"the monitor", "monitor\n", "monitor HDMI-A-1 1280x1024@60\n"},
        {"a request it does not know", "reboot\n", "error unknown request\n"},
        {"a request line without end", std::string(SOCKET_LINE_LIMIT + 1, 's'),
         "error unknown request\n"},
    };
    for (const Case& c : cases) {
        Client client(dir.socket());
        ASSERT_TRUE(client.connected()) << c.what;
        client.send(c.request);
        EXPECT_EQ(reply_to(server, client, frame), c.reply) << c.what;
    }
}

TEST(ScreenServer, AScreenLargerThanTheSocketTakesAtOnce) {
    SocketDir dir;
    host::ScreenServer server(dir.socket());
    host::Frame frame;
    frame.width = 640;
    frame.height = 480;
    // 921600 bytes, over fourteen times the client's read buffer, so the reply goes out in pieces
    // between the client's reads.
    frame.rgb.resize(640 * 480 * 3);
    for (std::size_t i = 0; i < frame.rgb.size(); ++i) {
        // The cast wraps at 256: byte 37 is 259 - 256 = 3. Neighbours differ, so a piece sent from
        // the wrong offset shows, unless it is off by a multiple of 256.
        frame.rgb[i] = static_cast<std::uint8_t>(i * 7);
    }
    Client client(dir.socket());
    client.send("screen\n");
    const std::string reply = reply_to(server, client, frame);
    const std::string header = "screen 640 480\n";
    // The comparison below reads as many reply bytes as the frame has, so a short reply must stop
    // the test here.
    ASSERT_EQ(reply.size(), header.size() + frame.rgb.size());
    EXPECT_EQ(reply.substr(0, header.size()), header);
    EXPECT_TRUE(std::equal(frame.rgb.begin(), frame.rgb.end(),
                           reinterpret_cast<const std::uint8_t*>(reply.data() + header.size())));
}

TEST(ScreenServer, NothingShownYetIsSaid) {
    SocketDir dir;
    host::ScreenServer server(dir.socket());
    Client client(dir.socket());
    client.send("screen\n");
    EXPECT_EQ(reply_to(server, client, host::Frame{}), "error nothing is shown now\n");
}

TEST(ScreenServer, AClientThatStallsIsDroppedAndTheNextServed) {
    SocketDir dir;
    host::ScreenServer server(dir.socket());
    const host::Frame frame = two_by_one();
    const host::ScreenServer::Screen screen{[&]() -> const host::Frame& { return frame; },
                                            [] { return std::string("HDMI-A-1 1280x1024@60"); }};
    const PaceClock::time_point t0{};
    Client silent(dir.socket()); // connects and never asks
    Client next(dir.socket());
    // The request waits in the socket's buffer while the silent client, first in the queue, holds
    // the server.
    next.send("monitor\n");
    server.serve(t0, screen);
    EXPECT_TRUE(server.has_client());
    server.serve(t0 + host::CLIENT_TIME - 1ms, screen);
    bool ended = false;
    EXPECT_EQ(silent.take(ended), "");
    EXPECT_FALSE(ended) << "dropped before its time";
    // The time is passed in, so no real waiting is needed. At exactly CLIENT_TIME after t0 the
    // silent client goes, and the next one is served at that same moment.
    EXPECT_EQ(reply_to(server, next, frame, t0 + host::CLIENT_TIME),
              "monitor HDMI-A-1 1280x1024@60\n");
    silent.take(ended);
    EXPECT_TRUE(ended) << "the silent client was not dropped";
}

TEST(ScreenServer, ASocketLeftByAnEarlierRunIsReplacedAndRemovedAtTheEnd) {
    SocketDir dir;
    { host::ScreenServer first(dir.socket()); }
    EXPECT_FALSE(std::filesystem::exists(dir.socket())) << "removed at the end";
    int leftover = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    dir.socket().copy(address.sun_path, sizeof address.sun_path - 1);
    // bind creates the socket's file and close does not remove it. It would fail on an existing
    // path, so this also relies on the first server having cleaned up.
    ASSERT_EQ(::bind(leftover, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::close(leftover); // as a kiosk killed leaves it
    host::ScreenServer server(dir.socket());
    EXPECT_GE(server.fd(), 0);
    struct stat st {};
    ASSERT_EQ(::stat(dir.socket().c_str(), &st), 0);
    // The mask drops the file type bits that st_mode also carries.
    EXPECT_EQ(st.st_mode & 0777, 0660u) << "root and the kiosk's group may connect";
    Client client(dir.socket());
    EXPECT_TRUE(client.connected());
}

TEST(ScreenServer, AFileThatIsNoSocketIsLeftAlone) {
    SocketDir dir;
    // The temporary stream is closed at the end of this statement, so the text is in the file
    // before the server looks at the path.
    std::ofstream(dir.socket()) << "an operator's notes";
    // Capturing starts before the server is built because the constructor itself prints the
    // message.
    testing::internal::CaptureStderr();
    host::ScreenServer server(dir.socket());
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_LT(server.fd(), 0);
    EXPECT_NE(said.find("no screen socket at " + dir.socket()), std::string::npos) << said;
    std::ifstream kept(dir.socket());
    std::string text;
    std::getline(kept, text);
    EXPECT_EQ(text, "an operator's notes");
}

} // namespace
