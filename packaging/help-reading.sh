# Reading a program's --help, for the scripts that make the manual pages and
# the shell completion from it (sourced, not run).

# The help of "$@" (the program, its arguments, maybe a command), in English
# and independent of the environment of the build.
run_help() {
  env LC_ALL=C.UTF-8 LANG=C.UTF-8 LANGUAGE= ASAN_OPTIONS=detect_leaks=0 "$@" --help
}

# The commands a help text on standard input lists under "Commands:", one a line.
help_commands() {
  awk '
    /^[A-Z][A-Za-z]*( [a-z]+)?:$/ { listing = ($0 == "Commands:"); next }
    /^[ \t]*$/ { listing = 0; next }
    listing && /^  [a-z]/ { print $1 }
  '
}
