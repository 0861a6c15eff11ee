// read_sdf with several jobs: the records of an input read, parsed and made
// into molecules on worker threads through the records component's ordered
// pass, and handed out in file order, as SDReader hands them out.
#include <sys/stat.h>

#include <exception>
#include <mutex>
#include <optional>
#include <vector>

#include "Ixo_recordpass.h"
#include "py_common.h"
#include "py_relay.h"

namespace ixochem_py {

namespace {

using ixo::records::TPassItem;
using ixo::records::TRecordPass;
using ixo::records::TRecordSource;

// What a worker made of a good record: the atoms its table holds, its name
// and where its data items start. The calling thread makes the Molecule
// from it and the record's text, so that each Molecule is allocated, and
// later freed by Python, on that thread; a Molecule made on a worker and
// freed by Python would go back to the worker's malloc arena under its
// lock, against the worker's own allocations, for every record. A worker
// parses into one table of its own, which stays in its caches, and copies
// out only the atoms there are.
struct Parsed {
  std::int32_t Count = 0;
  std::vector<ixo::CTElem> Atoms;  // as many as the largest table yet
  std::string Name;
  std::int32_t CAS = 0;
  ixo::CoordUnitType Units = ixo::cuUnknown;
  std::int64_t DataOffset = -1;

  void From(const ixo::TCTab& Tab) {
    Count = Tab.NAtoms();
    if (Atoms.size() < static_cast<std::size_t>(Count)) Atoms.resize(Count);
    for (std::int32_t i = 1; i <= Count; ++i) Atoms[i - 1] = Tab.GetAtomEntries(i);
    Name = Tab.StrucName();
    CAS = Tab.BinCASNr();
    Units = Tab.CoordUnits();
  }
  void To(ixo::TCTab& Tab) const {
    Tab.SetNAtoms(Count);
    for (std::int32_t i = 1; i <= Count; ++i) Tab.SetAtomEntries(i, Atoms[i - 1]);
    Tab.SetStrucName(Name);
    Tab.SetBinCASNr(CAS);
    Tab.SetCoordUnits(Units);
  }
};

// The Parsed records of a reader: made as needed, handed to workers, given
// back by the calling thread once it has made their molecules, and freed
// with the reader. They go out and come back in runs, under one lock each.
class ParsedPool {
 public:
  // Up to Most records into Out (which it appends to); new ones when none
  // are free.
  void Take(std::vector<Parsed*>& Out, std::size_t Most) {
    std::lock_guard<std::mutex> lock(FMutex);
    for (; Most > 0; --Most) {
      if (FFree.empty()) {
        FAll.push_back(std::make_unique<Parsed>());
        Out.push_back(FAll.back().get());
      } else {
        Out.push_back(FFree.back());
        FFree.pop_back();
      }
    }
  }
  // Takes back the records of In, which it empties.
  void Give(std::vector<Parsed*>& In) {
    if (In.empty()) return;
    std::lock_guard<std::mutex> lock(FMutex);
    FFree.insert(FFree.end(), In.begin(), In.end());
    In.clear();
  }

 private:
  std::mutex FMutex;
  std::vector<std::unique_ptr<Parsed>> FAll;
  std::vector<Parsed*> FFree;
};

// Parses each record into the worker's own table and copies out what the
// molecule needs. The GIL is not held here, and nothing Python is touched.
class MoleculeWorker : public ixo::records::TPassWorker<Parsed*> {
 public:
  explicit MoleculeWorker(ParsedPool& Pool) : FPool(Pool) {}
  void Process(TPassItem<Parsed*>& It) override {
    if (FStash.empty()) FPool.Take(FStash, kStash);
    Parsed* p = FStash.back();
    FStash.pop_back();
    p->From(Table());
    p->DataOffset = It.Parse.DataOffset;
    It.Result = p;
  }
  // The text of every record: the calling thread takes it from the input
  // (read back from a file a run at a time) rather than from this thread.
  bool EmitsText(const TPassItem<Parsed*>&) const override { return true; }

 private:
  static constexpr std::size_t kStash = 32;
  ParsedPool& FPool;
  std::vector<Parsed*> FStash;
};

// The reader read_sdf returns for jobs other than 1: the same iterator as
// SDReader (molecules in file order, bad records in `skipped` or raised).
//
// next() takes the records from the pass a run at a time, with the GIL
// released once, into a buffer it then serves from with the GIL held. The
// buffer and the pass are guarded by the reader's lock: threads sharing the
// reader each get records of their own, in order.
class PassReader {
 public:
  PassReader(py::object Name, const std::string& Errors, py::object Feeder, unsigned Jobs)
      : FName(std::move(Name)),
        FFeeder(std::move(Feeder)),
        FPass([this] { return std::make_unique<MoleculeWorker>(FPool); }, Jobs) {
    if (Errors != "skip" && Errors != "raise")
      throw py::value_error("errors must be 'skip' or 'raise'");
    FRaise = Errors == "raise";
  }

  // A regular file is cut into byte ranges the workers read; anything else
  // (standard input, a FIFO) is read through a relay that close() can end.
  // The records are of Format, or where none is given, of the format the
  // path's name stands for.
  void Open(const std::string& Path, std::optional<ixo::records::TRecordFormat> Format) {
    py::gil_scoped_release release;
    struct stat st;
    if (Path != "-" && ::stat(Path.c_str(), &st) == 0 && S_ISREG(st.st_mode))
      FPass.Open(Path, Format.value_or(ixo::records::FormatOfName(Path)));
    else
      FPass.Open(OpenPath(Path, FRelay, Format));
  }
  // A descriptor the reader owns from here on; call without the GIL.
  void Open(int Fd, const std::string& Name, std::optional<ixo::records::TRecordFormat> Format) {
    FPass.Open(OpenStream(Fd, Name, FRelay, Format));
  }

  py::object Next() {
    for (;;) {
      py::object item = NextItem();
      if (item.is_none()) {
        // A Python file object's copying thread reports its errors here;
        // after close() it may still wait on the caller's stream.
        if (!FFeeder.is_none() && !FClosed) FFeeder.attr("finish")();
        throw py::stop_iteration();
      }
      if (py::isinstance<Molecule>(item)) return item;
      KeepSkipped(FSkipped, item, FRaise);
    }
  }

  // Stops reading and lets go of the input; a next() waiting for a pipe in
  // another thread ends (StopIteration), as every next() after it does.
  void Close() {
    FClosed = true;
    if (FRelay) FRelay->Stop();
    TLock lock(*this);
    FBuffer.clear();
    FPos = 0;
    py::gil_scoped_release release;
    FPass.Close();
    if (FRelay) FRelay->Join();
  }

  py::object Name() const { return FName; }
  std::string Errors() const { return FRaise ? "raise" : "skip"; }
  py::list Skipped() const { return FSkipped; }

 private:
  // The reader's lock. A thread that has to wait for it does so with the GIL
  // released: it must not hold the GIL the owner needs to go on.
  class TLock {
   public:
    explicit TLock(PassReader& R) : FLock(R.FMutex, std::try_to_lock) {
      if (FLock.owns_lock()) return;
      py::gil_scoped_release release;
      FLock.lock();
    }

   private:
    std::unique_lock<std::mutex> FLock;
  };

  // A record taken from the pass: a molecule, a record that could not be
  // read, or what ended the input.
  struct TTaken {
    MoleculePtr Mol;
    ixo::records::TRecord Rec;  // of a bad record
    ixo::records::TParseResult Parse;
    std::exception_ptr Failure;
  };

  // Records taken from the pass in one go: enough that releasing the GIL
  // and the hand-over cost little per record, few enough that a pipe's
  // records are not held back long.
  static constexpr std::size_t kRun = 64;

  // The next record: a Molecule, a ReadError instance, or None at the end.
  // A file that cannot be read on raises OSError after the records before.
  py::object NextItem() {
    TLock lock(*this);
    if (FPos == FBuffer.size() && !FClosed) {
      py::gil_scoped_release release;
      Fill();
    }
    // What a closed relay gave last is no record of the input.
    if (FClosed || FPos == FBuffer.size()) return py::none();
    TTaken& t = FBuffer[FPos++];
    if (t.Failure) {
      std::exception_ptr failure = std::move(t.Failure);
      FBuffer.clear();
      FPos = 0;
      std::rethrow_exception(failure);
    }
    if (t.Mol) return py::cast(std::move(t.Mol));
    return ReadErrorOf(t.Rec, t.Parse, FName);
  }

  // Takes the next records from the pass into the buffer, without the GIL.
  // Each molecule is copied into a new one made here, and the pass's goes
  // back to the pool.
  void Fill() {
    FBuffer.resize(kRun);
    std::size_t n = 0;
    while (n < kRun) {
      TTaken& t = FBuffer[n];
      t.Mol.reset();
      t.Failure = nullptr;
      TPassItem<Parsed*>* it = nullptr;
      try {
        it = FPass.Next();
      } catch (...) {
        t.Failure = std::current_exception();
        ++n;
        break;
      }
      if (it == nullptr) break;
      ++n;
      if (!it->Parse.Ok) {
        t.Rec.Number = it->Rec.Number;
        t.Rec.Line = it->Rec.Line;
        t.Rec.Offset = it->Rec.Offset;
        t.Rec.Format = it->Rec.Format;  // the name is read as the format has it
        t.Rec.Text.assign(it->Text());
        t.Parse = it->Parse;
        continue;
      }
      const Parsed& from = *it->Result;
      t.Mol = std::make_unique<Molecule>();
      from.To(t.Mol->Tab);
      // As SDReader leaves it.
      t.Mol->CoordsPending = HasLayout && ixo::records::NeedsLayout(it->Rec, t.Mol->Tab);
      if (it->Rec.Format != ixo::records::rfSMILES) {
        t.Mol->Record.assign(it->Text());
        t.Mol->DataOffset = from.DataOffset;
      }
      FReturned.push_back(it->Result);
    }
    FBuffer.resize(n);
    FPos = 0;
    FPool.Give(FReturned);
  }

  std::mutex FMutex;
  py::object FName, FFeeder;
  py::list FSkipped;
  ParsedPool FPool;                // before the pass, whose workers use it
  std::vector<Parsed*> FReturned;  // made into molecules, to go back to the pool
  TRecordPass<Parsed*> FPass;
  std::vector<TTaken> FBuffer;  // taken from the pass; FPos: the next to serve
  std::size_t FPos = 0;
  std::unique_ptr<TRelay> FRelay;  // the relay of an input that can keep a read waiting
  std::atomic<bool> FClosed{false};
  bool FRaise = false;
};

unsigned CheckedJobs(int Jobs) {
  if (Jobs < 0) throw py::value_error("jobs must be 0 (one per core) or more");
  return static_cast<unsigned>(Jobs);
}

}  // namespace

void BindPass(py::module_& m) {
  py::class_<PassReader>(m, "PassReader",
                         "The molecules of an SD file, one per record, in file order, read "
                         "on several threads (see read_sdf).")
      .def(py::init([](const std::string& path, py::object name, const std::string& errors,
                       int jobs, const std::string& format) {
             const auto f = RecordFormat(format);
             auto r = std::make_unique<PassReader>(std::move(name), errors, py::none(),
                                                   CheckedJobs(jobs));
             r->Open(path, f);
             return r;
           }),
           py::arg("path"), py::arg("name"), py::arg("errors"), py::arg("jobs"),
           py::arg("format") = "auto")
      .def(py::init([](int fd, py::object name, const std::string& errors, py::object feeder,
                       int jobs, const std::string& format) {
             // The reader owns the descriptor from here on. Opening reads the
             // first bytes, which on a pipe may wait for a Python thread.
             std::unique_ptr<PassReader> r;
             std::optional<ixo::records::TRecordFormat> f;
             try {
               f = RecordFormat(format);
               r = std::make_unique<PassReader>(std::move(name), errors, std::move(feeder),
                                                CheckedJobs(jobs));
             } catch (...) {
               ::close(fd);
               throw;
             }
             py::gil_scoped_release release;
             r->Open(fd, "<stream>", f);
             return r;
           }),
           py::arg("fd"), py::arg("name"), py::arg("errors"), py::arg("feeder"), py::arg("jobs"),
           py::arg("format") = "auto")
      .def("__iter__", [](py::object self) { return self; })
      .def("__next__", &PassReader::Next)
      .def("close", &PassReader::Close, "Stops reading and lets go of the input.")
      .def("__enter__", [](py::object self) { return self; })
      .def("__exit__", [](PassReader& r, const py::args&) { r.Close(); })
      .def_property_readonly("name", &PassReader::Name)
      .def_property_readonly("errors", &PassReader::Errors)
      .def_property_readonly("skipped", &PassReader::Skipped,
                             "The records that could not be read, as ReadErrors.")
      .def("__repr__", [](const PassReader& r) {
        return py::str("<PassReader {!r}, {} skipped>").format(r.Name(), py::len(r.Skipped()));
      });
}

}  // namespace ixochem_py
