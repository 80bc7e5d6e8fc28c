# Running the libFuzzer targets of tests/fuzz (preset "fuzz"), for the long
# runs of scripts/fuzz and the short ones of scripts/test. Needs common.sh.

fuzz_targets=(get_reg_string extract_string cache_listing clear_d web_database level_store)

# An input that takes more than 1 GB, or 10 s, counts as a crash too.
fuzz_options=(-rss_limit_mb=1024 -timeout=10 -print_final_stats=1)

# Where ClearD's fuzzer makes its trees: in memory when there is a tmpfs to
# write to (the trees come and go hundreds of times a second).
fuzz_scratch_parent() {
  if [ -d /dev/shm ] && [ -w /dev/shm ]; then echo /dev/shm; else echo "$root/build/fuzz/tmp"; fi
}

# fuzz_target NAME SECONDS CORPUS: replays NAME's saved crash inputs
# (tests/fuzz/regressions/NAME), then fuzzes it for SECONDS from CORPUS, which
# receives the new inputs, and the committed seeds (tests/fuzz/corpus/NAME).
# Crash inputs go to build/fuzz/crashes/NAME/, the whole log to
# build/fuzz/logs/NAME.log. Prints one line of figures; fails when an input crashed.
fuzz_target() {
  local name=$1 seconds=$2 corpus=$3
  local exe=$root/build/fuzz/${name}_fuzz log=$root/build/fuzz/logs/$name.log
  local crashes=$root/build/fuzz/crashes/$name
  local seeds=$root/tests/fuzz/corpus/$name regressions=$root/tests/fuzz/regressions/$name
  local parent scratch status=0 corpora=("$corpus" "$seeds")
  [ -d "$regressions" ] && corpora+=("$regressions")
  parent=$(fuzz_scratch_parent)
  mkdir -p "$parent" "$crashes" "$corpus" "$(dirname "$log")"
  scratch=$(mktemp -d "$parent/tolvane-fuzz.XXXXXX")
  {
    if compgen -G "$regressions/*" >/dev/null; then
      echo "== replaying $regressions"
      TMPDIR=$scratch "$exe" "${fuzz_options[@]}" -artifact_prefix="$crashes/" "$regressions"/* || status=1
    fi
    if [ $status -eq 0 ]; then
      echo "== fuzzing for $seconds s"
      TMPDIR=$scratch "$exe" "${fuzz_options[@]}" -max_total_time="$seconds" -artifact_prefix="$crashes/" \
        "${corpora[@]}" || status=1
    fi
  } >"$log" 2>&1
  rm -rf "$scratch"

  local coverage runs rate
  # "#123 DONE cov: 812 ft: 1711 corp: 130/4129b lim: ..." -> "cov: 812 ft: 1711 corp: 130/4129b"
  coverage=$(grep -E '^#[0-9]+[[:space:]]+DONE' "$log" | tail -1 | grep -oE 'cov: [0-9]+ ft: [0-9]+ corp: [^ ]+' || true)
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)
  if [ $status -eq 0 ]; then
    printf '%-16s %s runs, %s exec/s, %s, no crash\n' "$name" "${runs:-?}" "${rate:-?}" "${coverage:-no figures}"
  else
    printf '%-16s CRASH: %s\n' "$name" "$(grep -E '^SUMMARY|invariant broken' "$log" | head -2 | tr '\n' ' ')"
    grep -E 'Test unit written to' "$log" | sed 's/^/                 /' || true
    echo "                 log: $log"
  fi
  return $status
}

# fuzz_all SECONDS CORPORA [NAME...]: the targets named (all by default) for
# SECONDS each, two at a time (one to a core), each from CORPORA/NAME. Fails
# when any input crashed.
fuzz_all() {
  local seconds=$1 corpora=$2 status=0 i name pid pids
  shift 2
  local names=("$@")
  [ ${#names[@]} -gt 0 ] || names=("${fuzz_targets[@]}")
  for ((i = 0; i < ${#names[@]}; i += 2)); do
    pids=()
    for name in "${names[@]:i:2}"; do
      fuzz_target "$name" "$seconds" "$corpora/$name" &
      pids+=($!)
    done
    for pid in "${pids[@]}"; do wait "$pid" || status=1; done
  done
  return $status
}
