#!/usr/bin/env bash
# Builds libopenmpt for WebAssembly from Debian's source package of the same
# version the native build links, into <build folder>/libopenmpt (a static
# library and its headers). Does nothing when that is already there.
#
# The source is fetched through an apt set-up of the build folder's own (its
# own source list, lists and cache), so the machine's apt set-up is never
# changed. Usage: scripts/build-web-libopenmpt.sh [build folder, default build-web]
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(mkdir -p "${1:-build-web}" && cd "${1:-build-web}" && pwd)
prefix="$build/libopenmpt"
jobs=${PERMAFROST_JOBS:-8}
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs} # emcc's own JS modules, whichever node runs it

version=$(dpkg-query -W -f='${source:Version}' libopenmpt-dev)
upstream=${version%-*}
upstream=${upstream#*:}
# libopenmpt reports failures by C++ exceptions that its C API catches, so it
# needs Emscripten's exception support (and so does the program linking it).
flags="-O2 -fexceptions"
stamp="libopenmpt $version $flags"
if [ -f "$prefix/lib/libopenmpt.a" ] && [ "$(cat "$prefix/stamp" 2>/dev/null)" = "$stamp" ]; then
  exit 0
fi
rm -rf "$prefix"

# The same archive the machine's own lists name, for sources.
apt_dir="$build/apt"
rm -rf "$apt_dir"
mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial" "$apt_dir/sources.list.d"
for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
  [ -f "$f" ] && sed -n 's/^[[:space:]]*deb[[:space:]]/deb-src /p' "$f"
done > "$apt_dir/sources.list"
for f in /etc/apt/sources.list.d/*.sources; do
  [ -f "$f" ] && sed 's/^Types:.*/Types: deb-src/' "$f" > "$apt_dir/sources.list.d/$(basename "$f")"
done
apt_opts=(
  -o "Dir::Etc::SourceList=$apt_dir/sources.list"
  -o "Dir::Etc::SourceParts=$apt_dir/sources.list.d"
  -o "Dir::State::Lists=$apt_dir/lists"
  -o "Dir::Cache=$apt_dir/cache"
  -o "Debug::NoLocking=1"
)

src_dir="$build/libopenmpt-src"
rm -rf "$src_dir"
mkdir -p "$src_dir"
# A third-party list without sources fails alone; the archive's lists still come.
apt-get "${apt_opts[@]}" -q update || echo "Some source lists could not be fetched; going on." >&2
(cd "$src_dir" && apt-get "${apt_opts[@]}" -q source "libopenmpt=$version")
tree="$src_dir/libopenmpt-$upstream"
[ -x "$tree/configure" ] || { echo "No libopenmpt $upstream source tree in $src_dir" >&2; exit 1; }

# Emscripten's config.sub has no name of its own: any 32-bit host stands in.
cd "$tree"
emconfigure ./configure --host=i686-pc-linux-gnu --prefix="$prefix" CFLAGS="$flags" CXXFLAGS="$flags" \
  --disable-shared --enable-static \
  --disable-openmpt123 --disable-examples --disable-tests --disable-doxygen-doc \
  --without-zlib --without-mpg123 --without-ogg --without-vorbis --without-vorbisfile \
  --without-pulseaudio --without-portaudio --without-portaudiocpp --without-sndfile --without-flac
emmake make -j "$jobs"
emmake make install
echo "$stamp" > "$prefix/stamp"
echo "libopenmpt $upstream for WebAssembly is in $prefix"
