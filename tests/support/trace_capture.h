// Captures the platform trace of a test into memory: the event lines without their
// leading milliseconds.
#pragma once

#include <string>
#include <vector>

namespace testing_support {

class TraceCapture {
  public:
    TraceCapture();
    ~TraceCapture();
    TraceCapture(const TraceCapture&) = delete;
    TraceCapture& operator=(const TraceCapture&) = delete;

    // The events so far, each "name arguments", and forgets them.
    std::vector<std::string> take();

    // Only the events whose line starts with prefix.
    std::vector<std::string> take(const std::string& prefix);

  private:
    std::string path_;
};

} // namespace testing_support
