#!/usr/bin/env bash
# Runs a command on an X server of its own: Xvfb picks a free display number itself and writes it
# to a pipe (-displayfd), so no other server that comes or goes on the machine can take it, and no
# outer DISPLAY is used. Listing a test binary's tests needs no display and runs directly.
#
# Usage: run_on_own_display.sh [--screen WIDTHxHEIGHTxDEPTH] COMMAND [ARGUMENT...]
set -uo pipefail

screen=1280x1024x24
if [[ ${1-} == --screen ]]; then
  screen=$2
  shift 2
fi
for argument in "$@"; do
  [[ $argument == --gtest_list_tests ]] && exec "$@"
done

folder=$(mktemp -d "${TMPDIR:-/tmp}/own-display.XXXXXX") || exit 1
server=""
command=""
finish() {
  [[ -n $command ]] && kill "$command" 2>/dev/null
  if [[ -n $server ]]; then
    kill "$server" 2>/dev/null
    wait "$server" 2>/dev/null
  fi
  rm -rf "$folder"
}
trap finish EXIT
trap 'exit 143' TERM INT HUP

mkfifo "$folder/display"
# Read and write, so opening it never blocks; the read below has its own bound.
exec {pipe}<>"$folder/display"
Xvfb -displayfd "$pipe" -screen 0 "$screen" -nolisten tcp -noreset >"$folder/server.log" 2>&1 &
server=$!
if ! read -r -t 60 -u "$pipe" number || [[ ! $number =~ ^[0-9]+$ ]]; then
  echo "run_on_own_display.sh: Xvfb did not start within 60 seconds:" >&2
  cat "$folder/server.log" >&2
  exit 1
fi
exec {pipe}>&-

# In the background and waited for, so a TERM from ctest's timeout still runs the clean-up.
env -u WAYLAND_DISPLAY -u XAUTHORITY DISPLAY=":$number" "$@" &
command=$!
wait "$command"
status=$?
command=""
exit "$status"
