/*
 * Sends the platform trace to a temporary file for as long as the object lives. Taking the events
 * closes the trace, reads the file and opens it again.
 */
#include "support/trace_capture.h"

#include <cstdio>
#include <fstream>
#include <unistd.h>

#include "platform/trace.h"

namespace testing_support {

TraceCapture::TraceCapture() {
    char path[] = "/tmp/vgakiosk-trace-XXXXXX";
    const int fd = mkstemp(path);
    // Only the unique name is needed, as the trace opens the file itself.
    close(fd);
    path_ = path;
    pc::trace_open(path_.c_str());
}

TraceCapture::~TraceCapture() {
    pc::trace_close();
    std::remove(path_.c_str());
}

std::vector<std::string> TraceCapture::take() {
    pc::trace_close();
    std::vector<std::string> events;
    std::ifstream in(path_);
    for (std::string line; std::getline(in, line);) {
        // A line without a space is kept whole, since npos + 1 is 0.
        events.push_back(line.substr(line.find(' ') + 1));
    }
    pc::trace_open(path_.c_str());
    return events;
}

std::vector<std::string> TraceCapture::take(const std::string& prefix) {
    std::vector<std::string> matching;
    // The unfiltered take empties the trace, so events that do not match are lost too.
    for (std::string& event : take()) {
        if (event.rfind(prefix, 0) == 0) {
            matching.push_back(std::move(event));
        }
    }
    return matching;
}

} // namespace testing_support
