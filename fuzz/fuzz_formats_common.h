// Shared by the structure-reader fuzz targets: reading clear-text sections
// with the table checks (fuzz_checks.h) after every read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "Ixo_cstruct.h"
#include "Ixo_system.h"
#include "Ixo_textfile.h"
#include "fuzz_checks.h"

namespace fuzz_formats {

// Reads section after section of a clear-text file with Read and checks the
// table after each read. Words where numbers belong throw the text file's
// error; the table then keeps the atoms read so far, bonds completed.
template <typename ReadFn>
void ReadSections(const std::uint8_t* data, std::size_t size, ReadFn Read) {
  ixo::TTextFile f;
  f.OpenText(std::string(reinterpret_cast<const char*>(data), size));
  ixo::TCTab tab;
  try {
    while (!f.Eof()) {
      Read(tab, f);
      Check(tab, false);
    }
  } catch (const ixo::EInOutError&) {
    Check(tab, false);
  }
}

}  // namespace fuzz_formats
