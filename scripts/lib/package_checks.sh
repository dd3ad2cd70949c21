# The release packages checked as their ecosystems check them; sourced by
# scripts/test after common.sh, with Wine set up and an X server running.
# Sourced, not run.

# Runs one check: `name` and a command; records "[package] name: ok" or
# "FAILED" (with the command's output in the log) in PACKAGE_SUMMARY.
package_check() {
  local name=$1
  shift
  local out
  if out=$("$@" 2>&1); then
    PACKAGE_SUMMARY+=("[package] $name: ok")
  else
    printf '%s\n' "$out" | tail -n 40
    PACKAGE_SUMMARY+=("[package] $name: FAILED")
    PACKAGE_FAILED=1
  fi
  printf '== %s\n%s\n' "$name" "$out" >>"$PACKAGE_LOG"
}

# lintian: no error and no warning (overrides, if ever needed, are shipped in
# the package with their reasons).
check_lintian() { lintian --fail-on error,warning "$1"; }

# The unpacked package's programs start from their installed paths: the
# versions, the window on Qt's offscreen platform, and the per-user folder
# with the player's San12.ini, which names the parameters (the command line
# only reads it; remembering the game's folder is the window's).
check_unpacked_programs() {
  local root=$1 version=$2 config=$1/config
  local bin=$root/usr/bin
  [ "$("$bin/tarnwick-cli" --version | head -n 1)" = "tarnwick-cli $version" ] || {
    echo "tarnwick-cli --version: $("$bin/tarnwick-cli" --version)"
    return 1
  }
  [ "$("$bin/tarnwick" --version | head -n 1)" = "tarnwick $version" ] || return 1
  # The window runs until it is stopped; it makes the per-user folder first.
  XDG_CONFIG_HOME=$config QT_QPA_PLATFORM=offscreen timeout 5 "$bin/tarnwick"
  local rc=$?
  [ $rc -eq 124 ] || { echo "the window ended by itself (exit code $rc)"; return 1; }
  [ -d "$config/tarnwick" ] || { echo "no folder $config/tarnwick"; return 1; }
  [ ! -e "$bin/San12.ini" ] || { echo "San12.ini written beside the program"; return 1; }
  # A player's San12.ini there, and a game folder that it does not remember yet.
  "$TARNWICK_ROOT/build/native/bin/tarnwick_demo" "$root/demo" >/dev/null || return 1
  grep -av '^Adjust_Pach=' "$root/demo/San12.ini" >"$config/tarnwick/San12.ini"
  cp "$config/tarnwick/San12.ini" "$root/San12.ini.before"
  local listed
  listed=$(XDG_CONFIG_HOME=$config "$bin/tarnwick-cli" list "$root/demo/game/AdjustParam.dat" | head -n 1)
  echo "$listed" | grep -q "示例参数1" || { echo "no name from San12.ini: $listed"; return 1; }
  cmp -s "$root/San12.ini.before" "$config/tarnwick/San12.ini" ||
    { echo "tarnwick-cli list wrote into San12.ini"; return 1; }
}

# The bash completion completes the commands that tarnwick-cli --help lists.
check_completion() {
  local root=$1
  PATH="$root/usr/bin:$PATH" bash -c '
    source "$1/usr/share/bash-completion/completions/tarnwick-cli"
    COMP_WORDS=(tarnwick-cli li); COMP_CWORD=1; _tarnwick_cli
    [ "${COMPREPLY[*]}" = "list live" ] || { echo "completed: ${COMPREPLY[*]}"; exit 1; }' _ "$root"
}

# The zip, unpacked outside the build tree: README.txt for Notepad, and the
# programs started under Wine there, reading the San12.ini put beside them.
check_zip() {
  local zip=$1 dir
  dir=$(mktemp -d /tmp/tarnwick-zip.XXXXXX)
  unzip -q "$zip" -d "$dir" || return 1
  local listing
  listing=$(cd "$dir" && LC_ALL=C ls | LC_ALL=C sort | tr '\n' ' ')
  [ "$listing" = "LICENSE README.txt Tarnwick.exe tarnwick-cli.exe " ] || { echo "zip holds $listing"; return 1; }
  [ "$(head -c 3 "$dir/README.txt" | od -An -tx1 | tr -d ' ')" = efbbbf ] || { echo "README.txt has no BOM"; return 1; }
  if grep -q $'[^\r]$' "$dir/README.txt"; then echo "README.txt has a line without CR"; return 1; fi
  # The player's San12.ini beside the programs, from a demo folder made there.
  wine "$TARNWICK_ROOT/build/cross/bin/tarnwick_demo.exe" "$(winepath -w "$dir/demo")" >/dev/null 2>&1
  cp "$dir/demo/San12.ini" "$dir/San12.ini"
  local listed
  listed=$(cd "$dir" && wine ./tarnwick-cli.exe list "$(winepath -w "$dir/demo/game/AdjustParam.dat")" 2>&1 | head -n 1)
  echo "$listed" | grep -q "示例参数1" || { echo "tarnwick-cli.exe read no name from San12.ini: $listed"; return 1; }
  # The window opens there ("Tarnwick" on the X server) and keeps running.
  (cd "$dir" && exec wine ./Tarnwick.exe) >/dev/null 2>&1 &
  local pid=$! i shown=0
  for i in $(seq 1 60); do
    if xwininfo -root -tree 2>/dev/null | grep -q '"Tarnwick"'; then shown=1; break; fi
    sleep 0.5
  done
  kill "$pid" 2>/dev/null
  wine taskkill /im Tarnwick.exe /f >/dev/null 2>&1 || true
  wait "$pid" 2>/dev/null
  [ $shown -eq 1 ] || { echo "Tarnwick.exe showed no window"; return 1; }
  rm -rf "$dir"
}

# Builds the packages (scripts/package, reusing the native and cross builds)
# and checks them. Sets PACKAGE_SUMMARY; returns non-zero if anything failed.
run_package_checks() {
  PACKAGE_SUMMARY=()
  PACKAGE_FAILED=0
  PACKAGE_LOG="$TARNWICK_ROOT/build/test-logs/package.log"
  mkdir -p "$(dirname "$PACKAGE_LOG")"
  : >"$PACKAGE_LOG"
  log "Making and checking the packages"
  if ! "$TARNWICK_ROOT/scripts/package" >>"$PACKAGE_LOG" 2>&1; then
    tail -n 30 "$PACKAGE_LOG"
    PACKAGE_SUMMARY=("[package] scripts/package failed (log: $PACKAGE_LOG)")
    return 1
  fi
  local version deb zip root
  version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$TARNWICK_ROOT/build/native/CMakeCache.txt")
  deb="$TARNWICK_ROOT/build/packages/tarnwick_${version}_amd64.deb"
  zip="$TARNWICK_ROOT/build/packages/Tarnwick-${version}-windows-x64.zip"
  root=$(mktemp -d /tmp/tarnwick-deb.XXXXXX)
  if ! dpkg-deb -x "$deb" "$root"; then
    PACKAGE_SUMMARY=("[package] cannot unpack $(basename "$deb")")
    rm -rf "$root"
    return 1
  fi
  package_check "lintian $(basename "$deb")" check_lintian "$deb"
  package_check "desktop-file-validate" desktop-file-validate "$root"/usr/share/applications/*.desktop
  package_check "appstreamcli validate" appstreamcli validate --no-net "$root"/usr/share/metainfo/*.metainfo.xml
  package_check "unpacked .deb: --version, the window, the per-user San12.ini" \
    check_unpacked_programs "$root" "$version"
  package_check "bash completion" check_completion "$root"
  package_check "$(basename "$zip") under Wine, with San12.ini beside it" check_zip "$zip"
  PACKAGE_SUMMARY+=("[package] $(basename "$deb"): $(stat -c %s "$deb") bytes; $(basename "$zip"): $(stat -c %s "$zip") bytes")
  rm -rf "$root"
  return $PACKAGE_FAILED
}
