#!/usr/bin/env bash
# Reads the pace of one memory download from its connection log (tq612-cli
# download --log FILE, or the program's log): the whole time against the
# protocol's pace (10 ms, "y", 100 ms: 110 ms a block), the line's time from
# "y" to the whole block, and the program's own wait behind a block before
# its next "y" (median, mean, 90th percentile, longest).
#   bench/download_log_pace.sh FILE
set -euo pipefail
[ $# -eq 1 ] || { echo "usage: $0 CONNECTION-LOG" >&2; exit 2; }
awk '
function ms(stamp,   t, h, m, s) {
  # 2026-12-13T05:40:12.345+00:00: milliseconds since midnight, past midnight too
  t = substr(stamp, 12, 12); h = substr(t, 1, 2); m = substr(t, 4, 2); s = substr(t, 7, 6)
  v = ((h * 60 + m) * 60 + s) * 1000
  if (last != "" && v < last) day += 86400000
  last = v
  return v + day
}
function stats(name, a, n,   i, j, x, sum) {
  for (i = 2; i <= n; i++) { x = a[i]; for (j = i - 1; j >= 1 && a[j] > x; j--) a[j + 1] = a[j]; a[j + 1] = x }
  for (i = 1; i <= n; i++) sum += a[i]
  printf "%s over %d blocks: median %.0f ms, mean %.1f ms, 90th percentile %.0f ms, longest %.0f ms, %.1f s in all\n",
         name, n, a[int((n - 1) * 0.5 + 1.5)], sum / n, a[int((n - 1) * 0.9 + 1.5)], a[n], sum / 1000
}
/tq612\.download: / {
  t = ms($1)
  if ($0 ~ /sent .c.:/ && start == "") start = t
  if ($0 ~ /sent .Q.:/) end = t
  if ($0 ~ / block [0-9]+ received: /) {
    blocks++
    if (ySent != "") line[++nl] = t - ySent
    taken = t; ySent = ""
  }
  if ($0 ~ /sent .y.:/) {
    if (taken != "") wait[++nw] = t - taken
    taken = ""; ySent = t
  }
  if ($0 ~ /sent .n.:/) { taken = ""; ySent = "" }
  if ($0 ~ /ended with [0-9]+ of/) { for (i = 1; i <= NF; i++) if ($i == "with") got = $(i + 1) }
}
END {
  if (!blocks) { print "no download blocks in the log" > "/dev/stderr"; exit 1 }
  if (!got) { print "the log holds no end of the download" > "/dev/stderr"; exit 1 }
  n = got / 64; b = 10 / 9.6
  pace = ((10 + 10) * b + (10 + 10 + 65) * b + (n - 1) * 110 + 10 * 110) / 1000
  printf "%d blocks of the image (%d received): %.1f s, the protocol pace %.1f s: %.3f\n", n, blocks, (end - start) / 1000, pace, (end - start) / 1000 / pace
  stats("from \"y\" to the whole block", line, nl)
  stats("wait behind a block before the next \"y\"", wait, nw)
}' "$1"
