#!/usr/bin/env bash
# The manual pages as built for installing: both render without a warning from groff or man, and
# the page of image-forge-cli keeps up with the program: every command and every option that
# `image-forge-cli --help` shows is described in it.
#   manual_pages_test.sh MAN_FOLDER IMAGE_FORGE_CLI
# Exit codes: 0 passed, 1 failed, 77 skipped (groff or man is missing on this machine).
set -uo pipefail
pages=$1
cli=$2

source "$(dirname "$0")/checks.sh"
require_tools groff man

for page in image-forge.1 image-forge-cli.1; do
  [[ -f "$pages/$page.gz" ]] || fail "$pages/$page.gz was not built"
  warnings=$(zcat "$pages/$page.gz" | groff -ww -z -man 2>&1)
  [[ -z "$warnings" ]] || fail "groff on $page: $warnings"
  warnings=$(MANWIDTH=80 man --warnings -l "$pages/$page.gz" 2>&1 >/dev/null)
  [[ -z "$warnings" ]] || fail "man on $page: $warnings"
done

# The commands and options of --help, each as the page's text shows it once rendered.
rendered=$(MANWIDTH=200 man -l "$pages/image-forge-cli.1.gz" 2>/dev/null | col -b)
help=$("$cli" --help)
commands=$(sed -n 's/^  image-forge-cli \([a-z-]*\).*/\1/p' <<<"$help")
[[ -n "$commands" ]] || fail "--help lists no commands"
for command in $commands; do
  grep -Eq "^   $command( |$)" <<<"$rendered" || fail "the page has no section for the command $command"
done
for option in $(grep -Eo -- '(^|[[:space:][|])--?[a-z][a-z-]*' <<<"$help" | tr -d ' [|' | sort -u); do
  grep -Fq -- "$option" <<<"$rendered" || fail "the page does not mention $option"
done

if ((failures > 0)); then
  exit 1
fi
echo "PASS: manual pages render cleanly and describe every command and option"
