# Shared by scripts/run and scripts/test: package installation, builds, Wine.
# Sourced, not run.

TARNWICK_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
TARNWICK_JOBS=$(nproc 2>/dev/null || echo 2)

# Debian packages the project needs, by purpose.
# The command line's header-only libraries (CLI11, nlohmann/json), which
# both builds compile.
TARNWICK_CLI_BUILD_PACKAGES="libcli11-dev nlohmann-json3-dev"
# Building the Windows programs, and running them (or the Windows stand-in
# game) under Wine on the user's display (x11-utils: xdpyinfo, to check that
# display first).
TARNWICK_CROSS_BUILD_PACKAGES="cmake make g++-mingw-w64-x86-64 $TARNWICK_CLI_BUILD_PACKAGES"
TARNWICK_WINE_PACKAGES="wine wine64 fonts-noto-cjk x11-utils"
# The native build, with the Linux window: Qt 6 Widgets and Qt Test, whose
# package brings the X11 and offscreen platform plugins (qt6-qpa-plugins).
TARNWICK_NATIVE_BUILD_PACKAGES="g++ make cmake pkg-config libssl-dev qt6-base-dev $TARNWICK_CLI_BUILD_PACKAGES"
# Running the Linux window: the native build, its list's font (Noto Sans Mono
# CJK SC) and the faces with the mainland's glyph forms (Noto Sans CJK SC),
# Qt's own dialogs and buttons in Chinese (qt6-translations-l10n) and
# xdpyinfo. The window's tests see only the fonts of fonts-noto-cjk
# (tests/ui/qt/CMakeLists.txt lists them too).
TARNWICK_NATIVE_RUN_PACKAGES="$TARNWICK_NATIVE_BUILD_PACKAGES fonts-noto-cjk qt6-translations-l10n x11-utils"
# All that scripts/run may install, whichever program it starts.
TARNWICK_RUN_PACKAGES="$TARNWICK_NATIVE_RUN_PACKAGES $TARNWICK_CROSS_BUILD_PACKAGES $TARNWICK_WINE_PACKAGES"
# What only the tests need: GoogleTest (its sources too, for the MinGW
# build), Google Benchmark, and an X server of their own.
TARNWICK_TEST_PACKAGES="libgtest-dev googletest libbenchmark-dev xvfb xauth"
# Making the release packages (scripts/package) and checking them as their
# ecosystems do: the icon's PNG sizes (rsvg-convert), the man pages, the zip,
# and lintian, desktop-file-validate and appstreamcli; unzip for the check.
TARNWICK_PACKAGE_PACKAGES="librsvg2-bin help2man zip unzip lintian desktop-file-utils appstream"
# The fuzz targets: clang with libFuzzer and its sanitizer runtimes.
TARNWICK_FUZZ_PACKAGES="clang libclang-rt-14-dev libfuzzer-14-dev"

log() { printf '\033[1m==> %s\033[0m\n' "$*"; }

# Installs the Debian packages among "$@" that are missing.
ensure_packages() {
  local missing=() pkg
  for pkg in "$@"; do
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" || missing+=("$pkg")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  log "Installing ${missing[*]}"
  local sudo=()
  [ "$(id -u)" -ne 0 ] && sudo=(sudo)
  "${sudo[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# Configures and builds one CMake preset. The tests are switched back on for
# the presets that scripts/run configures without them; the fuzz preset
# keeps its own setting (its targets need no test framework).
build_preset() {
  local preset=$1 tests=(-DTARNWICK_BUILD_TESTS=ON)
  [ "$preset" = fuzz ] && tests=()
  log "Building $preset"
  (cd "$TARNWICK_ROOT" && cmake --preset "$preset" "${tests[@]}" >/dev/null &&
    cmake --build --preset "$preset" -j "$TARNWICK_JOBS")
}

# Wine with a prefix of its own under build/, made once, with logs kept quiet
# and without the Mono and Gecko installers (the program needs neither).
# TARNWICK_WINE_DPI (default 96) is the prefix's screen DPI.
setup_wine() {
  export WINEPREFIX="$TARNWICK_ROOT/build/wineprefix"
  export WINEDEBUG=-all
  export WINEDLLOVERRIDES="mscoree,mshtml="
  local dpi=${TARNWICK_WINE_DPI:-96}
  case "$dpi" in
    '' | *[!0-9]*) echo "TARNWICK_WINE_DPI must be a number of dots per inch, not '$dpi'" >&2; return 1 ;;
  esac
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    log "Preparing Wine (once; about half a minute)"
    mkdir -p "$WINEPREFIX"
    wineboot --init >/dev/null 2>&1 || true
    wineserver -w || true
  fi
  # The settings below are made again whenever they change here: bump the
  # version when editing them.
  local settings="fonts 2, dpi $dpi"
  if [ "$(cat "$WINEPREFIX/.tarnwick-settings" 2>/dev/null)" != "$settings" ]; then
    local fonts='HKLM\Software\Microsoft\Windows NT\CurrentVersion'
    # Menus, captions, message boxes and the common dialogs use "MS Shell
    # Dlg", which Wine maps to Tahoma. Tahoma has no Chinese characters, and
    # both Wine's Tahoma and WenQuanYi Zen Hei ask in their gasp tables for
    # unsmoothed glyphs at the sizes of menus and dialogs, which Wine obeys,
    # losing thin strokes. Noto Sans CJK SC (CFF outlines, no gasp table) has
    # both scripts and is smoothed at every size, so it takes their place. A
    # program that names Tahoma gets Noto where Tahoma is missing; where
    # Tahoma is installed, Noto lends it the Chinese characters.
    # LogPixels is the screen's DPI: TARNWICK_WINE_DPI=144 shows the windows
    # as a 150 % display would.
    wine reg add "$fonts\FontSubstitutes" /v 'MS Shell Dlg' /t REG_SZ /d 'Noto Sans CJK SC' /f &&
      wine reg add "$fonts\FontSubstitutes" /v 'MS Shell Dlg 2' /t REG_SZ /d 'Noto Sans CJK SC' /f &&
      wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v Tahoma /t REG_SZ /d 'Noto Sans CJK SC' /f &&
      wine reg add "$fonts\FontLink\SystemLink" /v Tahoma /t REG_MULTI_SZ \
        /d 'NotoSansCJK-Regular.ttc,Noto Sans CJK SC' /f &&
      wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f &&
      echo "$settings" >"$WINEPREFIX/.tarnwick-settings"
  fi >/dev/null 2>&1
  # Let the server of these set-up steps finish shutting down: a program
  # started while it does would lose its connection to it.
  wineserver -w || true
}

# Starts an X server without a screen for programs that need a display, unless
# one is already there. Sets TARNWICK_XVFB_PID when it started one.
start_xvfb() {
  TARNWICK_XVFB_PID=
  if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then return 0; fi
  local n
  for n in $(seq 90 110); do
    [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] && continue
    Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
    TARNWICK_XVFB_PID=$!
    export DISPLAY=":$n"
    local i
    for i in $(seq 1 50); do
      [ -e "/tmp/.X11-unix/X$n" ] && return 0
      sleep 0.1
    done
    kill "$TARNWICK_XVFB_PID" 2>/dev/null || true
  done
  echo "could not start Xvfb" >&2
  return 1
}

stop_xvfb() {
  if [ -n "${TARNWICK_XVFB_PID:-}" ]; then
    kill "$TARNWICK_XVFB_PID" 2>/dev/null || true
    wait "$TARNWICK_XVFB_PID" 2>/dev/null || true
  fi
}

# Runs every libFuzzer target of fuzz/ (built by the preset fuzz) for $1
# seconds each. Each target first runs every input in fuzz/regressions/<target>
# once, then fuzzes from fuzz/corpus/<target> and the regressions, keeping the
# new inputs it finds in build/fuzz/corpus/<target> (the repository's corpus
# is never written). An input that makes a target fail is left in
# build/fuzz/findings/<target>/. Sets FUZZ_SUMMARY to one line per target;
# returns non-zero if any target failed.
run_fuzzers() {
  local seconds=$1 failed=0 source name exe regressions work findings out execs cov ft
  local bin="$TARNWICK_ROOT/build/fuzz/bin"
  FUZZ_SUMMARY=()
  for source in "$TARNWICK_ROOT"/fuzz/*_fuzzer.cpp; do
    name=$(basename "$source" .cpp)
    exe="$bin/$name"
    regressions="$TARNWICK_ROOT/fuzz/regressions/$name"
    work="$TARNWICK_ROOT/build/fuzz/corpus/$name"
    findings="$TARNWICK_ROOT/build/fuzz/findings/$name"
    out="$TARNWICK_ROOT/build/fuzz/logs/$name.log"
    mkdir -p "$work" "$findings" "$(dirname "$out")" "$regressions"
    if [ ! -x "$exe" ]; then
      FUZZ_SUMMARY+=("[fuzz] $name: not built")
      failed=1
      continue
    fi
    log "Fuzzing $name for ${seconds}s"
    : >"$out"
    local inputs=()
    mapfile -t inputs < <(find "$regressions" -type f | sort)
    if [ ${#inputs[@]} -gt 0 ] &&
      ! "$exe" -artifact_prefix="$findings/" "${inputs[@]}" >>"$out" 2>&1; then
      tail -n 30 "$out"
      FUZZ_SUMMARY+=("[fuzz] $name: a regression input fails again (log: $out)")
      failed=1
      continue
    fi
    if ! "$exe" -max_total_time="$seconds" -timeout=10 -print_final_stats=1 \
      -artifact_prefix="$findings/" "$work" "$TARNWICK_ROOT/fuzz/corpus/$name" "$regressions" \
      >>"$out" 2>&1; then
      tail -n 30 "$out"
      FUZZ_SUMMARY+=("[fuzz] $name: FOUND A FAULT; the input is in $findings/ (log: $out)")
      failed=1
      continue
    fi
    execs=$(grep -a '^stat::number_of_executed_units:' "$out" | tail -n 1 | awk '{print $2}')
    cov=$(grep -a -oE '^#[0-9]+[[:space:]]+DONE +cov: [0-9]+ ft: [0-9]+' "$out" | tail -n 1)
    ft=${cov##* }
    cov=$(echo "$cov" | sed -E 's/.*cov: ([0-9]+).*/\1/')
    FUZZ_SUMMARY+=("[fuzz] $name: ${execs:-?} executions, coverage ${cov:-?} edges, ${ft:-?} features, no fault")
  done
  return $failed
}
