// The ring search taken word for word, as a reference for the pruned
// search of the library: on-path marks in a byte per atom, pruning by the
// smallest ring so far only, and the unit's ring test for repeats.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Ixo_cstruct.h"

namespace ixochem_test {

class LiteralRingSearch {
 public:
  explicit LiteralRingSearch(const ixo::TCTab& tab) : tab_(tab), n_(tab.NAtoms()) {}

  int Shortest(int start, ixo::RingListType& out) {
    out.NrOfRings = 0;
    if (start < 1 || start > n_) return 0;
    for (auto& f : flag_) f = 0;
    len_ = 0;
    smallest_ = ixo::MaxRingSize;
    start_ = start;
    out_ = &out;
    Visit(0, start);
    return out.NrOfRings;
  }

  int SSSR(ixo::RingListType& out) {
    out.NrOfRings = 0;
    bool done[ixo::MaxAtomsInCTab + 1] = {};
    ixo::RingListType found;
    for (int a = 1; a <= n_; ++a) {
      if (done[a]) continue;
      Shortest(a, found);
      for (int r = 1; r <= found.NrOfRings; ++r) {
        if (ixo::RingInRingList(found.RList[r], out) || out.NrOfRings == ixo::MaxRingsInList)
          continue;
        out.RList[++out.NrOfRings] = found.RList[r];
        for (int j = 1; j <= found.RList[r].RingSize; ++j)
          if (tab_.GetNBonds(found.RList[r].AtList[j]) <= 2) done[found.RList[r].AtList[j]] = true;
      }
    }
    return out.NrOfRings;
  }

 private:
  void Visit(int p, int c) {
    path_[len_++] = c;
    bool ring = false;
    for (int k = 1; k <= ixo::MaxConnPerAtom; ++k) {
      const int b = tab_.GetConnTo(c, k);
      if (b == 0) break;
      const bool bond = b <= n_ && b != c;
      if (bond && b != p && flag_[b] == 0 && len_ <= smallest_) {
        flag_[c] = 1;
        Visit(c, b);
      }
      if (bond && b == start_ && p != start_) {
        ring = true;
        break;
      }
    }
    if (ring) Record();
    --len_;
    flag_[c] = 0;
  }

  void Record() {
    ixo::RingType r;
    r.RingSize = static_cast<std::uint8_t>(len_);
    for (int j = 0; j < len_; ++j) r.AtList[j + 1] = static_cast<std::uint8_t>(path_[j]);
    if (len_ < smallest_) {
      smallest_ = len_;
      out_->NrOfRings = 1;
      out_->RList[1] = r;
    } else if (len_ == smallest_ && !ixo::RingInRingList(r, *out_) &&
               out_->NrOfRings < ixo::MaxRingsInList) {
      out_->RList[++out_->NrOfRings] = r;
    }
  }

  const ixo::TCTab& tab_;
  int n_;
  int path_[ixo::MaxAtomsInCTab + 1] = {};
  int len_ = 0;
  int smallest_ = 0;
  int start_ = 0;
  std::uint8_t flag_[ixo::MaxAtomsInCTab + 1] = {};
  ixo::RingListType* out_ = nullptr;
};

// The rings of a list as atom sequences, for comparing whole results.
inline std::vector<std::vector<int>> Rings(const ixo::RingListType& list) {
  std::vector<std::vector<int>> out;
  for (int r = 1; r <= list.NrOfRings; ++r) {
    std::vector<int> ring;
    for (int j = 1; j <= list.RList[r].RingSize; ++j) ring.push_back(list.RList[r].AtList[j]);
    out.push_back(ring);
  }
  return out;
}

// Atoms whose AtFlag is set, as "3 7 ".
inline std::string FlagsSet(const ixo::TCTab& tab) {
  std::string s;
  for (int i = 1; i <= tab.NAtoms(); ++i)
    if (tab.GetAtFlag(i) != 0) s += std::to_string(i) + " ";
  return s;
}

}  // namespace ixochem_test
