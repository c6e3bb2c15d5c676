# Starts and stops a private Firebird server on loopback for the server-mode tests.
# No service manager runs here: the server binary is started directly, and only the
# process started here is stopped.
FB_PORT="${BENSAT_FB_PORT:-3057}"
FB_DATA=""
FB_PID=""
FB_PASSWORD=""

start_fbserver() {
  local conf=/etc/firebird/3.0/SYSDBA.password
  FB_PASSWORD="$(sed -n 's/^ISC_PASSWORD="\{0,1\}\([^"]*\)"\{0,1\}$/\1/p' "$conf")"
  FB_DATA="$(mktemp -d /tmp/bensat-fbserver.XXXXXX)"
  chmod 777 "$FB_DATA"
  /usr/sbin/firebird -p "$FB_PORT" >"$FB_DATA/server.log" 2>&1 &
  FB_PID=$!
  for _ in $(seq 1 50); do
    if (echo >/dev/tcp/127.0.0.1/"$FB_PORT") 2>/dev/null; then
      return 0
    fi
    sleep 0.2
  done
  echo "Firebird server did not start:" >&2
  cat "$FB_DATA/server.log" >&2
  return 1
}

stop_fbserver() {
  [ -n "$FB_PID" ] || return 0
  kill "$FB_PID" 2>/dev/null || true
  for _ in $(seq 1 25); do
    kill -0 "$FB_PID" 2>/dev/null || break
    sleep 0.2
  done
  kill -9 "$FB_PID" 2>/dev/null || true
  wait "$FB_PID" 2>/dev/null || true
  rm -rf "$FB_DATA"
  FB_PID=""
}
