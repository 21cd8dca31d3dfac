// The line on standard error that tells the operator which file made the program
// end and what helps; the message on standard output and the exit code stay as
// they are.
#pragma once

#include <cstdint>
#include <string>

enum class KioskFile {
    fixed,   // FIXED_FILES: read from the current directory
    content, // the map, the catalogue, the pictures and the texts it names
};

// One line on standard error, after the program's name.
void note_for_operator(const std::string& line);

// Fewer than the three arguments: how many were given and where to read more.
void note_missing_arguments(int given);

// The map and catalogue arguments, for the hint that names the check command.
void remember_kiosk_arguments(const char* map, const char* catalogue);

// A file could not be opened: its name, the directory looked in, why, and a hint.
void note_open_failure(const char* name, KioskFile kind);

// load_raw_rows gave result for the file: says why when it could not open it or had
// no memory to read it.
void note_raw_file_failure(const char* name, std::int16_t result, KioskFile kind);

// "run 'vgakiosk-tool check MAP CATALOGUE' ...", with the kiosk's own arguments.
std::string check_hint();
