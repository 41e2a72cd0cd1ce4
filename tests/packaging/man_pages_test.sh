#!/usr/bin/env bash
# The manual pages as man shows them: without a warning, each with what its
# program's --help says (usage lines, options, examples), and a section for
# every command of tilor-cli.
#   man_pages_test.sh DOC_DIR TILOR TILOR_CLI
set -uo pipefail
doc=$1 tilor=$2 tilor_cli=$3
export LC_ALL=C.UTF-8 LANG=C.UTF-8 MANWIDTH=80 ASAN_OPTIONS=detect_leaks=0

failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# Each page as man shows it, and as one line with blanks collapsed, so that
# filling does not matter; made once, man is slow.
declare -A shown flat

check_warnings() {
  local warnings
  warnings=$(man --warnings -E UTF-8 -l "$1" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "man --warnings -l $1:"$'\n'"$warnings"
}

# Every usage line, option and example of the help text $2 is on page $1,
# and each row of an option table starts a line of its own there.
check_covers() {
  local page=$1 help=$2 text=${flat[$1]} lines=${shown[$1]} line option
  [ -n "$text" ] || { fail "$page shows nothing"; return; }
  while IFS= read -r line; do
    line=$(printf '%s' "$line" | sed 's/^Usage: *//; s/^ *//' | tr -s ' ')
    [[ $text == *"$line"* ]] || fail "$(basename "$page") lacks the line: $line"
  done < <(printf '%s\n' "$help" | awk '
    /^Usage:/ { usage = 1 } /^$/ { usage = 0; example = 0 } /^Examples?:$/ { example = 1; next }
    usage || example { print }')
  for option in $(printf '%s\n' "$help" | grep -o -- '--[a-z][-a-z]*' | sort -u); do
    [[ $text == *"$option"* ]] || fail "$(basename "$page") lacks the option $option"
  done
  for option in $(printf '%s\n' "$help" | sed -n 's/^ \{2,\}\(-[^ ]*\).*/\1/p'); do
    grep -q -- "^ *$option\( \|$\)" <<<"$lines" || fail "$(basename "$page"): no line starts with $option"
  done
}

for page in "$doc/Tilor.1.gz" "$doc/tilor-cli.1.gz"; do
  [ -f "$page" ] || { fail "$page missing"; continue; }
  gzip -t "$page" 2>/dev/null || fail "$page is not gzip"
  check_warnings "$page"
  shown[$page]=$(man -E UTF-8 -l "$page" 2>/dev/null)
  flat[$page]=$(tr -s ' \n' ' ' <<<"${shown[$page]}")
done

check_covers "$doc/Tilor.1.gz" "$("$tilor" --lang en --help)"
overall=$("$tilor_cli" --help)
check_covers "$doc/tilor-cli.1.gz" "$overall"
commands=$(printf '%s\n' "$overall" | awk '/^Commands:$/ { on = 1; next } /^$/ { on = 0 } on && /^  [a-z]/ { print $1 }')
[ -n "$commands" ] || fail "no commands in tilor-cli --help"
sections=$(grep -E '^[A-Z]' <<<"${shown[$doc/tilor-cli.1.gz]}")
for command in $commands; do
  grep -qx "${command^^}" <<<"$sections" || fail "tilor-cli.1 has no section ${command^^}"
  check_covers "$doc/tilor-cli.1.gz" "$("$tilor_cli" "$command" --help)"
done

[ "$failures" -eq 0 ]
