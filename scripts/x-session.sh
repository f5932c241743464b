# Sourced by the end-to-end scripts: a private X server and the program in it.
#   x_start                       Xvfb on a free display (DISPLAY set); stopped at exit;
#                                 its screen is X_SCREEN (default 1024x768x24)
#   x_run_program DIR BINARY ARGS the program in DIR; sets program_pid and window
#   x_window                      the program's window, found by its caption
#   x_caption                     the window caption
#   x_keys KEY...                 real key presses (XTEST) into the program's window
#   x_press_slowly KEY...         each key held for 150 ms, for the machine's keyboard
#                                 routine, which polls and debounces in its own time
#   x_wait_exit SECONDS           waits for the program to end; sets program_status
#   x_console_line TEXT           TEXT typed into the shown console, then Return
#   x_monitor_line TEXT           TEXT typed on the machine's keyboard a key at a time
#                                 (letters, digits, commas), then Return
#   x_wait_caption TEXT           true once the caption holds TEXT, false after 5 s
#   x_begin RADIOLA               sets binary (its full path) and work (a temporary
#                                 folder, removed at exit with the X server)
#   x_quit_with_f10               F10, then the program must end with status 0 (a
#                                 failure goes to the script's own fail)
# Each end-to-end script sources it once.

# No sound card here: SDL's dummy driver plays into nothing at the real rate, so the
# program runs as it does with a device (a script may name another driver).
export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"

x_server_pid=""
x_server_log=""
program_pid=""
program_status=""
window=""

x_cleanup() {
  if [ -n "$program_pid" ] && kill -0 "$program_pid" 2>/dev/null; then
    kill "$program_pid" 2>/dev/null || true
    wait "$program_pid" 2>/dev/null || true
  fi
  if [ -n "$x_server_pid" ]; then
    kill "$x_server_pid" 2>/dev/null || true
    wait "$x_server_pid" 2>/dev/null || true
  fi
  [ -n "$x_server_log" ] && rm -f "$x_server_log"
}
trap x_cleanup EXIT

x_begin() {
  binary="$(realpath "$1")"
  work="$(mktemp -d)"
  trap 'x_cleanup; rm -rf "$work"' EXIT
}

x_quit_with_f10() {
  x_keys F10
  x_wait_exit 10 || fail "F10 did not end the program"
  [ "$program_status" = 0 ] || fail "exit status $program_status"
}

x_start() {
  local fifo display
  fifo="$(mktemp -u)"
  mkfifo "$fifo"
  # -displayfd lets the server pick a display number that nobody else uses; -noreset
  # keeps it from restarting (and refusing connections) when its last client leaves.
  x_server_log="$(mktemp)"
  Xvfb -displayfd 3 -screen 0 "${X_SCREEN:-1024x768x24}" -nolisten tcp -noreset 3>"$fifo" 2>"$x_server_log" &
  x_server_pid=$!
  read -r -t 20 display <"$fifo" || { echo "Xvfb did not start"; rm -f "$fifo"; return 1; }
  rm -f "$fifo"
  export DISPLAY=":$display"
  # X11 and nothing else: where the connection fails, SDL would otherwise fall back
  # to a text-terminal driver and run on with no window at all.
  export SDL_VIDEODRIVER=x11
  local tries
  for tries in $(seq 1 100); do
    xdpyinfo >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  echo "X server $DISPLAY does not answer"
  return 1
}

x_window() {
  { xdotool search --name '^tape: ' 2>/dev/null || true; } | head -1
}

x_caption() {
  [ -n "$window" ] && xdotool getwindowname "$window" 2>/dev/null
}

x_run_program() {
  local dir="$1"
  shift
  (cd "$dir" && exec "$@") &
  program_pid=$!
  local tries
  for tries in $(seq 1 300); do
    window="$(x_window)"
    [ -n "$window" ] && break
    if ! kill -0 "$program_pid" 2>/dev/null; then
      echo "the program ended during start-up (DISPLAY $DISPLAY)"
      kill -0 "$x_server_pid" 2>/dev/null || echo "the X server has gone"
      tail -20 "$x_server_log"
      return 1
    fi
    sleep 0.1
  done
  [ -n "$window" ] || { echo "no program window appeared"; return 1; }
  xdotool mousemove --window "$window" 100 100 windowfocus --sync "$window" 2>/dev/null || true
}

x_keys() {
  local current
  # A full-screen switch may hand the keyboard to another window of the program.
  current="$(x_window)"
  [ -n "$current" ] && window="$current"
  xdotool windowfocus "$window" 2>/dev/null || true
  xdotool key --delay 60 "$@"
}

x_press_slowly() {
  local key current
  current="$(x_window)"
  [ -n "$current" ] && window="$current"
  xdotool windowfocus "$window" 2>/dev/null || true
  for key in "$@"; do
    xdotool keydown "$key"
    sleep 0.15
    xdotool keyup "$key"
    sleep 0.15
  done
}

x_console_line() {
  xdotool type --delay 40 "$1"
  x_keys Return
  sleep 0.4
}

# The monitor polls and debounces its keyboard: one key at a time, each held.
x_monitor_line() {
  local text="$1" i
  for ((i = 0; i < ${#text}; i++)); do
    case "${text:i:1}" in
      ,) x_press_slowly comma ;;
      *) x_press_slowly "${text:i:1}" ;;
    esac
  done
  x_press_slowly Return
  sleep 0.5
}

x_wait_caption() {
  local tries
  for tries in $(seq 1 50); do
    x_caption | grep -q -- "$1" && return 0
    sleep 0.1
  done
  return 1
}

x_wait_exit() {
  local limit="$1" tries
  for tries in $(seq 1 $((limit * 10))); do
    if ! kill -0 "$program_pid" 2>/dev/null; then
      program_status=0
      wait "$program_pid" || program_status=$?
      program_pid=""
      return 0
    fi
    sleep 0.1
  done
  return 1
}

# Whether the binary carries AddressSanitizer (its memory use then says nothing).
x_is_sanitized() {
  grep -q __asan_init "$1"
}
