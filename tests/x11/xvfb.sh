# Sourced by the real-window tests. start_xvfb starts a private Xvfb, which picks a free display
# number itself and writes it to the descriptor; it sets xvfb_pid (for the caller's cleanup) and
# exports DISPLAY. Needs the caller's `fail` and its folder `$work`.
start_xvfb() {
  Xvfb -displayfd 3 -screen 0 1100x1400x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 100); do
    [[ -s "$work/display" ]] && break
    kill -0 "$xvfb_pid" 2>/dev/null || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
    sleep 0.05
  done
  [[ -s "$work/display" ]] || fail "Xvfb gave no display number"
  DISPLAY=:$(head -n1 "$work/display")
  export DISPLAY
}
