#!/bin/bash
# Runs a benchmark as a native Wayland client of a private headless sway with one output of 1280x720 (software
# renderer, no input devices), then ends the compositor:
#   bench/run-on-sway.sh [PROGRAM [ARGS...]]       (default: build/bench/bench_onscreen)
# The client gets WAYLAND_DISPLAY (an absolute path), SWAYSOCK, a runtime folder of its own and Mesa's software
# GL, and no DISPLAY. sway refuses to run as root: under root it runs as $DROWSEL_TEST_USER (default
# drowsel-test, which scripts/test.sh creates) while the client runs as root. The load average is printed
# before and after, since figures from a busy machine are worth less.
set -u
here=$(cd "$(dirname "$0")" && pwd)
[[ $# -gt 0 ]] || set -- "$here/../build/bench/bench_onscreen"
command -v sway > /dev/null || { echo "run-on-sway: sway is not installed (scripts/setup.sh installs it)" >&2; exit 2; }

rt=$(mktemp -d) && client_rt=$(mktemp -d) || exit 2
sway_pid=
cleanup() {
  [[ -n $sway_pid ]] && kill "$sway_pid" 2> /dev/null && wait "$sway_pid" 2> /dev/null
  rm -rf "$rt" "$client_rt"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

printf 'default_border none\nfocus_follows_mouse no\nxwayland disable\noutput HEADLESS-1 resolution 1280x720\n' \
  > "$rt/config"
as_user=()
if [[ $(id -u) -eq 0 ]]; then
  user=${DROWSEL_TEST_USER:-drowsel-test}
  id "$user" > /dev/null 2>&1 || { echo "run-on-sway: sway does not run as root and the user \"$user\" is missing" \
                                         "(scripts/test.sh creates it)" >&2; exit 2; }
  chown "$user:" "$rt" "$rt/config"
  # setpriv puts sway in this process's place, so the process waited for is the compositor itself.
  as_user=(setpriv "--reuid=$(id -u "$user")" "--regid=$(id -g "$user")" --clear-groups --)
fi
"${as_user[@]}" env -i HOME="$rt" PATH=/usr/bin:/bin XDG_RUNTIME_DIR="$rt" WLR_BACKENDS=headless \
  WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1 sway -c "$rt/config" > "$rt/sway.log" 2>&1 &
sway_pid=$!

sock= wl=
for _ in $(seq 75); do
  sock=$(ls "$rt"/sway-ipc.*.sock 2> /dev/null | head -n 1)
  wl=$(ls "$rt" 2> /dev/null | grep -m1 -E '^wayland-[0-9]+$')
  [[ -n $sock && -n $wl ]] && break
  kill -0 "$sway_pid" 2> /dev/null || break
  sleep 0.2
done
if [[ -z $sock || -z $wl ]]; then
  echo "run-on-sway: sway did not start: $(tail -n 1 "$rt/sway.log")" >&2
  exit 3
fi

client=(env -u DISPLAY -u QT_QPA_PLATFORM -u WAYLAND_SOCKET -u XAUTHORITY WAYLAND_DISPLAY="$rt/$wl" SWAYSOCK="$sock"
        XDG_RUNTIME_DIR="$client_rt" XDG_SESSION_TYPE=wayland LIBGL_ALWAYS_SOFTWARE=1)
modes=$("${client[@]}" swaymsg -p -t get_outputs | sed -n 's/^ *Current mode: //p' | paste -sd,)
echo "run-on-sway: sway output(s) $modes; load average $(cut -d' ' -f1-3 /proc/loadavg)"
"${client[@]}" "$@"
status=$?
echo "run-on-sway: load average $(cut -d' ' -f1-3 /proc/loadavg)"
exit $status
