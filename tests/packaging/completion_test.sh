#!/usr/bin/env bash
# The bash completion of tilor-cli, as Tab would run it: commands, each
# command's options, file names and folders where a command takes them, and
# nothing where it takes numbers.
#   completion_test.sh COMPLETION PROGRAM
set -uo pipefail
completion=$(realpath "$1") program=$(realpath "$2")

bash_completion=/usr/share/bash-completion/bash_completion
if [ ! -f "$bash_completion" ]; then
  echo "FAIL: $bash_completion missing (package bash-completion)" >&2
  exit 1
fi
# bash_completion expects an interactive shell's settings; it must not stop on errors.
# shellcheck disable=SC1090
. "$bash_completion"
. "$completion"

# What Tab offers for the line $1 (the cursor at its end), sorted, one a line.
offers() {
  local line=$1
  read -r -a COMP_WORDS <<<"$line"
  [[ $line == *" " ]] && COMP_WORDS+=("")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMP_LINE=$line
  COMP_POINT=${#line}
  COMPREPLY=()
  _tilor_cli tilor-cli "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
  printf '%s\n' "${COMPREPLY[@]}" | sed '/^$/d' | sort
}

failures=0
expect() {  # LINE EXPECTED (one offer a line)
  local actual
  actual=$(offers "$1")
  if [ "$actual" != "$2" ]; then
    echo "FAIL: tilor-cli completion of '$1' offers:" >&2
    printf '%s\n' "${actual:-(nothing)}" >&2
    echo "expected:" >&2
    printf '%s\n' "${2:-(nothing)}" >&2
    failures=$((failures + 1))
  fi
}

folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
cd "$folder"
mkdir world
touch line.gpx w-005995+013000.w

expect "tilor-cli c" $'corners\ncover'
# The program's own options, as its help lists them.
expect "tilor-cli --" $'--help\n--version'
expect "tilor-cli locate --" $'--dem\n--help\n--json\n--lang\n--mgrs\n--utm'
expect "tilor-cli cover --m" "--margin"
# Numbers and places complete to nothing, not to file names.
expect "tilor-cli corners " ""
expect "tilor-cli corners -5995 13000 --north " ""
expect "tilor-cli locate " ""
# Files: cover's FILE, export's world files, the files written by --gpx/--kml.
expect "tilor-cli cover " $'line.gpx\nw-005995+013000.w\nworld'
expect "tilor-cli cover line.gpx --kml " $'line.gpx\nw-005995+013000.w\nworld'
expect "tilor-cli export --gpx out.gpx w-" "w-005995+013000.w"
expect "tilor-cli export --gpx=l" "line.gpx"
# A folder where the command takes one.
expect "tilor-cli export --gpx out.gpx --world-dir " "world"
# After "--" every word is an argument.
expect "tilor-cli cover -- --" ""
expect "tilor-cli frob " ""

# Every command the help lists is completed, and so are its options.
commands=$("$program" --help | awk '/^Commands:$/ { on = 1; next } /^$/ { on = 0 } on && /^  [a-z]/ { print $1 }')
for command in $commands; do
  [[ $(offers "tilor-cli ${command:0:2}") == *"$command"* ]] || {
    echo "FAIL: tilor-cli ${command:0:2}<Tab> does not offer $command" >&2
    failures=$((failures + 1))
  }
  # Other options may share the prefix (terrain's --height-scale).
  [[ $'\n'$(offers "tilor-cli $command --h")$'\n' == *$'\n--help\n'* ]] || {
    echo "FAIL: tilor-cli $command --h<Tab> does not offer --help" >&2
    failures=$((failures + 1))
  }
done
[ -n "$commands" ] || { echo "FAIL: no commands in $program --help" >&2; failures=$((failures + 1)); }

[ "$failures" -eq 0 ]
