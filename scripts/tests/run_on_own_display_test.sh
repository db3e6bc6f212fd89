#!/usr/bin/env bash
# The launcher of the tests that draw: the command gets a display of its own at the screen size
# asked for, its exit status comes back, the server is gone afterwards, and listing a binary's
# tests starts no server at all.
set -uo pipefail
launcher="$(dirname "$0")/../run_on_own_display.sh"
failures=0
fail() {
  echo "FAILED: $*" >&2
  failures=$((failures + 1))
}

seen=$(DISPLAY=:4711 "$launcher" --screen 800x600x24 sh -c 'echo "$DISPLAY"; xdotool getdisplaygeometry')
display=$(echo "$seen" | sed -n 1p)
[[ $display =~ ^:[0-9]+$ && $display != ":4711" ]] || fail "the command saw DISPLAY '$display', not one of its own"
[[ $(echo "$seen" | sed -n 2p) == "800 600" ]] || fail "the screen was '$(echo "$seen" | sed -n 2p)', not 800 600"
[[ ! -e /tmp/.X${display#:}-lock ]] || fail "the server of $display still holds its lock after the command ended"

"$launcher" sh -c 'exit 7'
status=$?
[[ $status == 7 ]] || fail "the command's exit status 7 came back as $status"

listed=$(DISPLAY= "$launcher" sh -c 'echo "[$DISPLAY]"' --gtest_list_tests)
[[ $listed == "[]" ]] || fail "listing tests ran on display '$listed'"

exit $((failures > 0))
