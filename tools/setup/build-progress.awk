# ./setup's filter of the build's output: the compiler's messages as they come, and the build tool's
# counter ("[12/340 41.2s] ...", NINJA_STATUS as ./setup sets it) as "setup: building 12/340".
# live=1 rewrites the counter in place on a terminal; live=0 (a log) prints it at the first step,
# at each tenth of the build, at its end and whenever 30 s have passed since the last one printed.
# The tool counts anew when it restarts after re-checking the build's files: the marks start over.
# With stamp=FILE, each line printed to a log is also written to FILE (for progress-watch.sh).
/^\[[0-9]+\/[0-9]+( [0-9.]+s)?\] / {
  status = substr($0, 2, index($0, "]") - 2)
  fields = split(status, f, /[\/ ]/)
  step = f[1] + 0; total = f[2] + 0
  seconds = fields > 2 ? f[3] + 0 : -1
  if (step == 0) next
  if (step < last_step || total != last_total) { mark = 0; printed_at = seconds }
  last_step = step; last_total = total
  line = sprintf("setup: building %d/%d", step, total)
  if (live) { printf "\r\033[K%s", line; open = 1 }
  else if (step == total || step * 10 >= mark * total || (seconds >= 0 && seconds - printed_at >= 30)) {
    print line
    if (stamp != "") { print line > stamp; close(stamp) }
    mark = int(step * 10 / total) + 1
    printed_at = seconds
  }
  fflush(); next
}
/^ninja: no work to do/ { next }
{ if (open) { printf "\n"; open = 0 } print; fflush() }
END { if (open) printf "\n" }
