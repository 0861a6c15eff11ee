// The corpus read into connection tables, once per program: every record the
// SD reader accepts, in file order. For the tests and benchmarks that work on
// real molecules.
#pragma once

#include <memory>
#include <vector>

#include "Ixo_cstruct.h"
#include "Ixo_textfile.h"
#include "shared_corpus.h"

namespace ixochem_test {

using TTables = std::vector<std::unique_ptr<ixo::TCTab>>;

inline const TTables& CorpusTables() {
  static const TTables tables = [] {
    TTables t;
    ixo::TTextFile f;
    f.OpenText(CorpusText());
    ixo::TProps props;
    while (!f.Eof()) {
      auto tab = std::make_unique<ixo::TCTab>();
      try {
        if (tab->ReadFromMDLSDFile(f, props)) t.push_back(std::move(tab));
      } catch (const ixo::EInOutError&) {
        // a word where a number belongs: the reader has moved on
      }
    }
    return t;
  }();
  return tables;
}

}  // namespace ixochem_test
