// A C library stream that closes itself, for every file the machine and its hosts
// open through <cstdio>.
#pragma once

#include <cstdio>
#include <memory>

namespace pc {

struct CloseCFile {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

using CFile = std::unique_ptr<std::FILE, CloseCFile>;

} // namespace pc
