// The tool's commands. Each takes the arguments after its name, declares its options
// and arguments on a CommandLine (cli/command_line.h), which also prints its --help,
// prints what it did or found, and returns the exit status; a ToolError ends it with
// status 2.
#pragma once

#include <string>
#include <vector>

namespace tool {

using Args = std::vector<std::string>;

int run_convert(const Args& args);
int run_export(const Args& args);
int run_check(const Args& args);
int run_text(const Args& args);
int run_preview(const Args& args, const std::string& tool_path);
int run_demo(const Args& args, const std::string& tool_path);
int run_build(const Args& args, const std::string& tool_path);
int run_unpack(const Args& args);
int run_template(const Args& args);
int run_web(const Args& args, const std::string& tool_path);
int run_deploy(const Args& args);
int run_screenshot(const Args& args);
int run_status(const Args& args);
int run_edit(const Args& args, const std::string& tool_path);
int run_package(const Args& args);
int run_fleet(const Args& args);

} // namespace tool
