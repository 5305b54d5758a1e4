#!/usr/bin/env bash
# Runs a command beside a scratch PostgreSQL cluster from Debian's packages, and stops the cluster
# afterwards, also when the command fails or is interrupted. The cluster listens only on a
# socket in its own folder under /tmp; the command finds it in QETA_TEST_POSTGRES_URL (a
# superuser "qeta" with the database "qeta", no password). PostgreSQL refuses to run as root, so
# under root the cluster belongs to the "postgres" user that the server package creates.
#   scripts/with-postgres.sh COMMAND [ARG...]
set -uo pipefail

if [ $# -eq 0 ]; then
  echo "usage: $0 COMMAND [ARG...]" >&2
  exit 2
fi

bindir=""
for candidate in /usr/lib/postgresql/*/bin; do
  [ -x "$candidate/initdb" ] && bindir=$candidate
done
if [ -z "$bindir" ]; then
  echo "with-postgres: no PostgreSQL server found (Debian package postgresql)" >&2
  exit 1
fi

as_owner() {
  if [ "$(id -u)" -eq 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi
}

dir=$(mktemp -d /tmp/qeta-pg.XXXXXX) || exit 1
cleanup() {
  if [ -f "$dir/data/postmaster.pid" ]; then
    as_owner "$bindir/pg_ctl" -D "$dir/data" -m fast -w stop >/dev/null 2>&1 ||
      as_owner "$bindir/pg_ctl" -D "$dir/data" -m immediate -w stop >/dev/null 2>&1
  fi
  rm -rf "$dir"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
[ "$(id -u)" -eq 0 ] && chown postgres: "$dir"

fail() {
  echo "with-postgres: $1 (log follows)" >&2
  cat "$dir"/*.log >&2 2>/dev/null
  exit 1
}

as_owner "$bindir/initdb" -D "$dir/data" -U qeta --auth=trust -E UTF8 --locale=C.UTF-8 \
  >"$dir/initdb.log" 2>&1 || fail "initdb failed"
# One port number is enough: the socket's folder is the cluster's own.
as_owner "$bindir/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 60 \
  -o "-c listen_addresses='' -k $dir -p 5432 -c max_connections=300" start \
  >"$dir/pg_ctl.log" 2>&1 || fail "the cluster did not start"
"$bindir/createdb" -h "$dir" -p 5432 -U qeta qeta >"$dir/createdb.log" 2>&1 ||
  fail "createdb failed"

export QETA_TEST_POSTGRES_URL="postgresql://qeta@/qeta?host=$dir&port=5432"
"$@"
