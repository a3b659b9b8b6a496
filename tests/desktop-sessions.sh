#!/usr/bin/env bash
# Checks Drowsel as a native Wayland client of GNOME's compositor (mutter) and KDE's (KWin), each run headless
# with one 1280x720 output in a private D-Bus session of its own, the way the sway tests check it: the saver
# covers the output and draws, input ends it, and the daemon reads the desktop's own idle time and starts the
# saver. One line per check: PASS, FAIL or SKIP and why; status 1 when a check fails. A desktop whose
# compositor is not installed is skipped (status 0).
#
#   bash tests/desktop-sessions.sh [gnome] [kde]     (both by default)
#
# BUILD_DIR names the build folder (default: build/ beside tests/); it needs drowsel, drowsel-daemon, the
# savers and tests/desktop_input (`cmake --build build --target drowsel drowsel-daemon savers desktop_input`).
# Pictures and logs are kept in OUT_DIR (default: BUILD_DIR/desktop-sessions).
set -u

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${BUILD_DIR:-$root/build}
out=${OUT_DIR:-$build/desktop-sessions}
drowsel=$build/bin/drowsel
daemon=$build/bin/drowsel-daemon
input=$build/tests/desktop_input
desktops=("$@")
[ ${#desktops[@]} -eq 0 ] && desktops=(gnome kde)

# Seconds the saver is left to run before it is looked at; the daemon's idle timeout, in minutes (15 s).
settle=5
timeout_minutes=0.25

failed=0
desk=
pass() { echo "PASS $desk: $*"; }
fail() { echo "FAIL $desk: $*"; failed=1; }
skip() { echo "SKIP $desk: $*"; }

# Everything started here is ended by its own process id.
pids=()
work=$(mktemp -d /tmp/desktop-sessions.XXXXXX)
cleanup() {
    local p
    for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done
    for p in "${pids[@]}"; do wait "$p" 2>/dev/null; done
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM

# wait_until SECONDS COMMAND...: runs COMMAND every 0.2 s until it succeeds (status 0) or time runs out (1).
wait_until() {
    local tries=$(($1 * 5))
    shift
    while ! "$@"; do
        tries=$((tries - 1))
        [ "$tries" -le 0 ] && return 1
        sleep 0.2
    done
}

dead() { ! kill -0 "$1" 2>/dev/null; }
last_line() { [ -s "$1" ] && tail -n 1 "$1" | cut -c1-200 || echo "nothing on its standard error"; }

for missing in "$drowsel" "$daemon" "$input"; do
    if [ ! -x "$missing" ]; then
        desk=all
        fail "$missing is not built (cmake --build $build --target drowsel drowsel-daemon savers desktop_input)"
        exit 1
    fi
done
mkdir -p "$out"

# start_compositor: a private bus and the compositor on it, as root is fine for both (neither refuses it).
# Sets sock (the Wayland socket's path), bus (the bus address), version; returns 1 with why set otherwise.
start_compositor() {
    session=$work/$desk
    mkdir -p "$session/home" "$session/config" "$session/client-config"
    mkdir -m 700 "$session/rt" "$session/client-rt"
    bus=unix:path=$session/bus
    dbus-daemon --session --nofork --address="$bus" >"$session/dbus.log" 2>&1 &
    pids+=("$!")
    if ! wait_until 10 test -S "$session/bus"; then
        why="the private D-Bus did not start: $(last_line "$session/dbus.log")"
        return 1
    fi
    local -a base=(env -u DISPLAY -u WAYLAND_DISPLAY -u WAYLAND_SOCKET -u XAUTHORITY HOME="$session/home"
        XDG_CONFIG_HOME="$session/config" XDG_RUNTIME_DIR="$session/rt" DBUS_SESSION_BUS_ADDRESS="$bus")
    local name
    case $desk in
    gnome)
        name=wayland-0
        version=$(mutter --version 2>/dev/null | head -n 1)
        "${base[@]}" mutter --headless --wayland --no-x11 --virtual-monitor 1280x720 >"$session/compositor.log" 2>&1 &
        pids+=("$!")
        ;;
    kde)
        name=wayland-kde
        # kwin_wayland carries a file capability (to raise its own limits) that a container's bounding set may
        # not hold, so that the kernel refuses to run it: a copy without it runs the same.
        local kwin
        kwin=$(command -v kwin_wayland)
        if ! "$kwin" --version >/dev/null 2>&1; then
            mkdir -p "$session/bin" && cp "$kwin" "$session/bin/" && kwin=$session/bin/kwin_wayland
        fi
        version=$("$kwin" --version 2>/dev/null | head -n 1)
        # The screenshot interface and the fake-input protocol are kept for trusted programs unless these say
        # otherwise; the js category carries what a KWin script prints.
        "${base[@]}" KWIN_SCREENSHOT_NO_PERMISSION_CHECKS=1 KWIN_WAYLAND_NO_PERMISSION_CHECKS=1 \
            QT_LOGGING_RULES="js.debug=true;kwin_scripting.debug=true" \
            "$kwin" --virtual --width 1280 --height 720 --socket "$name" --no-lockscreen --no-global-shortcuts \
            --no-kactivities >"$session/compositor.log" 2>&1 &
        pids+=("$!")
        ;;
    esac
    compositor=${pids[-1]}
    sock=$session/rt/$name
    if ! wait_until 20 test -S "$sock"; then
        why="$version made no Wayland socket: $(last_line "$session/compositor.log")"
        return 1
    fi
    client=(env -u DISPLAY -u QT_QPA_PLATFORM -u WAYLAND_SOCKET -u XAUTHORITY WAYLAND_DISPLAY="$sock"
        XDG_RUNTIME_DIR="$session/client-rt" XDG_CONFIG_HOME="$session/client-config" HOME="$session/home"
        DBUS_SESSION_BUS_ADDRESS="$bus" XDG_SESSION_TYPE=wayland LIBGL_ALWAYS_SOFTWARE=1)
    [ "$desk" = gnome ] && client+=(XDG_CURRENT_DESKTOP=GNOME) || client+=(XDG_CURRENT_DESKTOP=KDE)
    return 0
}

call() { "${client[@]}" gdbus call --session "$@" 2>&1; }
owned() { "${client[@]}" gdbus call --session --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
    --method org.freedesktop.DBus.NameHasOwner "$1" 2>/dev/null | grep -q true; }

# start_saver LOG: `drowsel --fullscreen Engine` as a client, its Wayland requests and events in LOG.
start_saver() {
    WAYLAND_DEBUG=client "${client[@]}" "$drowsel" --fullscreen Engine >"$1" 2>&1 &
    saver=$!
    pids+=("$saver")
}

# frames LOG: how many buffers the client has attached to its surfaces so far.
frames() { grep -c -E '\.attach\(wl_buffer@' "$1"; }

# send pointer DX DY [DX DY...] | send key: the pointer moved by DX,DY (then by the next pair, half a second
# later), or the A key pressed and released, through the desktop's own remote control; sets `sent` to what was
# done, or why it could not be (status 1).
send() {
    local device
    case $desk in
    gnome) device="mutter's remote-desktop" ;;
    kde) device="KWin's fake-input" ;;
    esac
    if [ "$1" = pointer ]; then
        sent="$device pointer moved by $2,$3"
        local -a rest=("${@:4}")
        while [ ${#rest[@]} -ge 2 ]; do
            sent="$sent, then by ${rest[0]},${rest[1]}"
            rest=("${rest[@]:2}")
        done
    else
        sent="the A key pressed on $device keyboard"
    fi
    if ! "${client[@]}" "$input" "$desk" "$@" >"$session/input.log" 2>&1; then
        sent="the input could not be sent: $(last_line "$session/input.log")"
        return 1
    fi
}

# input_check WHAT ENDS INPUT...: starts the saver, sends INPUT (as `send` takes it) once it runs, and checks
# that the saver ends (ENDS is yes) or goes on (no).
input_check() {
    local what=$1 ends=$2 log=$session/saver-input.log
    shift 2
    start_saver "$log"
    sleep "$settle"
    if dead "$saver"; then
        fail "$what: the saver had ended before any input: $(last_line "$log")"
        return
    fi
    if ! send "$@"; then
        fail "$what: $sent"
    elif wait_until 5 dead "$saver"; then
        wait "$saver"
        local status=$?
        if [ "$ends" = no ]; then fail "$what: the saver ended (status $status) after $sent"
        elif [ $status -eq 0 ]; then pass "$what ($sent; the saver exited with status 0)"
        else fail "$what: the saver ended with status $status after $sent: $(last_line "$log")"; fi
        return
    elif [ "$ends" = yes ]; then
        fail "$what: the saver still runs 5 s after $sent"
    else
        pass "$what ($sent; the saver still runs 5 s later)"
    fi
    kill "$saver" 2>/dev/null
    wait "$saver" 2>/dev/null
}

# window_report: what the compositor itself says of the saver's window, "X Y W H fullscreen=BOOL", when it
# lets a script see it (KWin: a script run through its scripting interface prints it in its log).
window_report() {
    [ "$desk" = kde ] || return 1
    local script=$session/windows.js
    cat >"$script" <<'JS'
const windows = workspace.clientList();
for (let i = 0; i < windows.length; ++i) {
    const w = windows[i];
    if (w.resourceClass == "drowsel")
        print("drowsel-window", w.x, w.y, w.width, w.height, "fullscreen=" + w.fullScreen);
}
JS
    call --dest org.kde.KWin --object-path /Scripting --method org.kde.kwin.Scripting.loadScript "$script" \
        drowsel-windows >/dev/null || return 1
    call --dest org.kde.KWin --object-path /Scripting --method org.kde.kwin.Scripting.start >/dev/null
    wait_until 5 grep -q drowsel-window "$session/compositor.log" || return 1
    call --dest org.kde.KWin --object-path /Scripting --method org.kde.kwin.Scripting.unloadScript \
        drowsel-windows >/dev/null
    grep drowsel-window "$session/compositor.log" | tail -n 1 | sed 's/.*drowsel-window //'
}

whole() { [ "$(stat -c %s "$1")" -ge $((1280 * 720 * 4)) ]; }

# shoot NAME: a picture of the output as KWin's screenshot interface gives it (raw 32-bit pixels through a
# descriptor), written as OUT/NAME.png; prints how many colours it has.
shoot() {
    local raw=$session/$1.raw
    call --dest org.kde.KWin --object-path /org/kde/KWin/ScreenShot2 \
        --method org.kde.KWin.ScreenShot2.CaptureActiveScreen '{}' 3 3>"$raw" >"$session/shot.txt" || return 1
    # KWin writes the pixels from a thread of its own after it has answered.
    wait_until 5 whole "$raw" || return 1
    convert -size 1280x720 -depth 8 "bgra:$raw" "$out/$desk-$1.png" 2>/dev/null || return 1
    identify -format '%k' "$out/$desk-$1.png"
}

# check_saver: the saver as a native client: it runs, covers the output and draws.
check_saver() {
    local log=$session/saver.log what="drowsel --fullscreen Engine runs as a native Wayland client"
    start_saver "$log"
    sleep "$settle"
    local platform="no DISPLAY, QT_QPA_PLATFORM unset"
    if dead "$saver" || ! grep -q -E 'get_toplevel|get_layer_surface' "$log"; then
        local why="it made no window on the socket"
        dead "$saver" && why="it ended within $settle s"
        fail "$what with $platform: $why: $(grep -v '^\[' "$log" | tail -n 1 | cut -c1-200)"
        kill "$saver" 2>/dev/null
        wait "$saver" 2>/dev/null
        # The remaining checks still say something with Qt's Wayland platform asked for.
        client+=(QT_QPA_PLATFORM=wayland)
        platform="QT_QPA_PLATFORM=wayland"
        start_saver "$log"
        sleep "$settle"
        if dead "$saver"; then
            fail "$what with $platform: it ended within $settle s: $(grep -v '^\[' "$log" | tail -n 1 | cut -c1-200)"
            return 1
        fi
    fi
    pass "$what ($platform) and still runs after $settle s"

    # Covering: the size the compositor configured the saver's surface to, and the size of what it sent.
    local configured buffer report
    configured=$(grep -o -E '(xdg_toplevel|zwlr_layer_surface_v1)@[0-9]+\.configure\(([0-9]+, )?[0-9]+, [0-9]+' "$log" |
        tail -n 1 | grep -o -E '[0-9]+, [0-9]+$' | tr -d ' ' | tr , x)
    buffer=$(grep -o -E 'create_buffer\(new id wl_buffer@[0-9]+, [0-9]+, [0-9]+, [0-9]+' "$log" | tail -n 1 |
        awk -F', ' '{print $3 "x" $4}')
    local fullscreen=no
    grep -q -E 'set_fullscreen|get_layer_surface' "$log" && fullscreen=yes
    what="the saver covers the 1280x720 output"
    local layer=no
    grep -q 'get_layer_surface' "$log" && layer=yes
    if report=$(window_report); then
        if [ "$report" = "0 0 1280 720 fullscreen=true" ]; then
            pass "$what (KWin's own report of its window: $report)"
        elif [ "$layer" = yes ] && [ "${report% fullscreen=*}" = "0 0 1280 720" ]; then
            # A surface of the overlay layer covers the output without being a full-screen window.
            pass "$what (KWin's own report of its overlay-layer surface: $report)"
        else
            fail "$what: KWin reports its window as $report"
        fi
    elif [ "$fullscreen" = yes ] && [ "$configured" = 1280x720 ] && [ "$buffer" = 1280x720 ]; then
        pass "$what (as the client saw it: it asked for full screen, was configured to $configured and sent" \
            "buffers of $buffer; mutter alone tells a script nothing of its windows)"
    else
        fail "$what: full screen asked: $fullscreen, configured to ${configured:-nothing}, buffers of ${buffer:-none}"
    fi

    # Drawing: frames sent over three seconds, and on KDE two pictures of the output a second apart.
    local before after
    before=$(frames "$log")
    sleep 3
    after=$(frames "$log")
    local sent=$((after - before))
    what="the saver draws"
    if [ "$desk" = kde ] && command -v convert >/dev/null; then
        local first second
        first=$(shoot saver-1)
        sleep 1
        second=$(shoot saver-2)
        if [ -z "$first" ] || [ -z "$second" ]; then
            fail "$what: KWin gave no picture of the output: $(last_line "$session/shot.txt")"
        elif [ "$first" -lt 100 ] || cmp -s "$session/saver-1.raw" "$session/saver-2.raw" || [ "$sent" -lt 15 ]; then
            fail "$what: the pictures of the output ($out/$desk-saver-1.png, -2.png) have $first and $second" \
                "colours$(cmp -s "$session/saver-1.raw" "$session/saver-2.raw" && echo " and are the same")," \
                "and $sent frames were sent in 3 s"
        else
            pass "$what (pictures from KWin's screenshot interface a second apart differ and have $first and" \
                "$second colours: $out/$desk-saver-1.png; $sent frames sent in 3 s)"
        fi
    else
        if [ "$desk" = gnome ]; then
            skip "a picture of the output: mutter alone has no screenshot interface (gnome-shell's) and its" \
                "screen cast needs PipeWire; the frames the client sent stand for it"
        else
            skip "a picture of the output: ImageMagick (convert) is not installed to read KWin's screenshots;" \
                "the frames the client sent stand for it"
        fi
        if [ "$sent" -ge 15 ]; then
            pass "$what ($sent frames of ${buffer:-?} sent to the compositor in 3 s)"
        else
            fail "$what: only $sent frames sent to the compositor in 3 s ($after since it started)"
        fi
    fi
    kill "$saver" 2>/dev/null
    wait "$saver" 2>/dev/null
    return 0
}

# status_of METHOD: the daemon's answer (a text) to METHOD, without gdbus's quoting.
status_of() {
    call --dest org.drowsel.Daemon --object-path /org/drowsel/Daemon --method "org.drowsel.Daemon.$1" |
        sed -E "s/^\(['\"](.*)['\"],\)\$/\1/; s/\\\\(['\"])/\1/g"
}
now() { date +%s.%N; }
since() { awk -v a="$1" -v b="$(now)" 'BEGIN { printf "%.1f", b - a }'; }
childless() { ! pgrep -P "$1" >/dev/null; }
daemon_inactive() { [ "$(status_of Status)" = inactive ]; }

# check_daemon: drowsel-daemon picks the desktop's idle source, starts the saver once the session has been idle
# for its timeout, and input ends it.
check_daemon() {
    local want
    [ "$desk" = gnome ] && want="org.gnome.Mutter.IdleMonitor" || want="ext-idle-notify-v1"
    mkdir -p "$session/client-config/drowsel"
    printf '{"timeoutMinutes": %s, "saver": "Engine"}\n' "$timeout_minutes" \
        >"$session/client-config/drowsel/org.drowsel.daemon.json"
    "${client[@]}" "$daemon" >"$session/daemon.log" 2>&1 &
    local daemon_pid=$!
    pids+=("$daemon_pid")
    if ! wait_until 10 owned org.drowsel.Daemon; then
        local why="it took no bus name in 10 s"
        dead "$daemon_pid" && why="it ended"
        fail "drowsel-daemon runs in the session: $why: $(last_line "$session/daemon.log")"
        skip "the daemon's idle source, its saver after the timeout, and input ending it: the daemon does not run"
        return
    fi
    local detail source
    detail=$(status_of StatusDetail)
    source=$(echo "$detail" | grep -o -E '"idleSource": *"[^"]*"' | sed -E 's/.*: *"(.*)"/\1/')
    if [[ "$source" == *"$want"* ]]; then
        pass "the daemon's idle source is \"$source\" (StatusDetail)"
    else
        fail "the daemon's idle source is \"${source:-?}\", not $want (StatusDetail: $(echo "$detail" | cut -c1-200))"
    fi

    # The compositor has been idle since it started: input first, so the timeout counts from a known moment.
    local seconds
    seconds=$(awk -v m="$timeout_minutes" 'BEGIN { print m * 60 }')
    local what="the daemon starts the saver after the idle time ($seconds s)"
    if ! send pointer 40 30; then
        fail "$what: $sent"
        skip "input ending the daemon's saver: the saver did not start"
    else
        local t0 first status started="" active=""
        t0=$(now)
        first=$(status_of Status)
        local deadline=$((SECONDS + 60))
        while [ $SECONDS -lt $deadline ]; do
            status=$(status_of Status)
            if [ -z "$started" ] && [[ "$status" == starting* || "$status" == active* ]]; then
                started=$(since "$t0")
            fi
            if [ "$status" = "active Engine" ]; then
                active=$(since "$t0")
                break
            fi
            sleep 0.2
        done
        local when="\"$first\" at once, saver started ${started:-never} s, its first beat (\"active Engine\")"
        when="$when ${active:-never} s after the last input"
        if [ -z "$active" ]; then
            fail "$what: $when; now \"$status\": $(last_line "$session/daemon.log")"
            skip "input ending the daemon's saver: the saver did not start"
        else
            # Started no earlier than the timeout allows (the input came half a second before t0) and not long after.
            if [ "$first" != inactive ] ||
                awk -v t="$started" -v s="$seconds" 'BEGIN { exit !(t < s - 2 || t > s + 10) }'; then
                fail "$what: $when"
            else
                pass "$what ($when)"
            fi
            local child
            child=$(pgrep -P "$daemon_pid" -a | head -n 1 | cut -d' ' -f1,3-)
            what="input ends the daemon's saver"
            if ! send key; then
                fail "$what: $sent"
            elif wait_until 10 daemon_inactive && wait_until 5 childless "$daemon_pid"; then
                pass "$what ($sent; the daemon is inactive again and its child, ${child:-?}, gone)"
            else
                fail "$what: after $sent the daemon is \"$(status_of Status)\" and runs $(pgrep -P "$daemon_pid" -a)"
            fi
        fi
    fi
    call --dest org.drowsel.Daemon --object-path /org/drowsel/Daemon --method org.drowsel.Daemon.Exit >/dev/null
    wait_until 5 dead "$daemon_pid" || kill "$daemon_pid" 2>/dev/null
    wait "$daemon_pid" 2>/dev/null
}

for desk in "${desktops[@]}"; do
    case $desk in
    gnome) compositor_program=mutter ;;
    kde) compositor_program=kwin_wayland ;;
    *)
        fail "no such desktop (gnome or kde)"
        continue
        ;;
    esac
    if ! command -v "$compositor_program" >/dev/null; then
        skip "skipped: $compositor_program is not installed"
        continue
    fi
    if ! start_compositor; then
        fail "$why"
        continue
    fi
    pass "$version runs headless with a 1280x720 output in a private D-Bus session"
    check_saver && {
        # The saver measures motion from where it first sees the pointer, so a nudge shows it the pointer first.
        input_check "a pointer nudged by less than the jitter leaves the saver running" no pointer 1 1
        input_check "pointer motion ends the saver" yes pointer 1 1 40 30
        input_check "a key ends the saver" yes key
    }
    check_daemon
    kill "$compositor" 2>/dev/null
    wait "$compositor" 2>/dev/null
    for f in "$session"/*.log; do cp "$f" "$out/$desk-$(basename "$f")"; done
done
exit $failed
