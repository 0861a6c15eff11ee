// Reading SD files through the front ends' record reader: record by record
// for read_sdf, and whole shards (a file or a byte range of one) at a time
// for screening and summaries, which build no Python object per record.
#include <cmath>
#include <mutex>
#include <optional>
#include <vector>

#include <pybind11/stl.h>

#include "ixo_records.h"
#include "py_common.h"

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

// The lines a record takes: its line ends (LF, CRLF or CR), and one more for
// a last line without one.
std::int64_t LineCount(std::string_view Text) {
  std::int64_t n = 0;
  for (std::size_t i = 0; i < Text.size(); ++i) {
    if (Text[i] == '\n') {
      ++n;
    } else if (Text[i] == '\r') {
      ++n;
      if (i + 1 < Text.size() && Text[i + 1] == '\n') ++i;
    }
  }
  if (!Text.empty() && Text.back() != '\n' && Text.back() != '\r') ++n;
  return n;
}

// Records of a source, read and parsed with the GIL released.
class TShardReader {
 public:
  explicit TShardReader(std::unique_ptr<TRecordSource> Source) : FSource(std::move(Source)) {
    FTab.SetTraceFileName("");
  }
  // The next record into Record() and Tab(); false at the end and after
  // Close. Called with the GIL released.
  bool Next(TParseResult& Res) {
    if (!FSource || !FSource->Next(FRecord)) return false;
    FLines += LineCount(FRecord.Text);
    Res = ixo::records::ParseRecord(FRecord, FTab, FProps);
    return true;
  }
  const TRecord& Record() const { return FRecord; }
  ixo::TCTab& Tab() { return FTab; }
  void Close() { FSource.reset(); }
  // Lines of the records read so far.
  std::int64_t Lines() const { return FLines; }

 private:
  std::unique_ptr<TRecordSource> FSource;
  TRecord FRecord;
  ixo::TCTab FTab;
  ixo::TProps FProps;
  std::int64_t FLines = 0;
};

// A record that could not be read, as the tuple (number, line, name, reason)
// that a shard's results carry.
py::tuple FailedRecord(const TRecord& R, const TParseResult& Res) {
  return py::make_tuple(R.Number, Res.Line, ToStr(ixo::records::RecordName(R.Text)),
                        ToStr(Res.Reason));
}

// read_sdf's source: one Molecule or ReadError instance per record.
class SDSource {
 public:
  SDSource(std::unique_ptr<TRecordSource> Source, py::object Name)
      : FName(std::move(Name)), FReader(std::move(Source)) {}

  // The next record: a Molecule, a ReadError (returned, not raised) for a
  // record that cannot be read, or None at the end.
  py::object Next() {
    std::lock_guard<std::mutex> lock(FLock);
    if (FDone) return py::none();
    TParseResult res;
    bool got = false;
    auto mol = std::make_unique<Molecule>();
    {
      py::gil_scoped_release release;
      got = FReader.Next(res);
      if (got && res.Ok) {
        // The table is the molecule's own from here on; the reader's is
        // cleared by the next parse anyway.
        mol->Tab.CopyFrom(FReader.Tab());
        ixo::records::DataItems(FReader.Record().Text, FItems);
      }
    }
    if (!got) {
      FDone = true;
      return py::none();
    }
    const TRecord& r = FReader.Record();
    if (!res.Ok) {
      const py::object type = py::module_::import("ixochem._errors").attr("ReadError");
      return type(ToStr(res.Reason), FName, res.Line, r.Number,
                  ToStr(ixo::records::RecordName(r.Text)));
    }
    py::dict props;
    for (const auto& item : FItems) {
      py::str tag = ToStr(item.Tag);
      if (!props.contains(tag)) props[tag] = ToStr(item.Value);
    }
    mol->Props = std::move(props);
    return py::cast(std::move(mol));
  }

  void Close() {
    std::lock_guard<std::mutex> lock(FLock);
    FDone = true;
    FReader.Close();
  }

 private:
  std::mutex FLock;
  py::object FName;
  TShardReader FReader;
  std::vector<ixo::records::TDataItem> FItems;
  bool FDone = false;
};

// Screens one shard for a query: (hits, records, lines, failed), hits as
// (number, name) and failed records as FailedRecord gives them; numbers
// and lines count within the shard.
py::tuple ScreenShard(const std::string& Path, std::optional<std::int64_t> Begin,
                      std::optional<std::int64_t> End, const Molecule& Query, bool BondOrder) {
  TShardReader reader(OpenSource(Path, Begin, End));
  py::list hits, failed;
  std::int64_t records = 0;
  TParseResult res;
  for (;;) {
    bool got = false, hit = false;
    {
      py::gil_scoped_release release;
      // Runs of misses stay without the GIL.
      while ((got = reader.Next(res)) && res.Ok && !Contains(reader.Tab(), Query.Tab, BondOrder))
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
      name.append(ToStr(ixo::records::RecordName(r.Text)));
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
  py::class_<SDSource>(m, "_SDSource")
      .def(py::init([](const std::string& path, py::object name) {
             return std::make_unique<SDSource>(OpenSource(path, std::nullopt, std::nullopt),
                                               std::move(name));
           }),
           py::arg("path"), py::arg("name"))
      .def(py::init([](int fd, const std::string& label, py::object name) {
             // The source owns the descriptor from here on. Opening reads
             // the first bytes, which on a pipe may wait for a Python thread.
             std::unique_ptr<TRecordSource> source;
             {
               py::gil_scoped_release release;
               source = std::make_unique<TRecordSource>(fd, label, true);
             }
             return std::make_unique<SDSource>(std::move(source), std::move(name));
           }),
           py::arg("fd"), py::arg("label"), py::arg("name"))
      .def("next", &SDSource::Next)
      .def("close", &SDSource::Close);
  m.def("_screen_shard", &ScreenShard, py::arg("path"), py::arg("begin"), py::arg("end"),
        py::arg("query"), py::arg("bond_order"));
  m.def("_summarise_shard", &SummariseShard, py::arg("path"), py::arg("begin"), py::arg("end"));
}

}  // namespace ixochem_py
