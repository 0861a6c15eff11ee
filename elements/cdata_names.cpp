// Chemical-name compression with the fixed fragment dictionary.
//
// The result is defined fragment by fragment: for k = 1 to 128, every
// occurrence of fragment k in the (partly coded) name is replaced by its code,
// leftmost first. Doing that literally costs a search of the whole name per
// replacement. Two observations give the same result in linear time:
//
// - A code byte is no letter, so it never takes part in a later match. An
//   occurrence in the partly coded name is therefore exactly an occurrence in
//   the lower-cased name none of whose positions has been taken by an earlier
//   replacement; replacements never create occurrences, they only remove them.
// - Replacing the leftmost occurrence over and over is the same as walking the
//   occurrences of that fragment by start position and taking each one whose
//   positions are all still free (a skipped one never becomes free again).
//
// So all occurrences are found once (a trie walk of at most seven letters from
// every position), bucketed by fragment in start order, and then accepted
// fragment by fragment against a per-position mark.
#include <algorithm>
#include <limits>
#include <vector>

#include "Ixo_cdata.h"
#include "Ixo_system.h"
#include "cdata_tables.h"

namespace ixo {

namespace {

using cdata::kFirstFragmentCode;
using cdata::kMaxFragmentLen;
using cdata::kNameFragments;
using cdata::kNumFragments;

constexpr int kLetters = 26;
constexpr int kMaxTrieNodes = kNumFragments * kMaxFragmentLen + 1;

// Trie of the fragments over the letters a to z. Node 0 is the root; a child
// index of 0 means "no child" (the root is nobody's child).
struct FragmentTrie {
  std::int16_t Next[kMaxTrieNodes][kLetters];
  std::uint8_t Code[kMaxTrieNodes];    // code of the fragment ending here, or 0
  std::uint8_t Length[kNumFragments];  // fragment length by code - 128
  const char* Text[kNumFragments];     // fragment text by code - 128
};

FragmentTrie BuildTrie() {
  FragmentTrie t{};
  int nodes = 1;
  for (int k = 1; k <= kNumFragments; ++k) {
    const char* f = kNameFragments[k];
    int node = 0;
    int len = 0;
    for (; f[len] != '\0'; ++len) {
      const int c = f[len] - 'a';
      if (t.Next[node][c] == 0) t.Next[node][c] = static_cast<std::int16_t>(nodes++);
      node = t.Next[node][c];
    }
    t.Code[node] = static_cast<std::uint8_t>(kFirstFragmentCode - 1 + k);
    t.Length[k - 1] = static_cast<std::uint8_t>(len);
    t.Text[k - 1] = f;
  }
  return t;
}

const FragmentTrie& Trie() {
  static const FragmentTrie trie = BuildTrie();
  return trie;
}

inline int LetterIndex(unsigned char c) { return (c >= 'a' && c <= 'z') ? c - 'a' : -1; }

// Calls f(code) for every fragment that starts at position i of s, shortest
// first.
template <typename F>
inline void ForEachFragmentAt(const FragmentTrie& t, const std::string& s, std::size_t i, F f) {
  int node = 0;
  const std::size_t end = std::min(s.size(), i + kMaxFragmentLen);
  for (std::size_t j = i; j < end; ++j) {
    const int c = LetterIndex(static_cast<unsigned char>(s[j]));
    if (c < 0) return;
    node = t.Next[node][c];
    if (node == 0) return;
    if (t.Code[node] != 0) f(t.Code[node]);
  }
}

// Positions are held as Index, 32 bits for every name that fits them.
template <typename Index>
std::string Compress(const std::string& low) {
  const FragmentTrie& t = Trie();
  const std::size_t n = low.size();

  // Occurrences of every fragment, bucketed by code and in start order within
  // a bucket (counting sort over two identical walks).
  std::vector<Index> bucketStart(kNumFragments + 1, 0);
  for (std::size_t i = 0; i < n; ++i)
    ForEachFragmentAt(t, low, i, [&](std::uint8_t code) { ++bucketStart[code - 127]; });
  for (int k = 1; k <= kNumFragments; ++k) bucketStart[k] += bucketStart[k - 1];
  std::vector<Index> starts(bucketStart[kNumFragments]);
  std::vector<Index> fill(bucketStart.begin(), bucketStart.end() - 1);
  for (std::size_t i = 0; i < n; ++i)
    ForEachFragmentAt(t, low, i, [&](std::uint8_t code) {
      starts[fill[code - kFirstFragmentCode]++] = static_cast<Index>(i);
    });

  // mark: 0 free, 1 taken inside a fragment, a code at the fragment's start.
  std::vector<std::uint8_t> mark(n, 0);
  std::size_t outLen = n;
  for (int k = 0; k < kNumFragments; ++k) {
    const std::size_t len = t.Length[k];
    const auto code = static_cast<std::uint8_t>(kFirstFragmentCode + k);
    for (Index b = bucketStart[k]; b < bucketStart[k + 1]; ++b) {
      const std::size_t i = starts[b];
      bool free = true;
      for (std::size_t j = i; j < i + len; ++j) free = free && mark[j] == 0;
      if (!free) continue;
      mark[i] = code;
      for (std::size_t j = i + 1; j < i + len; ++j) mark[j] = 1;
      outLen -= len - 1;
    }
  }

  std::string out;
  out.reserve(outLen);
  for (std::size_t i = 0; i < n;) {
    const std::uint8_t m = mark[i];
    if (m >= kFirstFragmentCode) {
      out.push_back(static_cast<char>(m));
      i += t.Length[m - kFirstFragmentCode];
    } else {
      out.push_back(low[i]);
      ++i;
    }
  }
  return out;
}

}  // namespace

std::string CompressChemName(std::string_view ChemName) {
  const std::string low = LowerCase(ChemName);
  if (low.size() <= std::numeric_limits<std::uint32_t>::max()) return Compress<std::uint32_t>(low);
  return Compress<std::uint64_t>(low);
}

std::string DeCompressChemName(std::string_view CompressedName) {
  // Fragments hold letters only, so one pass expands every code: nothing an
  // expansion inserts is expanded again.
  const FragmentTrie& t = Trie();
  std::size_t outLen = 0;
  for (const char ch : CompressedName) {
    const auto c = static_cast<unsigned char>(ch);
    outLen += c >= kFirstFragmentCode ? t.Length[c - kFirstFragmentCode] : 1;
  }
  std::string out;
  out.reserve(outLen);
  for (const char ch : CompressedName) {
    const auto c = static_cast<unsigned char>(ch);
    if (c >= kFirstFragmentCode)
      out.append(t.Text[c - kFirstFragmentCode]);
    else
      out.push_back(ch);
  }
  return out;
}

}  // namespace ixo
