#!/usr/bin/env bash
# ./setup's watcher of the build's progress in a log: while process PARENT lives, whenever the
# line in STAMP (the last one the progress filter printed) is older than SECONDS, prints it again
# with how long the build has been quiet, so that a long compile leaves no silence in the log.
#   progress-watch.sh STAMP SECONDS PARENT
stamp=$1 seconds=$2 parent=$3
step=$(((seconds + 5) / 6))
while sleep "$step"; do
  kill -0 "$parent" 2>/dev/null || exit 0
  last=$(stat -c %Y "$stamp" 2>/dev/null) || continue
  quiet=$(($(date +%s) - last))
  [ "$quiet" -ge "$seconds" ] || continue
  line=$(cat "$stamp" 2>/dev/null)
  [ -n "$line" ] || continue
  echo "$line (no step has ended for $quiet s)"
  touch "$stamp"
done
