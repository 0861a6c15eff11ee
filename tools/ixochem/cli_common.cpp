// The run's bookkeeping, progress, output files and listings.
#include "cli_common.h"

#include <nlohmann/json.hpp>

#include "Ixo_cform.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <filesystem>

namespace ixo::cli {

using records::TParseResult;
using records::TRecord;

// ------------------------------------------------------------------ names

std::string DisplayName(std::string_view Record) {
  std::string_view name = records::RecordName(Record);
  if (name.substr(0, 4) == "$$$$") return {};  // an empty record has no name
  while (!name.empty() && (name.front() == ' ' || name.front() == '\t')) name.remove_prefix(1);
  while (!name.empty() && (name.back() == ' ' || name.back() == '\t')) name.remove_suffix(1);
  std::string s;
  for (const char c : name.substr(0, 60)) s += (c >= 32 && c < 127) ? c : '?';
  if (name.size() > 60) s += "...";
  return s;
}

std::string InputLabel(const std::string& Path) { return Path == "-" ? "(standard input)" : Path; }

bool OutputIsAnInput(const std::string& Output, const std::vector<std::string>& Inputs) {
  if (Output == "-") return false;
  for (const std::string& in : Inputs) {
    std::error_code ec;
    if (in != "-" && std::filesystem::equivalent(Output, in, ec) && !ec) return true;
  }
  return false;
}

void BufferStandardOutput() {
  // A size takes effect only with a buffer of the caller's, which must
  // outlive the stream: a static one.
  if (::isatty(STDOUT_FILENO)) return;
  static char buffer[1u << 20];
  std::setvbuf(stdout, buffer, _IOFBF, sizeof buffer);
}

// ------------------------------------------------------------------- run

namespace {

// The progress line on standard error: records, records per second, share
// of the bytes read and the time left. Drawn at most four times a second,
// erased before any other message and at the end.
class TProgress {
 public:
  void Update(const std::string& Label, std::int64_t Consumed, std::int64_t Total,
              std::int64_t Records) {
    const auto now = std::chrono::steady_clock::now();
    if (now - FLast < std::chrono::milliseconds(250)) return;
    FLast = now;
    const double secs = std::chrono::duration<double>(now - FStart).count();
    char line[256];
    int n = std::snprintf(line, sizeof line, "\r%s: %lld records, %.0f/s", Label.c_str(),
                          static_cast<long long>(Records), secs > 0 ? Records / secs : 0.0);
    if (Total > 0 && n > 0 && n < static_cast<int>(sizeof line)) {
      const double share = std::min(1.0, static_cast<double>(Consumed) / Total);
      const double left = share > 0 ? secs * (1 - share) / share : 0;
      n += std::snprintf(line + n, sizeof line - n, ", %.0f%%, %d:%02d left", share * 100,
                         static_cast<int>(left) / 60, static_cast<int>(left) % 60);
    }
    std::fputs(line, stderr);
    std::fputs("\033[K", stderr);
    std::fflush(stderr);
    FShown = true;
  }
  void Clear() {
    if (!FShown) return;
    std::fputs("\r\033[K", stderr);
    std::fflush(stderr);
    FShown = false;
  }

 private:
  std::chrono::steady_clock::time_point FStart = std::chrono::steady_clock::now();
  std::chrono::steady_clock::time_point FLast = FStart;
  bool FShown = false;
};

TProgress& Progress() {
  static TProgress p;
  return p;
}

}  // namespace

TRun::TRun(std::string Command, const TCommonOptions& Opt)
    : FCommand(std::move(Command)), FOpt(Opt) {
  FProgress = !Opt.Quiet && ::isatty(STDERR_FILENO);
}

void TRun::BadRecord(const std::string& File, const TRecord& R, const TParseResult& Res) {
  Progress().Clear();
  std::fprintf(stderr, "%s:%lld: record %lld (%s): %s\n", File.c_str(),
               static_cast<long long>(Res.Line), static_cast<long long>(R.Number),
               DisplayName(R.Text).c_str(), Res.Reason.c_str());
  if (Res.Problem == records::prTooManyAtoms || Res.Problem == records::prTooManyBonds)
    ++FSkipped;
  else
    ++FFailed;
  Raise(exBadInput);
  if (FOpt.Strict) FStopped = true;
}

void TRun::FileProblem(const std::string& Message) {
  Note(Message);
  Raise(exFile);
}

void TRun::Note(const std::string& Message) const {
  Progress().Clear();
  std::fprintf(stderr, "ixochem %s: %s\n", FCommand.c_str(), Message.c_str());
}

void TRun::UpdateProgress(const std::string& Label, std::int64_t Consumed, std::int64_t Total) {
  if (FProgress) Progress().Update(Label, Consumed, Total, FRead);
}

int TRun::Finish(const std::string& Extra) {
  Progress().Clear();
  if (!FOpt.Quiet) {
    std::fprintf(stderr, "ixochem %s: %lld records read, %lld skipped, %lld failed%s%s%s\n",
                 FCommand.c_str(), static_cast<long long>(FRead), static_cast<long long>(FSkipped),
                 static_cast<long long>(FFailed), Extra.empty() ? "" : ", ", Extra.c_str(),
                 FStopped ? " (stopped: --strict)" : "");
  }
  return FExit;
}

// ---------------------------------------------------------------- output

TOutput::TOutput(const std::string& Path) : FPath(Path) {
  if (Path == "-") {
    FFile = stdout;
  } else {
    FFile = std::fopen(Path.c_str(), "wb");
    if (FFile == nullptr) throw TFileError(Path + ": " + std::strerror(errno));
    FOwn = true;
  }
  // A file takes the output in large writes (the default buffer is one
  // block, a system call for every few records); standard output is set up
  // once by BufferStandardOutput.
  if (FOwn && !IsTerminal()) {
    FBuffer.resize(1u << 20);
    std::setvbuf(FFile, FBuffer.data(), _IOFBF, FBuffer.size());
  }
}

TOutput::~TOutput() {
  if (FOwn && FFile != nullptr) std::fclose(FFile);
}

void TOutput::Write(std::string_view s) {
  if (!s.empty()) std::fwrite(s.data(), 1, s.size(), FFile);
}

void TOutput::Close() {
  if (FFile == nullptr) return;
  const bool bad = std::fflush(FFile) != 0 || std::ferror(FFile) != 0;
  const int err = errno;
  if (FOwn) std::fclose(FFile);
  FFile = nullptr;
  if (bad)
    throw TFileError((FPath == "-" ? std::string("standard output") : FPath) + ": " +
                     std::strerror(err));
}

bool TOutput::IsTerminal() const { return FFile != nullptr && ::isatty(fileno(FFile)); }

TFormat ResolveFormat(TFormat F, const TOutput& Out) {
  if (F != fmtAuto) return F;
  return Out.IsTerminal() ? fmtTable : fmtTsv;
}

std::string CompactFormula(const TMolForm& Form) {
  std::string s;
  for (const char c : Form.AsString(0))
    if (c != ' ') s += c;
  return s;
}

TCell TextCell(std::string Text) {
  TCell c;
  c.Text = std::move(Text);
  return c;
}

TCell NumberCell(double v, int Decimals) {
  TCell c;
  c.Kind = TCell::ckNumber;
  if (!std::isfinite(v)) return c;
  // Rounded as printf rounds, at a fraction of its cost.
  char buf[64];
  const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, Decimals);
  c.Text.assign(buf, r.ptr);
  return c;
}

TCell IntCell(std::int64_t v) {
  TCell c;
  c.Kind = TCell::ckNumber;
  c.Text = std::to_string(v);
  return c;
}

namespace {

nlohmann::ordered_json JsonOf(const TCell& c) {
  switch (c.Kind) {
    case TCell::ckText:
      return c.Text.empty() ? nlohmann::ordered_json() : nlohmann::ordered_json(c.Text);
    case TCell::ckNumber:
      if (c.Text.empty()) return nlohmann::ordered_json();
      if (c.Text.find('.') == std::string::npos) return std::strtoll(c.Text.c_str(), nullptr, 10);
      return std::strtod(c.Text.c_str(), nullptr);  // the value as printed
    case TCell::ckCounts: {
      nlohmann::ordered_json o = nlohmann::ordered_json::object();
      for (const auto& [name, n] : c.Counts) o[name] = n;
      return o;
    }
  }
  return {};
}

}  // namespace

TListing::TListing(TOutput& Out, TFormat Format, std::vector<std::string> Columns,
                   std::vector<bool> Numeric)
    : FOut(Out), FFormat(Format), FColumns(std::move(Columns)), FNumeric(std::move(Numeric)) {
  FNumeric.resize(FColumns.size(), false);
  if (FFormat == fmtTsv) {
    FLine.clear();
    for (std::size_t i = 0; i < FColumns.size(); ++i) FLine += (i ? "\t" : "") + FColumns[i];
    FLine += '\n';
    FOut.Write(FLine);
  }
}

void TListing::Row(const std::vector<TCell>& Cells) {
  if (FFormat == fmtTable) {
    std::vector<std::string> row;
    for (const TCell& c : Cells) row.push_back(c.Text);
    FRows.push_back(std::move(row));
    return;
  }
  FLine.clear();
  if (FFormat == fmtTsv) {
    for (std::size_t i = 0; i < Cells.size(); ++i) {
      if (i) FLine += '\t';
      for (const char ch : Cells[i].Text)
        FLine += (ch == '\t' || ch == '\n' || ch == '\r') ? ' ' : ch;
    }
    FLine += '\n';
  } else {
    nlohmann::ordered_json o = nlohmann::ordered_json::object();
    for (std::size_t i = 0; i < Cells.size() && i < FColumns.size(); ++i)
      o[FColumns[i]] = JsonOf(Cells[i]);
    FLine = FFirst ? "[\n  " : ",\n  ";
    FLine += o.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
  }
  FFirst = false;
  FOut.Write(FLine);
}

void TListing::Close() {
  if (FFormat == fmtJson) {
    FOut.Write(FFirst ? "[]\n" : "\n]\n");
  } else if (FFormat == fmtTable) {
    std::vector<std::size_t> width(FColumns.size());
    for (std::size_t i = 0; i < FColumns.size(); ++i) width[i] = FColumns[i].size();
    for (const auto& row : FRows)
      for (std::size_t i = 0; i < row.size() && i < width.size(); ++i)
        width[i] = std::max(width[i], row[i].size());
    auto line = [&](const std::vector<std::string>& cells) {
      std::string s;
      for (std::size_t i = 0; i < cells.size() && i < width.size(); ++i) {
        const std::string pad(width[i] - cells[i].size(), ' ');
        const bool last = i + 1 == cells.size();
        if (i) s += "  ";
        s += FNumeric[i] ? pad + cells[i] : cells[i] + (last ? "" : pad);
      }
      s += '\n';
      FOut.Write(s);
    };
    line(FColumns);
    for (const auto& row : FRows) line(row);
    FRows.clear();
  }
}

}  // namespace ixo::cli
