// Reading SD files through the front ends' record reader: record by record
// for read_sdf, and whole shards (a file or a byte range of one) at a time
// for screening and summaries, which build no Python object per record.
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include <pybind11/stl.h>

#include "Ixo_records.h"
#include "py_common.h"
#include "py_relay.h"

namespace ixochem_py {

namespace {

using ixo::records::TParseResult;
using ixo::records::TRecord;
using ixo::records::TRecordSource;
using ixo::records::TSourceError;

// Opens a whole input, or the byte range [Begin, End) of a plain file.
std::unique_ptr<TRecordSource> OpenSource(const std::string& Path,
                                          std::optional<std::int64_t> Begin,
                                          std::optional<std::int64_t> End) {
  if (Begin.has_value() != End.has_value())
    throw py::value_error("a byte range needs both its begin and its end");
  if (Begin && (*Begin < 0 || *End < *Begin))
    throw py::value_error("a byte range needs 0 <= begin <= end");
  py::gil_scoped_release release;
  if (Begin) return std::make_unique<TRecordSource>(Path, *Begin, *End);
  return std::make_unique<TRecordSource>(Path);
}

// Records of a source, read and parsed with the GIL released.
class TShardReader {
 public:
  explicit TShardReader(std::unique_ptr<TRecordSource> Source) : FSource(std::move(Source)) {
    FTab.SetTraceFileName("");
  }
  // The next record into Record() and Tab(); false at the end and after
  // Close. Called with the GIL released.
  bool Next(TParseResult& Res) { return NextInto(Res, FTab); }
  // The same, parsed into a table of the caller's.
  bool NextInto(TParseResult& Res, ixo::TCTab& Tab) {
    if (!FSource || !FSource->Next(FRecord)) return false;
    Res = ixo::records::ParseRecord(FRecord, Tab, FProps);
    return true;
  }
  const TRecord& Record() const { return FRecord; }
  ixo::TCTab& Tab() { return FTab; }
  void Close() { FSource.reset(); }
  // Lines of the records read so far.
  std::int64_t Lines() const { return FSource ? FSource->LinesRead() : 0; }

 private:
  std::unique_ptr<TRecordSource> FSource;
  TRecord FRecord;
  ixo::TCTab FTab;
  ixo::TProps FProps;
};

// A record that could not be read, as the tuple (number, line, name, reason)
// that a shard's results carry.
py::tuple FailedRecord(const TRecord& R, const TParseResult& Res) {
  return py::make_tuple(R.Number, Res.Line, ToStr(ixo::records::RecordName(R)), ToStr(Res.Reason));
}

}  // namespace

py::object MakeReadError(std::string_view Reason, const py::object& File, std::int64_t Line,
                         std::int64_t Number, std::string_view Name) {
  const py::object type = py::module_::import("ixochem._errors").attr("ReadError");
  return type(ToStr(Reason), File, Line, Number, ToStr(Name));
}

py::object ReadErrorOf(const TRecord& R, const TParseResult& Res, const py::object& File) {
  return MakeReadError(Res.Reason, File, Res.Line, R.Number, ixo::records::RecordName(R));
}

void KeepSkipped(py::list& Skipped, const py::object& Error, bool Raise) {
  Skipped.append(Error);
  if (Raise) {
    PyErr_SetObject(reinterpret_cast<PyObject*>(Py_TYPE(Error.ptr())), Error.ptr());
    throw py::error_already_set();
  }
}

namespace {

// The reader read_sdf returns: an iterator of Molecules that keeps the
// records it cannot read in `skipped` as ReadErrors, and raises them too
// with errors="raise".
//
// Threads may share a reader: each record goes to one next(). The lock
// guards the input and is only ever taken with the GIL released, so that a
// thread holding the lock can always get the GIL back. close() from another
// thread ends a next() waiting for a pipe: that next() raises StopIteration.
class SDReader {
 public:
  // Opens Path ("-": standard input), or reads the descriptor Fd, which it
  // owns from here on. Opening reads the first bytes, which on a pipe may
  // wait for a Python thread: the GIL is released.
  // Format: "auto" (by the path's name), "sdf" or "smiles" (RecordFormat).
  SDReader(const std::string& Path, py::object Name, const std::string& Errors,
           const std::string& Format)
      : FName(std::move(Name)), FFeeder(py::none()) {
    SetErrors(Errors);
    const auto format = RecordFormat(Format);
    py::gil_scoped_release release;
    FReader.emplace(OpenPath(Path, FRelay, format));
    FSourceName = Path;
  }
  SDReader(int Fd, py::object Name, const std::string& Errors, py::object Feeder,
           const std::string& Format)
      : FName(std::move(Name)), FFeeder(std::move(Feeder)) {
    std::optional<ixo::records::TRecordFormat> format;
    try {
      SetErrors(Errors);
      format = RecordFormat(Format);
    } catch (...) {
      ::close(Fd);
      throw;
    }
    py::gil_scoped_release release;
    FReader.emplace(OpenStream(Fd, FSourceName, FRelay, format));
  }
  ~SDReader() {
    // The relay first: the source's end of its pipe stays open until it is done.
    FRelay.reset();
  }

  py::object Next() {
    for (;;) {
      std::unique_ptr<Molecule> mol;
      TFailure failed;
      switch (NextRecord(mol, failed)) {
        case kMolecule:
          return py::cast(std::move(mol));
        case kEnd:
          // A Python file object's copying thread reports its errors here.
          if (!FFeeder.is_none()) FFeeder.attr("finish")();
          throw py::stop_iteration();
        case kClosed:
          throw py::stop_iteration();
        case kFailed:
          break;
      }
      KeepSkipped(FSkipped,
                  MakeReadError(failed.Reason, FName, failed.Line, failed.Number, failed.Name),
                  FRaise);
    }
  }

  // Stops reading and lets go of the input; a next() waiting for a pipe in
  // another thread ends. Waits (without the GIL) for a next() in progress.
  void Close() {
    FClosed = true;
    if (FRelay) FRelay->Stop();
    py::gil_scoped_release release;
    std::lock_guard<std::mutex> lock(FLock);
    FDone = true;
    if (FRelay) FRelay->Join();
    FReader->Close();
  }

  py::object Name() const { return FName; }
  std::string Errors() const { return FRaise ? "raise" : "skip"; }
  py::list Skipped() const { return FSkipped; }

 private:
  enum TOutcome { kMolecule, kFailed, kEnd, kClosed };
  // A record that could not be read: why, where, and its name.
  struct TFailure {
    std::string Reason, Name;
    std::int64_t Line = 0, Number = 0;
  };

  void SetErrors(const std::string& Errors) {
    if (Errors != "skip" && Errors != "raise")
      throw py::value_error("errors must be 'skip' or 'raise'");
    FRaise = Errors == "raise";
  }

  // The next record, read and parsed without the GIL: a molecule into Mol,
  // or what is known of a record that cannot be read into Failed. Whatever
  // the caller needs of the record is copied out under the lock, since
  // another thread may read the next one as soon as it is released.
  TOutcome NextRecord(std::unique_ptr<Molecule>& Mol, TFailure& Failed) {
    py::gil_scoped_release release;
    std::lock_guard<std::mutex> lock(FLock);
    if (FDone) return FClosed ? kClosed : kEnd;
    Mol = std::make_unique<Molecule>();
    TParseResult res;
    bool got = false;
    try {
      got = FReader->NextInto(res, Mol->Tab);
    } catch (const TSourceError&) {
      if (!FClosed) throw;
    }
    // A record that close() cut short is not one of the input's.
    if (FClosed) {
      FDone = true;
      return kClosed;
    }
    if (!got) {
      FDone = true;
      if (FRelay && FRelay->Error() != 0)
        throw TSourceError(FSourceName + ": " + std::strerror(FRelay->Error()));
      return kEnd;
    }
    const TRecord& r = FReader->Record();
    if (res.Ok) {
      // Without a drawing of its own, laid out when its coordinates are
      // first needed; a SMILES line has no data items.
      Mol->CoordsPending = HasLayout && ixo::records::NeedsLayout(r, Mol->Tab);
      if (r.Format != ixo::records::rfSMILES) {
        Mol->Record = r.Text;
        Mol->DataOffset = res.DataOffset;
      }
      return kMolecule;
    }
    Failed.Reason = std::move(res.Reason);
    Failed.Line = res.Line;
    Failed.Number = r.Number;
    Failed.Name = std::string(ixo::records::RecordName(r));
    return kFailed;
  }

  std::mutex FLock;
  py::object FName, FFeeder;
  py::list FSkipped;
  std::unique_ptr<TRelay> FRelay;  // for an input that can keep a read waiting
  std::optional<TShardReader> FReader;
  std::string FSourceName = "<stream>";  // as messages of the input name it
  bool FRaise = false;
  bool FDone = false;                // under the lock
  std::atomic<bool> FClosed{false};  // set before close() waits for the lock
};

// Screens one shard for a query: (hits, records, lines, failed), hits as
// (number, name) and failed records as FailedRecord gives them; numbers
// and lines count within the shard.
py::tuple ScreenShard(const std::string& Path, std::optional<std::int64_t> Begin,
                      std::optional<std::int64_t> End, const Molecule& Query, bool BondOrder) {
  TShardReader reader(OpenSource(Path, Begin, End));
  // A copy of the query: the shard is searched without the GIL, which is
  // taken again between runs, so the molecule's lock cannot be held.
  ixo::TCTab query;
  query.SetTraceFileName("");
  query.CopyFrom(Query.Tab);
  py::list hits, failed;
  std::int64_t records = 0;
  TParseResult res;
  for (;;) {
    bool got = false, hit = false;
    {
      py::gil_scoped_release release;
      // Runs of misses stay without the GIL.
      while ((got = reader.Next(res)) && res.Ok && !Contains(reader.Tab(), query, BondOrder))
        ++records;
      hit = got && res.Ok;
    }
    if (!got) break;
    ++records;
    if (hit)
      hits.append(py::make_tuple(reader.Record().Number, ToStr(reader.Tab().StrucName())));
    else
      failed.append(FailedRecord(reader.Record(), res));
  }
  return py::make_tuple(hits, records, reader.Lines(), failed);
}

// The InChIKeys of a shard's records: (keys, unidentified, records, lines,
// failed), keys as (number, name, key), unidentified records as (number,
// name, the InChI library's message), failed records as FailedRecord gives
// them; numbers and lines count within the shard.
py::tuple IdentifyShard(const std::string& Path, std::optional<std::int64_t> Begin,
                        std::optional<std::int64_t> End) {
  TShardReader reader(OpenSource(Path, Begin, End));
  py::list keys, unidentified, failed;
  std::int64_t records = 0;
  TParseResult res;
  std::string key, message;
  for (;;) {
    bool got = false, identified = false;
    {
      py::gil_scoped_release release;
      got = reader.Next(res);
      if (got && res.Ok) identified = TableInChIKey(reader.Tab(), key, message);
    }
    if (!got) break;
    ++records;
    const TRecord& r = reader.Record();
    if (!res.Ok)
      failed.append(FailedRecord(r, res));
    else if (identified)
      keys.append(py::make_tuple(r.Number, ToStr(reader.Tab().StrucName()), ToStr(key)));
    else
      unidentified.append(
          py::make_tuple(r.Number, ToStr(reader.Tab().StrucName()), ToStr(message)));
  }
  return py::make_tuple(keys, unidentified, records, reader.Lines(), failed);
}

// One row a record of a shard, as columns: number, offset, name, formula,
// weight, atoms, error (empty for a record read). A record that cannot be
// read has no formula (None), weight NaN and 0 atoms.
py::dict SummariseShard(const std::string& Path, std::optional<std::int64_t> Begin,
                        std::optional<std::int64_t> End) {
  TShardReader reader(OpenSource(Path, Begin, End));
  py::list number, offset, name, formula, weight, atoms, error;
  TParseResult res;
  for (;;) {
    bool got = false;
    ixo::TFormulaRec rec;
    bool formulaOk = false;
    {
      py::gil_scoped_release release;
      got = reader.Next(res);
      if (got && res.Ok) formulaOk = reader.Tab().CalcMolecularFormula(rec);
    }
    if (!got) break;
    const TRecord& r = reader.Record();
    number.append(r.Number);
    offset.append(r.Offset);
    if (res.Ok) {
      name.append(ToStr(reader.Tab().StrucName()));
      formula.append(formulaOk ? py::str(py::cast(Formula{rec})) : py::object(py::none()));
      weight.append(reader.Tab().CalcChemMolWeight());
      atoms.append(reader.Tab().NAtoms());
      error.append("");
    } else {
      name.append(ToStr(ixo::records::RecordName(r)));
      formula.append(py::none());
      weight.append(std::nan(""));
      atoms.append(0);
      error.append(ToStr(res.Reason));
    }
  }
  py::dict columns;
  columns["number"] = number;
  columns["offset"] = offset;
  columns["name"] = name;
  columns["formula"] = formula;
  columns["weight"] = weight;
  columns["atoms"] = atoms;
  columns["error"] = error;
  return columns;
}

}  // namespace

void BindReader(py::module_& m) {
  // An input that cannot be opened or read is an OSError, as for open().
  py::register_exception_translator([](std::exception_ptr p) {
    try {
      if (p) std::rethrow_exception(p);
    } catch (const TSourceError& e) {
      PyErr_SetString(PyExc_OSError, e.what());
    }
  });
  py::class_<SDReader>(m, "SDReader",
                       "The molecules of an SD file, one per record, in file order (see "
                       "read_sdf). Threads may share a reader: each record goes to one of "
                       "them.")
      .def(py::init<const std::string&, py::object, const std::string&, const std::string&>(),
           py::arg("path"), py::arg("name"), py::arg("errors"), py::arg("format") = "auto")
      .def(py::init<int, py::object, const std::string&, py::object, const std::string&>(),
           py::arg("fd"), py::arg("name"), py::arg("errors"), py::arg("feeder"),
           py::arg("format") = "auto")
      .def("__iter__", [](py::object self) { return self; })
      .def("__next__", &SDReader::Next)
      .def("close", &SDReader::Close,
           "Stops reading and lets go of the input. A next() waiting for a pipe in another "
           "thread ends with StopIteration, as does every next() after.")
      .def("__enter__", [](py::object self) { return self; })
      .def("__exit__", [](SDReader& r, const py::args&) { r.Close(); })
      .def_property_readonly("name", &SDReader::Name)
      .def_property_readonly("errors", &SDReader::Errors)
      .def_property_readonly("skipped", &SDReader::Skipped,
                             "The records that could not be read, as ReadErrors.")
      .def("__repr__", [](const SDReader& r) {
        return py::str("<SDReader {!r}, {} skipped>").format(r.Name(), py::len(r.Skipped()));
      });
  m.def("_screen_shard", &ScreenShard, py::arg("path"), py::arg("begin"), py::arg("end"),
        py::arg("query"), py::arg("bond_order"));
  m.def("_summarise_shard", &SummariseShard, py::arg("path"), py::arg("begin"), py::arg("end"));
  m.def("_identify_shard", &IdentifyShard, py::arg("path"), py::arg("begin"), py::arg("end"));
}

}  // namespace ixochem_py
