# What the install tests share, sourced by each: skipping where a tool is missing, and counting
# failures so that a test reports all of them before it fails.

# Skips the test (exit 77) unless every named tool is on the PATH.
require_tools() {
  local tool
  for tool in "$@"; do
    if ! command -v "$tool" >/dev/null; then
      echo "SKIP: $tool is missing (scripts/install-deps installs it)"
      exit 77
    fi
  done
}

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}
