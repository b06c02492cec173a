#!/usr/bin/env bash
# Installs what a command needs on a Debian machine, only what is missing:
#   scripts/setup.sh sample   the build tools, the library's own dependencies and the preview's
#                             (scripts/packages/{build,library,preview}.txt)
#   scripts/setup.sh [test]   every package list in scripts/packages/, and the npm packages of
#                             each package.json under tests/ and tools/
# A list has one apt package a line; "#" starts a comment.
set -euo pipefail
cd "$(dirname "$0")/.."

command=${1:-test}
case $command in
  sample) lists=(scripts/packages/build.txt scripts/packages/library.txt)
          [ -f scripts/packages/preview.txt ] && lists+=(scripts/packages/preview.txt) ;;
  test) lists=(scripts/packages/*.txt) ;;
  *) echo "usage: scripts/setup.sh [sample|test]" >&2; exit 2 ;;
esac

sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)

mapfile -t packages < <(sed -e 's/#.*//' -e '/^[[:space:]]*$/d' "${lists[@]}" | sort -u)
# A name that an installed package provides counts as installed (NodeSource's nodejs
# provides npm and conflicts with Debian's npm package).
provided=$(dpkg-query -W -f='${db:Status-Abbrev}|${Provides}\n' 2>/dev/null |
  awk -F'|' '$1 ~ /^ii/ {print $2}' | tr ',' '\n' | sed -e 's/(.*)//' -e 's/[[:space:]]//g' |
  sort -u)
missing=()
for package in "${packages[@]}"; do
  grep -qxF "$package" <<<"$provided" && continue
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
    missing+=("$package")
done
if ((${#missing[@]})); then
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends \
    "${missing[@]}"
fi

[ "$command" = test ] || exit 0
while IFS= read -r manifest; do
  folder=$(dirname "$manifest")
  if [ ! -d "$folder/node_modules" ] || [ "$manifest" -nt "$folder/node_modules" ]; then
    (cd "$folder" && npm ci --no-audit --no-fund --loglevel=error && touch node_modules)
  fi
done < <(find tests tools -name package.json -not -path '*/node_modules/*' 2>/dev/null)
