// Words from the user as a message shows them: an option, a value, a token
// of an input script or a settings file, a file name.
#pragma once

#include <string>
#include <string_view>

// Printable ASCII as it is, a backslash doubled, a UTF-8 byte-order mark by
// name, any other byte as \xNN, and at most 40 characters, "..." marking a
// cut. Messages quote bad words through this, so a NUL, an invisible mark,
// an escape sequence or a megabyte of garbage cannot hide, reach the
// terminal or flood them.
std::string printable_token(std::string_view token);

// A file name the same way, but whole up to 1024 characters: the name of
// the file a message is about must be there to read.
std::string printable_path(std::string_view path);
