// The program never frees its catalogue; tests that load one many times do.
#pragma once

namespace testing_support {

// Frees both tables of the loaded catalogue, if any, and empties it.
void release_catalogue();

} // namespace testing_support
