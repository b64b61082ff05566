#!/bin/sh
# pgcluster.sh start|stop FILE: one throwaway PostgreSQL cluster shared by the server test
# processes of a test run, so that each of them does not spend seconds on initdb; FILE names its
# folder. It never fails: without a shared cluster each test process starts its own, as it does
# when a test program is run alone.
set -u
command=$1
file=$2
bin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
as_server() {
    # initdb refuses root; the server runs as the unprivileged postgres user then.
    if [ "$(id -u)" = 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi
}
stop() {
    [ -f "$file" ] || return 0
    dir=$(cat "$file")
    rm -f "$file"
    [ -n "$bin" ] && [ -d "$dir/data" ] && as_server "$bin/pg_ctl" -D "$dir/data" -m immediate stop >/dev/null 2>&1
    case $dir in /tmp/kestrum-pgrun-*) rm -rf "$dir" ;; esac
}
case $command in
start)
    stop # a cluster left by an interrupted run
    [ -n "$bin" ] || exit 0
    dir=$(mktemp -d /tmp/kestrum-pgrun-XXXXXX) || exit 0
    chmod 777 "$dir"
    if as_server "$bin/initdb" -D "$dir/data" -A trust -U postgres -E UTF8 --no-sync >/dev/null 2>&1 \
        && as_server "$bin/pg_ctl" -D "$dir/data" -o "-k $dir -c listen_addresses= -F -c max_connections=100" \
            -l "$dir/log" -w start >/dev/null 2>&1; then
        echo "$dir" >"$file"
    else
        rm -rf "$dir"
    fi
    ;;
stop) stop ;;
esac
exit 0
