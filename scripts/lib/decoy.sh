# Decoys: stand-in games (tools/standin, San12.exe) that run beside the tests
# for a whole run, with a parameter table unlike any a test gives its own
# stand-in. Every test that attaches must reach only the stand-in it started,
# by its process id, so a decoy must end the run exactly as it began: its own
# count of changed bytes (the "changes" command of its line protocol) must be
# 0. A test that read a decoy instead of its own stand-in sees values it did
# not set up, and fails by itself. Sourced by scripts/test, not run.

declare -gA TARNWICK_DECOY_IN=() TARNWICK_DECOY_OUT=() TARNWICK_DECOY_PID=()

# Starts decoy NAME as the command "$@" (the stand-in, with its options) with
# its standard streams on FIFOs under build/decoys/NAME, and waits for its
# ready line. Fails, saying why, if it does not start.
start_decoy() {
  local name=$1 dir="$TARNWICK_ROOT/build/decoys/$1" in out line
  shift
  rm -rf "$dir" && mkdir -p "$dir" && mkfifo "$dir/in" "$dir/out" || return 1
  "$@" <"$dir/in" >"$dir/out" 2>"$dir/stderr" &
  TARNWICK_DECOY_PID[$name]=$!
  exec {in}>"$dir/in" {out}<"$dir/out"
  TARNWICK_DECOY_IN[$name]=$in
  TARNWICK_DECOY_OUT[$name]=$out
  if ! read -r -t 120 line <&"$out" || [ "${line#ready pid=}" = "$line" ]; then
    echo "decoy $name did not start: ${line:-no ready line} $(cat "$dir/stderr" 2>/dev/null)" >&2
    stop_decoy "$name" >/dev/null
    return 1
  fi
  log "Decoy $name runs beside the tests: San12.exe, process ${TARNWICK_DECOY_PID[$name]} (${line%$'\r'})"
}

# Checks decoy NAME and ends it. Prints one line for the summary; fails if
# the decoy ended during the run or any byte of its memory changed.
stop_decoy() {
  local name=$1 in=${TARNWICK_DECOY_IN[$1]:-} out=${TARNWICK_DECOY_OUT[$1]:-}
  local pid=${TARNWICK_DECOY_PID[$1]:-} reply= status=0
  if [ -n "$in" ] && echo changes >&"$in" 2>/dev/null && read -r -t 60 reply <&"$out"; then
    reply=${reply%$'\r'}
  fi
  if [ "$reply" = "ok 0" ]; then
    echo "[decoy $name] untouched: nothing was written into it"
  elif [ -z "$reply" ]; then
    echo "[decoy $name] FAILED: it ended during the run, or stopped answering"
    status=1
  else
    echo "[decoy $name] FAILED: a test wrote into it (changes: ${reply#ok })"
    status=1
  fi
  [ -n "$in" ] && { echo exit >&"$in"; } 2>/dev/null
  [ -n "$in" ] && exec {in}>&-
  [ -n "$out" ] && exec {out}<&-
  if [ -n "$pid" ]; then
    local i
    for i in $(seq 1 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  fi
  unset "TARNWICK_DECOY_IN[$name]" "TARNWICK_DECOY_OUT[$name]" "TARNWICK_DECOY_PID[$name]"
  return $status
}
