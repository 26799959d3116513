#!/usr/bin/env bash
# install_test.sh BUILD: cmake --install into a prefix of the test's own, then
# the installed program started from an empty folder under Xvfb finds its data
# beside itself and reaches the set-up menu (Esc there ends it with 0, nothing
# on standard output); the launcher, the icons, the manual pages and the
# licence are in place, the programs stripped.
set -euo pipefail
build=$1
source "$(dirname "$0")/xvfb_session.sh"
prefix="$work/prefix"
cmake --install "$build" --prefix "$prefix" > /dev/null

for file in bin/permafrost bin/permafrost-capture bin/permafrost-lib \
    share/permafrost/DEMO.LIB share/permafrost/TUNDRA-1.S3M \
    share/applications/permafrost.desktop share/doc/permafrost/LICENSE \
    share/icons/hicolor/64x64/apps/permafrost.png share/icons/hicolor/256x256/apps/permafrost.png \
    share/man/man1/permafrost.1 share/man/man1/permafrost-capture.1 share/man/man1/permafrost-lib.1; do
  [ -f "$prefix/$file" ] || { echo "not installed: $file"; exit 1; }
done
for program in permafrost permafrost-capture permafrost-lib; do
  file "$prefix/bin/$program" | grep -q ", stripped" || { echo "$program is not stripped"; exit 1; }
done
desktop-file-validate "$prefix/share/applications/permafrost.desktop"
for page in permafrost permafrost-capture permafrost-lib; do
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$prefix/share/man/man1/$page.1" 2>&1 >/dev/null)
  [ -z "$warnings" ] || { echo "$page.1: $warnings"; exit 1; }
done

start_xvfb
mkdir "$work/elsewhere"
cd "$work/elsewhere"
XDG_DATA_DIRS=/nonexistent SDL_AUDIODRIVER=dummy "$prefix/bin/permafrost" > "$work/stdout" &
show_pid=$!
wait_for_window
# Without its data the program would hold a message here, and Esc would end it with its status.
xdotool key Escape
wait_for_show
echo "installed program's status $status"
[ "$status" -eq 0 ]
[ ! -s "$work/stdout" ] || { echo "the show stopped:"; cat "$work/stdout"; exit 1; }
