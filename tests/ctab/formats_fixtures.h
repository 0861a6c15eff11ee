// Small builders and read helpers for the structure format tests.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "Ixo_cstruct.h"
#include "Ixo_streams.h"
#include "Ixo_textfile.h"
#include "ctab_invariants.h"

namespace ixochem_test {

// An atom line in the published column layout.
inline std::string AtomLine(double x, double y, double z, const char* sym, int massDiff = 0,
                            int chargeCode = 0) {
  char buf[128];
  std::snprintf(buf, sizeof buf, "%10.4f%10.4f%10.4f %-3s%2d%3d  0  0  0  0  0  0  0  0  0  0\n", x,
                y, z, sym, massDiff, chargeCode);
  return buf;
}

inline std::string BondLine(int a1, int a2, int type) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%3d%3d%3d  0\n", a1, a2, type);
  return buf;
}

inline std::string CountsLine(int atoms, int bonds) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%3d%3d  0  0  0  0  0  0  0  0999 V2000\n", atoms, bonds);
  return buf;
}

inline std::string MolHeader(const std::string& name) {
  return name + "\n  ixochem 01012500002D\n\n";
}

// Reads a molfile (or, with block, a connection table block) from a text
// through the text-file or the stream variant, and checks the layout.
inline bool ReadMolText(ixo::TCTab& tab, const std::string& text, bool stream, bool block = false) {
  bool ok;
  if (stream) {
    ixo::TStringStream s(text);
    ok = block ? tab.ReadFromMDLCTabStream(s) : tab.ReadFromMDLMolStream(s);
  } else {
    ixo::TTextFile f;
    f.OpenText(text);
    ok = block ? tab.ReadFromMDLCTabFile(f) : tab.ReadFromMDLMolFile(f);
  }
  EXPECT_EQ(CheckCTabInvariants(tab, true), "");
  return ok;
}

// Partner k of atom i, with its type, as "p:t"; "" for an empty slot.
inline std::string Bond(const ixo::TCTab& tab, int i, int k) {
  const int p = tab.GetConnTo(i, k);
  if (p == 0) return "";
  return std::to_string(p) + ":" + std::to_string(tab.GetTypConn(i, k));
}

}  // namespace ixochem_test
