#!/usr/bin/env bash
# A Firebird server on 127.0.0.1:3050 for the tests of the server path, and for users who
# want one without the system's service manager. Run as root.
#
#   fbserver.sh start DIR              start the server; DIR (created, owned by firebird) holds
#                                      its pid and the SYSDBA password; prints PID= and PASSWORD=
#   fbserver.sh user DIR DB NAME PWD   create the user NAME (if new) with the role OPERATOR in DB
#   fbserver.sh stop DIR               stop the server started with DIR
#
# The SYSDBA password is FB_SYSDBA_PASSWORD when set, else a new random one.
set -euo pipefail
# The server keeps its locks where its own user can write them, whatever a caller's engine uses.
unset FIREBIRD_LOCK

SECURITY_DB=/var/lib/firebird/3.0/system/security3.fdb
SERVER=/usr/sbin/firebird

listening() { (exec 3<>/dev/tcp/127.0.0.1/3050) 2>/dev/null; }

isql() { isql-fb -q "$@"; }

start() {
  local dir=$1
  [ "$(id -u)" -eq 0 ] || { echo "fbserver.sh: run as root" >&2; exit 1; }
  [ -x "$SERVER" ] || { echo "fbserver.sh: $SERVER is missing (package firebird3.0-server)" >&2; exit 1; }
  if listening; then
    # A server of the system's service: ours needs the port and the security database.
    /etc/init.d/firebird3.0 stop >/dev/null 2>&1 || true
    for _ in $(seq 50); do listening || break; sleep 0.1; done
    listening && { echo "fbserver.sh: another server holds 127.0.0.1:3050" >&2; exit 1; }
  fi
  install -d -o firebird -g firebird -m 0770 "$dir" /run/firebird3.0 /tmp/firebird
  local password=${FB_SYSDBA_PASSWORD:-t$(od -An -N8 -tx8 /dev/urandom | tr -d ' ')}
  # With the server stopped the security database is open to the embedded engine.
  echo "create or alter user SYSDBA password '$password' using plugin Srp; commit;" |
    runuser -u firebird -- isql-fb -q -user SYSDBA "$SECURITY_DB" >/dev/null
  (umask 077; printf '%s\n' "$password" >"$dir/sysdba.password")
  setpriv --reuid=firebird --regid=firebird --init-groups "$SERVER" </dev/null >"$dir/server.log" 2>&1 &
  local pid=$!
  echo "$pid" >"$dir/server.pid"
  for _ in $(seq 200); do listening && break; sleep 0.05; done
  listening || { echo "fbserver.sh: the server did not start, see $dir/server.log" >&2; exit 1; }
  echo "PID=$pid"
  echo "PASSWORD=$password"
}

user() {
  local dir=$1 db=$2 name=$3 pwd=$4
  local sysdba
  sysdba=$(cat "$dir/sysdba.password")
  isql -user SYSDBA -password "$sysdba" "localhost:$db" <<SQL >/dev/null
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
  [ -f "$dir/server.pid" ] || return 0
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
  *) sed -n '2,12p' "$0"; exit 2 ;;
esac
