#!/usr/bin/env bash
# Builds the Debian packages (libmarlix4, libmarlix-preview4, libmarlix-dev, marlix-tools) in FOLDER (default
# build-deb) and checks them without installing them: their files and control fields, lintian
# with no errors, and consumers built against the packages unpacked into a temporary root.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-deb}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
  -DMARLIX_BUILD_TESTS=OFF -DMARLIX_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build "$build" -j "$(nproc)"
rm -f "$build"/*.deb
(cd "$build" && cpack -G DEB >/dev/null)

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")-1
arch=$(dpkg --print-architecture)
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
fail() { echo "check-packages: $*" >&2; exit 1; }

# has PACKAGE PATH...: the package holds every PATH.
has() {
  local deb=$build/$1_${version}_$arch.deb contents
  shift
  contents=$(dpkg-deb -c "$deb" | awk '{print $6}')
  for path; do grep -qxF "./$path" <<<"$contents" || fail "$deb lacks $path"; done
}
# field PACKAGE FIELD PATTERN: the control field matches the extended regular expression.
field() {
  local value
  value=$(dpkg-deb -f "$build/$1_${version}_$arch.deb" "$2")
  grep -qE "$3" <<<"$value" || fail "$1: $2 is \"$value\", expected $3"
}

has libmarlix4 "usr/lib/$multiarch/libmarlix.so.4" "usr/lib/$multiarch/libmarlix.so.4.8.0" \
  usr/share/doc/libmarlix4/copyright
has libmarlix-dev usr/include/marlix/marlix.h "usr/lib/$multiarch/libmarlix.so" \
  "usr/lib/$multiarch/pkgconfig/marlix.pc" "usr/lib/$multiarch/cmake/Marlix/MarlixConfig.cmake" \
  usr/share/doc/marlix/README.md usr/share/doc/marlix/results.md \
  usr/share/doc/marlix/examples/sample_label.c usr/share/doc/marlix/html/index.html
has libmarlix-preview4 "usr/lib/$multiarch/libmarlix_preview.so.4" \
  usr/share/doc/libmarlix-preview4/copyright
has libmarlix-dev usr/include/marlix/preview.h "usr/lib/$multiarch/libmarlix_preview.so" \
  "usr/lib/$multiarch/pkgconfig/marlix-preview.pc"
has marlix-tools usr/bin/marlix-virtual-printer usr/share/man/man1/marlix-virtual-printer.1.gz \
  usr/bin/marlix usr/share/man/man1/marlix.1.gz usr/bin/marlix-preview \
  usr/share/man/man1/marlix-preview.1.gz
field libmarlix4 Section '^libs$'
field libmarlix4 Depends 'libc6 \(>= [0-9.]+\)'
# opened on demand, so named by the build rather than found by dpkg-shlibdeps
for library in libfreetype6 libfontconfig1 libharfbuzz0b libfribidi0 libpng16-16 libjpeg62-turbo; do
  field libmarlix4 Depends "(^|, )$library(,|$| )"
done
field libmarlix4 Recommends '^libcups2, libavahi-client3, fonts-liberation, fonts-liberation2, fonts-dejavu-core$'
field libmarlix-dev Depends "^libmarlix4 \\(= ${version//./\\.}\\)"
field marlix-tools Section '^utils$'
field marlix-tools Depends "^libmarlix4 \\(= ${version//./\\.}\\), libmarlix-preview4 \\(= ${version//./\\.}\\)"
field libmarlix-preview4 Depends 'libzint2'
dpkg-deb --ctrl-tarfile "$build/libmarlix4_${version}_$arch.deb" | tar -xO ./shlibs |
  grep -qx "libmarlix 4 libmarlix4 (= $version)" || fail "libmarlix4: wrong shlibs"

# Debian's files find their libraries in the system's folders: no run path.
for deb in "$build"/*.deb; do
  root=$(mktemp -d)
  dpkg-deb -x "$deb" "$root"
  while IFS= read -r -d '' file; do
    if file -b "$file" | grep -q '^ELF' && readelf -d "$file" | grep -qE '\((RPATH|RUNPATH)\)'; then
      fail "$(basename "$deb"): ${file#"$root"} has a run path"
    fi
  done < <(find "$root" -type f -print0)
  rm -rf "$root"
done

lintian --fail-on error "$build"/*.deb

root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
for deb in "$build"/*.deb; do dpkg-deb -x "$deb" "$root"; done
libdir=$root/usr/lib/$multiarch
# The packages' pkg-config files name /usr: the unpacked root is their sysroot.
PKG_CONFIG_SYSROOT_DIR=$root PKG_CONFIG_PATH=$libdir/pkgconfig cmake -S tests/api/installed -B "$root/build" -G Ninja \
  -DCMAKE_PREFIX_PATH="$root/usr" -DEXAMPLE="$root/usr/share/doc/marlix/examples/sample_label.c" \
  >/dev/null
cmake --build "$root/build" >/dev/null
for program in by_cmake by_pkg_config preview_by_cmake preview_by_pkg_config; do
  LD_LIBRARY_PATH=$libdir "$root/build/$program" || fail "$program against the packages failed"
done
usage=$("$root/usr/bin/marlix-virtual-printer" 2>&1 || true)
grep -q '^usage: marlix-virtual-printer ' <<<"$usage" ||
  fail "marlix-virtual-printer does not run under its name: $usage"
help=$(LD_LIBRARY_PATH=$libdir "$root/usr/bin/marlix" --help 2>&1 || true)
grep -q '^usage: marlix send' <<<"$help" || fail "marlix does not run: $help"
usage=$(LD_LIBRARY_PATH=$libdir "$root/usr/bin/marlix-preview" --help 2>&1 || true)
grep -q '^usage: marlix-preview ' <<<"$usage" || fail "marlix-preview does not run: $usage"
echo "check-packages: $(ls "$build"/*.deb | wc -l) packages checked"
