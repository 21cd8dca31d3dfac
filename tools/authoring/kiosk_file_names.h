// The names build gives the kiosk's files: a name written in the manifest (UTF-8)
// as the kiosk's bytes, the 8.3 names it makes from place names, why a name cannot
// be one, and the text file's name that the kiosk derives from a picture's.
#pragma once

#include <optional>
#include <string>

namespace tool {

// The kiosk's file name for a name of the manifest: each character its byte of code
// page 437, so that "CAFÉ.VGA" is the name whose fifth byte is 90h. Nothing when a
// character has none.
std::optional<std::string> kiosk_file_name(const std::string& utf8);

// The manifest's spelling of a kiosk's file name (bytes of code page 437), which
// kiosk_file_name turns back into the same bytes.
std::string manifest_file_name(const std::string& cp437);

// The letters and digits of a place's name, upper case, for an 8.3 name: a Latin
// letter with an accent or a stroke as its base letter ("Genève" gives GENEVE,
// "Æbeltoft" AEBELTOFT); other characters are left out.
std::string dos_name_letters(const std::string& place_name);

// Why build cannot give a file of the kiosk this name, or empty.
std::string name_problem(const std::string& name);

// The text file name the kiosk derives from a picture name: its last three
// characters replaced by "txt".
std::string text_name_of(const std::string& picture);

} // namespace tool
