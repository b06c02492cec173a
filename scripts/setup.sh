#!/usr/bin/env bash
# Installs every build and test dependency on a Debian machine. Safe to run again: it
# installs only what is missing. The apt packages are listed in scripts/packages/*.txt
# (one a line, "#" starts a comment); npm packages come from each package.json under tests/.
set -euo pipefail
cd "$(dirname "$0")/.."

sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)

mapfile -t packages < <(sed -e 's/#.*//' -e '/^[[:space:]]*$/d' scripts/packages/*.txt | sort -u)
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

while IFS= read -r manifest; do
  folder=$(dirname "$manifest")
  if [ ! -d "$folder/node_modules" ] || [ "$manifest" -nt "$folder/node_modules" ]; then
    (cd "$folder" && npm ci --no-audit --no-fund --loglevel=error && touch node_modules)
  fi
done < <(find tests tools -name package.json -not -path '*/node_modules/*' 2>/dev/null)
