// File-system helpers.
#pragma once

#include <string>

namespace ixo {

// Appends one line (and a line end) to a text file, creating it when it does
// not exist. Opens and closes the file on every call; throws EInOutError when
// the file cannot be written.
void AppendToTextFile(const std::string& FileName, const std::string& Line);

}  // namespace ixo
