#!/usr/bin/env bash
# A slow link for a benchmark: two network namespaces of this script's own, one for a host and
# one for its joiners, each with a tap device, joined by a hub (vde_switch, in the host's
# namespace) and a filter (wirefilter, in the joiners') that delays every packet each way by
# 20 ms ± 5 ms. The kernel here has no netem, so the delay is done by a program. Nothing else is
# in the namespaces: no route leads out of them. Then the command is run, told the namespaces;
# then the namespaces, the hub and the filter are removed again, however it ends.
#
#   slow_link.sh COMMAND [ARG...]
#
# runs COMMAND ARG... --link HOST_NETNS JOIN_NETNS HOST_ADDRESS, or, where the link cannot be
# made (not root, the programs missing), COMMAND ARG... --no-link REASON; ends with its status.
# DAXO_LINK_DELAY sets the delay each way as wirefilter takes it (MS+JITTER, 20+5 unless set).
set -uo pipefail

delay=${DAXO_LINK_DELAY:-20+5}  # ms each way, + the jitter
host_address=10.76.22.1
join_address=10.76.22.2
host_netns=daxo-host-$$
join_netns=daxo-join-$$
work=""
command_pid=""

cleanup() {
    if [[ -n $command_pid ]]; then
        kill -TERM "$command_pid" 2>/dev/null
        wait "$command_pid" 2>/dev/null
    fi
    if [[ -n $work ]]; then
        [[ -s $work/filter.pid ]] && kill -TERM -- "-$(cat "$work/filter.pid")" 2>/dev/null
        [[ -s $work/switch.pid ]] && kill -TERM "$(cat "$work/switch.pid")" 2>/dev/null
    fi
    ip netns delete "$host_netns" 2>/dev/null
    ip netns delete "$join_netns" 2>/dev/null
    [[ -n $work ]] && rm -rf "$work"
}

# The reason the link cannot be made here, or nothing.
missing() {
    if [[ $(id -u) -ne 0 ]]; then
        echo "not root (network namespaces need root)"
    else
        local program
        for program in ip vde_switch wirefilter setsid; do
            command -v "$program" >/dev/null 2>&1 || {
                echo "$program is missing (Debian's vde2 and iproute2)"
                return
            }
        done
    fi
}

# wait_for_file FILE: true once FILE has something in it, false after five seconds.
wait_for_file() {
    local tries
    for ((tries = 0; tries < 50; tries++)); do
        [[ -s $1 ]] && return 0
        sleep 0.1
    done
    return 1
}

make_link() {
    ip netns add "$host_netns" && ip netns add "$join_netns" || return 1
    local netns tap address
    for netns in "$host_netns" "$join_netns"; do
        if [[ $netns == "$host_netns" ]]; then tap=tap-host address=$host_address; else
            tap=tap-join address=$join_address; fi
        ip -n "$netns" link set lo up &&
            ip netns exec "$netns" ip tuntap add dev "$tap" mode tap &&
            ip -n "$netns" address add "$address/30" dev "$tap" &&
            ip -n "$netns" link set "$tap" up || return 1
    done
    ip netns exec "$host_netns" vde_switch --daemon --hub --tap tap-host --sock "$work/switch" \
        --pidfile "$work/switch.pid" </dev/null >"$work/switch.log" 2>&1 || return 1
    wait_for_file "$work/switch.pid" || return 1
    # wirefilter reads commands from its standard input and ends at its end: it gets one that
    # stays open. Its session's leader notes its process group, which is ended as one.
    ip netns exec "$join_netns" setsid -f sh -c \
        "echo \$\$ >'$work/filter.pid'; sleep infinity | wirefilter -v '$work/switch:tap://tap-join' -d '$delay'" \
        </dev/null >"$work/filter.log" 2>&1 || return 1
    wait_for_file "$work/filter.pid" || return 1
    sleep 0.5  # the filter plugs into the hub
}

(($# > 0)) || {
    echo "usage: slow_link.sh COMMAND [ARG...]" >&2
    exit 2
}
reason=$(missing)
if [[ -n $reason ]]; then
    exec "$@" --no-link "$reason"
fi
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
trap 'exit 129' HUP
work=$(mktemp -d "${TMPDIR:-/tmp}/daxo-link.XXXXXX")
if ! make_link; then
    reason="the link could not be made: $(cat "$work"/*.log 2>/dev/null | head -n 1)"
    cleanup
    work=""
    trap - EXIT
    exec "$@" --no-link "$reason"
fi
"$@" --link "$host_netns" "$join_netns" "$host_address" &
command_pid=$!
wait "$command_pid"
status=$?
command_pid=""
exit "$status"
