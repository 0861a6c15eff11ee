// read_sdf with several jobs: the records of an input read, parsed and made
// into molecules on worker threads through the records component's ordered
// pass, and handed out in file order, as SDReader hands them out.
#include <condition_variable>
#include <mutex>

#include "Ixo_recordpass.h"
#include "py_common.h"

namespace ixochem_py {

namespace {

using ixo::records::TPassItem;
using ixo::records::TRecordPass;
using ixo::records::TRecordSource;

// Each record is parsed straight into the table of a molecule of its own,
// which goes out whole with the record's text, as SDReader makes it. The
// GIL is not held here: a fresh Molecule has no Python object yet.
class MoleculeWorker : public ixo::records::TPassWorker<MoleculePtr> {
 public:
  ixo::TCTab& Table() override {
    if (!FNext) FNext = std::make_unique<Molecule>();
    return FNext->Tab;
  }
  void Process(TPassItem<MoleculePtr>& It) override {
    FNext->Record = It.Rec.Text;
    FNext->DataOffset = It.Parse.DataOffset;
    It.Result = std::move(FNext);
  }

 private:
  MoleculePtr FNext;  // the table the next record is parsed into
};

// The reader read_sdf returns for jobs other than 1: the same iterator as
// SDReader (molecules in file order, bad records in `skipped` or raised).
class PassReader {
 public:
  PassReader(py::object Name, const std::string& Errors, py::object Feeder, unsigned Jobs)
      : FName(std::move(Name)),
        FFeeder(std::move(Feeder)),
        FPass([] { return std::make_unique<MoleculeWorker>(); }, Jobs) {
    if (Errors != "skip" && Errors != "raise")
      throw py::value_error("errors must be 'skip' or 'raise'");
    FRaise = Errors == "raise";
  }

  void Open(const std::string& Path) {
    py::gil_scoped_release release;
    FPass.Open(Path);
  }
  void Open(std::unique_ptr<TRecordSource> Source) { FPass.Open(std::move(Source)); }

  py::object Next() {
    for (;;) {
      py::object item = NextItem();
      if (item.is_none()) {
        // A Python file object's copying thread reports its errors here.
        if (!FFeeder.is_none()) FFeeder.attr("finish")();
        throw py::stop_iteration();
      }
      if (py::isinstance<Molecule>(item)) return item;
      FSkipped.append(item);
      if (FRaise) {
        PyErr_SetObject(reinterpret_cast<PyObject*>(Py_TYPE(item.ptr())), item.ptr());
        throw py::error_already_set();
      }
    }
  }

  void Close() {
    TLock lock(*this);
    FPass.Close();
  }

  py::object Name() const { return FName; }
  std::string Errors() const { return FRaise ? "raise" : "skip"; }
  py::list Skipped() const { return FSkipped; }

 private:
  // The reader's lock, taken with the GIL released: a thread that waits
  // for it must not hold the GIL the owner needs to go on.
  class TLock {
   public:
    explicit TLock(PassReader& R) : FLock(R.FMutex, std::defer_lock) {
      py::gil_scoped_release release;
      FLock.lock();
    }

   private:
    std::unique_lock<std::mutex> FLock;
  };

  // The next record: a Molecule, a ReadError instance, or None at the end.
  // A file that cannot be read on raises OSError after the records before.
  py::object NextItem() {
    TLock lock(*this);
    TPassItem<MoleculePtr>* it = nullptr;
    {
      py::gil_scoped_release release;
      it = FPass.Next();
    }
    if (it == nullptr) return py::none();
    if (it->Parse.Ok) return py::cast(std::move(it->Result));
    return ReadErrorOf(it->Rec, it->Parse, FName);
  }

  std::mutex FMutex;
  py::object FName, FFeeder;
  py::list FSkipped;
  TRecordPass<MoleculePtr> FPass;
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
      .def(py::init(
               [](const std::string& path, py::object name, const std::string& errors, int jobs) {
                 auto r = std::make_unique<PassReader>(std::move(name), errors, py::none(),
                                                       CheckedJobs(jobs));
                 r->Open(path);
                 return r;
               }),
           py::arg("path"), py::arg("name"), py::arg("errors"), py::arg("jobs"))
      .def(py::init(
               [](int fd, py::object name, const std::string& errors, py::object feeder, int jobs) {
                 // The reader owns the descriptor from here on. Opening reads the
                 // first bytes, which on a pipe may wait for a Python thread.
                 std::unique_ptr<TRecordSource> source;
                 {
                   py::gil_scoped_release release;
                   source = std::make_unique<TRecordSource>(fd, "<stream>", true);
                 }
                 auto r = std::make_unique<PassReader>(std::move(name), errors, std::move(feeder),
                                                       CheckedJobs(jobs));
                 r->Open(std::move(source));
                 return r;
               }),
           py::arg("fd"), py::arg("name"), py::arg("errors"), py::arg("feeder"), py::arg("jobs"))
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
