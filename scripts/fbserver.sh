#!/usr/bin/env bash
# A private Firebird server on 127.0.0.1 for the tests of the server path, and for users who want
# a server of their own beside the system's. It runs as the calling user from its own folder: its
# own firebird.conf, security database, lock folder and a free port. It never stops, reconfigures
# or writes anything of a system server.
#
#   fbserver.sh start DIR              start the server with DIR (created) as its root; prints
#                                      PID=, PORT=, SERVER= (the prefix of a database name:
#                                      SERVER:/path/to/db.fdb) and PASSWORD= (SYSDBA)
#   fbserver.sh user DIR DB NAME PWD   create the user NAME (if new) with the role OPERATOR in DB
#   fbserver.sh stop DIR               stop the server started with DIR
#
# The SYSDBA password is FB_SYSDBA_PASSWORD when set, else a new random one; the port is FB_PORT
# when set, else a free one. With FB_OWNER_PID set the server stops when that process ends.
# A DIR used before keeps its users.
set -euo pipefail

ADDRESS=127.0.0.1
SERVER=/usr/sbin/firebird
# The engine's own files (plugins, character sets, messages), shared read-only with the system's.
ENGINE_DIR=${FB_ENGINE_DIR:-$(ls -d /usr/lib/*/firebird/3.0 2>/dev/null | head -n1 || true)}
# The engine writes its warnings to this compiled-in folder, whatever its root.
ENGINE_LOG_DIR=/var/log/firebird

listening() { (exec 3<>"/dev/tcp/$ADDRESS/$1") 2>/dev/null; }

# Our server: the process runs the server binary with DIR as its root.
ours() {
  local pid=$1 dir=$2
  [ "$(readlink "/proc/$pid/exe" 2>/dev/null)" = "$(readlink -f "$SERVER")" ] &&
    tr '\0' '\n' <"/proc/$pid/environ" 2>/dev/null | grep -qxF "FIREBIRD=$dir"
}

running() { [ -f "$1/server.pid" ] && ours "$(cat "$1/server.pid")" "$1"; }

# The folder's own configuration; nothing of the system's installation is written.
configure() {
  local dir=$1 port=$2
  for d in UDF lib plugins firebird.msg; do ln -sfn "$ENGINE_DIR/$d" "$dir/$d"; done
  # The engine finds no character set in a module reached through a link: the module is copied.
  mkdir -p "$dir/intl"
  cp "$ENGINE_DIR/intl/libfbintl.so" "$dir/intl/"
  cp "$ENGINE_DIR/plugins.conf" "$dir/plugins.conf"
  mkdir -p "$dir/lock" "$dir/log"
  cat >"$dir/databases.conf" <<CONF
security.db = $dir/security3.fdb
{
	RemoteAccess = false
}
CONF
  cat >"$dir/firebird.conf" <<CONF
RemoteBindAddress = $ADDRESS
RemoteServicePort = $port
SecurityDatabase = $dir/security3.fdb
UdfAccess = None
CONF
}

set_sysdba_password() {
  local dir=$1 password=$2
  # Without its own firebird.conf the embedded engine would write the system's security database.
  [ "$FIREBIRD" = "$dir" ] && grep -qxF "SecurityDatabase = $dir/security3.fdb" "$dir/firebird.conf" ||
    { echo "fbserver.sh: $dir/firebird.conf does not name the folder's security database" >&2; exit 1; }
  [ -f "$dir/security3.fdb" ] ||
    echo "create database '$dir/security3.fdb'; commit;" | isql-fb -q -user SYSDBA >/dev/null
  # The server is down: the embedded engine opens the folder's own security database.
  echo "create or alter user SYSDBA password '$password' using plugin Srp; commit;" |
    isql-fb -q -user SYSDBA "$dir/security3.fdb" >/dev/null
  (umask 077; printf '%s\n' "$password" >"$dir/sysdba.password")
}

# Where the caller may write the engine's log folder, the server sees its own log/ there instead.
launch() {
  local dir=$1 ns=()
  if [ -w "$ENGINE_LOG_DIR" ]; then
    if [ "$(id -u)" -eq 0 ]; then ns=(unshare --mount --propagation private); else ns=(unshare -r --mount --propagation private); fi
    if ! "${ns[@]}" mount --bind "$dir/log" "$ENGINE_LOG_DIR" 2>/dev/null; then
      echo "fbserver.sh: no mount namespace here; the server's warnings go to $ENGINE_LOG_DIR" >&2
      ns=()
    fi
  fi
  if [ ${#ns[@]} -gt 0 ]; then
    "${ns[@]}" sh -c 'mount --bind "$1" "$2" && exec "$3"' sh "$dir/log" "$ENGINE_LOG_DIR" "$SERVER" \
      </dev/null >>"$dir/server.log" 2>&1 &
  else
    "$SERVER" </dev/null >>"$dir/server.log" 2>&1 &
  fi
  echo $!
}

# Stops the server when its owner ends, so a killed test leaves no server behind.
watch_owner() {
  local dir=$1 pid=$2 owner=$3
  (
    while kill -0 "$owner" 2>/dev/null && kill -0 "$pid" 2>/dev/null; do sleep 1; done
    ours "$pid" "$dir" && stop "$dir"
  ) </dev/null >/dev/null 2>&1 &
}

start() {
  local dir=$1
  [ -x "$SERVER" ] && [ -d "$ENGINE_DIR/plugins" ] ||
    { echo "fbserver.sh: $SERVER is missing (package firebird3.0-server)" >&2; exit 1; }
  mkdir -p "$dir"
  dir=$(cd "$dir" && pwd -P)
  chmod 0700 "$dir"
  running "$dir" && { echo "fbserver.sh: a server already runs from $dir" >&2; exit 1; }
  export FIREBIRD=$dir FIREBIRD_LOCK=$dir/lock
  unset FIREBIRD_TMP FIREBIRD_MSG ISC_USER ISC_PASSWORD
  local port=${FB_PORT:-$((20000 + RANDOM % 30000))} pid
  configure "$dir" "$port"
  local password=${FB_SYSDBA_PASSWORD:-t$(od -An -N8 -tx8 /dev/urandom | tr -d ' ')}
  [[ $password != *"'"* ]] || { echo "fbserver.sh: a password may not hold a quote" >&2; exit 1; }
  set_sysdba_password "$dir" "$password"
  for try in $(seq 20); do
    [ "$try" -eq 1 ] || port=${FB_PORT:-$((20000 + RANDOM % 30000))}
    if listening "$port"; then
      [ -z "${FB_PORT:-}" ] || { echo "fbserver.sh: another server holds $ADDRESS:$port" >&2; exit 1; }
      continue
    fi
    configure "$dir" "$port"
    pid=$(launch "$dir")
    for _ in $(seq 200); do listening "$port" && break; kill -0 "$pid" 2>/dev/null || break; sleep 0.05; done
    # Another server may have taken the port first: ours is the one that knows the password.
    if fbsvcmgr "$ADDRESS/$port:service_mgr" user SYSDBA fetch_password "$dir/sysdba.password" \
      info_server_version >/dev/null 2>&1; then
      echo "$pid" >"$dir/server.pid"
      echo "$port" >"$dir/server.port"
      [[ ${FB_OWNER_PID:-} =~ ^[1-9][0-9]*$ ]] && watch_owner "$dir" "$pid" "$FB_OWNER_PID"
      echo "PID=$pid"
      echo "PORT=$port"
      echo "SERVER=$ADDRESS/$port"
      echo "PASSWORD=$password"
      return 0
    fi
    kill -KILL "$pid" 2>/dev/null || true
    [ -n "${FB_PORT:-}" ] && break
  done
  echo "fbserver.sh: the server did not start on $ADDRESS${FB_PORT:+:$FB_PORT}, see $dir/server.log" >&2
  exit 1
}

user() {
  local dir=$1 db=$2 name=$3 pwd=$4
  [[ $name =~ ^[A-Za-z][A-Za-z0-9_]*$ ]] || { echo "fbserver.sh: bad user name: $name" >&2; exit 1; }
  [[ $pwd != *"'"* ]] || { echo "fbserver.sh: a password may not hold a quote" >&2; exit 1; }
  dir=$(cd "$dir" 2>/dev/null && pwd -P) && running "$dir" ||
    { echo "fbserver.sh: no server runs from $1" >&2; exit 1; }
  export FIREBIRD=$dir FIREBIRD_LOCK=$dir/lock
  isql-fb -q -user SYSDBA -fetch_password "$dir/sysdba.password" \
    "$ADDRESS/$(cat "$dir/server.port"):$db" <<SQL >/dev/null
set term ^ ;
execute block as
begin
  if (not exists (select 1 from sec\$users where sec\$user_name = upper('$name'))) then
    execute statement 'create user $name password ''$pwd''';
  else
    execute statement 'alter user $name password ''$pwd''';
end^
set term ; ^
commit;
grant OPERATOR to $name;
commit;
SQL
}

stop() {
  local dir=$1
  [ -d "$dir" ] || return 0
  dir=$(cd "$dir" && pwd -P)
  # Only a server of this folder is ever stopped, never a process that took over a stale pid.
  running "$dir" || { rm -f "$dir/server.pid"; return 0; }
  local pid
  pid=$(cat "$dir/server.pid")
  kill -TERM "$pid" 2>/dev/null || true
  for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.05; done
  kill -KILL "$pid" 2>/dev/null || true
  rm -f "$dir/server.pid"
}

case ${1:-} in
  start) start "$2" ;;
  user) user "$2" "$3" "$4" "$5" ;;
  stop) stop "$2" ;;
  *) sed -n '2,16p' "$0"; exit 2 ;;
esac
