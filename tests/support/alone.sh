#!/bin/sh
# Runs the test program "$@" where no process of the machine but its own can
# be seen: in a PID namespace of its own, with a /proc that shows only its
# processes. For the tests of the search for the game by its name, which
# mean something only where no other San12.exe runs. Exits 77, which CTest
# is told means skipped, where the system allows no such namespace (it
# needs root).
if ! unshare --pid --fork --mount-proc true 2>/dev/null; then
  echo "skipped: no PID namespace of its own can be made here (unshare --pid needs root)"
  exit 77
fi
exec unshare --pid --fork --mount-proc "$@"
