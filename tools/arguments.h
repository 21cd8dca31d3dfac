// A command's arguments: options that begin with "--" (some take the next argument
// as their value) and the plain arguments in order.
#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace tool {

class Arguments {
  public:
    // Throws ToolError for an option not in flags or valued, or a missing value.
    Arguments(const std::vector<std::string>& args, const std::set<std::string>& flags,
              const std::set<std::string>& valued);

    bool has(const std::string& option) const { return options_.count(option) != 0; }
    std::optional<std::string> value(const std::string& option) const;
    const std::vector<std::string>& plain() const { return plain_; }

  private:
    std::map<std::string, std::string> options_;
    std::vector<std::string> plain_;
};

} // namespace tool
