// The table handed to the InChI library: one fixed input record per atom,
// each bond listed once, at its lower-numbered atom.
#include <dlfcn.h>
#include <inchi_api.h>
#include <link.h>
#include <locale.h>

#include <algorithm>
#include <array>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>

#include "Ixo_cdata.h"
#include "Ixo_inchi.h"

namespace ixo {
namespace {

// The library's options: standard InChI (GetStdINCHI makes nothing else)
// without stereo perception, and no auxiliary information, which nobody
// reads. Writable because the library takes a char*.
constexpr char kOptions[] = "-SNon -AuxNone";

// InChIKey is 27 characters; the library wants room for at least 28.
constexpr int kKeyBuffer = 32;

// The library keeps its working state in globals and turns away a call
// while another runs, so one copy of it serves one call at a time. Calls from
// several threads are spread over independent copies: the copy linked with
// the program, and copies loaded on demand each into a link namespace of its
// own (dlmopen), which gives it its own globals and its own C library. A call
// takes a free copy, or loads one when all are busy and fewer than kMaxCopies
// exist, or waits for one to come free. A single-threaded host never loads a
// copy. Where no copy can be loaded (a static InChI library, no dlmopen, the
// loader out of namespaces or of static TLS) the linked copy is all there is,
// and calls take turns on it.
//
// Memory stays within a copy: what a loaded copy allocates (its output) is
// copied out and given back through that copy's FreeStdINCHI.

// The entry points of one copy.
struct TLibrary {
  int (*Get)(inchi_Input*, inchi_Output*) = nullptr;
  void (*Free)(inchi_Output*) = nullptr;
  int (*Key)(const char*, char*) = nullptr;
  // A loaded copy's C library sets up a thread's character classes only on
  // the thread that loaded it (the others would read null tables in
  // isspace()), so each call first selects that C library's global locale,
  // which sets them on the calling thread. Null for the linked copy.
  locale_t (*UseLocale)(locale_t) = nullptr;
};

// Copies at most, the linked one included. Each loaded copy holds a C library
// whose thread-local data takes static TLS, which the loader keeps a small
// reserve of for every program; glibc sizes that reserve for three extra
// namespaces, so four copies leave it to the libraries that need it.
constexpr int kMaxCopies = 4;

#if defined(__GLIBC__) && defined(LM_ID_NEWLM)
// A function of this component, to tell whether the InChI library is a
// shared object of its own.
void ThisObject() {}

// Loads another copy of the shared object that GetStdINCHI comes from into a
// new namespace. The Debian build of the library uses the maths library
// without naming it as a dependency (in the main namespace the program
// brings it), so the namespace is opened with the maths library and the copy
// finds its functions there.
bool LoadCopy(TLibrary& Lib) {
  Dl_info inchi{}, self{};
  if (dladdr(reinterpret_cast<void*>(&GetStdINCHI), &inchi) == 0 || !inchi.dli_fname ||
      dladdr(reinterpret_cast<void*>(&ThisObject), &self) == 0 || inchi.dli_fbase == self.dli_fbase)
    return false;  // linked into this object: there is no file to load again
  void* maths = dlmopen(LM_ID_NEWLM, "libm.so.6", RTLD_NOW | RTLD_LOCAL);
  Lmid_t space = LM_ID_NEWLM;
  if (maths && dlinfo(maths, RTLD_DI_LMID, &space) != 0) {
    dlclose(maths);
    return false;
  }
  void* copy = dlmopen(space, inchi.dli_fname, RTLD_NOW | RTLD_LOCAL);
  if (!copy) {
    if (maths) dlclose(maths);
    return false;
  }
  Lib.Get = reinterpret_cast<decltype(Lib.Get)>(dlsym(copy, "GetStdINCHI"));
  Lib.Free = reinterpret_cast<decltype(Lib.Free)>(dlsym(copy, "FreeStdINCHI"));
  Lib.Key = reinterpret_cast<decltype(Lib.Key)>(dlsym(copy, "GetStdINCHIKeyFromStdINCHI"));
  Lib.UseLocale = reinterpret_cast<decltype(Lib.UseLocale)>(dlsym(copy, "uselocale"));
  if (!Lib.Get || !Lib.Free || !Lib.Key || !Lib.UseLocale) {
    dlclose(copy);
    if (maths) dlclose(maths);
    return false;
  }
  // Loaded copies stay for the life of the process.
  return true;
}
#else
bool LoadCopy(TLibrary&) { return false; }
#endif

class TLibraryPool {
 public:
  TLibraryPool() {
    Copies_[0].Get = &GetStdINCHI;
    Copies_[0].Free = &FreeStdINCHI;
    Copies_[0].Key = &GetStdINCHIKeyFromStdINCHI;
    const unsigned threads = std::thread::hardware_concurrency();
    Limit_ = static_cast<int>(std::clamp(threads, 1u, static_cast<unsigned>(kMaxCopies)));
  }

  // A copy for the caller alone, until Give.
  int Take() {
    std::unique_lock<std::mutex> lock(Lock_);
    for (;;) {
      for (int i = 0; i < Loaded_; ++i)
        if (!Busy_[i]) {
          Busy_[i] = true;
          return i;
        }
      if (!Loading_ && Loaded_ < Limit_) {
        // Loading takes milliseconds: others may take a copy that comes
        // free meanwhile.
        Loading_ = true;
        lock.unlock();
        TLibrary lib;
        const bool loaded = LoadCopy(lib);
        lock.lock();
        Loading_ = false;
        // Another waiter may load the next copy, or learn there is none.
        Freed_.notify_one();
        if (loaded) {
          Copies_[Loaded_] = lib;
          Busy_[Loaded_] = true;
          return Loaded_++;
        }
        Limit_ = Loaded_;  // no more copies: calls share those there are
        continue;
      }
      Freed_.wait(lock);
    }
  }

  void Give(int I) {
    {
      std::lock_guard<std::mutex> lock(Lock_);
      Busy_[I] = false;
    }
    Freed_.notify_one();
  }

  // Written once before its index is handed out, under the lock.
  const TLibrary& Copy(int I) const { return Copies_[I]; }

 private:
  std::mutex Lock_;
  std::condition_variable Freed_;
  std::array<TLibrary, kMaxCopies> Copies_{};
  std::array<bool, kMaxCopies> Busy_{};
  int Loaded_ = 1;
  int Limit_ = 1;
  bool Loading_ = false;
};

TLibraryPool& Pool() {
  static TLibraryPool pool;
  return pool;
}

// One copy of the library for the length of a call.
class TLease {
 public:
  TLease() : Index_(Pool().Take()), Lib_(Pool().Copy(Index_)) {
    if (Lib_.UseLocale) Lib_.UseLocale(LC_GLOBAL_LOCALE);
  }
  ~TLease() { Pool().Give(Index_); }
  TLease(const TLease&) = delete;
  TLease& operator=(const TLease&) = delete;
  const TLibrary& operator*() const { return Lib_; }

 private:
  int Index_;
  const TLibrary& Lib_;
};

// One input per call, on the stack: 63 atoms of about 140 bytes.
struct TInChIInput {
  std::array<inchi_Atom, MaxAtomsInCTab> Atoms{};
  int N = 0;
};

constexpr int kHydrogen = 1, kCarbon = 6, kNitrogen = 7;

std::string AtomText(int AtIx) { return "atom " + std::to_string(AtIx); }
std::string BondText(int At1, int At2) {
  return "bond " + std::to_string(At1 < At2 ? At1 : At2) + "-" +
         std::to_string(At1 < At2 ? At2 : At1);
}

// The implicit hydrogens of atoms 1..NAtoms as the table counts them
// (NrHAtoms less the hydrogen atoms bonded), so that the identifiers
// describe the molecule of the table's formula and weight; the library is
// not left to add its own. Two counts are per table rather than per atom and
// are put right here: a nitrogen whose bonds to a terminal isocyanide carbon
// fill its valence counts -1, which takes back the hydrogen the valence of
// that carbon gives it, so the carbon gets none and the nitrogen none; and a
// count below 0, which a negative charge can give, is 0.
void ImplicitHydrogens(const TCTab& Tab, int* H) {
  const int n = Tab.NAtoms();
  for (int i = 1; i <= n; ++i) {
    int explicitH = 0;
    const int nb = Tab.GetNBonds(i);
    for (int k = 1; k <= nb; ++k) {
      const int p = Tab.GetConnTo(i, k);
      if (p >= 1 && p <= n && Tab.GetAtNum(p) == kHydrogen) ++explicitH;
    }
    H[i] = Tab.GetAtNum(i) == kHydrogen ? 0 : Tab.NrHAtoms(i) - explicitH;
  }
  for (int i = 1; i <= n; ++i) {
    if (Tab.GetAtNum(i) != kNitrogen || Tab.NrHAtoms(i) != -1) continue;
    const int nb = Tab.GetNBonds(i);
    for (int k = 1; k <= nb; ++k) {
      const int c = Tab.GetConnTo(i, k);
      if (c >= 1 && c <= n && Tab.GetTypConn(i, k) == btTriple && Tab.GetAtNum(c) == kCarbon &&
          Tab.GetNBonds(c) == 1) {
        --H[c];
        break;
      }
    }
  }
  for (int i = 1; i <= n; ++i)
    if (H[i] < 0) H[i] = 0;
}

// Fills In from Tab; false with the reason when the library must not see
// the table. Bonds are read as every operation reads them: a partner outside
// 1..NAtoms or the atom itself is no bond. Everything else must be a
// complete table (see Ixo_cstruct.h): a bond listed on one side only, or
// with two types, or a partner listed twice, is a table still being built,
// whose hydrogen counts read each side on its own; an identifier of it
// would name some other molecule.
bool FillInput(const TCTab& Tab, TInChIInput& In, std::string& Why) {
  const int n = Tab.NAtoms();
  In.N = n;
  // The type atom i lists for partner j, 0 for none.
  std::uint8_t type[MaxAtomsInCTab + 1][MaxAtomsInCTab + 1];
  std::memset(type, 0, sizeof type);
  for (int i = 1; i <= n; ++i)
    for (int k = 1; k <= MaxConnPerAtom; ++k) {
      const int p = Tab.GetConnTo(i, k);
      if (p < 1 || p > n || p == i) continue;
      const int t = Tab.GetTypConn(i, k);
      if (t < btSingle || t > btAromatic) {
        Why = BondText(i, p) + " has type " + std::to_string(t) + ", outside 1 to 4";
        return false;
      }
      if (type[i][p] != 0) {
        Why = AtomText(i) + " lists atom " + std::to_string(p) + " twice";
        return false;
      }
      type[i][p] = static_cast<std::uint8_t>(t);
    }
  for (int i = 1; i <= n; ++i)
    for (int j = i + 1; j <= n; ++j) {
      if (type[i][j] == type[j][i]) continue;
      if (type[i][j] == 0 || type[j][i] == 0)
        Why = BondText(i, j) + " is listed at atom " + std::to_string(type[i][j] ? i : j) + " only";
      else
        Why = BondText(i, j) + " has type " + std::to_string(type[i][j]) + " at atom " +
              std::to_string(i) + " and " + std::to_string(type[j][i]) + " at atom " +
              std::to_string(j);
      return false;
    }

  int hydrogens[MaxAtomsInCTab + 1];
  ImplicitHydrogens(Tab, hydrogens);
  for (int i = 1; i <= n; ++i) {
    inchi_Atom& a = In.Atoms[i - 1];
    a = inchi_Atom{};
    const int z = Tab.GetAtNum(i);
    // An atom without an element (0, or a number beyond the element table
    // that a raw record may hold) reaches the library as "*", which it
    // refuses by name.
    const std::string symbol = z >= 1 && z <= MaxAtomicNumber ? CElemSymb(z) : std::string("*");
    // elname is zeroed above; a symbol has at most three letters.
    std::memcpy(a.elname, symbol.data(),
                std::min<std::size_t>(symbol.size(), static_cast<std::size_t>(ATOM_EL_LEN - 1)));
    a.charge = Tab.GetCharge(i);
    a.num_iso_H[0] = static_cast<S_CHAR>(hydrogens[i]);
    const int mass = Tab.GetAtWeight(i);
    if (z >= 1 && z <= MaxAtomicNumber && mass != 0) {
      // Nominal masses above 255 are held cut to a byte, as the readers
      // store them.
      const int nominal = static_cast<std::uint8_t>(IntAtWeight(z));
      if (mass != nominal) {
        if (std::abs(mass - nominal) > ISOTOPIC_SHIFT_MAX) {
          Why = AtomText(i) + ": mass number " + std::to_string(mass) + " is more than " +
                std::to_string(ISOTOPIC_SHIFT_MAX) + " away from " + std::to_string(nominal);
          return false;
        }
        a.isotopic_mass = static_cast<AT_NUM>(mass);  // the mass itself, not a shift
      }
    }
    // Each bond once, at its lower-numbered atom; ten at most per atom.
    for (int j = i + 1; j <= n; ++j) {
      const int t = type[i][j];
      if (t == 0) continue;
      a.neighbor[a.num_bonds] = static_cast<AT_NUM>(j - 1);
      a.bond_type[a.num_bonds] =
          static_cast<S_CHAR>(t == btAromatic ? static_cast<int>(INCHI_BOND_TYPE_ALTERN) : t);
      ++a.num_bonds;
    }
  }
  return true;
}

std::string Text(const char* s) { return s ? std::string(s) : std::string(); }

// The table the library is given: it warns about aromatic bonds (benzene's
// carbons "unusual valence") or refuses them (pyridine: "Cannot process
// aromatic bonds"), so a table with aromatic bonds goes in as a Kekule copy,
// which describes the same molecule; the table itself where it has no Kekule
// structure.
const TCTab& KekuleTable(const TCTab& Tab, TCTab& Copy) {
  for (std::int32_t i = 1; i <= Tab.NAtoms(); ++i)
    for (std::int32_t k = 1; k <= MaxConnPerAtom; ++k)
      if (Tab.GetConnTo(i, k) != 0 && Tab.GetTypConn(i, k) == btAromatic) {
        Copy.CopyFrom(Tab);
        return Copy.Kekulize() ? Copy : Tab;
      }
  return Tab;
}

// The InChI of Tab, and with Key its key too (into Key).
std::string Identify(const TCTab& Given, TInChIReport* Report, std::string* Key) {
  TInChIReport local;
  TInChIReport& r = Report ? *Report : local;
  r = TInChIReport();
  TCTab copy;
  const TCTab& Tab = KekuleTable(Given, copy);
  TInChIInput in;
  std::string why;
  if (!FillInput(Tab, in, why)) {
    r.ReturnCode = irError;
    r.Message = why;
    return std::string();
  }
  char options[sizeof kOptions];
  std::memcpy(options, kOptions, sizeof kOptions);
  inchi_Input input{};
  input.atom = in.Atoms.data();
  input.num_atoms = static_cast<AT_NUM>(in.N);
  input.szOptions = options;
  inchi_Output output{};
  std::string inchi;
  {
    const TLease lease;
    const TLibrary& lib = *lease;
    r.ReturnCode = lib.Get(&input, &output);
    r.Message = Text(output.szMessage);
    r.Log = Text(output.szLog);
    if (r.ReturnCode == inchi_Ret_OKAY || r.ReturnCode == inchi_Ret_WARNING) {
      inchi = Text(output.szInChI);
      // Success without an identifier would be a fault of the library;
      // it is not passed on as success.
      if (inchi.empty()) r.ReturnCode = irUnknown;
    }
    lib.Free(&output);
    if (Key && !inchi.empty()) {
      char key[kKeyBuffer] = {};
      r.KeyReturnCode = lib.Key(inchi.c_str(), key);
      if (r.KeyReturnCode == INCHIKEY_OK) *Key = key;
    }
  }
  if (r.ReturnCode != inchi_Ret_OKAY && r.ReturnCode != inchi_Ret_WARNING) inchi.clear();
  return inchi;
}

}  // namespace

std::string InChI(const TCTab& Tab, TInChIReport* Report) { return Identify(Tab, Report, nullptr); }

std::string InChIKey(const TCTab& Tab, TInChIReport* Report) {
  std::string key;
  Identify(Tab, Report, &key);
  return key;
}

}  // namespace ixo
