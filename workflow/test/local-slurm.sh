#!/bin/sh
# The workflow on a real Slurm cluster: starts a single-node cluster (munged, slurmctld, slurmd)
# in a temporary folder, runs the workflow through workflow/profiles/slurm with 3 shards, compares
# its report with one kestrel-design run, and stops every daemon it started by its process id.
# Installs what is missing first. Needs root (the daemons run as root).
# usage: workflow/test/local-slurm.sh [KESTREL_DESIGN]   (default: build/kestrel-design)
set -eu
REPO=$(cd "$(dirname "$0")/../.." && pwd)
KESTREL=$(realpath "${1:-$REPO/build/kestrel-design}")

if [ "$(id -u)" -ne 0 ]; then
    echo "FAIL: the local Slurm cluster is started as root; run this test as root" >&2
    exit 1
fi
sh "$REPO/scripts/install-deps.sh" --cluster

ROOT=$(mktemp -d /tmp/kestrel-slurm.XXXXXX)
chmod 755 "$ROOT"
mkdir -p "$ROOT/munge" "$ROOT/state" "$ROOT/spool" "$ROOT/log" "$ROOT/work"
PIDS=""

stop_daemons() {
    for pidfile in $PIDS; do
        [ -s "$pidfile" ] || continue
        pid=$(cat "$pidfile")
        kill "$pid" 2>/dev/null || continue
        i=0
        while kill -0 "$pid" 2>/dev/null && [ $i -lt 50 ]; do sleep 0.2; i=$((i + 1)); done
        kill -9 "$pid" 2>/dev/null || true
    done
}

fail_with_logs() {
    echo "FAIL: $1" >&2
    for log in "$ROOT"/log/* "$ROOT"/work/.snakemake/slurm_logs/*/*.log "$ROOT"/work/.snakemake/slurm_logs/*/*/*.log; do
        [ -f "$log" ] || continue
        echo "---- $log" >&2
        tail -n 40 "$log" >&2
    done
    exit 1
}

cleanup() {
    stop_daemons
    rm -rf "$ROOT"
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP

free_port() {
    python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}

# munge: a key of our own and a socket in the temporary folder.
MUNGE_SOCKET="$ROOT/munge/munge.socket"
mkdir -p /run/munge
dd if=/dev/urandom of="$ROOT/munge/munge.key" bs=1024 count=1 2>/dev/null
chmod 755 "$ROOT/munge"
chmod 400 "$ROOT/munge/munge.key"
PIDS="$PIDS $ROOT/munge/munged.pid"
munged --force --key-file="$ROOT/munge/munge.key" --socket="$MUNGE_SOCKET" \
    --pid-file="$ROOT/munge/munged.pid" --log-file="$ROOT/log/munged.log" \
    --seed-file="$ROOT/munge/munged.seed" || fail_with_logs "munged did not start"

NODE=$(hostname -s)
MEMORY_MB=$(awk '/^MemTotal:/ { print int($2 / 1024 * 0.8) }' /proc/meminfo)
export SLURM_CONF="$ROOT/slurm.conf"
cat >"$SLURM_CONF" <<CONF
ClusterName=kestreltest
SlurmctldHost=$NODE(127.0.0.1)
SlurmctldPort=$(free_port)
SlurmdPort=$(free_port)
SlurmUser=root
SlurmdUser=root
AuthType=auth/munge
AuthInfo=socket=$MUNGE_SOCKET
CredType=cred/munge
StateSaveLocation=$ROOT/state
SlurmdSpoolDir=$ROOT/spool
SlurmctldPidFile=$ROOT/slurmctld.pid
SlurmdPidFile=$ROOT/slurmd.pid
SlurmctldLogFile=$ROOT/log/slurmctld.log
SlurmdLogFile=$ROOT/log/slurmd.log
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
MpiDefault=none
SchedulerType=sched/backfill
SelectType=select/cons_tres
SelectTypeParameters=CR_Core
ReturnToService=2
JobAcctGatherType=jobacct_gather/none
AccountingStorageType=accounting_storage/none
JobCompType=jobcomp/none
NodeName=$NODE NodeAddr=127.0.0.1 CPUs=2 RealMemory=$MEMORY_MB State=UNKNOWN
PartitionName=main Nodes=$NODE Default=YES MaxTime=INFINITE State=UP
CONF

PIDS="$PIDS $ROOT/slurmctld.pid"
slurmctld -f "$SLURM_CONF" || fail_with_logs "slurmctld did not start"
PIDS="$PIDS $ROOT/slurmd.pid"
slurmd -f "$SLURM_CONF" -N "$NODE" || fail_with_logs "slurmd did not start"

i=0
until sinfo -h -N -o '%T' 2>/dev/null | grep -qx idle; do
    i=$((i + 1))
    [ $i -lt 60 ] || fail_with_logs "the Slurm node did not become idle within 60 seconds ($(sinfo -h -N -o '%T %E' 2>&1))"
    sleep 1
done
echo "Slurm cluster up: node $NODE, partition main, config $SLURM_CONF"

WORK="$ROOT/work"
export USER="${USER:-root}"
. "$REPO/workflow/test/compare.sh"
# The node has 2 CPUs and little to spare: a shard asks for 2 CPUs and 500 MB.
run_workflow --profile "$REPO/workflow/profiles/slurm" --max-status-checks-per-second 2 \
    --default-resources slurm_partition=main --set-threads shard=2 \
    --set-resources shard:runtime=10 shard:mem_mb=500 merge:runtime=10 merge:mem_mb=500 \
    || fail_with_logs "the workflow through Slurm failed or gave another report"
