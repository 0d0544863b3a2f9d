#!/usr/bin/env bash
# The FTP and HTTP servers the network tests use. Safe to run again.
#
# FTP: pyftpdlib on 127.0.0.1:21 (active mode), users scrivel/scrivel (home
# with a wwwroot folder) and nowww/nowww (no wwwroot), files under $root/ftp.
# HTTP: tests/servers/http_server.py on 127.0.0.1:8080.
# Both run detached; their pid files and logs are in $root.
set -euo pipefail
cd "$(dirname "$0")/../.."

SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO=sudo

root=/tmp/scrivel-net
python=/usr/bin/python3   # Debian's, the one that has pyftpdlib
$SUDO mkdir -p "$root/ftp"
$SUDO chmod 755 "$root"

"$python" -c 'import pyftpdlib' 2>/dev/null \
  || { echo "test-services: pyftpdlib missing (apt-get install python3-pyftpdlib)" >&2; exit 1; }

listening() { "$python" - "$1" <<'PY'
import socket, sys
s = socket.socket()
s.settimeout(1)
sys.exit(0 if s.connect_ex(("127.0.0.1", int(sys.argv[1]))) == 0 else 1)
PY
}

# start <name> <port> <command...>
start() {
  local name=$1 port=$2
  shift 2
  local pid_file="$root/$name.pid"
  if [ -f "$pid_file" ] && kill -0 "$(cat "$pid_file")" 2>/dev/null && listening "$port"; then
    echo "test-services: $name already running on port $port"
    return
  fi
  if listening "$port"; then
    echo "test-services: port $port is taken by another program; $name cannot start" >&2
    exit 1
  fi
  $SUDO setsid nohup "$@" >"$root/$name.log" 2>&1 </dev/null &
  echo $! | $SUDO tee "$pid_file" >/dev/null
  for _ in $(seq 1 100); do
    listening "$port" && { echo "test-services: $name on port $port"; return; }
    sleep 0.1
  done
  echo "test-services: $name did not start; see $root/$name.log" >&2
  exit 1
}

start ftp 21 "$python" "$PWD/tests/servers/ftp_server.py" --root "$root/ftp" --port 21
start http 8080 "$python" "$PWD/tests/servers/http_server.py" --port 8080
