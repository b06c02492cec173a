#!/usr/bin/env bash
# Starts a CUPS server of its own in FOLDER, listening only on FOLDER/cups.sock, with one raw
# queue "marlix-raw" (also the default destination) whose device is DEVICE_URI. Prints the
# server's process id once the queue is ready; the caller stops it with SIGTERM.
#   private_cups.sh FOLDER DEVICE_URI
set -euo pipefail
folder=$1
device=$2
command -v cupsd >/dev/null || { echo "cupsd is not installed" >&2; exit 1; }
mkdir -p "$folder"/{spool,cache,state,log}
chmod 0755 "$folder"
cat >"$folder/cupsd.conf" <<CONF
Listen $folder/cups.sock
LogLevel warn
Browsing No
WebInterface No
DefaultAuthType None
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
CONF
cat >"$folder/cups-files.conf" <<CONF
ServerRoot $folder
RequestRoot $folder/spool
CacheDir $folder/cache
StateDir $folder/state
TempDir $folder/spool
ErrorLog $folder/log/error_log
AccessLog $folder/log/access_log
PageLog $folder/log/page_log
Printcap $folder/printcap
SystemGroup root
CONF
cupsd -f -c "$folder/cupsd.conf" -s "$folder/cups-files.conf" </dev/null >/dev/null 2>&1 &
pid=$!
for _ in $(seq 100); do
  [ -S "$folder/cups.sock" ] && break
  kill -0 "$pid" 2>/dev/null || { echo "cupsd stopped: $(cat "$folder/log/error_log" 2>/dev/null)" >&2; exit 1; }
  sleep 0.1
done
export CUPS_SERVER=$folder/cups.sock
for _ in $(seq 50); do
  lpadmin -p marlix-raw -E -v "$device" 2>/dev/null && break
  sleep 0.1
done
lpadmin -d marlix-raw
echo "$pid"
