#!/bin/sh
# Start-up benchmark: starts the built program N times (default 10) on a
# virtual display with a throw-away home and prints, per step, the median
# time from launch to the end of that step in milliseconds; the last line is
# launch to the main window shown. The program reports and closes by itself.
set -e
cd "$(dirname "$0")/.."
runs=${1:-10}
program=${MIREL:-build/Mirel/mirel}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -m 700 "$scratch/runtime"
cat > "$scratch/run.sh" <<INNER
#!/bin/sh
export HOME="$scratch" XDG_CONFIG_HOME="$scratch/config" XDG_RUNTIME_DIR="$scratch/runtime"
export SDL_AUDIODRIVER=\${SDL_AUDIODRIVER:-dummy}
i=0
while [ \$i -lt $runs ]; do
    MIREL_LAUNCH_NS=\$(date +%s%N) "$program" 2>> "$scratch/times" >/dev/null
    i=\$((i + 1))
done
INNER
chmod +x "$scratch/run.sh"
if [ -n "$DISPLAY" ] || [ "$QT_QPA_PLATFORM" = offscreen ]; then "$scratch/run.sh"; else xvfb-run -a "$scratch/run.sh"; fi
python3 - "$scratch/times" "$runs" <<'PY'
import sys, statistics, collections
steps = collections.OrderedDict()
for line in open(sys.argv[1], encoding="utf-8", errors="replace"):
    name, _, value = line.rstrip("\n").rpartition(" ")
    try:
        steps.setdefault(name, []).append(float(value))
    except ValueError:
        pass
print(f"start-up over {sys.argv[2]} runs, median ms from launch to the end of each step:")
previous = 0.0
for name, values in steps.items():
    median = statistics.median(values)
    print(f"  {name:<20} {median:8.1f}   (+{median - previous:.1f})")
    previous = median
PY
