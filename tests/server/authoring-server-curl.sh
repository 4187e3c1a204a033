#!/usr/bin/env bash
# Drives moxdq-authoring-server as a user would: started from the shell, spoken to with curl, stopped
# with SIGTERM, started again on the same database.
set -euo pipefail
server=${1:?usage: authoring-server-curl.sh path/to/moxdq-authoring-server}
scratch=$(mktemp -d)
pid=""
cleanup() {
  if [ -n "$pid" ]; then kill "$pid" 2>/dev/null || true; fi
  rm -rf "$scratch"
}
trap cleanup EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }

# Starts the server in the background with the given options; sets pid and url.
start() {
  : >"$scratch/out"
  "$server" -p 0 "$@" >"$scratch/out" 2>"$scratch/err" &
  pid=$!
  for _ in $(seq 1 600); do
    grep -q '^listening on ' "$scratch/out" && break
    kill -0 "$pid" 2>/dev/null || fail "server exited: $(cat "$scratch/err")"
    sleep 0.05
  done
  url=$(sed -n 's/^listening on \(http:\/\/127\.0\.0\.1:[0-9][0-9]*\)$/\1/p' "$scratch/out")
  [ -n "$url" ] || fail "no 'listening on http://127.0.0.1:PORT' line: $(cat "$scratch/out")"
}

stop() {
  kill -TERM "$pid"
  wait "$pid" || fail "server did not exit cleanly on SIGTERM"
  pid=""
}

# post BODY [CONTEXT]: prints the status on the first line, then the body.
post() {
  local header=()
  [ $# -ge 2 ] && header=(-H "SecurityContext: $2")
  curl -sS -o "$scratch/body" -w '%{http_code}\n' "${header[@]}" -H 'Content-Type: application/json' \
    --data-binary "$1" "$url/kpi/designquality/authoring"
  cat "$scratch/body"
}

expect() {  # expect WHAT EXPECTED ACTUAL
  [ "$2" = "$3" ] || fail "$1: expected [$2], got [$3]"
}

context="Leader.OrgA.SpaceA"
create='{"action":"create","name":"n1","revision":"A","type":"DesignQualityResult","policy":"DesignQualityResultPolicy","attributes":["Title","T1","DesignQualityResultContent","{}","PLMProfileWeakRef","w"]}'
connect='{"action":"connect","name":"n1","revision":"A","type":"DesignQualityResult","relName":"DesignQualityResultToReference","toId":"REF","delimiter":";"}'
print='{"action":"print","delimiter":"default","id":"REF","type":"PLMCoreReference","select":["to[DesignQualityResultToReference].from.name","to[DesignQualityResultToReference].from.owner","to[DesignQualityResultToReference].from.attribute[Title]"]}'
printed='"PLMCoreReference REF\n    to[DesignQualityResultToReference].from.name = n1\n    to[DesignQualityResultToReference].from.owner = curl-user\n    to[DesignQualityResultToReference].from.attribute[Title] = T1"'

help=$("$server" --help)
for option in --host --port --database --user --threads --max-body --max-depth --max-answer --max-in-flight \
  --max-connections --max-header --header-timeout --transfer-timeout --idle-timeout --durability --quiet; do
  grep -q -- "$option" <<<"$help" || fail "--help does not list $option"
done

start -d "$scratch/db/authoring.sqlite" -u curl-user -q
expect "create" 200 "$(post "$create" "$context" | head -n1)"
expect "create again" 409 "$(post "$create" "$context" | head -n1)"
expect "connect" 200 "$(post "$connect" "$context" | head -n1)"
expect "no security context" 401 "$(post "$print" | head -n1)"
expect "unknown action" 400 "$(post '{"action":"rename"}' "$context" | head -n1)"
expect "print" "200
$printed" "$(post "$print" "$context")"
stop

# An unknown durability is refused before anything starts.
if "$server" -p 0 -d "$scratch/db/authoring.sqlite" --durability sometimes -q >/dev/null 2>&1; then
  fail "--durability sometimes was accepted"
fi

# Every answered write survived SIGTERM. This run logs its requests, but never the security context.
start -d "$scratch/db/authoring.sqlite" -u curl-user
expect "print after restart" "200
$printed" "$(post "$print" "$context")"
stop
grep -q "POST /kpi/designquality/authoring 200" "$scratch/err" || fail "no request log: $(cat "$scratch/err")"
if grep -q "OrgA\|SpaceA\|Leader" "$scratch/err"; then fail "the security context was logged"; fi

# The lighter durability serves the same data.
start -d "$scratch/db/authoring.sqlite" -u curl-user -q --durability normal
expect "print with durability normal" "200
$printed" "$(post "$print" "$context")"
stop

# Without --database the file goes under XDG_DATA_HOME, its folder made on first use.
XDG_DATA_HOME="$scratch/xdg" start -q
expect "create in default database" 200 "$(post "$create" "$context" | head -n1)"
stop
[ -f "$scratch/xdg/moxdq/authoring.sqlite" ] || fail "no database at \$XDG_DATA_HOME/moxdq/authoring.sqlite"
echo "ok"
