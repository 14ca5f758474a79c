# ./setup's filter of apt-get install's output: its summary, the size it fetches, a count of the
# packages set up ("set up 57 of 212 packages") and its errors and warnings; live=1 rewrites the
# count in place on a terminal, live=0 (a log) prints it every 25 packages and at the end.
# The count is of every package apt-get sets up: the upgraded, the newly installed and the
# reinstalled ones its summary names.
/ newly installed/ {
  total = 0
  fields = split($0, part, /, /)
  for (i = 1; i <= fields; i++)
    if (part[i] ~ /^[0-9]+ (upgraded|newly installed|reinstalled)$/) total += part[i] + 0
  print "setup: " $0; fflush(); next
}
/^Need to get / { print "setup: " $0; fflush(); next }
/^Setting up / {
  done++
  if (done > total) total = done
  line = sprintf("setup: set up %d of %d packages (%s)", done, total, $3)
  if (live) { printf "\r\033[K%s", line } else if (done == total || done % 25 == 0) print line
  fflush(); next
}
/^(E|W): / { if (live) printf "\n"; print; fflush() }
END { if (live && done) printf "\n" }
