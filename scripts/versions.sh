# Sourced by the other scripts: the tool versions they agree on.

# The clang-format whose style .clang-format was written for; the format
# check runs with this version only, as another version lays out some
# constructs differently.
format_version=14

# The major version of the installed clang, e.g. 14.
clang_major_version() {
  clang --version | sed -n 's/.*clang version \([0-9][0-9]*\).*/\1/p' | head -n 1
}

# The clang-format program of format_version, or nothing when none is
# installed.
format_program() {
  local p
  for p in "clang-format-${format_version}" clang-format; do
    if command -v "$p" >/dev/null &&
      "$p" --version | grep -q "clang-format version ${format_version}\."; then
      echo "$p"
      return
    fi
  done
}
