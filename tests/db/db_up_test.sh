#!/usr/bin/env bash
# The program's own server as scripts/run brings it up (scripts/db up), twice on one folder: the first
# start loads the demo data; the second finds the server running and uses it as it is, so a program's
# open connection stays and the user's edits are not undone by the demo rows; a server stopped and
# started again keeps its data without the demo rows either.
#   db_up_test.sh SOURCE_DIR WORK_DIR
set -euo pipefail
root=$1
dir=$2
export MOSSBANK_DB_NAME=mossbank_up MOSSBANK_DB_USER=mossbank_up MOSSBANK_DB_PASSWORD=mossbank_up
db() { "$root/scripts/db" "$@" --dir "$dir"; }
holder=""
cleanup() {
  [ -n "$holder" ] && kill "$holder" 2>/dev/null
  db stop >/dev/null || true
  rm -rf "$dir"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
rm -rf "$dir"
q() { mariadb --defaults-file="$dir/my.cnf" -uroot -N mossbank_up -e "$1"; }

out=$(db up --port auto)
echo "$out"
grep -q "demo data loaded" <<<"$out" || fail "the first start loaded no demo data"
[ "$(q "select count(*) from MARCTEXT")" -ge 30 ] || fail "no demo records"
pid=$(cat "$dir/mysqld.pid")
port=$(cat "$dir/port")

# A user's edit and receipt, and a program that holds its connection meanwhile.
q "update MARCTEXT set TITLE = '고친 서명' where NO = 1"
q "delete from OrderDetailMng where odofficecode = 'pelmar' limit 1"
lines=$(q "select count(*) from OrderDetailMng")
mariadb --defaults-file="$dir/my.cnf" -uroot -N -e "select sleep(30)" >/dev/null 2>&1 &
holder=$!
sleep 1

out=$(db up --port auto)
echo "$out"
[ "$(cat "$dir/mysqld.pid")" = "$pid" ] || fail "the second start restarted the server"
[ "$(cat "$dir/port")" = "$port" ] || fail "the second start moved the server to another port"
kill -0 "$holder" 2>/dev/null || fail "the second start dropped a program's connection"
grep -q "not loaded again" <<<"$out" || fail "the second start did not say the demo data was left out"
[ "$(q "select TITLE from MARCTEXT where NO = 1")" = "고친 서명" ] || fail "the demo rows undid the user's edit"
[ "$(q "select count(*) from OrderDetailMng")" = "$lines" ] || fail "the demo rows came back"

# Stopped and started again: the data stays, without the demo rows.
kill "$holder" 2>/dev/null || true
holder=""
db stop
db up --port auto
[ "$(q "select TITLE from MARCTEXT where NO = 1")" = "고친 서명" ] || fail "a restart loaded the demo rows over the edit"
echo "PASS"
